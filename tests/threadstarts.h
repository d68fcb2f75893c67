#pragma once

#include "base/fanout.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <system_error>

// Plays a system at its thread limit: after the given number of starts, starting a thread fails
// as pthread_create does there. Negative: no limit. The system's way is back once it goes.
class ThreadStartLimit final
{
public:
    explicit ThreadStartLimit(int starts)
        : saved_(threadStarter())
    {
        left() = starts < 0 ? INT_MAX : starts;
        threadStarter() = [](std::thread &thread, std::function<void()> body) {
            if (left().fetch_sub(1) <= 0)
                throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
            thread = std::thread(std::move(body));
        };
    }
    ~ThreadStartLimit() { threadStarter() = saved_; }
    ThreadStartLimit(const ThreadStartLimit &) = delete;
    ThreadStartLimit &operator=(const ThreadStartLimit &) = delete;

private:
    static std::atomic<int> &left()
    {
        static std::atomic<int> starts{-1};
        return starts;
    }

    ThreadStarter saved_;
};
