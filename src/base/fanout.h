#pragma once

#include <cstddef>
#include <functional>
#include <thread>

// Work shared out among threads, for a system that may refuse to start one (a thread limit, an
// address-space limit): each fan-out then works with the threads it got, so fewer threads only
// mean slower, never a lost share, an abort or a wait without end.

// Starts body on a thread of its own; false, with thread left alone, where none can be started.
bool startThread(std::thread &thread, std::function<void()> body);

// Calls work(item, lane) once for every item below count, on the caller (lane 0) and up to
// threads - 1 helpers, each taking the next item left, so a helper that did not start takes none.
// What work throws stops the rest and is thrown here once every thread has stopped.
void fanOut(std::size_t count, int threads,
            const std::function<void(std::size_t item, std::size_t lane)> &work);

// The threads worth having for count items, one for each perThread of them, at least one and at
// most as many as there are cores, nor more than most.
int threadsFor(std::size_t count, std::size_t perThread, int most = 8);

// How threads are started. Tests put in one that fails, as a system at its limit does; the
// program itself never changes it.
using ThreadStarter = void (*)(std::thread &thread, std::function<void()> body);
ThreadStarter &threadStarter();
