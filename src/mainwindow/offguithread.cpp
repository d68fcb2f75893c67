#include "mainwindow/offguithread.h"

#include "base/fanout.h"

#include <QEventLoop>

#include <exception>
#include <thread>

void runOffGuiThread(const std::function<void()> &work)
{
    QEventLoop waiting;
    std::exception_ptr failure;
    std::thread worker;
    const bool started = startThread(worker, [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Where no thread can be started the work is done here, and the window waits for it.
    if (!started) {
        work();
        return;
    }
    // Also ends when the program quits; the work is waited for all the same.
    waiting.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
