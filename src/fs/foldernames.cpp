#include "fs/foldernames.h"

#include "fs/folderprobe.h"

#include <algorithm>

#include <sys/stat.h>
#include <time.h>

namespace {

// How long after a folder's last change its listing is trusted: longer than any clock tick of
// file-system timestamps.
constexpr qint64 kSettleNs = 100'000'000;

// Above this many names a folder is looked up through a hash table rather than by halving.
constexpr size_t kSortedOnly = 256;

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

void FolderNames::reserve(qsizetype names, qsizetype bytes)
{
    names_.reserve(size_t(names));
    arena_.reserve(bytes);
}

void FolderNames::add(QByteArrayView name, quint64 inode)
{
    const qsizetype offset = arena_.size();
    if (facts_.caseInsensitive)
        arena_.append(foldedName(name));
    else
        arena_.append(name);
    names_.push_back({quint32(offset), quint32(arena_.size() - offset), inode});
}

void FolderNames::finish()
{
    if (names_.size() > kSortedOnly) {
        index_.reserve(qsizetype(names_.size()));
        for (const Entry &entry : names_)
            index_.insert(key(entry), entry.inode);
        names_ = {};
        return;
    }
    std::sort(names_.begin(), names_.end(), [this](const Entry &a, const Entry &b) {
        return a.size != b.size ? a.size < b.size : key(a) < key(b);
    });
}

bool FolderNames::isCurrent(const struct stat &folder) const
{
    return trusted_ && device_ == quint64(folder.st_dev) && inode_ == quint64(folder.st_ino) &&
           modified_ == nanoseconds(folder.st_mtim) && changed_ == nanoseconds(folder.st_ctim);
}

const quint64 *FolderNames::find(QByteArrayView key) const
{
    if (!index_.isEmpty()) {
        const auto found = index_.constFind(key);
        return found != index_.constEnd() ? &found.value() : nullptr;
    }
    // By length first: the names of a folder often share long beginnings, and most of them
    // differ in length.
    const auto size = quint32(key.size());
    const auto it = std::lower_bound(
        names_.begin(), names_.end(), key, [this, size](const Entry &entry, QByteArrayView wanted) {
            return entry.size != size ? entry.size < size : this->key(entry) < wanted;
        });
    return it != names_.end() && it->size == size && this->key(*it) == key ? &it->inode : nullptr;
}

void FolderNames::lookUp(const std::vector<QByteArrayView> &names,
                         std::vector<FolderProbe::Found> &found) const
{
    found.assign(names.size(), FolderProbe::Found{});
    QByteArray folded;
    for (size_t i = 0; i < names.size(); ++i) {
        QByteArrayView key = names[i];
        if (facts_.caseInsensitive) {
            folded = foldedName(names[i]);
            key = folded;
        }
        if (const quint64 *inode = find(key))
            found[i] = {true, *inode};
    }
}
