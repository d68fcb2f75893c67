/*
 * Runs numbered items on the calling thread and on helpers that draw from one shared counter, so a
 * faster lane simply takes more of them. Helpers start through the replaceable pointer in
 * threadStarter, and a refused start becomes a false that ends the starting loop. The caller then
 * works as lane 0 and joins the helpers before the locals they refer to go away.
 */
#include "base/fanout.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

namespace {

void startSystemThread(std::thread &thread, std::function<void()> body)
{
    // Assigned only once the new thread exists, so a throw leaves thread as it was.
    thread = std::thread(std::move(body));
}

} // namespace

ThreadStarter &threadStarter()
{
    static ThreadStarter starter = startSystemThread;
    return starter;
}

// pthread_create reports a limit as EAGAIN (std::system_error); the thread's state or stack may
// also fail to be allocated.
bool startThread(std::thread &thread, std::function<void()> body)
{
    try {
        threadStarter()(thread, std::move(body));
        return true;
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    return false;
}

int threadsFor(std::size_t count, std::size_t perThread, int most)
{
    // hardware_concurrency may return 0 where the number is unknown.
    const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1u);
    const std::size_t wanted = count / std::max<std::size_t>(perThread, 1);
    // With enough cores, 250 items at 100 per thread give 2; 50 items give 0, raised to 1.
    return int(std::max<std::size_t>(std::min({wanted, cores, std::size_t(std::max(most, 1))}), 1));
}

void fanOut(std::size_t count, int threads,
            const std::function<void(std::size_t item, std::size_t lane)> &work)
{
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto lane = [&](std::size_t number) {
        try {
            for (std::size_t item; (item = next.fetch_add(1, std::memory_order_relaxed)) < count;)
                work(item, number);
        } catch (...) {
            // Puts the counter at the end: the other lanes finish the item in hand and take no
            // more.
            next.store(count, std::memory_order_relaxed);
            const std::lock_guard lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    const std::size_t wanted = std::min(std::size_t(std::max(threads, 1)), count);
    std::vector<std::thread> helpers;
    // With the room reserved, push_back cannot throw and destroy a running thread unjoined, which
    // would terminate the program.
    helpers.reserve(wanted > 0 ? wanted - 1 : 0);
    for (std::size_t number = 1; number < wanted; ++number) {
        std::thread helper;
        if (!startThread(helper, [&lane, number] { lane(number); }))
            break;
        helpers.push_back(std::move(helper));
    }
    lane(0);
    for (std::thread &helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}
