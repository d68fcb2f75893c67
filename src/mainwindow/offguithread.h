#pragma once

#include <QThreadPool>

#include <functional>
#include <memory>

// Runs work on a thread of its own while the calling (GUI) thread's event loop goes on, so the
// window keeps answering; returns when the work is done, and passes on what it threw. The work
// must touch no widget and no model.
void runOffGuiThread(const std::function<void()> &work);

// Frees object on a pooled thread, for an object whose freeing takes long enough to be seen
// (hundreds of thousands of small blocks). Nothing else may refer to it.
template<typename T>
void destroyOffGuiThread(std::unique_ptr<T> object)
{
    if (object)
        QThreadPool::globalInstance()->start([doomed = object.release()] { delete doomed; });
}
