#pragma once

#include "rename/batchrenamer.h"
#include "rows/pairstore.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <vector>

class FolderListings;
class JobRunner;
template<typename T>
class QFutureWatcher;

// Rename or Undo Rename as a job off the owner's thread, journaled as the batch planner does it.
// While another Rename or Undo holds the journal, the job waits until that one ends or the wait
// is cancelled; once it moves files, it goes on to the end of its batch.
class RenameJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RenameJob)

public:
    enum class Kind
    {
        Rename,
        Undo
    };

    explicit RenameJob(JobRunner &runner, QObject *parent = nullptr);
    // Cancels a wait for another run; a batch under way is not cut short.
    ~RenameJob() override;

    // pairs: the list's rows; listings: a copy of what the list's checks read of its folders,
    // for this job alone.
    void rename(PairStore pairs, const QString &journalPath,
                std::unique_ptr<FolderListings> listings);
    void undo(const QString &journalPath);
    // Gives up waiting for another run; nothing is renamed then.
    void cancel();

    Kind kind() const { return kind_; }
    const QString &journalPath() const { return journalPath_; }
    // Whether it waits for another Rename or Undo to end.
    bool isWaiting() const;
    // Moves done and to do; 0 of 0 before the first.
    qint64 done() const;
    qint64 total() const;

    // Once finished() has been emitted. What the batch threw, if anything, is in failure().
    const PairStore &pairs() const;
    const BatchResult &renameResult() const;
    UndoResult &undoResult();
    std::exception_ptr failure() const;
    // The rows that leave the list after the Rename: those renamed or named so already, as
    // ascending runs.
    std::vector<RowRun> leavingRows() const;

Q_SIGNALS:
    void finished();

private:
    struct Run;
    void start(std::function<void(Run &)> batch);
    Run &ended() const;

    JobRunner &runner_;
    Kind kind_ = Kind::Rename;
    QString journalPath_;
    std::shared_ptr<Run> run_;
    QFuture<void> future_;
    QFutureWatcher<void> *watcher_ = nullptr;
};
