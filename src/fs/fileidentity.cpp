/*
 * Fills a FileIdentity from statx, which can also give the birth time that the stat overload
 * leaves unset.
 */
#include "fs/fileidentity.h"

#include <sys/sysmacros.h>

namespace {

qint64 nanoseconds(const struct statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileIdentity FileIdentity::of(const struct statx &info)
{
    FileIdentity identity;
    identity.exists = true;
    identity.regular = S_ISREG(info.stx_mode);
    // Packed into one number as st_dev is, so identities from stat and from statx can be compared.
    identity.device = quint64(makedev(info.stx_dev_major, info.stx_dev_minor));
    identity.inode = quint64(info.stx_ino);
    identity.size = qint64(info.stx_size);
    identity.modified = nanoseconds(info.stx_mtime);
    // FUSE and some others give no birth time; it is then no witness.
    identity.hasBorn = (info.stx_mask & STATX_BTIME) != 0;
    identity.born = identity.hasBorn ? nanoseconds(info.stx_btime) : 0;
    return identity;
}

FileIdentity FileIdentity::at(int dir, const char *name)
{
    struct statx info;
    constexpr unsigned int mask = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME;
    // Any failure, not only a missing name, gives the default identity, whose exists is false.
    if (statx(dir, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &info) != 0)
        return {};
    return of(info);
}
