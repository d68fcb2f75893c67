// base/: general containers and memory (ByteArena, bigMemory, PodBuffer, HashedName) and work
// shared out among threads (fanOut). It includes nothing of ours.

#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

// Bytes that stay where they were written, so rows can point into them; chunks double up to a few
// megabytes, a few dozen allocations for a million rows. Arenas of several threads may share a
// chunk, which lives as long as any of them holds it.
class ByteArena final
{
    Q_DISABLE_COPY(ByteArena)

public:
    explicit ByteArena(std::size_t firstChunk = 16 * 1024);
    ByteArena(ByteArena &&other) noexcept;
    ByteArena &operator=(ByteArena &&other) noexcept;
    ~ByteArena();

    // Room for size bytes at a multiple of align (a power of two).
    char *allocate(std::size_t size, std::size_t align = 1);
    // Gives back the last bytes of the last allocation, which asked for more than it needed.
    void giveBack(std::size_t bytes) { at_ -= bytes; }
    // Takes over other's chunks; other is left empty.
    void adopt(ByteArena &&other);
    // An arena that holds the same chunks, for reading them on another thread; it writes to
    // chunks of its own.
    ByteArena share() const;
    // Bytes in chunks, written or not.
    std::size_t capacity() const { return capacity_; }
    void clear();

private:
    struct Chunk;
    void grow(std::size_t atLeast);

    std::vector<std::shared_ptr<Chunk>> chunks_;
    char *at_ = nullptr;
    char *end_ = nullptr;
    std::size_t next_;
    std::size_t capacity_ = 0;
};
