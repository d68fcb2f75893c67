#include "scan/filemove.h"

#include "scan/nativepath.h"

#include <cerrno>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// from and to are relative to the folder handle dir.
int moveNoReplaceAt(int dir, const char *from, const char *to)
{
    if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A link fails when to exists, so this never replaces either.
    if (linkat(dir, from, dir, to, 0) != 0)
        return errno;
    if (unlinkat(dir, from, 0) != 0) {
        const int error = errno;
        unlinkat(dir, to, 0);
        return error;
    }
    return 0;
}

} // namespace

int moveNoReplace(const QByteArray &from, const QByteArray &to)
{
    return moveNoReplaceAt(AT_FDCWD, from.constData(), to.constData());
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

    // By the folder's handle only where the full paths could work as well, so that a failure
    // is the one the full paths give; a folder that cannot be opened takes them too.
    int folder = -1;
    if (folderLength == 0)
        folder = AT_FDCWD;
    else if (isUsableFileName(source) && path.size() < PATH_MAX &&
             folderLength + name.size() < PATH_MAX)
        folder = openFolder(QByteArrayView(path).first(folderLength));

    int error = 0;
    if (folder != -1) {
        error = moveNoReplaceAt(folder, path.constData() + folderLength, name.constData());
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
