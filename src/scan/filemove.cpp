#include "scan/filemove.h"

#include "scan/nativepath.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat first;
    struct stat second;
    return lstat(a.constData(), &first) == 0 && lstat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// On a file system that ignores letter case, "song.mp3" already answers to "Song.mp3", so a
// rename that only changes the case goes through a temporary name. Where the new name is a
// second name of the same file instead (a hard link), the file is given its old name back.
int moveThroughTemporaryName(const QByteArray &from, const QByteArray &to)
{
    static unsigned counter = 0;
    const QByteArray folder = to.first(fileNameOffset(QByteArrayView(to)));
    QByteArray temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary = folder + "vellmark-rename-" + QByteArray::number(getpid()) + '-' +
                    QByteArray::number(++counter) + ".tmp";
        error = renameat2(AT_FDCWD, from.constData(), AT_FDCWD, temporary.constData(),
                          RENAME_NOREPLACE) == 0
                    ? 0
                    : errno;
    }
    if (error != 0)
        return error;
    if (renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    error = errno;
    renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, from.constData(), RENAME_NOREPLACE);
    return error;
}

} // namespace

int moveNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error == EEXIST)
        return sameFile(from, to) ? moveThroughTemporaryName(from, to) : EEXIST;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // link() fails when to exists, so this never replaces either.
    if (link(from.constData(), to.constData()) != 0)
        return errno;
    if (unlink(from.constData()) != 0) {
        const int error = errno;
        unlink(to.constData());
        return error;
    }
    return 0;
}

bool isUsableFileName(QByteArrayView name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

RenameOutcome renameToProposal(const QByteArray &path, const QString &proposal)
{
    const QByteArray name = proposal.toUtf8();
    if (!isUsableFileName(name))
        return {RenameOutcome::Unusable};
    const qsizetype folderLength = fileNameOffset(QByteArrayView(path));
    if (QByteArrayView(path).sliced(folderLength) == name)
        return {RenameOutcome::Unchanged};

    QByteArray target;
    target.reserve(folderLength + name.size());
    target.append(path.constData(), folderLength).append(name);
    const int error = moveNoReplace(path, target);
    if (error != 0)
        return {RenameOutcome::Failed, error};
    return {RenameOutcome::Renamed};
}
