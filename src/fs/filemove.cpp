#include "fs/filemove.h"

#include "fs/filemovecalls.h"
#include "fs/folderentries.h"
#include "fs/nativepath.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In every function here, from and to are relative to the folder handle dir (full paths with
// AT_FDCWD).

bool sameFile(int dir, const QByteArray &a, const QByteArray &b)
{
    struct stat first;
    struct stat second;
    return fstatat(dir, a.constData(), &first, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(dir, b.constData(), &second, AT_SYMLINK_NOFOLLOW) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether the folder lists an entry of exactly this name.
bool listed(int dir, const QByteArray &path)
{
    const qsizetype nameStart = fileNameOffset(QByteArrayView(path));
    const QByteArray folder = nameStart > 0 ? path.first(nameStart) : QByteArray(".");
    const QByteArrayView name = QByteArrayView(path).sliced(nameStart);
    bool found = false;
    const FolderRead read =
        readFolderEntriesAt(dir, folder.constData(), [&](QByteArrayView entry, quint64, quint8) {
            found = entry == name;
            return !found;
        });
    // Unknown: taken as a file of its own, which is never replaced.
    return found || read.error != 0;
}

// Whether to is only another spelling of from on a file system that ignores letter case. Where
// the file system numbers its files by name (FUSE without numbers of its own), the two spellings
// look like two files; they are still one where the folder lists no entry of the new spelling.
bool otherSpelling(int dir, const QByteArray &from, const QByteArray &to)
{
    if (sameFile(dir, from, to))
        return true;
    const QString fromName = displayText(QByteArrayView(from).sliced(fileNameOffset(from)));
    const QString toName = displayText(QByteArrayView(to).sliced(fileNameOffset(to)));
    return fromName.compare(toName, Qt::CaseInsensitive) == 0 && !listed(dir, to);
}

// A file system that lacks a feature says so with one of these, depending on its driver (FUSE,
// SMB through gvfs, FAT). EPERM may also be a real refusal; the next step then meets it too.
bool lacksFeature(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
}

// The last way that still never replaces anything: the new name is created exclusively, so it is
// proven free and ours, and the entry is renamed over that empty placeholder. A folder gets an
// empty folder as its placeholder.
int moveOverPlaceholder(int fromDir, const char *from, int toDir, const char *to)
{
    const FileMoveCalls &calls = fileMoveCalls();
    struct stat source;
    if (fstatat(fromDir, from, &source, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const bool folder = S_ISDIR(source.st_mode);
    if (folder) {
        if (calls.mkdirat(toDir, to, 0700) != 0)
            return errno;
    } else {
        const int fd =
            calls.openat(toDir, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        close(fd);
    }
    if (calls.renameat(fromDir, from, toDir, to) == 0)
        return 0;
    const int error = errno;
    calls.unlinkat(toDir, to, folder ? AT_REMOVEDIR : 0);
    return error;
}

// Never replaces an entry at to: a no-replace rename; where the file system does not know that,
// a hard link and the removal of the old name; where it has no hard links either, a rename over
// a placeholder of our own.
int moveChain(int fromDir, const char *from, int toDir, const char *to)
{
    const FileMoveCalls &calls = fileMoveCalls();
    if (calls.renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    int error = errno;
    if (!lacksFeature(error))
        return error;
    // A link fails when to exists, so this never replaces either.
    if (calls.linkat(fromDir, from, toDir, to, 0) == 0) {
        if (calls.unlinkat(fromDir, from, 0) == 0)
            return 0;
        error = errno;
        calls.unlinkat(toDir, to, 0);
        return error;
    }
    error = errno;
    if (!lacksFeature(error))
        return error;
    return moveOverPlaceholder(fromDir, from, toDir, to);
}

int moveChain(int dir, const char *from, const char *to)
{
    return moveChain(dir, from, dir, to);
}

// On a file system that ignores letter case, "song.mp3" already answers to "Song.mp3", so a
// rename that only changes the case goes through a temporary name. Where the new name is a
// second name of the same file instead (a hard link), the file is given its old name back.
int moveThroughTemporaryName(int dir, const QByteArray &from, const QByteArray &to,
                             const SpareName &spare)
{
    static unsigned counter = 0;
    const QByteArray folder = to.first(fileNameOffset(QByteArrayView(to)));
    QByteArray temporary;
    int error = EEXIST;
    if (spare) {
        temporary = folder + spare();
        error = moveChain(dir, from.constData(), temporary.constData());
    }
    for (int attempt = 0; !spare && attempt < 100 && error == EEXIST; ++attempt) {
        temporary = folder + "vellmark-rename-" + QByteArray::number(getpid()) + '-' +
                    QByteArray::number(++counter) + ".tmp";
        error = moveChain(dir, from.constData(), temporary.constData());
    }
    if (error != 0)
        return error;
    error = moveChain(dir, temporary.constData(), to.constData());
    if (error != 0)
        moveChain(dir, temporary.constData(), from.constData());
    return error;
}

int moveNoReplaceAt(int dir, const QByteArray &from, const QByteArray &to, const SpareName &spare)
{
    const int error = moveChain(dir, from.constData(), to.constData());
    if (error == EEXIST && otherSpelling(dir, from, to))
        return moveThroughTemporaryName(dir, from, to, spare);
    return error;
}

} // namespace

FileMoveCalls FileMoveCalls::system()
{
    return {::renameat2,
            ::renameat,
            ::linkat,
            ::unlinkat,
            [](int dir, const char *path, int flags, mode_t mode) {
                return ::openat(dir, path, flags, mode);
            },
            ::mkdirat,
            ::write,
            ::fsync,
            ::ftruncate};
}

FileMoveCalls &fileMoveCalls()
{
    static FileMoveCalls calls = FileMoveCalls::system();
    return calls;
}

int moveNoReplace(const QByteArray &from, const QByteArray &to)
{
    return moveNoReplaceAt(AT_FDCWD, from, to, {});
}

int moveNoReplaceInFolder(int dir, const QByteArray &from, const QByteArray &to,
                          const SpareName &spare)
{
    return moveNoReplaceAt(dir, from, to, spare);
}

int moveNoReplaceBetween(int fromDir, const QByteArray &from, int toDir, const QByteArray &to)
{
    return moveChain(fromDir, from.constData(), toDir, to.constData());
}
