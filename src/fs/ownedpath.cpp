/*
 * Walks a path by hand, holding a handle on the folder reached and opening each name relative to
 * it, so that every link can be checked before it is followed. A Walk is started, led through the
 * folder names, judged at the folder where it ends, and then gives its handle away.
 * OwnedFolder::open does this for a folder path; OwnedFileName::resolve repeats the middle part
 * for as long as the file's name turns out to be a link. A failing step fills in the caller's
 * PathRefusal and ends the walk.
 */
#include "fs/ownedpath.h"

#include "fs/nativepath.h"

#include <QCoreApplication>

#include <cstring>
#include <deque>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// Root counts as the user here, since system folders and links belong to it.
bool ownedByUser(const struct stat &info)
{
    return info.st_uid == geteuid() || info.st_uid == 0;
}

// A group of the user's own (a group of one, as Debian gives every user) is no other user.
bool writableByOthers(const struct stat &info)
{
    // With the process's own effective group, mode 0775 passes and 0777 does not. The sticky bit
    // makes no difference: 1777 counts as writable by others.
    return (info.st_mode & S_IWOTH) != 0 ||
           ((info.st_mode & S_IWGRP) != 0 && info.st_gid != getegid());
}

// Returns false in every case, so that a caller can report and leave in one statement; why may be
// null.
bool fail(PathRefusal *why, PathRefusal::Kind kind, int error, QByteArray where)
{
    if (why)
        *why = {kind, error, std::move(where)};
    return false;
}

// Puts the parts of path before the names still to be walked, in their order: with "c" left, a
// link to "x/y" makes it x, y, c. Empty parts and "." are dropped, but ".." stays, as it has to be
// walked from the folder reached by then.
void appendNames(std::deque<QByteArray> &names, QByteArrayView path)
{
    std::deque<QByteArray> parts;
    for (const QByteArrayView part : QByteArray::fromRawData(path.data(), path.size()).split('/'))
        if (!part.isEmpty() && part != ".")
            parts.push_back(part.toByteArray());
    names.insert(names.begin(), parts.begin(), parts.end());
}

// Keeps the text for messages in step with the handle; no file is opened by it. "/a/b/" with ".."
// becomes "/a/", and "/" stays "/".
QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    if (name == "..") {
        const qsizetype slash = folder.lastIndexOf('/', folder.size() - 2);
        return slash >= 0 ? folder.first(slash + 1) : folder + "../";
    }
    return folder + name + '/';
}

// A link's target, read through the handle that fstat checked.
bool readLink(int fd, QByteArray &target)
{
    // readlinkat cuts a long target short without an error, so a result that fills the buffer
    // counts as unreadable.
    target.resize(PATH_MAX);
    const ssize_t length = readlinkat(fd, "", target.data(), size_t(target.size()));
    if (length < 0 || length >= target.size())
        return false;
    target.truncate(length);
    return true;
}

// One walk through folders from a starting handle, one name at a time, never through a link that
// is not the user's own. fd and where follow it.
class Walk final
{
    Q_DISABLE_COPY_MOVE(Walk)

public:
    Walk(bool create, PathRefusal *why)
        : create_(create)
        , why_(why)
    {}
    ~Walk()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // From the root for an absolute path, else from the working folder.
    bool start(QByteArrayView path)
    {
        const bool absolute = path.startsWith('/');
        return restart(absolute ? "/" : ".", absolute ? "/" : "");
    }
    // Through the folder names of path, relative to where the walk stands.
    bool through(QByteArrayView path)
    {
        // An absolute path starts over at the root, while a relative one goes on from the folder
        // reached. resolve relies on this when it passes in the folder part of a link's target.
        if (path.startsWith('/') && !restart("/", "/"))
            return false;
        std::deque<QByteArray> names;
        appendNames(names, path);
        while (!names.empty()) {
            // Taken off the queue before the step, which may put a link's target in front of the
            // rest.
            const QByteArray name = std::move(names.front());
            names.pop_front();
            if (!step(name, names))
                return false;
        }
        return true;
    }
    // Follows the link open at link, whose name in the folder reached is name.
    bool follow(int link, const QByteArray &name, QByteArray &target)
    {
        // link was opened with O_PATH and O_NOFOLLOW, so this describes the link itself and not
        // its target. The caller still closes it.
        struct stat info;
        if (fstat(link, &info) != 0)
            return fail(why_, PathRefusal::Failed, errno, where_ + name);
        if (!ownedByUser(info))
            return fail(why_, PathRefusal::ForeignLink, 0, where_ + name);
        // Counted over the whole walk, so links that lead in a circle come to an end: the 40th is
        // followed, the 41st gives ELOOP.
        if (++links_ > kMaxLinks)
            return fail(why_, PathRefusal::Failed, ELOOP, where_ + name);
        if (!readLink(link, target) || target.isEmpty())
            return fail(why_, PathRefusal::Failed, target.isEmpty() ? ENOENT : errno,
                        where_ + name);
        return true;
    }
    // The folder reached must be the user's and written by no one else.
    bool judge()
    {
        // Messages name the folder without its trailing "/", except for the root.
        const QByteArray folder = where_.size() > 1 ? where_.chopped(1) : where_;
        struct stat info;
        if (fstat(fd_, &info) != 0)
            return fail(why_, PathRefusal::Failed, errno, folder);
        if (!ownedByUser(info))
            return fail(why_, PathRefusal::ForeignFolder, 0, folder);
        if (writableByOthers(info))
            return fail(why_, PathRefusal::SharedFolder, 0, folder);
        return true;
    }
    // A handle open for reading, where the folder can be read; else the walk's own.
    int take()
    {
        // An O_PATH handle can be neither read nor locked. Opening "." through it gets a usable
        // one on the same folder, without going by its path again. Either way the caller now owns
        // the handle and the walk has none.
        const int readable = openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (readable < 0)
            return std::exchange(fd_, -1);
        ::close(std::exchange(fd_, -1));
        return readable;
    }
    int fd() const { return fd_; }
    const QByteArray &where() const { return where_; }

private:
    bool restart(const char *path, QByteArray where)
    {
        // O_PATH needs no read permission on the folder. The old handle is closed only after this
        // succeeds, so a failure leaves the walk where it was.
        const int fd = ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return fail(why_, PathRefusal::Failed, errno, path);
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
        where_ = std::move(where);
        return true;
    }

