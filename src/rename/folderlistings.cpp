#include "rename/folderlistings.h"

#include "rename/folderentries.h"

#include <QDateTime>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

namespace {

// How long after a folder's last change its listing is trusted: longer than any clock tick of
// file-system timestamps.
constexpr qint64 kSettleNs = 100'000'000;

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

struct FolderListings::Device
{
    long type = 0;
    qsizetype nameMax = 255;
    bool foldsCase = false;     // may fold case per folder
    bool shortReadEnds = false; // see readFolderEntries
};

struct FolderListings::Listing
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    bool trusted = false;
    Facts facts;
    // The names (folded where case is ignored) one after the other in one buffer, so that a
    // folder costs two allocations rather than one per name; the table views into it.
    QByteArray arena;
    QHash<QByteArrayView, quint64> names;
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
                device->shortReadEnds = fillsWholeBuffer(device->type);
            }
        }
        listing->facts.nameMax = device->nameMax;
        // Only where a folder can fold case at all is it asked.
        listing->facts.caseInsensitive =
            alwaysIgnoresCase(device->type) || (device->foldsCase && folderFoldsCase(fd));
        struct Entry
        {
            qsizetype offset;
            qsizetype size;
            quint64 inode;
        };
        std::vector<Entry> read;
        Listing &into = *listing;
        readFolderEntries(fd, device->shortReadEnds,
                          [&into, &read](QByteArrayView name, quint64 inode) {
                              const qsizetype offset = into.arena.size();
                              if (into.facts.caseInsensitive)
                                  into.arena.append(foldedName(name));
                              else
                                  into.arena.append(name);
                              read.push_back({offset, into.arena.size() - offset, inode});
                          });
        close(fd);
        // The buffer no longer grows, so views into it stay valid.
        listing->names.reserve(qsizetype(read.size()));
        const QByteArrayView arena(listing->arena);
        for (const Entry &entry : read)
            listing->names.insert(arena.sliced(entry.offset, entry.size), entry.inode);
        slot = std::move(listing);
    }

    facts = slot->facts;
    QByteArray folded;
    for (size_t i = 0; i < names.size(); ++i) {
        QByteArrayView key = names[i];
        if (facts.caseInsensitive) {
            folded = foldedName(names[i]);
            key = folded;
        }
        const auto it = slot->names.constFind(key);
        if (it != slot->names.constEnd())
            found[i] = {true, it.value()};
    }
    return 0;
}
