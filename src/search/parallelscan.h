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

// A folder search whose folders are read by a few worker threads while the thread that owns it
// goes on with its own work. The result is the one scanFolder gives, in the same order: mask by
// mask, each mask's paths in pre-order, each folder's names in name order without regard to case,
// a path that several masks match once, links to folders followed and no folder walked twice.
// A folder reached through several paths is walked where scanFolder walks it, at the first of
// them in that order, whichever worker got to it first.
//
// The owner calls its members from one thread at a time (it may hand the object on); the workers
// touch nothing of the owner's. What a search holds besides its result (a node per folder, the
// rows as the workers left them) goes with the object.
class ParallelScan final
{
    Q_DISABLE_COPY_MOVE(ParallelScan)

public:
    struct Progress
    {
        qint64 files = 0;   // matching files in the folders read so far
        qint64 folders = 0; // folders read so far
    };

    // Something the workers work out for the files found, a folder at a time, from their paths'
    // bytes: for the files names of folder (which ends in "/"), descriptions at the same places.
    // Called on any worker thread, so it must be safe to call from several at once; stop is set
    // when the search is cancelled, and it may then return false before it is done (the folder
    // then counts as not read).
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

    // Starts the search at once, on as many of the threads as the system lets start; where not
    // one can, the search runs on the caller's thread before this returns. ended is called once,
    // from a worker or from cancel(), when the whole tree has been searched or the search was
    // cancelled; it must not block (post an event to the owner, for instance). Nothing is
    // searched when folder is empty or no mask can match.
    ParallelScan(QByteArrayView folder, const QString &masks, int threads = defaultThreads(),
                 std::function<void()> ended = {}, Describe describe = {}, Keep keep = Keep::Paths);
    // Cancels the search and waits for the workers.
    ~ParallelScan();

    // Reads in flight that pay on a cold cache, where the disk, not the processor, sets the pace.
    static int defaultThreads();

    // Asks the workers to stop; each stops within the folder it is reading. Returns at once.
    void cancel();
    bool isFinished() const;
    Progress progress() const;

    // Waits until the whole tree has been searched or the search was cancelled, then gives the
    // files found, mask by mask, each with its description as its proposal and, when
    // Keep::NamesAndChecks was asked for, its state. After a cancel they are those of the folders
    // read completely that come before the first folder not read in the walk's order: what
    // scanFolder gives when cancelled at that folder. The rows were put in this order as the
    // walk passed their folders, and their bytes stay where the workers wrote them.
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
    // After takeResult: the folders of the walk that could not be read (each ending in "/"), in
    // the walk's order, with the errno value of the failure. Their files are not in the result:
    // a read that failed part-way lists nothing of the folder. ENAMETOOLONG: the folder's path,
    // or those of some of its files, are longer than the kernel takes (PATH_MAX); the files
    // whose paths fit are listed.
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
