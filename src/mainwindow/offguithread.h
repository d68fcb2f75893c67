#pragma once

#include <functional>

class QEventLoop;

// Runs work on a thread of its own while the calling (GUI) thread's event loop goes on, so the
// window keeps answering; returns when the work is done, and passes on what it threw. The work
// must touch no widget and no model.
void runOffGuiThread(const std::function<void()> &work);

// Ends loop, which runs on another thread, from this one: the quit is queued to the loop's thread.
void quitFromAnyThread(QEventLoop &loop);
