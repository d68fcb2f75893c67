/*
 * Hands out bytes by moving a write position through the current chunk; when a request does not
 * fit, a new chunk is started and the rest of the old one stays unused. Chunks are held by shared
 * pointers, so moving, adopting or sharing an arena passes pointers on and leaves the written
 * bytes in place.
 */
#include "base/bytearena.h"

#include "base/bigmemory.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Big enough to be mapped apart (see bigMemory), small enough that the last chunk of each of a
// search's workers leaves little unused.
constexpr std::size_t kLargestChunk = std::size_t(4) << 20;

} // namespace

struct ByteArena::Chunk
{
    explicit Chunk(std::size_t size)
        : data(static_cast<char *>(bigMemory::allocate(size)))
        , size(size)
    {}
    ~Chunk() { bigMemory::release(data, size); }
    Q_DISABLE_COPY_MOVE(Chunk)

    char *data;
    std::size_t size;
};

ByteArena::ByteArena(std::size_t firstChunk)
    : next_(firstChunk)
{}

ByteArena::ByteArena(ByteArena &&other) noexcept
    : chunks_(std::move(other.chunks_))
    , at_(std::exchange(other.at_, nullptr))
    , end_(std::exchange(other.end_, nullptr))
    , next_(other.next_)
    , capacity_(std::exchange(other.capacity_, 0))
{
    other.chunks_.clear();
}

ByteArena &ByteArena::operator=(ByteArena &&other) noexcept
{
    // Self-assignment would otherwise clear the arena's own chunks.
    if (this != &other) {
        chunks_ = std::move(other.chunks_);
        other.chunks_.clear();
        at_ = std::exchange(other.at_, nullptr);
        end_ = std::exchange(other.end_, nullptr);
        next_ = other.next_;
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ByteArena::~ByteArena() = default;

char *ByteArena::allocate(std::size_t size, std::size_t align)
{
    auto at = reinterpret_cast<std::uintptr_t>(at_);
    // Rounds up to a multiple of align: with align 8, 13 becomes (13 + 7) & ~7 = 16.
    at = (at + align - 1) & ~std::uintptr_t(align - 1);
    // Without the null test, a request for 0 bytes would pass with no chunk at all.
    if (!at_ || at + size > reinterpret_cast<std::uintptr_t>(end_)) {
        // The extra align bytes cover the rounding below, wherever the new chunk begins.
        grow(size + align);
        at = reinterpret_cast<std::uintptr_t>(at_);
        at = (at + align - 1) & ~std::uintptr_t(align - 1);
    }
    char *block = reinterpret_cast<char *>(at);
    at_ = block + size;
    return block;
}

void ByteArena::grow(std::size_t atLeast)
{
    const std::size_t size = std::max(next_, atLeast);
    auto chunk = std::make_shared<Chunk>(size);
    at_ = chunk->data;
    end_ = chunk->data + size;
    capacity_ += size;
    chunks_.push_back(std::move(chunk));
    // Doubles next_, not size, so one huge request does not inflate later chunks.
    next_ = std::min(next_ * 2, kLargestChunk);
}

void ByteArena::adopt(ByteArena &&other)
{
    if (chunks_.empty()) {
        *this = std::move(other);
        return;
    }
    // This arena goes on writing to its own chunk.
    chunks_.insert(chunks_.end(), std::make_move_iterator(other.chunks_.begin()),
                   std::make_move_iterator(other.chunks_.end()));
    capacity_ += other.capacity_;
    next_ = std::max(next_, other.next_);
    other.chunks_.clear();
    other.at_ = other.end_ = nullptr;
    other.capacity_ = 0;
}

ByteArena ByteArena::share() const
{
    ByteArena shared(next_);
    // at_ and end_ stay null, so the new arena's first allocate grows a chunk instead of writing
    // into a shared one.
    shared.chunks_ = chunks_;
    shared.capacity_ = capacity_;
    return shared;
}

void ByteArena::clear()
{
    // Frees a chunk only where no other arena holds it; next_ keeps its grown value.
    chunks_.clear();
    at_ = end_ = nullptr;
    capacity_ = 0;
}
