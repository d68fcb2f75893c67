#pragma once

#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>

// What tells one file from another: its device and inode, and its size and modification time as
// a second witness where inode numbers cannot be trusted.
struct FileIdentity
{
    bool exists = false;
    bool regular = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch

    static FileIdentity of(const struct stat &info)
    {
        return {true,
                S_ISREG(info.st_mode),
                quint64(info.st_dev),
                quint64(info.st_ino),
                qint64(info.st_size),
                qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    }
    // The entry name in the folder handle dir, not followed where it is a link.
    static FileIdentity at(int dir, const char *name)
    {
        struct stat info;
        return fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 ? of(info) : FileIdentity{};
    }
};
