/*
 * Turns a base and the names below it into the number of a record that tells whether the folder
 * exists, what bars the way and which record stands for the same folder. A walk goes down one name
 * at a time, handing an open handle from step to step, and each new path is appended as a record.
 * Records stay as first found, so opening a folder later walks the disk again.
 */
#include "check/destinationfolders.h"

#include "check/folderprobe.h"
#include "fs/mountid.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// O_PATH needs no read permission on the folder; O_NOFOLLOW beside O_DIRECTORY makes a link at the
// last name fail to open.
constexpr int kOpenBelow = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

void closeHandle(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

DestinationFolders::DestinationFolders(bool composed)
    : composed_(composed)
{}

DestinationFolders::~DestinationFolders() = default;

int DestinationFolders::resolve(QByteArrayView base, QByteArrayView relative)
{
    // The NUL keeps the two parts apart: without it, base "/m/" with "AB" and base "/m/A" with "B"
    // would share the key "/m/AB".
    QByteArray key = base.toByteArray();
    key.append('\0').append(relative);
    if (const auto known = resolved_.constFind(key); known != resolved_.constEnd())
        return known.value();
    int fd = -1;
    int f = this->base(base, fd);
    // For "A/B" the parts are 0 to 1 and 2 to 3; at then becomes 4, past the size, which ends the
    // loop.
    for (qsizetype at = 0; !relative.isEmpty() && at <= relative.size();) {
        qsizetype end = relative.indexOf('/', at);
        if (end < 0)
            end = relative.size();
        f = child(f, relative.sliced(at, end - at), fd);
        at = end + 1;
    }
    closeHandle(fd);
    resolved_.insert(key, f);
    return f;
}

// A base is followed where it is a link: the music folder may be one, and a file's own folder is
// the one the list names.
int DestinationFolders::base(QByteArrayView path, int &fd)
{
    QByteArray own = path.isEmpty() ? QByteArray("./") : path.toByteArray();
    if (!own.endsWith('/'))
        own.append('/');
    // Opened even where the path is already known, since the walk below needs a handle to start
    // from.
    fd = ::open(own.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int openError = fd < 0 ? errno : 0;
    if (const auto known = byPath_.constFind(own); known != byPath_.constEnd())
        return known.value();
    Folder folder;
    folder.path = std::move(own);
    if (fd < 0) {
        folder.error = openError;
        return add(std::move(folder));
    }
    FolderProbe probe;
    probe.adopt(fd, true, &devices_);
    folder.exists = true;
    folder.id = {dev_t(probe.device()), ino_t(probe.inode())};
    folder.device = probe.device();
    folder.mount = mountIdOf(probe.fd());
    folder.facts = probe.facts();
    // Taken back before probe goes out of scope, as its destructor would close the handle.
    fd = probe.release();
    return add(std::move(folder));
}

// Below a base, nothing is followed: a link there leads out of the music folder.
int DestinationFolders::child(int parent, QByteArrayView name, int &fd)
{
    const QByteArray ownName = name.toByteArray();
    int next = -1;
    // Without a handle on the parent nothing is tried, so ENOENT stands: the folder counts as
    // missing, not as blocked.
    int openError = ENOENT;
    if (fd >= 0) {
        next = openat(fd, ownName.constData(), kOpenBelow);
        openError = next < 0 ? errno : 0;
    }
    closeHandle(fd);
    const Folder &up = folders_[size_t(parent)];
    QByteArray path = up.path + ownName + '/';
    if (const auto known = byPath_.constFind(path); known != byPath_.constEnd()) {
        fd = next;
        return known.value();
    }
    Folder folder;
    folder.path = std::move(path);
    folder.parent = parent;
    folder.name = ownName;
    folder.device = up.device;
    folder.mount = up.mount;
    folder.facts = up.facts;
    // An error passes down: where "A" is a file, "A" gets ENOTDIR and so does "A/B" below it.
    if (up.error != 0) {
        folder.error = up.error;
    } else if (next >= 0) {
        FolderProbe probe;
        probe.adopt(next, true, &devices_);
        folder.exists = true;
        folder.id = {dev_t(probe.device()), ino_t(probe.inode())};
        folder.device = probe.device();
        folder.mount = mountIdOf(probe.fd());
        folder.facts = probe.facts();
        next = probe.release();
    } else if (up.exists && openError != ENOENT) {
        // A file, or a link, stands where the folder is to be.
        folder.error = openError == ELOOP ? ENOTDIR : openError;
    }
    fd = next;
    return add(std::move(folder));
}

int DestinationFolders::add(Folder folder)
{
    const int f = int(folders_.size());
    folder.same = f;
    if (folder.exists) {
        // The same device and inode reached by another path, through a linked base for one, takes
        // the number of the record that had them first.
        const auto first = byId_.constFind(folder.id);
        if (first != byId_.constEnd())
            folder.same = first.value();
        else
            byId_.insert(folder.id, f);
        // A disk that ignores case may give each spelling of a folder an inode number of its own
        // (exFAT through FUSE): the spellings in one folder are still one.
        const Folder *up = folder.parent >= 0 ? &folders_[size_t(folder.parent)] : nullptr;
        if (up && up->facts.caseInsensitive) {
            const QByteArray key =
                QByteArray::number(up->same) + '/' + nameKey(folder.name, true, false);
            const auto spelt = spellings_.constFind(key);
            if (spelt == spellings_.constEnd())
                spellings_.insert(key, folder.same);
            else if (folder.same == f)
                folder.same = spelt.value();
        }
    } else if (folder.error == 0 && folder.parent >= 0) {
        // Two spellings of a folder to be made are one where its disk or the check would take
        // them for one.
        const Folder &up = folders_[size_t(folder.parent)];
        // With a parent whose same is 2, "Rock" and "rock" both give "2/rock" where case is
        // ignored, so the second takes the first one's number.
        const QByteArray key = QByteArray::number(up.same) + '/' +
                               nameKey(folder.name, folder.facts.caseInsensitive, composed_);
        const auto first = missing_.constFind(key);
        if (first != missing_.constEnd())
            folder.same = first.value();
        else
            missing_.insert(key, f);
    }
    byPath_.insert(folder.path, f);
    folders_.push_back(std::move(folder));
    return f;
}

int DestinationFolders::open(int f, int *error) const
{
    std::vector<int> chain;
    for (int at = f; at >= 0; at = folders_[size_t(at)].parent)
        chain.push_back(at);
    const Folder &base = folders_[size_t(chain.back())];
    int fd = ::open(base.path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (auto it = chain.rbegin() + 1; fd >= 0 && it != chain.rend(); ++it) {
        const int next = openat(fd, folders_[size_t(*it)].name.constData(), kOpenBelow);
        // close may change errno, so the value openat left is kept across it for the check after
        // the loop.
        const int openError = errno;
        close(fd);
        fd = next;
        errno = openError;
    }
    if (fd < 0) {
        *error = errno == ELOOP ? ENOTDIR : errno;
        return -1;
    }
    struct stat info;
    const Folder &wanted = folders_[size_t(f)];
    // A folder swapped since resolve for another of the same name opens just as well; only device
    // and inode tell them apart.
    if (fstat(fd, &info) != 0 || info.st_dev != wanted.id.device ||
        info.st_ino != wanted.id.inode) {
        close(fd);
        *error = ESTALE;
        return -1;
    }
    return fd;
}
