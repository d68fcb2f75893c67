/*
 * Hands out raw blocks, from malloc below 2 MiB and from an anonymous mapping of their own from 2
 * MiB on. No size is stored with a block: the byte count passed back to reallocate() or release()
 * alone decides how it is treated, so it must be the one last asked for. Failure throws
 * std::bad_alloc.
 */
#include "base/bigmemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

// From here on a block is mapped apart, so it grows without being copied.
constexpr std::size_t kMapped = std::size_t(2) << 20;

// Rounds up to a multiple of kMapped, which must stay a power of two for the mask to work: 3 MiB
// becomes 4 MiB.
std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + kMapped - 1) & ~(kMapped - 1);
}

// Not advised onto huge pages, which save page faults but no processor time and hold more memory
// half filled (bench/README.md).
void *map(std::size_t bytes)
{
    void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

} // namespace

void *bigMemory::allocate(std::size_t bytes)
{
    if (bytes >= kMapped)
        return map(mappedSize(bytes));
    // malloc(0) may return null, which would look like a failure here.
    void *block = std::malloc(bytes ? bytes : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void *bigMemory::reallocate(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    if (!block)
        return allocate(newBytes);
    const bool wasMapped = oldBytes >= kMapped;
    const bool mapped = newBytes >= kMapped;
    if (!wasMapped && !mapped) {
        void *moved = std::realloc(block, newBytes ? newBytes : 1);
        if (!moved)
            throw std::bad_alloc();
        return moved;
    }
    if (wasMapped && mapped) {
        const std::size_t from = mappedSize(oldBytes);
        const std::size_t to = mappedSize(newBytes);
        // Growing from 3 MiB to 4 MiB, for example, stays within the same rounded mapping.
        if (from == to)
            return block;
        void *moved = mremap(block, from, to, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        return moved;
    }
    // The block changes kind here, so its bytes are copied; allocating first leaves the old block
    // intact if that throws.
    void *moved = allocate(newBytes);
    std::memcpy(moved, block, oldBytes < newBytes ? oldBytes : newBytes);
    release(block, oldBytes);
    return moved;
}

void bigMemory::release(void *block, std::size_t bytes)
{
    if (!block)
        return;
    if (bytes >= kMapped)
        munmap(block, mappedSize(bytes));
    else
        std::free(block);
}
