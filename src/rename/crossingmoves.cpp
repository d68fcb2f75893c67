#include "rename/crossingmoves.h"

#include "check/folderprobe.h"
#include "check/unusablename.h"
#include "fs/filemove.h"
#include "fs/filemovecalls.h"
#include "fs/folderentries.h"
#include "fs/folderid.h"
#include "fs/mountid.h"
#include "fs/nativepath.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOpenBelow = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A placeholder is made after the batch began, by clocks that may differ this much.
constexpr qint64 kClockSlackNs = 2'000'000'000;

// Every witness the plan took must match; the inode too where the disk keeps inode numbers.
bool isEntrysFile(const JournalEntry &entry, const FileIdentity &seen, quint64 device)
{
    if (!seen.exists)
        return false;
    if (entry.timed && (seen.size != entry.size || seen.modified != entry.modified))
        return false;
    if (entry.hasBorn && (!seen.hasBorn || seen.born != entry.born))
        return false;
    if (entry.witnessed)
        return true;
    return entry.inode != 0 && seen.inode == entry.inode && (device == 0 || seen.device == device);
}

} // namespace

CrossingMoves::CrossingMoves(const Destinations &where, bool composed)
    : where_(where)
    , composed_(composed)
    , destinations_(composed)
{}

CrossingMoves::~CrossingMoves() = default;

bool CrossingMoves::take(int row, int f, QByteArrayView folderPath, const FolderProbe &probe,
                         QByteArrayView name, QByteArray &target, PairOutcome &outcome,
                         bool companion)
{
    const ProposalParts parts = splitProposal(target);
    if (where_.rootRefused) {
        outcome = {PairOutcome::Unusable, ENOENT, UnusableReason::NoMusicFolder};
        return true;
    }
    const int d = destinations_.resolve(where_.base(folderPath), parts.folders);
    const DestinationFolders::Folder &into = destinations_.folder(d);
    if (into.exists && into.id == FolderId{dev_t(probe.device()), ino_t(probe.inode())}) {
        target = parts.name.toByteArray();
        return false;
    }
    UnusableReason reason = UnusableReason::None;
    int error = 0;
    if (into.error == ENOTDIR) {
        reason = UnusableReason::FolderBlocked;
    } else if (into.error != 0) {
        if (!where_.root.isEmpty() && (into.error == ENOENT || into.error == EACCES))
            reason = UnusableReason::NoMusicFolder;
        else
            error = into.error;
    } else {
        for (qsizetype start = 0;
             reason == UnusableReason::None && start <= parts.folders.size();) {
            qsizetype end = parts.folders.indexOf('/', start);
            if (end < 0)
                end = parts.folders.size();
            reason = unusableFolderName(parts.folders.sliced(start, end - start), into.facts);
            start = end + 1;
        }
        if (reason == UnusableReason::None && into.device != probe.device())
            reason = UnusableReason::OtherDisk;
        if (reason == UnusableReason::None && into.mount >= 0) {
            auto known = sourceMounts_.constFind(f);
            if (known == sourceMounts_.constEnd())
                known = sourceMounts_.insert(f, mountIdOf(probe.fd()));
            if (known.value() >= 0 && known.value() != into.mount)
                reason = UnusableReason::OtherDisk;
        }
        if (reason == UnusableReason::None)
            reason = unusableReason(name, parts.name, into.facts);
        if (reason == UnusableReason::None && into.facts.readOnly)
            reason = UnusableReason::ReadOnlyFolder;
    }
    if (reason != UnusableReason::None) {
        outcome = {PairOutcome::Unusable, reason == UnusableReason::OtherDisk ? EXDEV : EINVAL,
                   reason};
        return true;
    }
    if (error != 0) {
        outcome = {PairOutcome::Failed, error};
        return true;
    }
    Crossing crossing;
    crossing.row = row;
    crossing.source = f;
    crossing.destination = into.same;
    crossing.name = name.toByteArray();
    crossing.to = parts.name.toByteArray();
    crossing.file = FileIdentity::at(probe.fd(), crossing.name.constData());
    crossing.witnessed = inodesNeedWitness(probe.type());
    crossing.companion = companion;
    if (!crossing.file.exists) {
        outcome = {PairOutcome::Failed, ENOENT};
        return true;
    }
    if (!crossing.file.regular && isRelativeLink(probe.fd(), crossing.name.constData())) {
        outcome = {PairOutcome::Unusable, EINVAL, UnusableReason::RelativeLink};
        return true;
    }
    if (sourceAdded_.size() <= size_t(f))
        sourceAdded_.resize(size_t(f) + 1, false);
    if (!sourceAdded_[size_t(f)]) {
        sourceAdded_[size_t(f)] = true;
        struct stat info;
        Source &source = sourceFolders_[f];
        source.path = absoluteFolder(folderPath);
        source.device = probe.device();
        source.inode = probe.inode();
        source.mode = fstat(probe.fd(), &info) == 0 ? quint32(info.st_mode & 07777) : 0755;
        sources_.add(f, folderPath.toByteArray(), probe.device(), probe.inode(),
                     fcntl(probe.fd(), F_DUPFD_CLOEXEC, 0));
    }
    crossings_.push_back(std::move(crossing));
    return true;
}

