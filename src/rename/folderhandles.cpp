/*
 * Keeps a table of folders by index and a short list of those that hold an open handle. A call of
 * handle gives back the open one or opens the folder again by its path, and clock_ stamps each
 * use, so that makeRoom can close the one unused for longest.
 */
#include "rename/folderhandles.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// At least one, as makeRoom would otherwise look for the oldest in an empty list.
FolderHandles::FolderHandles(size_t open)
    : limit_(qMax<size_t>(open, 1))
{}

FolderHandles::~FolderHandles()
{
    for (const int f : open_)
        ::close(folders_[size_t(f)].fd);
}

void FolderHandles::add(int f, QByteArray path, quint64 device, quint64 inode, int handle)
{
    if (folders_.size() <= size_t(f))
        folders_.resize(size_t(f) + 1);
    Folder &folder = folders_[size_t(f)];
    folder.path = std::move(path);
    folder.device = device;
    folder.inode = inode;
    if (handle >= 0) {
        makeRoom();
        folder.fd = handle;
        folder.used = ++clock_;
        open_.push_back(f);
    }
}

// The folder used longest ago gives up its handle.
void FolderHandles::makeRoom()
{
    if (open_.size() < limit_)
        return;
    const auto oldest = std::min_element(open_.begin(), open_.end(), [this](int a, int b) {
        return folders_[size_t(a)].used < folders_[size_t(b)].used;
    });
    Folder &folder = folders_[size_t(*oldest)];
    ::close(folder.fd);
    folder.fd = -1;
    open_.erase(oldest);
}

int FolderHandles::handle(int f, int *error)
{
    // f must have been added. The handle stays this object's to close, and a later call that makes
    // room may close it, so callers ask again rather than keep it.
    Folder &folder = folders_[size_t(f)];
    if (folder.fd >= 0) {
        folder.used = ++clock_;
        return folder.fd;
    }
    makeRoom();
    const QByteArray path = folder.path.isEmpty() ? QByteArray(".") : folder.path;
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // Checked on the handle rather than the path, so it is the opened folder itself that is
    // compared.
    struct stat info;
    if (fstat(fd, &info) != 0 || quint64(info.st_dev) != folder.device ||
        quint64(info.st_ino) != folder.inode) {
        ::close(fd);
        *error = ESTALE;
        return -1;
    }
    folder.fd = fd;
    folder.used = ++clock_;
    open_.push_back(f);
    return fd;
}
