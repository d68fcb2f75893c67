#include "scan/filemove.h"

#include "scan/nativepath.h"

#include <cerrno>

#include <fcntl.h>
#include <limits.h>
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

// On a file system that ignores letter case, "song.mp3" already answers to "Song.mp3", so a
// rename that only changes the case goes through a temporary name. Where the new name is a
// second name of the same file instead (a hard link), the file is given its old name back.
int moveThroughTemporaryName(int dir, const QByteArray &from, const QByteArray &to)
{
    static unsigned counter = 0;
    const QByteArray folder = to.first(fileNameOffset(QByteArrayView(to)));
    QByteArray temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary = folder + "vellmark-rename-" + QByteArray::number(getpid()) + '-' +
                    QByteArray::number(++counter) + ".tmp";
        error = renameat2(dir, from.constData(), dir, temporary.constData(), RENAME_NOREPLACE) == 0
                    ? 0
                    : errno;
    }
    if (error != 0)
        return error;
    if (renameat2(dir, temporary.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    error = errno;
    renameat2(dir, temporary.constData(), dir, from.constData(), RENAME_NOREPLACE);
    return error;
}

int moveNoReplaceAt(int dir, const QByteArray &from, const QByteArray &to)
{
    if (renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error == EEXIST)
        return sameFile(dir, from, to) ? moveThroughTemporaryName(dir, from, to) : EEXIST;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A link fails when to exists, so this never replaces either.
    if (linkat(dir, from.constData(), dir, to.constData(), 0) != 0)
        return errno;
    if (unlinkat(dir, from.constData(), 0) != 0) {
        const int error = errno;
        unlinkat(dir, to.constData(), 0);
        return error;
    }
    return 0;
}

} // namespace

int moveNoReplace(const QByteArray &from, const QByteArray &to)
{
    return moveNoReplaceAt(AT_FDCWD, from, to);
}

bool isUsableFileName(QByteArrayView name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

RenameOutcome renameToProposal(const QByteArray &path, const QString &proposal)
{
    ProposalRenamer renamer;
    return renamer.rename(path, proposal);
}

ProposalRenamer::~ProposalRenamer()
{
    if (folderFd_ >= 0)
        close(folderFd_);
}

int ProposalRenamer::openFolder(QByteArrayView folder)
{
    if (folderFd_ >= 0 && folder == folder_)
        return folderFd_;
    if (folderFd_ >= 0)
        close(folderFd_);
    folder_ = folder.toByteArray();
    folderFd_ = open(folder_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return folderFd_;
}

RenameOutcome ProposalRenamer::rename(const QByteArray &path, const QString &proposal)
{
    const QByteArray name = proposal.toUtf8();
    if (!isUsableFileName(name))
        return {RenameOutcome::Unusable};
    const qsizetype folderLength = fileNameOffset(QByteArrayView(path));
    const QByteArrayView source = QByteArrayView(path).sliced(folderLength);
    if (source == name)
        return {RenameOutcome::Unchanged};

    // By the folder's handle only where the full paths, the temporary one of a case-only rename
    // included, are short enough as well, so that a failure is the one the full paths give; a
    // folder that cannot be opened takes the full paths too.
    constexpr qsizetype temporaryNameRoom = 64;
    int folder = -1;
    if (folderLength == 0)
        folder = AT_FDCWD;
    else if (isUsableFileName(source) && path.size() < PATH_MAX &&
             folderLength + qMax(name.size(), temporaryNameRoom) < PATH_MAX)
        folder = openFolder(QByteArrayView(path).first(folderLength));

    int error = 0;
    if (folder != -1) {
        // The name is the end of path, so it ends in a NUL.
        const QByteArray from = QByteArray::fromRawData(source.data(), source.size());
        error = moveNoReplaceAt(folder, from, name);
    } else {
        QByteArray target;
        target.reserve(folderLength + name.size());
        target.append(path.constData(), folderLength).append(name);
        error = moveNoReplace(path, target);
    }
    if (error != 0)
        return {RenameOutcome::Failed, error};
    return {RenameOutcome::Renamed};
}

int moveNoReplaceInFolder(int dir, const QByteArray &from, const QByteArray &to)
{
    return moveNoReplaceAt(dir, from, to);
}
