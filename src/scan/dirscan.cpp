/*
 * Walks a folder tree on the calling thread and collects the paths whose names match the masks.
 * scanFolder prepares the matcher and one path buffer; FolderWalk reads a folder, files its
 * matches under their masks and then descends into its subfolders. The results reach output only
 * when the walk ends, be it complete, cancelled or failed. Events run in the middle of the walk,
 * so scanCancelled can change at those points and is checked again after them.
 */
#include "scan/dirscan.h"

#include "scan/filemask.h"
#include "scan/folderlisting.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include <limits.h>

bool scanCancelled = false;

namespace {

// The state of one scan. It refers to the masks and the callback without copying them, so both
// must outlive it.
class FolderWalk final
{
public:
    FolderWalk(const FileMaskList &masks, const std::function<void()> &letEventsRun,
               std::chrono::milliseconds yieldInterval)
        : masks_(masks)
        , found_(size_t(masks.count()))
        , letEventsRun_(letEventsRun)
        , yieldInterval_(yieldInterval)
        , lastYield_(std::chrono::steady_clock::now())
    {}

    // path ends in "/"; it is the same when this returns.
    void visit(QByteArray &path, size_t depth)
    {
        letEventsRunWhenDue();
        if (scanCancelled || path.size() >= PATH_MAX)
            return;

        // Depth grows by one per call, so one new listing is enough. The listings sit behind
        // pointers because levels_ may reallocate during a deeper visit while the callers still
        // loop over theirs.
        if (levels_.size() <= depth)
            levels_.push_back(std::make_unique<FolderListing>());
        FolderListing &listing = *levels_[depth];
        const auto outcome = listing.read(
            path.constData(), masks_,
            [this](const FolderId &id) { return visited_.insert(id).second; },
            [this] {
                letEventsRunWhenDue();
                return scanCancelled;
            });
        // A folder read in part would add a name-sorted subset of its files, not a start.
        if (outcome != FolderListing::Complete)
            return;

        const qsizetype folderLength = path.size();
        for (const FolderListing::Entry &entry : listing.entries()) {
            if (entry.mask < 0 || folderLength + entry.length >= PATH_MAX)
                continue;
            found_[size_t(entry.mask)].append(listing.path(path, entry));
        }
        // A second pass, so that the folder's own files come before those of its subfolders. A
        // negative mask marks an entry to descend into.
        for (const FolderListing::Entry &entry : listing.entries()) {
            if (scanCancelled)
                break;
            if (entry.mask >= 0)
                continue;
            path.append(listing.name(entry).data(), qsizetype(entry.length)).append('/');
            visit(path, depth + 1);
            path.truncate(folderLength);
        }
    }

    // Mask by mask, each mask's paths in the order the walk found them.
    void moveInto(QByteArrayList &output)
    {
        qsizetype total = output.size();
        for (const QByteArrayList &paths : found_)
            total += paths.size();
        output.reserve(total);
        for (QByteArrayList &paths : found_) {
            for (QByteArray &path : paths)
                output.append(std::move(path));
            paths = {};
        }
    }

private:
    void letEventsRunWhenDue()
    {
        if (std::chrono::steady_clock::now() - lastYield_ < yieldInterval_)
            return;
        if (letEventsRun_)
            letEventsRun_();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        // Taken after the events ran, so their own duration does not use up the next interval.
        lastYield_ = std::chrono::steady_clock::now();
    }

    const FileMaskList &masks_;
    std::vector<QByteArrayList> found_; // one list per mask
    std::unordered_set<FolderId> visited_;
    std::vector<std::unique_ptr<FolderListing>>
        levels_; // reused from folder to folder, one per depth
    const std::function<void()> &letEventsRun_;
    const std::chrono::milliseconds yieldInterval_;
    std::chrono::steady_clock::time_point lastYield_;
};

} // namespace

void scanFolder(QByteArrayView folder, const QString &masks, QByteArrayList &output, bool clear,
                const std::function<void()> &letEventsRun, std::chrono::milliseconds yieldInterval)
{
    scanCancelled = false;
    if (clear)
        output.clear();
    if (folder.isEmpty())
        return;

    QStringList maskList;
    splitMasks(masks, maskList);
    const FileMaskList matcher(maskList);
    // Saves walking the whole tree when no name could match.
    if (!matcher.canMatch())
        return;

    QByteArray path;
    path.reserve(PATH_MAX);
    path.append(folder);
    if (!path.endsWith('/'))
        path.append('/');

    FolderWalk walk(matcher, letEventsRun, yieldInterval);
    try {
        walk.visit(path, 0);
    } catch (...) {
        // What was found before the failure stays, as it does after a cancel.
        walk.moveInto(output);
        throw;
    }
    walk.moveInto(output);
}

void splitMasks(const QString &masks, QStringList &into)
{
    // split gives at least one piece, so last() is valid even for an empty text. "a;;" splits into
    // "a", "" and ""; dropping the last leaves "a" and one empty mask.
    QStringList pieces = masks.split(u';');
    if (pieces.last().isEmpty())
        pieces.removeLast();
    into.append(pieces);
}
