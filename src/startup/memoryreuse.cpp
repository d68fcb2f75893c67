#include "startup/memoryreuse.h"

#include <malloc.h>

// A Rename, an Undo or a check of a big folder frees megabytes and then asks for as much again.
// By default glibc serves blocks above 128 KiB straight from the kernel and trims freed memory
// at the top of the heap, so every such block comes back as fresh pages, each a page fault: on
// a virtual machine that costs up to 15 us a page, 10 to 30 ms for an Undo of 10,000 files.
// The heaps also grow in bigger steps: the search's workers fill theirs with tens of megabytes,
// 128 KiB and one system call at a time by default.
void reuseFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 4 * 1024 * 1024);
}
