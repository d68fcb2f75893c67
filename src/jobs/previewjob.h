#pragma once

#include "check/rowchecker.h"
#include "jobs/proposaljob.h"
#include "rows/pairstore.h"
#include "rules/renamesettings.h"

#include <QObject>

#include <exception>
#include <memory>

class JobRunner;
class TagCache;
class TagReaders;
template<typename T>
class QFutureWatcher;

// Every proposal of a list anew, with the rows' states, off the owner's thread: the settings
// window's live preview, however quick the rules. The rows come back whole, to replace the
// list's at once. start() again stops the set under way, which is never reported.
class PreviewJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewJob)

public:
    struct Result
    {
        PairStore rows; // the list's rows as given, with their new proposals and states
        std::unique_ptr<RowChecker> checker;
        ProposalNotes notes; // every note of the rows, for the list to take instead of its own
        quint64 revision = 0;
        RenameSettings rules;
        // False: a cancel left some rows with their names as proposals, each with a note.
        bool complete = true;
        std::exception_ptr failure; // nothing else holds
    };
    struct Input
    {
        PairStore rows;
        quint64 revision = 0;
        RenameSettings rules;
        std::unique_ptr<RowChecker> checker;
        ProposalNotes notes; // the list's, kept for rows edited by hand
        int threads = 1;
        std::shared_ptr<TagReaders> tags;
        // Tags read before are taken from here, and those read now put in; may be null.
        std::shared_ptr<TagCache> cache;
    };

    explicit PreviewJob(JobRunner &runner, QObject *parent = nullptr);
    ~PreviewJob() override;

    void start(Input input);
    // The set under way stops soon and is reported, the rows not reached keeping their names.
    void cancel();
    // The set under way stops soon and is never reported.
    void stop();
    bool isPending() const { return run_ != nullptr; }
    bool isRunning() const;
    // The rules of the set under way.
    const RenameSettings *rules() const;
    qint64 done() const;
    qint64 total() const;
    bool readsTags() const;
    // Once finished() has been emitted; empty rows and no failure where the set was stopped.
    Result takeResult();

Q_SIGNALS:
    void finished();

private:
    struct Run;
    JobRunner &runner_;
    std::shared_ptr<Run> run_;
    QFutureWatcher<void> *watcher_ = nullptr;
};
