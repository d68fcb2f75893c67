// fs/, the ground: native paths and their text, the one folder reader (this file), device facts,
// file identity and the no-replace move. It includes no other floor.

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

// Calls visit with the name (a NUL after it), inode and d_type of every entry of the open folder
// fd from its current offset, "." and ".." left out, until visit returns false. shortReadEnds: a
// short read is the end, on file systems that fill the buffer while entries are left.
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

// Whether a folder's names ignore letter case: its file system (statfs f_type) always does (FAT,
// exFAT); it can fold case per folder on this kernel; the folder has its casefold attribute.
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
