#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Runs work(i) for every i below count, on the calling thread and on up to a few helper threads
// (one for each perThread items), each taking the next index from one counter. A helper that
// cannot start takes no share: fewer threads only mean slower, never a lost or hung item.
template<typename Work>
void shareWork(size_t count, size_t perThread, const Work &work)
{
    constexpr size_t kMaxThreads = 8;
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    const size_t threads = std::min({count / std::max<size_t>(perThread, 1), cores, kMaxThreads});
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            work(i);
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error &) {
            break;
        }
    }
    run();
    for (std::thread &helper : helpers)
        helper.join();
}
