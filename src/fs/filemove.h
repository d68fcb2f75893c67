#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Moves the entry at from to to without ever replacing an entry at to: 0 on success, else the
// errno value of the failure. Uses renameat2 with RENAME_NOREPLACE; where the file system does
// not know that flag, a hard link to the new name and the removal of the old one. Where to is
// only another spelling of from (a file system that ignores letter case), the file moves through a
// temporary name.
int moveNoReplace(const QByteArray &from, const QByteArray &to);
// The same for two names relative to the folder handle dir (AT_FDCWD for the working folder).
int moveNoReplaceInFolder(int dir, const QByteArray &from, const QByteArray &to);