int CrossingMoves::journalFolder(int destination, JournalBatch &batch)
{
    const int d = destinations_.folder(destination).same;
    if (const auto known = journalOf_.constFind(d); known != journalOf_.constEnd())
        return known.value();
    const DestinationFolders::Folder &folder = destinations_.folder(d);
    JournalFolder journaled;
    Target target;
    journaled.path = absoluteFolder(folder.path);
    target.path = folder.path;
    if (folder.exists) {
        journaled.device = quint64(folder.id.device);
        journaled.inode = quint64(folder.id.inode);
        target.opened = true;
    } else {
        // Its parent first, so that a folder is journaled after the one it is made in.
        target.parent = journalFolder(folder.parent, batch);
        target.name = folder.name;
        target.made = true;
        journaled.flags = JournalFolder::Made;
        journaled.parent = quint32(target.parent);
        journaled.name = folder.name;
        journaled.mode = 0777;
    }
    const int j = int(batch.folders.size());
    if (folder.exists)
        targets_.add(j - firstTarget_, folder.path, journaled.device, journaled.inode);
    batch.folders.push_back(std::move(journaled));
    folders_.push_back(std::move(target));
    journalOf_.insert(d, j);
    return j;
}

void CrossingMoves::plan(JournalBatch &batch, std::vector<PairOutcome> &outcomes)
{
    firstTarget_ = int(batch.folders.size());
    batch.root = where_.root;
    // Of the rows that want one name in one folder, the last moves, as within a folder.
    std::vector<QByteArray> keys(crossings_.size());
    QHash<QByteArray, size_t> last;
    for (size_t i = 0; i < crossings_.size(); ++i) {
        const Crossing &crossing = crossings_[i];
        const DestinationFolders::Folder &into = destinations_.folder(crossing.destination);
        keys[i] = QByteArray::number(crossing.destination) + '/' +
                  nameKey(crossing.to, into.facts.caseInsensitive, composed_);
        last.insert(keys[i], i);
    }
    int openDestination = -1;
    int fd = -1;
    int openError = 0;
    for (size_t i = 0; i < crossings_.size(); ++i) {
        Crossing &crossing = crossings_[i];
        PairOutcome &outcome = outcomes[size_t(crossing.row)];
        if (last.value(keys[i]) != i) {
            outcome = {PairOutcome::Failed, EEXIST};
            continue;
        }
        // A name that is there already is not tried, even where its file moves away in the batch.
        const DestinationFolders::Folder &into = destinations_.folder(crossing.destination);
        if (into.exists) {
            if (openDestination != crossing.destination) {
                if (fd >= 0)
                    close(fd);
                openDestination = crossing.destination;
                fd = destinations_.open(crossing.destination, &openError);
            }
            const int error = fd < 0                                                 ? openError
                              : FileIdentity::at(fd, crossing.to.constData()).exists ? EEXIST
                                                                                     : 0;
            if (error != 0) {
                outcome = {PairOutcome::Failed, error};
                continue;
            }
        }
        crossing.folder = journalFolder(crossing.destination, batch);
        JournalEntry entry;
        entry.folder = quint32(crossing.source);
        entry.toFolder = quint32(crossing.folder);
        entry.from = crossing.name;
        entry.to = crossing.to;
        entry.inode = crossing.file.inode;
        entry.targetFree = true;
        entry.witnessed = crossing.witnessed;
        entry.timed = true;
        entry.size = crossing.file.size;
        entry.modified = crossing.file.modified;
        entry.hasBorn = crossing.file.hasBorn;
        entry.born = crossing.file.born;
        entry.companion = crossing.companion;
        batch.entries.push_back(std::move(entry));
        entries_.push_back(int(i));
        // A folder that files leave may be left empty: its removal is in the plan.
        JournalFolder &source = batch.folders[size_t(crossing.source)];
        if (where_.pruneEmpty && !source.emptied() && source.path != "/") {
            source.flags |= JournalFolder::Emptied;
            source.mode = sourceFolders_.value(crossing.source).mode;
        }
    }
    if (fd >= 0)
        close(fd);
}

