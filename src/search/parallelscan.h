// search/: the parallel search, whose workers read, propose and check folder by folder. On
// scan/, check/, rows/ and base/.

#pragma once

#include "rows/pairstore.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

class FolderNames;

// scanFolder's result, in its order, from folders read by worker threads while the owner goes on:
// a folder reached through several paths is walked at the first in that order, whichever worker
// got there first. The owner calls it from one thread at a time; workers touch nothing of its.
class ParallelScan final
{
    Q_DISABLE_COPY_MOVE(ParallelScan)

public:
    struct Progress
    {
        qint64 files = 0;   // matching files in the folders read so far
        qint64 folders = 0; // folders read so far
    };

    // What the workers make of a folder's files (folder ends in "/"): descriptions at the names'
    // places, from several threads at once. Returning false once stop is set leaves the folder
    // unread.
    using Describe =
        std::function<bool(QByteArrayView folder, std::span<const std::string_view> names,
                           std::vector<QString> &descriptions, const std::atomic<bool> &stop)>;

    // What the search keeps besides the paths it finds and their descriptions.
    enum class Keep
    {
        Paths,
        Names,          // every name of each folder with files found, for the row check
        NamesAndChecks, // also the row checks of those files, a description being the proposal
        NamesAndComposedChecks, // the same, comparing names in NFC too (RowChecker::setComposed)
    };

    // Starts at once on the threads the system lets start (none: on the caller's, before this
    // returns). ended is called once, from a worker or cancel(), when the search is done or
    // cancelled, and must not block.
    // companions: masks of files that are listed beside a folder's matching files (covers, cue
    // sheets), in a folder that holds such files only; their rows are marked so, their proposals
    // their names, and describe never sees them.
    ParallelScan(QByteArrayView folder, const QString &masks, int threads = defaultThreads(),
                 std::function<void()> ended = {}, Describe describe = {}, Keep keep = Keep::Paths,
                 const QString &companions = {});
    // Cancels the search and waits for the workers.
    ~ParallelScan();

    // Reads in flight that pay on a cold cache, where the disk, not the processor, sets the pace.
    static int defaultThreads();

    // Asks the workers to stop; each stops within the folder it is reading. Returns at once.
    void cancel();
    bool isFinished() const;
    Progress progress() const;

    // Waits for the end, then gives the files found with their descriptions as proposals (and
    // states, with Keep::NamesAndChecks); after a cancel, those of the folders read before the
    // first one not read in the walk's order, as scanFolder gives them.
    PairStore takeResult();
    // The same as paths, appended to output.
    void takeResult(QByteArrayList &output);
    // After takeResult: what ended the search early on a worker thread (an allocation that
    // failed, say), or null. The search then stopped as if cancelled at the failing folder, and
    // takeResult gave what was found before it.
    std::exception_ptr failure() const;
    // After takeResult: each folder part (path with "/") of the paths found with all of its
    // names as read, when they were asked to be kept.
    using KeptNames = std::vector<std::pair<QByteArray, std::shared_ptr<const FolderNames>>>;
    KeptNames takeFolderNames();
    // After takeResult: the folders not read (completely), in the walk's order, none of their files
    // listed; ENAMETOOLONG: the folder's or some files' paths pass PATH_MAX, and the files whose
    // paths fit are listed.
    struct UnreadFolder
    {
        QByteArray path;
        int error = 0;
    };
    std::vector<UnreadFolder> unreadableFolders() const;
    // After takeResult: the first folder with files that a list could not hold
    // (PairStore::folderLimit() folders at most), where the search ended; empty when it did not.
    QByteArray folderLimitReachedAt() const;

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};
