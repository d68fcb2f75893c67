#include "check/folderlistings.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderListings::FolderListings() = default;
FolderListings::~FolderListings() = default;

void FolderListings::clear()
{
    listings_.clear();
    devices_.clear();
}

void FolderListings::adopt(std::shared_ptr<const FolderNames> names)
{
    const FolderId id = names->id();
    listings_.insert(id, std::move(names));
}

void FolderListings::reserve(qsizetype moreFolders)
{
    listings_.reserve(listings_.size() + moreFolders);
}

std::unique_ptr<FolderListings> FolderListings::copy() const
{
    // A table of its own from the start. Were the two to share one, the thread that came second
    // to change it would write to it in place, trusting a relaxed read of its count that orders
    // nothing against the other thread's reads of it. The names themselves stay shared.
    auto copy = std::make_unique<FolderListings>();
    copy->composed_ = composed_;
    copy->destinations_ = destinations_;
    copy->listings_.reserve(listings_.size());
    for (auto it = listings_.constBegin(); it != listings_.constEnd(); ++it)
        copy->listings_.insert(it.key(), it.value());
    return copy;
}

// A copy that read nothing still shares this one's table, and walking it would only cost.
void FolderListings::takeNewFrom(const FolderListings &copy)
{
    if (copy.listings_.isSharedWith(listings_))
        return;
    for (auto it = copy.listings_.constBegin(); it != copy.listings_.constEnd(); ++it) {
        if (!it.value())
            continue;
        const auto kept = std::as_const(listings_).constFind(it.key());
        if (kept == listings_.constEnd() || kept.value() != it.value())
            listings_.insert(it.key(), it.value());
    }
}

int FolderListings::probe(QByteArrayView folder, const std::vector<QByteArrayView> &names,
                          std::vector<FolderProbe::Found> &found, Facts &facts, FolderId *id)
{
    found.assign(names.size(), FolderProbe::Found{});
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : folder.toByteArray();
    struct stat info;
    if (fstatat(AT_FDCWD, path.constData(), &info, 0) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    const FolderId folderId{info.st_dev, info.st_ino};
    if (id)
        *id = folderId;

    // Looked up without writing, so a table shared with copies on other threads is not
    // copied while nothing in it changes.
    if (const auto kept = std::as_const(listings_).constFind(folderId);
        kept != listings_.constEnd() && kept.value() && kept.value()->isCurrent(info)) {
        facts = kept.value()->facts();
        kept.value()->lookUp(names, found, composed_);
        return 0;
    }
    std::shared_ptr<const FolderNames> &slot = listings_[folderId];
    // A folder far bigger than what is asked of it is asked name by name, and not kept; so
    // is one that may be searched but not read. Names asked in either spelling of their accents
    // are found only by a read.
    const qint64 entries = info.st_size / 32;
    const bool big = !composed_ && qint64(names.size()) * 8 < entries && entries > 4096;
    const int fd = big ? -1 : ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        slot.reset();
        FolderProbe probe;
        const int error = probe.open(folder, true, &devices_);
        if (error != 0)
            return error;
        facts = probe.facts();
        return probe.probe(names, found);
    }
    const quint64 device = quint64(info.st_dev);
    auto listing = std::make_shared<FolderNames>(info, devices_.folderFacts(fd, device));
    const FolderRead read = listing->readFrom(fd, devices_.device(fd, device).shortReadEnds);
    close(fd);
    // A part is no listing: none is kept, and the names asked for count as not known.
    if (read.error != 0) {
        slot.reset();
        return read.error;
    }
    slot = std::move(listing);

    facts = slot->facts();
    slot->lookUp(names, found, composed_);
    return 0;
}
