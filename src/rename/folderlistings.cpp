#include "rename/folderlistings.h"

#include <QDateTime>

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kF2fsMagic = 0xF2F52010;
constexpr long kCasefoldFlag = 0x40000000; // FS_CASEFOLD_FL
// How long after a folder's last change its listing is trusted: longer than any clock tick of
// file-system timestamps.
constexpr qint64 kSettleNs = 100'000'000;

// Whether the kernel lets this file system fold case at all; where it cannot, no folder needs
// asking.
bool kernelFoldsCase(long type)
{
    const char *feature = type == EXT4_SUPER_MAGIC ? "/sys/fs/ext4/features/casefold"
                          : type == kF2fsMagic     ? "/sys/fs/f2fs/features/casefold"
                          : type == TMPFS_MAGIC    ? "/sys/fs/tmpfs/features/casefold"
                                                   : nullptr;
    return feature && access(feature, F_OK) == 0;
}

// These fill the buffer of getdents64 as long as there are entries, so a short read is the end.
bool fillsWholeBuffer(long type)
{
    return type == EXT4_SUPER_MAGIC || type == TMPFS_MAGIC || type == BTRFS_SUPER_MAGIC ||
           type == XFS_SUPER_MAGIC;
}

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

struct LinuxDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

} // namespace

struct FolderListings::Device
{
    long type = 0;
    qsizetype nameMax = 255;
    bool foldsCase = false;
};

struct FolderListings::Listing
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    bool trusted = false;
    Facts facts;
    QHash<QByteArray, quint64> names; // key (folded where case is ignored) -> inode
};

FolderListings::FolderListings() = default;
FolderListings::~FolderListings() = default;

void FolderListings::clear()
{
    listings_.clear();
    devices_.clear();
}

int FolderListings::probe(QByteArrayView folder, const std::vector<QByteArrayView> &names,
                          std::vector<FolderProbe::Found> &found, Facts &facts)
{
    found.assign(names.size(), FolderProbe::Found{});
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : folder.toByteArray();
    struct stat info;
    if (fstatat(AT_FDCWD, path.constData(), &info, 0) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;

    std::shared_ptr<Listing> &slot = listings_[path];
    const bool fresh = slot && slot->trusted && slot->device == info.st_dev &&
                       slot->inode == info.st_ino && slot->modified == nanoseconds(info.st_mtim) &&
                       slot->changed == nanoseconds(info.st_ctim);
    if (!fresh) {
        // A folder far bigger than what is asked of it is asked name by name, and not kept.
        const qint64 entries = info.st_size / 32;
        if (qint64(names.size()) * 8 < entries && entries > 4096) {
            slot.reset();
            FolderProbe probe;
            const int error = probe.open(folder);
            if (error != 0)
                return error;
            facts = {probe.caseInsensitive(), probe.nameMax()};
            probe.probe(names, found);
            return 0;
        }
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        auto listing = std::make_shared<Listing>();
        listing->device = info.st_dev;
        listing->inode = info.st_ino;
        listing->modified = nanoseconds(info.st_mtim);
        listing->changed = nanoseconds(info.st_ctim);
        listing->trusted = qMax(listing->modified, listing->changed) < nanoseconds(now) - kSettleNs;

        std::shared_ptr<Device> &device = devices_[quint64(info.st_dev)];
        if (!device) {
            device = std::make_shared<Device>();
            struct statfs fs;
            if (fstatfs(fd, &fs) == 0) {
                device->type = long(fs.f_type);
                if (fs.f_namelen > 0)
                    device->nameMax = qsizetype(fs.f_namelen);
                device->foldsCase = kernelFoldsCase(device->type);
            }
        }
        listing->facts.nameMax = device->nameMax;
        if (device->type == MSDOS_SUPER_MAGIC || device->type == kExfatMagic) {
            listing->facts.caseInsensitive = true;
        } else if (device->foldsCase) {
            // ext4, f2fs and tmpfs fold case per folder.
            long flags = 0;
            listing->facts.caseInsensitive =
                ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & kCasefoldFlag) != 0;
        }

        alignas(8) static thread_local char buffer[64 * 1024];
        const bool shortReadEnds = fillsWholeBuffer(device->type);
        for (long got = sizeof buffer; got > 0;) {
            if (shortReadEnds && got < long(sizeof buffer) - 1024)
                break;
            got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (long offset = 0; offset < got;) {
                const auto *entry = reinterpret_cast<const LinuxDirent64 *>(buffer + offset);
                offset += entry->d_reclen;
                const QByteArrayView name(static_cast<const char *>(entry->d_name));
                if (name == "." || name == "..")
                    continue;
                listing->names.insert(listing->facts.caseInsensitive ? foldedName(name)
                                                                     : name.toByteArray(),
                                      quint64(entry->d_ino));
            }
        }
        close(fd);
        slot = std::move(listing);
    }

    facts = slot->facts;
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray key = facts.caseInsensitive
                                   ? foldedName(names[i])
                                   : QByteArray::fromRawData(names[i].data(), names[i].size());
        const auto it = slot->names.constFind(key);
        if (it != slot->names.constEnd())
            found[i] = {true, it.value()};
    }
    return 0;
}
