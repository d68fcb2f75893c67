#pragma once

#include <cstddef>

// Memory for the list's big tables and arenas. Below a few megabytes it is the heap's; above, it
// is mapped apart, and grown blocks keep their pages (mremap), so growing a table of a million
// rows copies nothing.
namespace bigMemory {

// At least bytes; never null (throws std::bad_alloc).
void *allocate(std::size_t bytes);
// Keeps the first min(oldBytes, newBytes) bytes; the block may move.
void *reallocate(void *block, std::size_t oldBytes, std::size_t newBytes);
void release(void *block, std::size_t bytes);

} // namespace bigMemory
