#pragma once

#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>

// What tells one file from another: its device and inode, and the witnesses that a new file in
// its place would not share: its size, its modification time and, where the file system gives
// it, its birth time. Not its change time, which a rename moves.
struct FileIdentity
{
    bool exists = false;
    bool regular = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch
    bool hasBorn = false;
    qint64 born = 0; // nanoseconds since the epoch, when hasBorn

    static FileIdentity of(const struct stat &info)
    {
        return {true,
                S_ISREG(info.st_mode),
                quint64(info.st_dev),
                quint64(info.st_ino),
                qint64(info.st_size),
                qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    }
    static FileIdentity of(const struct statx &info);
    // The entry name in the folder handle dir, not followed where it is a link.
    static FileIdentity at(int dir, const char *name);
};
