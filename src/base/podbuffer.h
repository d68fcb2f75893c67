/*
 * Keeps records in one block that reserve alone enlarges; push_back, append and resize go through
 * it. Growing may move the block, so pointers, references and iterators hold only until the next
 * call that grows it. size_ counts the records in use, capacity_ those there is room for, and the
 * byte counts given to bigMemory are worked out from capacity_.
 */
#pragma once

#include "base/bigmemory.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

// A growable array of plain records in big memory (see bigMemory): a million rows grow without
// being copied.
template<typename T>
class PodBuffer final
{
    // Records are carried over as raw bytes by reallocate and memcpy, which only such types allow.
    static_assert(std::is_trivially_copyable_v<T>);
    Q_DISABLE_COPY(PodBuffer)

public:
    PodBuffer() = default;
    PodBuffer(PodBuffer &&other) noexcept
        : data_(std::exchange(other.data_, nullptr))
        , size_(std::exchange(other.size_, 0))
        , capacity_(std::exchange(other.capacity_, 0))
    {}
    PodBuffer &operator=(PodBuffer &&other) noexcept
    {
        // Without this test, self-assignment would release the block and go on pointing to it.
        if (this != &other) {
            bigMemory::release(data_, capacity_ * sizeof(T));
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~PodBuffer() { bigMemory::release(data_, capacity_ * sizeof(T)); }

    T *data() { return data_; }
    const T *data() const { return data_; }
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    T &operator[](qsizetype i) { return data_[i]; }
    const T &operator[](qsizetype i) const { return data_[i]; }
    T *begin() { return data_; }
    T *end() { return data_ + size_; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }

    void reserve(qsizetype capacity)
    {
        if (capacity <= capacity_)
            return;
        data_ = static_cast<T *>(bigMemory::reallocate(data_, size_t(capacity_) * sizeof(T),
                                                       size_t(capacity) * sizeof(T)));
        capacity_ = capacity;
    }
    void push_back(const T &value)
    {
        // Starts at 16 records and then doubles, so the cost of growing is spread over many
        // pushes.
        if (size_ == capacity_)
            reserve(capacity_ < 16 ? 16 : capacity_ * 2);
        data_[size_++] = value;
    }
    void append(const T *values, qsizetype count)
    {
        if (count <= 0)
            return;
        // Takes the larger of the exact need and twice the room: with 10 of 16 used, 10 more give
        // 32, 30 more give 40.
        if (size_ + count > capacity_)
            reserve(std::max(size_ + count, capacity_ * 2));
        std::memcpy(static_cast<void *>(data_ + size_), values, size_t(count) * sizeof(T));
        size_ += count;
    }
    // New records are left as they are: the caller writes them.
    void resize(qsizetype size)
    {
        // Grows to exactly size, without doubling; a smaller size keeps the block and its
        // capacity.
        reserve(size);
        size_ = size;
    }
    void clear()
    {
        // Unlike resize(0), this gives the block back.
        bigMemory::release(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    T *data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};
