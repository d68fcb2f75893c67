#include "rename/foldernames.h"

#include "rename/folderprobe.h"

#include <sys/stat.h>
#include <time.h>

namespace {

// How long after a folder's last change its listing is trusted: longer than any clock tick of
// file-system timestamps.
constexpr qint64 kSettleNs = 100'000'000;

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

// A folder changed just before it was read is read again every time, since a change in the same
// clock tick would not move its times.
FolderNames::FolderNames(const struct stat &folder, Facts facts)
    : device_(quint64(folder.st_dev))
    , inode_(quint64(folder.st_ino))
    , modified_(nanoseconds(folder.st_mtim))
    , changed_(nanoseconds(folder.st_ctim))
    , facts_(facts)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    trusted_ = qMax(modified_, changed_) < nanoseconds(now) - kSettleNs;
}

FolderNames::~FolderNames() = default;

void FolderNames::add(QByteArrayView name, quint64 inode)
{
    const qsizetype offset = arena_.size();
    if (facts_.caseInsensitive)
        arena_.append(foldedName(name));
    else
        arena_.append(name);
    read_.push_back({offset, arena_.size() - offset, inode});
}

void FolderNames::finish()
{
    // The buffer no longer grows, so views into it stay valid.
    names_.reserve(qsizetype(read_.size()));
    const QByteArrayView arena(arena_);
    for (const Entry &entry : read_)
        names_.insert(arena.sliced(entry.offset, entry.size), entry.inode);
    read_ = {};
}

bool FolderNames::isCurrent(const struct stat &folder) const
{
    return trusted_ && device_ == quint64(folder.st_dev) && inode_ == quint64(folder.st_ino) &&
           modified_ == nanoseconds(folder.st_mtim) && changed_ == nanoseconds(folder.st_ctim);
}

const quint64 *FolderNames::find(QByteArrayView key) const
{
    const auto it = names_.constFind(key);
    return it != names_.constEnd() ? &it.value() : nullptr;
}
