#pragma once

#include <QFuture>
#include <QtGlobal>

#include <exception>

class QObject;
template<typename T>
class QFutureWatcher;

#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Runs the jobs' work on threads of their own and reports each end through a QFuture, which a
// QFutureWatcher turns into a signal on the owner's thread. Where the system refuses a thread (a
// thread limit), the work runs in place before run() returns, so its future finishes all the same.
class JobRunner final
{
    Q_DISABLE_COPY_MOVE(JobRunner)

public:
    JobRunner();
    // Waits for every work started here.
    ~JobRunner();

    // What work throws is kept in the future: waitForFinished() throws it again. What the
    // function holds is freed on the work's thread before the future finishes.
    QFuture<void> run(std::function<void()> work);
    // Returns once every work started here has ended.
    void waitForAll();

    // Calls done on receiver's thread once future has finished, through a watcher that goes with
    // receiver, or earlier through forget().
    static QFutureWatcher<void> *watch(const QFuture<void> &future, QObject *receiver,
                                       std::function<void()> done);
    // No report comes from watcher any more. It is deleted later, so done may call this.
    static void forget(QFutureWatcher<void> *&watcher);
    // What a job threw, thrown again on context's thread once its event loop runs again, where
    // the application reports it; the report it came with has been taken by then. Null: none.
    static void throwLater(QObject *context, std::exception_ptr failure);

private:
    struct Task;
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<Task> task;
    };
    // Joins the threads whose work has ended, so they do not pile up over a long session.
    void joinEnded();

    std::vector<Worker> workers_;
};