int CrossingMoves::folderHandle(int j, int *error)
{
    const int t = j - firstTarget_;
    Target &target = folders_[size_t(t)];
    if (target.error != 0) {
        *error = target.error;
        return -1;
    }
    if (target.opened) {
        const int fd = targets_.handle(t, error);
        if (fd < 0)
            target.error = *error;
        return fd;
    }
    // Made when the first file goes into it, in a folder reached without following links. A
    // folder that is there by now is someone else's: nothing goes into it.
    const int parent = folderHandle(target.parent, error);
    if (parent < 0) {
        target.error = *error;
        return -1;
    }
    if (fileMoveCalls().mkdirat(parent, target.name.constData(), 0777) != 0) {
        target.error = *error = errno;
        return -1;
    }
    target.made = true;
    const int fd = openat(parent, target.name.constData(), kOpenBelow);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        target.error = *error = errno;
        if (fd >= 0)
            close(fd);
        return -1;
    }
    targets_.add(t, target.path, quint64(info.st_dev), quint64(info.st_ino), fd);
    target.opened = true;
    return targets_.handle(t, error);
}

void CrossingMoves::carryOut(std::vector<PairOutcome> &outcomes, std::vector<bool> &done,
                             const BatchOptions &options)
{
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qint64 moved = 0;
    for (const int i : entries_) {
        const Crossing &crossing = crossings_[size_t(i)];
        int error = 0;
        const int into = folderHandle(crossing.folder, &error);
        const int from = into < 0 ? -1 : sources_.handle(crossing.source, &error);
        if (into >= 0 && from >= 0)
            error = moveNoReplaceBetween(from, crossing.name, into, crossing.to);
        outcomes[size_t(crossing.row)] = error == 0 ? PairOutcome{PairOutcome::Renamed, 0}
                                                    : PairOutcome{PairOutcome::Failed, error};
        done.push_back(error == 0);
        if (error == 0)
            sourceFolders_[crossing.source].left = true;
        if (error == 0) {
            for (int j = crossing.folder; j >= firstTarget_;
                 j = folders_[size_t(j - firstTarget_)].parent)
                ++folders_[size_t(j - firstTarget_)].received;
        }
        ++moved;
        if (options.progress && sinceProgress.elapsed() >= options.progressInterval.count()) {
            options.progress(moved, qint64(entries_.size()));
            sinceProgress.restart();
        }
    }
    // A folder made for files that then could not go leaves nothing behind.
    for (size_t t = folders_.size(); t-- > 0;) {
        const Target &target = folders_[t];
        if (!target.made || !target.opened || target.received > 0)
            continue;
        int error = 0;
        const int parent = folderHandle(target.parent, &error);
        if (parent >= 0)
            fileMoveCalls().unlinkat(parent, target.name.constData(), AT_REMOVEDIR);
    }
}

void CrossingMoves::refuse(std::vector<PairOutcome> &outcomes) const
{
    for (const int i : entries_)
        outcomes[size_t(crossings_[size_t(i)].row)] = {PairOutcome::Unusable, EINVAL,
                                                       UnusableReason::NotJournaled};
}

// Deepest first, so that a folder emptied inside another emptied one goes before it. Each is
// removed by its name in its parent only while that name is still the folder the batch read.
void CrossingMoves::removeEmptied()
{
    if (!where_.pruneEmpty)
        return;
    std::vector<const Source *> sources;
    for (const Source &source : std::as_const(sourceFolders_)) {
        if (source.left)
            sources.push_back(&source);
    }
    std::sort(sources.begin(), sources.end(),
              [](const Source *a, const Source *b) { return a->path.size() > b->path.size(); });
    for (const Source *source : sources) {
        const QByteArray path = source->path.chopped(1);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0 || slash + 1 >= path.size())
            continue;
        const QByteArray name = path.sliced(slash + 1);
        const int parent = ::open(slash == 0 ? "/" : path.first(slash).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0)
            continue;
        struct stat info;
        if (fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode) && quint64(info.st_dev) == source->device &&
            quint64(info.st_ino) == source->inode)
            fileMoveCalls().unlinkat(parent, name.constData(), AT_REMOVEDIR);
        close(parent);
    }
}

