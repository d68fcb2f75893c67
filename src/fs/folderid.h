#pragma once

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
