#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <functional>

// Calls visit with the name, inode and type (d_type) of every entry of the open folder fd, "."
// and ".." and deleted entries left out, reading from the folder's current offset; the name is
// followed by a NUL. Stops when visit returns false, and returns false then. With shortReadEnds
// (for file systems that fill the whole buffer while entries are left), a short read is taken as
// the end.
using FolderEntryVisit = std::function<bool(QByteArrayView name, quint64 inode, quint8 type)>;
bool readFolderEntries(int fd, bool shortReadEnds, const FolderEntryVisit &visit);

// Whether names in the open folder fd on a file system of this type (statfs f_type) ignore
// letter case: always on FAT and exFAT, per folder (its casefold attribute) where the kernel
// lets the file system fold case.
bool foldsCase(int fd, long type);
// The parts of foldsCase: the file system always ignores case; it can fold case per folder on
// this kernel; the folder has its casefold attribute.
bool alwaysIgnoresCase(long type);
bool kernelFoldsCase(long type);
bool folderFoldsCase(int fd);
// Whether a short read of getdents64 is the end of the folder on this file system type.
bool fillsWholeBuffer(long type);

// Whether the inode numbers a folder read gives on this file system are the ones stat gives: on
// the common local file systems both are the inode's own number; elsewhere (overlays, FUSE, which
// may give the same number for every entry) only stat counts.
bool entryInodesAreStatInodes(long type);
// Whether this file system's inode numbers may change while a file keeps its identity, or be
// made up (FAT and exFAT, FUSE, SMB): a file is then told by its size and modification time too.
bool inodesNeedWitness(long type);