namespace {

// Whether the folder handle fd was made after the batch began, where its disk keeps birth times.
bool bornSince(int fd, qint64 batchTime)
{
    struct statx info;
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0 ||
        !(info.stx_mask & STATX_BTIME))
        return false;
    const qint64 born = qint64(info.stx_btime.tv_sec) * 1'000'000'000 + info.stx_btime.tv_nsec;
    return born >= batchTime * 1'000'000 - kClockSlackNs;
}

// The folders of a journaled batch as Undo reaches them: each by its path and only where it is
// still the folder the plan saw; a folder the batch made, by its name in the one it was made in,
// never through a link.
class UndoFolders final
{
public:
    explicit UndoFolders(const JournalBatch &batch)
        : batch_(batch)
        , state_(batch.folders.size())
    {
        for (size_t j = 0; j < batch.folders.size(); ++j) {
            if (batch.folders[j].emptied())
                emptiedAt_.insert(batch.folders[j].path, j);
        }
    }

    int handle(size_t j, int *error)
    {
        State &state = state_[j];
        if (state.error != 0) {
            *error = state.error;
            return -1;
        }
        if (state.known)
            return handles_.handle(int(j), error);
        const JournalFolder &folder = batch_.folders[j];
        int fd = -1;
        if (folder.made()) {
            const int parent = handle(folder.parent, error);
            fd = parent < 0 ? -1 : openat(parent, folder.name.constData(), kOpenBelow);
            if (parent >= 0 && fd < 0)
                *error = errno == ELOOP ? ENOTDIR : errno;
        } else {
            fd = ::open(folder.path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                *error = errno;
        }
        struct stat info;
        if (fd >= 0 && fstat(fd, &info) != 0) {
            *error = errno;
            close(fd);
            fd = -1;
        }
        const bool other =
            fd >= 0 && !folder.made() && folder.device != 0 &&
            (quint64(info.st_dev) != folder.device || quint64(info.st_ino) != folder.inode);
        // A folder listed through a link was never removed: it is the one its link leads to,
        // which may have been made again under its other spelling.
        struct stat entry;
        const bool throughLink = folder.emptied() &&
                                 lstat(folder.path.chopped(1).constData(), &entry) == 0 &&
                                 S_ISLNK(entry.st_mode);
        // A new folder may get the inode number of the one removed: its birth time tells.
        const bool since =
            fd >= 0 && folder.emptied() && !throughLink && !other && bornSince(fd, batch_.time);
        if (throughLink && fd < 0 && *error == ENOENT && makeSpellingAgain(j)) {
            fd = ::open(folder.path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            *error = fd < 0 ? errno : 0;
            if (fd >= 0 && fstat(fd, &info) != 0) {
                *error = errno;
                close(fd);
                fd = -1;
            }
        }
        if (throughLink) {
            if (fd >= 0 && !renewedAs(folder, info) &&
                (quint64(info.st_dev) != folder.device || quint64(info.st_ino) != folder.inode)) {
                *error = ESTALE;
                close(fd);
                fd = -1;
            }
        } else if (folder.emptied() && (other || since || (fd < 0 && *error == ENOENT))) {
            // A folder the batch removed is made again, or taken where a folder of this user
            // stands at its path now (made by an Undo cut short), under its new identity.
            if (fd >= 0)
                close(fd);
            fd = makeAgain(j, error);
            if (fd >= 0 && fstat(fd, &info) != 0) {
                *error = errno;
                close(fd);
                fd = -1;
            }
            if (fd >= 0 &&
                (quint64(info.st_dev) != folder.device || quint64(info.st_ino) != folder.inode))
                renewals_.push_back(
                    {folder.device, folder.inode, quint64(info.st_dev), quint64(info.st_ino)});
        } else if (other) {
            *error = ESTALE;
            close(fd);
            fd = -1;
        }
        if (fd < 0) {
            state.error = *error;
            return -1;
        }
        state.known = true;
        state.device = quint64(info.st_dev);
        handles_.add(int(j), folder.path, quint64(info.st_dev), quint64(info.st_ino), fd);
        return handles_.handle(int(j), error);
    }
    quint64 device(size_t j) const { return state_[j].device; }
    std::vector<journal::FolderRenewal> &renewals() { return renewals_; }

private:
    // The folder that the link of folder j led to, made again by its own spelling in the batch.
    bool makeSpellingAgain(size_t j)
    {
        const JournalFolder &folder = batch_.folders[j];
        for (size_t k = 0; k < batch_.folders.size(); ++k) {
            const JournalFolder &other = batch_.folders[k];
            int error = 0;
            struct stat entry;
            if (k != j && other.emptied() && other.device == folder.device &&
                other.inode == folder.inode &&
                (lstat(other.path.chopped(1).constData(), &entry) != 0 ||
                 !S_ISLNK(entry.st_mode)) &&
                handle(k, &error) >= 0)
                return true;
        }
        return false;
    }

    // Whether this Undo made the folder again as info.
    bool renewedAs(const JournalFolder &folder, const struct stat &info) const
    {
        return std::any_of(renewals_.begin(), renewals_.end(), [&](const auto &renewal) {
            return renewal.oldDevice == folder.device && renewal.oldInode == folder.inode &&
                   renewal.newDevice == quint64(info.st_dev) &&
                   renewal.newInode == quint64(info.st_ino);
        });
    }

    // A folder the batch removed, made again in its parent with its old permissions. What
    // stands at its name is taken only where it is a folder of this user, never through a link
    // (planted there since, it might lead anywhere); a parent the batch removed too is reached
    // the same way.
    int makeAgain(size_t j, int *error)
    {
        const JournalFolder &folder = batch_.folders[j];
        const QByteArray path = folder.path.chopped(1);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0 || slash + 1 >= path.size()) {
            *error = ENOENT;
            return -1;
        }
        const QByteArray name = path.sliced(slash + 1);
        const QByteArray parentPath = path.first(slash + 1);
        const auto up = emptiedAt_.constFind(parentPath);
        int parent = -1;
        if (up != emptiedAt_.constEnd()) {
            parent = handle(up.value(), error);
        } else {
            parent = ::open(parentPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (parent < 0)
                *error = errno;
        }
        if (parent < 0)
            return -1;
        const mode_t mode = folder.mode ? folder.mode : 0755;
        int fd = -1;
        if (fileMoveCalls().mkdirat(parent, name.constData(), mode) == 0 || errno == EEXIST) {
            fd = openat(parent, name.constData(), kOpenBelow);
            struct stat info;
            if (fd < 0) {
                *error = errno == ELOOP || errno == ENOTDIR ? ESTALE : errno;
            } else if (fstat(fd, &info) != 0 || info.st_uid != geteuid()) {
                *error = ESTALE;
                close(fd);
                fd = -1;
            }
            // mkdirat applies the umask; the folder gets back what it had, through its own handle
            // (where that fails, the umask's permissions stay).
            const QByteArray own = "/proc/self/fd/" + QByteArray::number(fd);
            if (fd >= 0 && chmod(own.constData(), mode) != 0)
                errno = 0;
        } else {
            *error = errno;
        }
        if (up == emptiedAt_.constEnd())
            close(parent);
        return fd;
    }

    struct State
    {
        bool known = false;
        int error = 0;
        quint64 device = 0;
    };
    const JournalBatch &batch_;
    std::vector<State> state_;
    FolderHandles handles_;
    std::vector<journal::FolderRenewal> renewals_;
    QHash<QByteArray, size_t> emptiedAt_; // the folders the batch removed, by path
};

// What a move into another folder stopped halfway leaves at the new name beside the file at its
// old one: a second name of it (a link not yet followed by the removal of the old name), or the
// empty placeholder made to prove the name free. Anything else there is left alone.
void removeLeftover(const JournalBatch &batch, const JournalEntry &entry, const FileIdentity &file,
                    int away)
{
    const FileIdentity there = FileIdentity::at(away, entry.to.constData());
    if (!there.exists || !there.regular)
        return;
    const bool secondName = there.device == file.device && there.inode == file.inode;
    const bool placeholder = there.size == 0 && there.inode != file.inode &&
                             there.modified >= batch.time * 1'000'000 - kClockSlackNs;
    if (secondName || placeholder)
        fileMoveCalls().unlinkat(away, entry.to.constData(), 0);
}

} // namespace

qsizetype undoCrossings(const JournalBatch &batch, const std::vector<size_t> &entries,
                        std::vector<bool> &settled, UndoResult &result,
                        std::vector<journal::FolderRenewal> &renewals)
{
    UndoFolders folders(batch);
    const auto failure = [&](size_t e, const QByteArray &where, int error, bool changed) {
        const JournalEntry &entry = batch.entries[e];
        result.failed.push_back(
            {where,
             error,
             {batch.folders[entry.folder].path + entry.from, displayText(entry.to)},
             changed});
    };
    // Last move first, as a batch is taken back.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const size_t e = *it;
        const JournalEntry &entry = batch.entries[e];
        const QByteArray &oldFolder = batch.folders[entry.folder].path;
        const QByteArray &newFolder = batch.folders[entry.toFolder].path;
        int error = 0;
        const int back = folders.handle(entry.folder, &error);
        if (back < 0) {
            // Its folder may be back later: the next Undo tries again.
            failure(e, oldFolder + entry.from, error, error == ESTALE);
            continue;
        }
        const quint64 device = folders.device(entry.folder);
        const FileIdentity atOld = FileIdentity::at(back, entry.from.constData());
        if (isEntrysFile(entry, atOld, device)) {
            // A move stopped halfway may have left a second name or its placeholder there.
            int awayError = 0;
            const int away = folders.handle(entry.toFolder, &awayError);
            if (away >= 0)
                removeLeftover(batch, entry, atOld, away);
            ++result.alreadyBack;
            settled[e] = true;
            continue;
        }
        const int away = folders.handle(entry.toFolder, &error);
        if (away < 0) {
            // A folder the batch was to make and never made holds no file of it.
            const bool gone = error == ENOENT;
            settled[e] = gone;
            failure(e, newFolder + entry.to, error, false);
            continue;
        }
        const FileIdentity there = FileIdentity::at(away, entry.to.constData());
        if (!isEntrysFile(entry, there, device)) {
            settled[e] = true;
            failure(e, newFolder + entry.to, there.exists ? EEXIST : ENOENT, there.exists);
            continue;
        }
        // Back there only where the old name is free: a file that took it meanwhile stays, but
        // not the placeholder of an Undo cut short.
        const int from = folders.handle(entry.folder, &error);
        if (from >= 0 && batch.undoCutShortAt > 0 && atOld.exists && atOld.regular &&
            atOld.size == 0 && atOld.modified >= batch.undoCutShortAt * 1'000'000 - kClockSlackNs)
            fileMoveCalls().unlinkat(from, entry.from.constData(), 0);
        error = from < 0 ? error : moveNoReplaceBetween(away, entry.to, from, entry.from);
        settled[e] = error == 0 || error == EEXIST;
        // Listed again with the proposal that leads where it was, as the list showed it.
        const QByteArray &base = batch.root.isEmpty() ? oldFolder : batch.root;
        const QByteArray proposal = newFolder.startsWith(base) && newFolder.size() > base.size()
                                        ? newFolder.sliced(base.size()) + entry.to
                                        : entry.to;
        if (error == 0 && entry.companion)
            result.restoredCompanions.push_back(result.restored.size());
        if (error == 0)
            result.restored.push_back({oldFolder + entry.from, displayText(proposal)});
        else
            failure(e, newFolder + entry.to, error, false);
    }
    // The folders the batch made go once they are empty again, the deepest first; the kernel
    // removes no folder that holds anything. One of another user at such a name is theirs.
    // One that fails for another reason (an I/O error, a read-only disk) is named.
    std::vector<size_t> kept;
    for (size_t j = batch.folders.size(); j-- > 0;) {
        const JournalFolder &folder = batch.folders[j];
        if (!folder.made())
            continue;
        int error = 0;
        const int parent = folders.handle(folder.parent, &error);
        struct stat info;
        if (parent < 0 ||
            fstatat(parent, folder.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
            continue;
        if (fileMoveCalls().unlinkat(parent, folder.name.constData(), AT_REMOVEDIR) == 0) {
            ++result.removedFolders;
        } else if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT) {
            result.keptFolders.push_back({folder.path, errno});
            kept.push_back(j);
        }
    }
    renewals = std::move(folders.renewals());
    // The journal keeps no record of a folder apart from the files that went into it: one entry
    // into (or below) a kept folder stays unsettled, unless one of them is anyway.
    // A made folder's parent comes before it (the reader checks), so the walk up ends.
    const auto below = [&](size_t f, size_t j) {
        for (; f < batch.folders.size() && f != j && batch.folders[f].made();
             f = size_t(batch.folders[f].parent)) {
        }
        return f == j;
    };
    if (kept.empty() ||
        std::any_of(entries.begin(), entries.end(), [&](size_t e) { return !settled[e]; }))
        return 0;
    for (const size_t e : entries) {
        if (below(batch.entries[e].toFolder, kept.front())) {
            settled[e] = false;
            return 1;
        }
    }
    settled[entries.front()] = false;
    return 1;
}