    bool step(const QByteArray &name, std::deque<QByteArray> &names)
    {
        // Without O_NOFOLLOW the kernel would follow a link here before its owner could be
        // checked.
        int next = openat(fd_, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create_ && name != "..") {
            // Someone else may have made the name in the meantime, so EEXIST is no failure:
            // whatever is there now is opened and checked like any other name.
            if (mkdirat(fd_, name.constData(), 0700) != 0 && errno != EEXIST)
                return fail(why_, PathRefusal::Failed, errno, where_ + name);
            next = openat(fd_, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0)
            return fail(why_, PathRefusal::Failed, errno, where_ + name);
        struct stat info;
        if (fstat(next, &info) != 0) {
            ::close(next);
            return fail(why_, PathRefusal::Failed, errno, where_ + name);
        }
        if (S_ISLNK(info.st_mode)) {
            QByteArray target;
            const bool followed = follow(next, name, target);
            ::close(next);
            if (!followed)
                return false;
            // The walk has not moved into anything yet, so a relative target continues from the
            // folder that holds the link, as the kernel would have it. The target's own names pass
            // through step too, and links among them are checked in turn.
            if (target.startsWith('/') && !restart("/", "/"))
                return false;
            appendNames(names, target);
            return true;
        }
        // Every name walked has to be a folder; the file name itself is handled by resolve.
        if (!S_ISDIR(info.st_mode)) {
            ::close(next);
            return fail(why_, PathRefusal::Failed, ENOTDIR, where_ + name);
        }
        ::close(fd_);
        // The walk owns next from here on.
        fd_ = next;
        where_ = joined(where_, name);
        return true;
    }

    bool create_;
    PathRefusal *why_;
    // An O_PATH handle owned by the walk; -1 before start and after take.
    int fd_ = -1;
    QByteArray where_; // ends in "/" once anything was walked
    int links_ = 0;
};

} // namespace

QString PathRefusal::text() const
{
    // The path may hold bytes that are not UTF-8, so it is decoded for display.
    const QString place = displayText(where);
    switch (kind) {
    case None:
        break;
    case Failed:
        return QCoreApplication::translate("OwnedPath", "%1: %2")
            .arg(place, QString::fromLocal8Bit(std::strerror(error)));
    case ForeignLink:
        return QCoreApplication::translate("OwnedPath", "the link %1 belongs to another user")
            .arg(place);
    case ForeignFolder:
        return QCoreApplication::translate("OwnedPath", "the folder %1 belongs to another user")
            .arg(place);
    case SharedFolder:
        return QCoreApplication::translate("OwnedPath", "other users can write to the folder %1")
            .arg(place);
    }
    return {};
}

// The source is left with -1, so that only one object closes the handle.
OwnedFolder::OwnedFolder(OwnedFolder &&other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{}

OwnedFolder &OwnedFolder::operator=(OwnedFolder &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OwnedFolder::~OwnedFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

OwnedFolder OwnedFolder::open(QByteArrayView path, bool create, PathRefusal *why)
{
    // Only the folder at the end is judged, after all links are resolved. An empty path gives a
    // folder that is not open and leaves why untouched.
    Walk walk(create, why);
    if (path.isEmpty() || !walk.start(path) || !walk.through(path) || !walk.judge())
        return {};
    return OwnedFolder(walk.take());
}

std::optional<OwnedFileName> OwnedFileName::resolve(QByteArrayView path, PathRefusal *why)
{
    Walk walk(false, why);
    if (path.isEmpty() || !walk.start(path))
        return std::nullopt;
    // What is still to be resolved, first the path and then each link's target. If /h/conf/a.ini
    // links to "../dots/a.ini", the second round walks "../dots/" from /h/conf/ and ends with the
    // folder /h/dots/ and the name a.ini.
    QByteArray rest = path.toByteArray();
    for (;;) {
        const qsizetype slash = rest.lastIndexOf('/');
        QByteArray name = rest.sliced(slash + 1);
        // Such a path names a folder, not a file in one.
        if (name.isEmpty() || name == "." || name == "..") {
            fail(why, PathRefusal::Failed, EISDIR, walk.where() + rest);
            return std::nullopt;
        }
        // Without a slash this part is empty and the walk stays where it is.
        if (!walk.through(QByteArrayView(rest).first(slash + 1)))
            return std::nullopt;
        const int link = openat(walk.fd(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat info;
        if (link >= 0 && fstat(link, &info) == 0 && S_ISLNK(info.st_mode)) {
            const bool followed = walk.follow(link, name, rest);
            ::close(link);
            if (!followed)
                return std::nullopt;
            // The walk's count of links bounds this loop as well.
            continue;
        }
        // Saved before another call can change it; it matters only where openat failed. ENOENT is
        // accepted, since the file may be yet to be written.
        const int error = errno;
        if (link >= 0)
            ::close(link);
        else if (error != ENOENT) {
            fail(why, PathRefusal::Failed, error, walk.where() + name);
            return std::nullopt;
        }
        if (!walk.judge())
            return std::nullopt;
        return OwnedFileName{OwnedFolder(walk.take()), std::move(name)};
    }
}
