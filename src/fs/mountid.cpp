#include "fs/mountid.h"

#include <cerrno>

#include <fcntl.h>

int mountIdOf(int fd)
{
    if (fd < 0)
        return -1;
    // No room for the handle itself: the kernel answers EOVERFLOW, and fills in the mount all
    // the same.
    struct file_handle handle = {};
    handle.handle_bytes = 0;
    int mount = -1;
    if (name_to_handle_at(fd, "", &handle, &mount, AT_EMPTY_PATH) != 0 && errno != EOVERFLOW)
        return -1;
    return mount;
}
