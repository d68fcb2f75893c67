#include "startup/processlimits.h"

#include <csignal>

#include <sys/resource.h>

// Without this, a journal, settings or registry file that reaches the limit kills the program in
// its middle, after moves it can no longer journal; with it, the write says EFBIG and every
// writer reports it. Rename and Undo keep few folders open, but a desktop's usual 1,024 handles
// are no reason to fail where the system allows more.
void setUpProcessLimits()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}
