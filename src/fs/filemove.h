#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// The name a move may give its file for a moment, asked for only when it needs one: a name that
// belongs to no one else and that the caller can find again after a crash.
using SpareName = std::function<QByteArray()>;

// Moves from to to, never replacing an entry at to: 0 or the errno value. renameat2 with
// RENAME_NOREPLACE, else a hard link and an unlink; where to is another spelling or another name
// of the same file, through a temporary name (spare's, else its own).
int moveNoReplace(const QByteArray &from, const QByteArray &to);
// The same for two names relative to the folder handle dir (AT_FDCWD for the working folder).
int moveNoReplaceInFolder(int dir, const QByteArray &from, const QByteArray &to,
                          const SpareName &spare = {});
// The same from one folder handle into another of the same file system, so the new name is
// never another spelling of the file's own: no temporary name.
int moveNoReplaceBetween(int fromDir, const QByteArray &from, int toDir, const QByteArray &to);
