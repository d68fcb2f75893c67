#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Moves the entry at from to to without ever replacing an entry at to: 0 on success, else the
// errno value of the failure. Uses renameat2 with RENAME_NOREPLACE; where the file system does
// not know that flag, a hard link to the new name and the removal of the old one. Where to is
// only another spelling of from (a file system that ignores letter case), the file moves through a
// temporary name.
int moveNoReplace(const QByteArray &from, const QByteArray &to);
// The same for two names relative to the folder handle dir (AT_FDCWD for the working folder).
int moveNoReplaceInFolder(int dir, const QByteArray &from, const QByteArray &to);

// Whether a proposal can be carried out as a name in the file's own folder: not empty, not "."
// or "..", and without "/" or NUL.
bool isUsableFileName(QByteArrayView name);

struct RenameOutcome
{
    enum Kind
    {
        Renamed,
        Unchanged, // the proposal is the file's name already
        Unusable,  // the proposal would leave the folder or is no name at all
        Failed     // the move failed; error tells why
    };

    Kind kind;
    int error = 0;
};

// Gives the file at path (native bytes) the proposed name in its own folder, as UTF-8.
RenameOutcome renameToProposal(const QByteArray &path, const QString &proposal);

// renameToProposal for many files in a row. Files of one folder, as a list holds them, share one
// handle on that folder, so the kernel does not look up the folder's path twice for every file.
class ProposalRenamer final
{
    Q_DISABLE_COPY_MOVE(ProposalRenamer)

public:
    ProposalRenamer() = default;
    ~ProposalRenamer();

    RenameOutcome rename(const QByteArray &path, const QString &proposal);

private:
    // A handle on the folder, or -1 when it cannot be opened.
    int openFolder(QByteArrayView folder);

    QByteArray folder_;
    int folderFd_ = -1;
};
