#pragma once

#include <QHashFunctions>

#include <sys/types.h>

#include <cstddef>
#include <functional>

// A folder as the kernel knows it, so that a folder reached again through a link is recognised.
struct FolderId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId &) const = default;
};

template<>
struct std::hash<FolderId>
{
    size_t operator()(const FolderId &id) const noexcept
    {
        return std::hash<ino_t>()(id.inode) ^ (std::hash<dev_t>()(id.device) << 1);
    }
};

// Mixed, since a file system's folder inodes often differ only in high bits (ext4 spreads folders
// over its block groups), which a table of a power of two buckets would pile up.
inline size_t qHash(const FolderId &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, quint64(id.device), quint64(id.inode));
}
