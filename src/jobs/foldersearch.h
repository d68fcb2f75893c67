#pragma once

#include "check/rowchecker.h"
#include "jobs/proposaljob.h"
#include "rows/pairstore.h"
#include "rules/renamesettings.h"
#include "search/parallelscan.h"

#include <QByteArray>
#include <QObject>

#include <exception>
#include <memory>
#include <vector>

class JobRunner;
class ListAccess;
class TagReaders;
template<typename T>
class QFutureWatcher;

// Add Folder's search, from the first folder read to the rows ready to join the list: read,
// proposed and checked on worker threads, then joined to a copy of the list off the owner's
// thread. They count for the list as it is when they join, proposed anew if the rules changed.
class FolderSearch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderSearch)

public:
    enum class Phase
    {
        Searching,
        Joining, // the rows are joined, checked or proposed anew, or wait to join
        Done
    };

    struct Landing
    {
        // Whole: rows are the list's own rows followed by the new ones, every one checked by
        // checker, to replace the list's. Otherwise the new rows alone, still to be checked.
        bool whole = false;
        PairStore rows;
        std::unique_ptr<RowChecker> checker;
        ProposalNotes notes;
        RenameSettings rules; // the proposals'
        std::vector<ParallelScan::UnreadFolder> unread;
        QByteArray folderLimitAt;
        // What ended the search early on a worker, to be told once the rows have joined.
        std::exception_ptr failure;
    };

    // Starts at once, with the list's rules and masks as they are now.
    FolderSearch(ListAccess &list, JobRunner &runner, const QByteArray &folder, int threads,
                 std::shared_ptr<TagReaders> tags, QObject *parent = nullptr);
    ~FolderSearch() override;

    Phase phase() const { return phase_; }
    ParallelScan::Progress progress() const;
    // The workers stop within the folders they read; what was found so far joins.
    void cancel();
    // The workers stop and are waited for; nothing joins (the window is closing).
    void abandon();
    // Once ready() was emitted and no batch holds the list's rows: true with the rows for the
    // list as it is now, to be taken at once; false when their proposals have to be made anew
    // first (ready() follows again).
    bool land(Landing &landing);

Q_SIGNALS:
    void phaseChanged();
    void ready();

private:
    struct Collected;
    struct Join;
    void searched();
    void propose(const RenameSettings &rules);
    void proposed();

    ListAccess &list_;
    JobRunner &runner_;
    const int threads_;
    const std::shared_ptr<TagReaders> tags_;
    const RenameSettings settings_; // at the start, by which the workers propose
    const bool listWasEmpty_;
    const quint64 startRevision_;
    Phase phase_ = Phase::Searching;
    std::shared_ptr<Collected> collected_;
    std::unique_ptr<ParallelScan> scan_;
    std::shared_ptr<Join> join_;
    ParallelScan::Progress found_; // what the search found, once it ended
    QFutureWatcher<void> *watcher_ = nullptr;
    ProposalJob *proposing_ = nullptr;
    bool joined_ = false; // the join has ended
};
