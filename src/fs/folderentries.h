#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <functional>

// The one reader of folders: every list of a folder's names in the program comes from here, so a
// read that fails part-way is never taken for the whole folder.

// How a read of a folder ended: complete, stopped by the visitor, or failed (error is the errno
// of the open or the read that failed; the entries visited before it are only a part).
struct FolderRead
{
    int error = 0;
    bool stopped = false;

    bool complete() const { return error == 0 && !stopped; }
};

// Calls visit with the name, inode and type (d_type) of every entry of the open folder fd, "."
// and ".." and deleted entries left out, reading from the folder's current offset; the name is
// followed by a NUL. Stops when visit returns false. With shortReadEnds (for file systems that
// fill the whole buffer while entries are left), a short read is taken as the end.
using FolderEntryVisit = std::function<bool(QByteArrayView name, quint64 inode, quint8 type)>;
[[nodiscard]] FolderRead readFolderEntries(int fd, bool shortReadEnds,
                                           const FolderEntryVisit &visit);
// The same for the folder at path, relative to the folder handle dir (AT_FDCWD: the working
// folder), opened for reading and closed again.
[[nodiscard]] FolderRead readFolderEntriesAt(int dir, const char *path,
                                             const FolderEntryVisit &visit);

// The system call behind the reads (getdents64); tests replace it to play a disk that fails
// part-way, and put systemFolderRead back afterwards.
using FolderReadCall = long (*)(int fd, void *buffer, unsigned long size);
long systemFolderRead(int fd, void *buffer, unsigned long size);
FolderReadCall &folderReadCall();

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
