#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// Handles on the folders of a batch, a few open at a time whatever the number of folders: a
// folder closed to make room is opened again when the batch comes back to it, and only if it is
// still the folder it was (same device and inode), never another one put in its place.
class FolderHandles final
{
    Q_DISABLE_COPY_MOVE(FolderHandles)

public:
    explicit FolderHandles(size_t open = 32);
    ~FolderHandles();

    // Folder f of the batch (indices from 0 in any order), by its path ("" for the working folder)
    // and its identity; handle, when given, is an open handle on it that this object takes over.
    void add(int f, QByteArray path, quint64 device, quint64 inode, int handle = -1);
    // A handle on folder f, or -1 with *error set (ESTALE: another folder is at its path now).
    int handle(int f, int *error);

private:
    struct Folder
    {
        QByteArray path;
        quint64 device = 0;
        quint64 inode = 0;
        int fd = -1;
        quint64 used = 0;
    };
    void makeRoom();

    std::vector<Folder> folders_;
    std::vector<int> open_; // the folders with a handle
    size_t limit_;
    quint64 clock_ = 0;
};
