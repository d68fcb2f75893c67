/*
 * Reads folders straight through getdents64 and holds the tables that say how far each file system
 * type can be relied on. readFolderEntries walks the raw records and hands each name to the
 * visitor; readFolderEntriesAt opens the folder for it first. The predicates below take a statfs
 * type, except folderFoldsCase, which asks the open folder itself.
 */
#include "fs/folderentries.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kF2fsMagic = 0xF2F52010;
constexpr long kCasefoldFlag = 0x40000000; // FS_CASEFOLD_FL
constexpr long kFuseMagic = 0x65735546;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

// The record as getdents64 writes it; records vary in length, so d_reclen leads to the next one.
struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

} // namespace

long systemFolderRead(int fd, void *buffer, unsigned long size)
{
    return syscall(SYS_getdents64, fd, buffer, size);
}

FolderReadCall &folderReadCall()
{
    static FolderReadCall call = systemFolderRead;
    return call;
}

// One buffer per thread, kept from folder to folder: fdopendir and readdir would cost three more
// system calls and a fresh buffer for every folder.
FolderRead readFolderEntries(int fd, bool shortReadEnds, const FolderEntryVisit &visit)
{
    // Aligned for the records read in place. The names passed to visit lie in here, so visit must
    // copy what it keeps and must not read another folder on the same thread, which would
    // overwrite the records still to come.
    alignas(8) static thread_local char buffer[64 * 1024];
    const FolderReadCall read = folderReadCall();
    for (long got = sizeof buffer; got > 0;) {
        // A full buffer still ends with a gap where the next record did not fit. A 255-byte name
        // needs about 280 bytes, so 1024 is ample: after 40000 bytes the folder is done, after
        // 65300 it is read again.
        if (shortReadEnds && got < long(sizeof buffer) - 1024)
            break;
        got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            // Set back to the full size so that the interrupted read is repeated and not taken for
            // the end.
            got = sizeof buffer;
            continue;
        }
        if (got < 0)
            return {errno, false};
        for (long offset = 0; offset < got;) {
            const auto *entry = reinterpret_cast<const LinuxDirent64 *>(buffer + offset);
            offset += entry->d_reclen;
            if (entry->d_ino == 0) // a deleted entry, which readdir passes over too
                continue;
            // d_name is declared as an array of one; its length is up to the NUL.
            const QByteArrayView name(static_cast<const char *>(entry->d_name));
            if (name != "." && name != ".." && !visit(name, quint64(entry->d_ino), entry->d_type))
                return {0, true};
        }
    }
    return {};
}

FolderRead readFolderEntriesAt(int dir, const char *path, const FolderEntryVisit &visit)
{
    const int fd = openat(dir, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {errno, false};
    // The file system type is not known here, so the end is found by a last read that returns 0.
    const FolderRead read = readFolderEntries(fd, false, visit);
    close(fd);
    return read;
}

bool kernelFoldsCase(long type)
{
    const char *feature = type == EXT4_SUPER_MAGIC ? "/sys/fs/ext4/features/casefold"
                          : type == kF2fsMagic     ? "/sys/fs/f2fs/features/casefold"
                          : type == TMPFS_MAGIC    ? "/sys/fs/tmpfs/features/casefold"
                                                   : nullptr;
    // The kernel lists the feature here only when it supports it; other types have no path and
    // give false.
    return feature && access(feature, F_OK) == 0;
}

bool alwaysIgnoresCase(long type)
{
    return type == MSDOS_SUPER_MAGIC || type == kExfatMagic;
}

bool folderFoldsCase(int fd)
{
    long flags = 0;
    // A file system that does not know this ioctl fails it, which counts as not folding.
    return ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & kCasefoldFlag) != 0;
}

bool fillsWholeBuffer(long type)
{
    return type == EXT4_SUPER_MAGIC || type == TMPFS_MAGIC || type == BTRFS_SUPER_MAGIC ||
           type == XFS_SUPER_MAGIC;
}

bool entryInodesAreStatInodes(long type)
{
    return type == EXT4_SUPER_MAGIC || type == TMPFS_MAGIC || type == BTRFS_SUPER_MAGIC ||
           type == XFS_SUPER_MAGIC || type == kF2fsMagic;
}

bool inodesNeedWitness(long type)
{
    return type == kFuseMagic || type == MSDOS_SUPER_MAGIC || type == kExfatMagic ||
           type == kCifsMagic || type == kSmb2Magic || type == SMB_SUPER_MAGIC;
}
