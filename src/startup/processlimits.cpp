#include "startup/processlimits.h"

#include <csignal>

#include <sys/resource.h>

// A file that reaches its size limit must fail with EFBIG, which every writer reports, not kill
// the program after moves it can no longer journal; and 1,024 handles are no reason to fail where
// the system allows more.
void setUpProcessLimits()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}
