#pragma once

#include <sys/types.h>

// The system calls that change the disk (the no-replace move's, the journal's writes). Tests
// replace them to play a file system without a feature, a full disk, or a stop after any one of
// them; the program itself never changes them.
struct FileMoveCalls
{
    int (*renameat2)(int, const char *, int, const char *, unsigned int);
    int (*renameat)(int, const char *, int, const char *);
    int (*linkat)(int, const char *, int, const char *, int);
    int (*unlinkat)(int, const char *, int);
    int (*openat)(int, const char *, int, mode_t);
    int (*mkdirat)(int, const char *, mode_t);
    ssize_t (*write)(int, const void *, size_t);
    int (*fsync)(int);
    int (*ftruncate)(int, off_t);

    // The calls of the running system.
    static FileMoveCalls system();
};

// The calls in use; tests set them and put system() back afterwards.
FileMoveCalls &fileMoveCalls();
