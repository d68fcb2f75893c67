/*
 * Starts one thread for each piece of work and reports its end twice: the promise in the shared
 * Task tells the watchers, the ended flag tells joinEnded(). run() first clears away ended
 * threads, and waitForAll() joins the rest, which the destructor needs because destroying a
 * joinable std::thread terminates the program. No lock guards workers_, so the non-static methods
 * belong on one thread.
 */
#include "jobs/jobrunner.h"

#include "base/fanout.h"

#include <QFutureWatcher>
#include <QPromise>

#include <atomic>
#include <exception>

struct JobRunner::Task
{
    std::function<void()> work;
    QPromise<void> promise;
    std::atomic<bool> ended{false};
};

JobRunner::JobRunner() = default;

JobRunner::~JobRunner()
{
    waitForAll();
}

QFuture<void> JobRunner::run(std::function<void()> work)
{
    joinEnded();
    auto task = std::make_shared<Task>();
    task->work = std::move(work);
    QFuture<void> future = task->promise.future();
    task->promise.start();
    const auto body = [task] {
        try {
            task->work();
        } catch (...) {
            task->promise.setException(std::current_exception());
        }
        // What the work holds is freed here, on its own thread.
        task->work = nullptr;
        task->promise.finish();
        // Set last, so joinEnded() never blocks on running work, only on a thread about to return.
        // A thread seen just before this store stays until a later run().
        task->ended.store(true, std::memory_order_release);
    };
    Worker worker{{}, task};
    if (startThread(worker.thread, body))
        workers_.push_back(std::move(worker));
    else
        body();
    return future;
}

void JobRunner::waitForAll()
{
    for (Worker &worker : workers_)
        worker.thread.join();
    workers_.clear();
}

void JobRunner::joinEnded()
{
    for (auto worker = workers_.begin(); worker != workers_.end();) {
        if (worker->task->ended.load(std::memory_order_acquire)) {
            worker->thread.join();
            worker = workers_.erase(worker);
        } else {
            ++worker;
        }
    }
}

QFutureWatcher<void> *JobRunner::watch(const QFuture<void> &future, QObject *receiver,
                                       std::function<void()> done)
{
    auto *watcher = new QFutureWatcher<void>(receiver);
    // Connected before setFuture(), or the signal of a future that has already finished could be
    // missed.
    QObject::connect(watcher, &QFutureWatcher<void>::finished, receiver, std::move(done));
    watcher->setFuture(future);
    return watcher;
}

void JobRunner::forget(QFutureWatcher<void> *&watcher)
{
    if (!watcher)
        return;
    watcher->disconnect();
    watcher->deleteLater();
    watcher = nullptr;
}

void JobRunner::throwLater(QObject *context, std::exception_ptr failure)
{
    if (failure) {
        QMetaObject::invokeMethod(
            context, [failure] { std::rethrow_exception(failure); }, Qt::QueuedConnection);
    }
}
