#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// Whose rules for names a file system keeps beyond Linux's own: those of FAT and exFAT sticks,
// of NTFS disks or of SMB shares, which refuse some characters and ignore letter case.
enum class DiskFamily : quint8
{
    Linux,
    Fat, // FAT and exFAT, and a FUSE block device that cannot be told
    Ntfs,
    Smb
};

// The family of a file system by its statfs f_type, where that tells it (not for FUSE).
DiskFamily familyOfType(long type);

// A line of /proc/self/mountinfo: the file system's type ("ext4", "fuseblk", "fuse.sshfs") and
// its source ("/dev/sdb1"), unescaped.
struct MountEntry
{
    QByteArray type;
    QByteArray source;
};
// The mount of the device (st_dev) in the text of a mountinfo file; empty where none is.
MountEntry findMount(QByteArrayView mountinfo, quint64 device);
// The same in this process's own mountinfo.
MountEntry mountOf(quint64 device);

// The family of a FUSE file system by its mount: from its subtype ("fuseblk.exfat"), else, for a
// "fuseblk" mount, from its source device (libblkid, the boot sector, udev's record of it);
// a block device that cannot be read or told is taken as FAT. Other FUSE mounts are Linux's.
DiskFamily familyOfFuseMount(const MountEntry &mount);
// The family that the first sector of a block device names: exFAT and NTFS at byte 3 ("EXFAT   ",
// "NTFS    "), FAT at byte 54 or 82 ("FAT16   ", "FAT32   "); none where it names neither.
std::optional<DiskFamily> familyFromBootSector(QByteArrayView start);
// The family of a file system type as libblkid and udev name it ("exfat", "vfat", "ntfs"); Linux
// for any other.
DiskFamily familyOfTypeName(QByteArrayView name);
