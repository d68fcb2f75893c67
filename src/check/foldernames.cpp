#include "check/foldernames.h"

#include "check/folderprobe.h"
#include "fs/nativepath.h"

#include <algorithm>
#include <cstring>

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
    if (!pending_)
        pending_ = std::make_unique<Pending>();
    pending_->entries.reserve(size_t(names));
    pending_->bytes.reserve(bytes);
}

void FolderNames::add(QByteArrayView name, quint64 inode)
{
    if (!pending_)
        pending_ = std::make_unique<Pending>();
    QByteArray &bytes = pending_->bytes;
    const qsizetype offset = bytes.size();
    if (facts_.caseInsensitive)
        bytes.append(foldedName(name));
    else
        bytes.append(name);
    pending_->entries.push_back({quint32(offset), quint32(bytes.size() - offset), inode});
}

void FolderNames::finish()
{
    if (!pending_)
        return;
    std::vector<Entry> &entries = pending_->entries;
    const QByteArray &bytes = pending_->bytes;
    const bool hashed = entries.size() > kSortedOnly;
    // A hashed folder keeps the order the names were read in, so that of two names folded
    // alike the later one is found, as before.
    if (!hashed) {
        std::sort(entries.begin(), entries.end(), [&bytes](const Entry &a, const Entry &b) {
            if (a.size != b.size)
                return a.size < b.size;
            return QByteArrayView(bytes).sliced(a.offset, a.size) <
                   QByteArrayView(bytes).sliced(b.offset, b.size);
        });
    }
    count_ = quint32(entries.size());
    static_assert(alignof(quint64) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    block_ = std::make_unique_for_overwrite<char[]>(
        count_ * sizeof(quint64) + (count_ + 1) * sizeof(quint32) + size_t(bytes.size()));
    auto *inode = reinterpret_cast<quint64 *>(block_.get());
    auto *offset = reinterpret_cast<quint32 *>(inode + count_);
    char *const first = reinterpret_cast<char *>(offset + count_ + 1);
    char *at = first;
    for (const Entry &entry : entries) {
        *inode++ = entry.inode;
        *offset++ = quint32(at - first);
        std::memcpy(at, bytes.constData() + entry.offset, entry.size);
        at += entry.size;
    }
    *offset = quint32(at - first);
    pending_.reset();
    if (hashed) {
        index_.reserve(qsizetype(count_));
        for (quint32 i = 0; i < count_; ++i)
            index_.insert(key(i), i);
    }
}

FolderRead FolderNames::readFrom(int fd, bool shortReadEnds, const FolderEntryVisit &visit)
{
    const FolderRead read =
        visit ? readFolderEntries(fd, shortReadEnds,
                                  [&](QByteArrayView name, quint64 inode, quint8 type) {
                                      add(name, inode);
                                      return visit(name, inode, type);
                                  })
              : readFolderEntries(fd, shortReadEnds,
                                  [this](QByteArrayView name, quint64 inode, quint8) {
                                      add(name, inode);
                                      return true;
                                  });
    finish();
    return read;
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
        return found != index_.constEnd() ? inodes() + found.value() : nullptr;
    }
    // By length first: the names of a folder often share long beginnings, and most of them
    // differ in length.
    const auto size = quint32(key.size());
    const quint32 *offset = offsets();
    quint32 low = 0;
    quint32 high = count_;
    while (low < high) {
        const quint32 middle = low + (high - low) / 2;
        const quint32 middleSize = offset[middle + 1] - offset[middle];
        if (middleSize != size ? middleSize < size : this->key(middle) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count_ && this->key(low) == key ? inodes() + low : nullptr;
}

void FolderNames::lookUp(const std::vector<QByteArrayView> &names,
                         std::vector<FolderProbe::Found> &found, bool composed) const
{
    found.assign(names.size(), FolderProbe::Found{});
    if (composed) {
        lookUpComposed(names, found);
        return;
    }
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

// The names that are not in NFC are found by their composed keys, in a table made for this look-up
// alone: the listing stays as it was read, for threads that share it.
void FolderNames::lookUpComposed(const std::vector<QByteArrayView> &names,
                                 std::vector<FolderProbe::Found> &found) const
{
    QHash<QByteArray, quint64> decomposed;
    for (quint32 i = 0; i < count_; ++i) {
        const QByteArrayView stored = key(i);
        if (isAscii(stored))
            continue;
        QByteArray composed = composedName(stored);
        if (composed != stored)
            decomposed.insert(std::move(composed), inodes()[i]);
    }
    // A name's own spelling first, so that a file is found as itself beside a twin.
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray own = nameKey(names[i], facts_.caseInsensitive, false);
        const QByteArray key = composedName(own);
        if (const quint64 *inode = find(own))
            found[i] = {true, *inode};
        else if (const quint64 *composed = key != own ? find(key) : nullptr)
            found[i] = {true, *composed};
        else if (const auto it = decomposed.constFind(key); it != decomposed.constEnd())
            found[i] = {true, it.value()};
    }
}
