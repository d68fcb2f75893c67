#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// The name a move may give its file for a moment, asked for only when it needs one: a name that
// belongs to no one else and that the caller can find again after a crash.
using SpareName = std::function<QByteArray()>;

// Moves the entry at from to to without ever replacing an entry at to: 0 on success, else the
// errno value of the failure. Uses renameat2 with RENAME_NOREPLACE; where the file system does
// not know that flag, a hard link to the new name and the removal of the old one. Where to is
// only another spelling of from (a file system that ignores letter case), or another name of the
// same file (a hard link), the file moves through a temporary name: spare's, else one of its own.
int moveNoReplace(const QByteArray &from, const QByteArray &to);
// The same for two names relative to the folder handle dir (AT_FDCWD for the working folder).
int moveNoReplaceInFolder(int dir, const QByteArray &from, const QByteArray &to,
                          const SpareName &spare = {});
