#pragma once

#include <functional>

// Runs work on a thread of its own while the calling (GUI) thread's event loop goes on, so the
// window keeps answering; returns when the work is done, and passes on what it threw. The work
// must touch no widget and no model. Where no thread can be started, the work runs here.
void runOffGuiThread(const std::function<void()> &work);
