#include "scan/filemove.h"

#include "scan/nativepath.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int moveNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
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
