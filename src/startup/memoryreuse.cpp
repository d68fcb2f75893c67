#include "startup/memoryreuse.h"

#include <malloc.h>

// Rename, Undo and the check of a big folder free megabytes and ask for as much again, which
// glibc would hand back to the kernel and fault in afresh; the heaps grow in big steps too, since
// the search's workers fill tens of megabytes (bench/README.md has the figures).
void reuseFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 4 * 1024 * 1024);
}
