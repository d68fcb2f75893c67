#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

// Bytes that stay where they were written until the arena is cleared or goes: rows point into
// it. It grows chunk by chunk, each twice the one before up to a few megabytes, so a million
// rows cost a few dozen allocations instead of two million. Several arenas can share chunks (one
// per thread): a chunk lives as long as any arena that holds it.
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
