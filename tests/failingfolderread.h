#pragma once

#include "fs/folderentries.h"

#include <QByteArray>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// While it lives, reads of one folder fail with EIO as a failing disk makes them fail: every read
// after the first buffer (a folder that ends within it fails at the read that would say so), or
// every read from the first one on. Other folders read as usual, on any thread.
class FailingFolderRead final
{
public:
    enum From
    {
        SecondRead,
        FirstRead
    };

    explicit FailingFolderRead(const QByteArray &folder, From from = SecondRead)
    {
        struct stat info;
        if (stat(folder.constData(), &info) != 0)
            return;
        device_ = info.st_dev;
        inode_ = info.st_ino;
        fromFirst_ = from == FirstRead;
        folderReadCall() = &read;
    }
    ~FailingFolderRead() { folderReadCall() = systemFolderRead; }
    FailingFolderRead(const FailingFolderRead &) = delete;
    FailingFolderRead &operator=(const FailingFolderRead &) = delete;

private:
    static long read(int fd, void *buffer, unsigned long size)
    {
        struct stat info;
        if (fstat(fd, &info) == 0 && info.st_dev == device_ && info.st_ino == inode_ &&
            (fromFirst_ || lseek(fd, 0, SEEK_CUR) != 0)) {
            errno = EIO;
            return -1;
        }
        return systemFolderRead(fd, buffer, size);
    }

    static inline dev_t device_ = 0;
    static inline ino_t inode_ = 0;
    static inline bool fromFirst_ = false;
};
