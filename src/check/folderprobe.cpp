#include "check/folderprobe.h"

#include "base/fanout.h"
#include "base/hashedname.h"
#include "fs/folderentries.h"
#include "fs/nativepath.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr long kFuseType = 0x65735546;

// Below this many names a folder's files are asked on the calling thread alone.
constexpr size_t kNamesPerThread = 1024;

// FUSE does not say whether its file system ignores letter case (exFAT and NTFS drivers do): the
// folder is asked for another spelling of a name it lists, one it does not list.
bool answersToOtherCase(int dir)
{
    QSet<QByteArray> names;
    QByteArray probe;
    // Any name it lists will do, so a read that fails part-way still gives some to ask with.
    (void)readFolderEntries(dir, false, [&](QByteArrayView name, quint64, quint8) {
        names.insert(name.toByteArray());
        return names.size() < 4096;
    });
    for (const QByteArray &name : std::as_const(names)) {
        QByteArray other = name;
        for (char &c : other) {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        if (other != name && !names.contains(other)) {
            probe = std::move(other);
            break;
        }
    }
    struct stat info;
    return !probe.isEmpty() && fstatat(dir, probe.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

QByteArray foldedName(QByteArrayView name)
{
    if (isAscii(name)) {
        QByteArray folded(name.data(), name.size());
        for (char &c : folded)
            c = asciiLower(c);
        return folded;
    }
    return QString::fromUtf8(name).toCaseFolded().toUtf8();
}

QByteArray composedName(QByteArrayView name)
{
    // A name that is not UTF-8 keeps its bytes: as text, two such names could look alike.
    if (isAscii(name) || !name.isValidUtf8())
        return name.toByteArray();
    return QString::fromUtf8(name).normalized(QString::NormalizationForm_C).toUtf8();
}

QByteArray nameKey(QByteArrayView name, bool caseInsensitive, bool composed)
{
    if (composed)
        return composedName(caseInsensitive ? QByteArrayView(foldedName(name)) : name);
    return caseInsensitive ? foldedName(name) : name.toByteArray();
}

FolderProbe::~FolderProbe()
{
    if (fd_ >= 0)
        close(fd_);
}

int FolderProbe::open(QByteArrayView folder, bool askCase, DeviceFacts *devices)
{
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : folder.toByteArray();
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    adopt(fd, askCase, devices);
    return 0;
}

void FolderProbe::adopt(int fd, bool askCase, DeviceFacts *devices)
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
    struct stat info;
    if (fstat(fd_, &info) == 0) {
        device_ = quint64(info.st_dev);
        inode_ = quint64(info.st_ino);
        folderSize_ = info.st_size;
    }
    DeviceFacts ownFacts;
    const DeviceFacts::Device &disk = (devices ? *devices : ownFacts).device(fd_, device_);
    type_ = disk.type;
    facts_.nameMax = disk.nameMax;
    facts_.family = disk.family;
    facts_.caseInsensitive = disk.ignoresCase;
    facts_.readOnly = folderIsReadOnly(fd_);
    // The casefold attribute is read through a handle that can be read; a folder that cannot be
    // read is taken to tell letter case apart. A FUSE file system that is not one of the disks
    // told by their mounts is asked.
    const bool unknownFuse = type_ == kFuseType && disk.family == DiskFamily::Linux;
    if (!facts_.caseInsensitive && askCase && (disk.foldsCase || unknownFuse)) {
        const int readable = openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (readable >= 0) {
            facts_.caseInsensitive =
                unknownFuse ? answersToOtherCase(readable) : folderFoldsCase(readable);
            close(readable);
        }
    }
}

int FolderProbe::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

QByteArray FolderProbe::key(const QByteArray &name) const
{
    return facts_.caseInsensitive ? foldedName(name) : name;
}

int FolderProbe::probe(const std::vector<QByteArrayView> &names, std::vector<Found> &found) const
{
    found.assign(names.size(), Found{});
    if (fd_ < 0)
        return EBADF;
    if (names.empty())
        return 0;
    // A folder entry takes some 20 to 40 bytes of st_size on the common file systems; a read of
    // the folder pays for every entry, a lookup only for the names asked for.
    const qint64 entries = folderSize_ / 32;
    if (qint64(names.size()) * 8 >= entries)
        return readFolder(names, found);
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArray name = names[i].toByteArray(); // fstatat needs the NUL
        struct stat info;
        if (fstatat(fd_, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            found[i] = {true, quint64(info.st_ino)};
    }
    return 0;
}

int FolderProbe::readFolder(const std::vector<QByteArrayView> &names,
                            std::vector<Found> &found) const
{
    // Keys are hashed once each; folded keys are kept in folded, which the table views.
    std::vector<QByteArray> folded(facts_.caseInsensitive ? names.size() : 0);
    QHash<HashedName, int> wanted; // key -> first index asked for
    wanted.reserve(qsizetype(names.size()));
    std::vector<int> sameAs(names.size(), -1);
    for (size_t i = 0; i < names.size(); ++i) {
        if (facts_.caseInsensitive)
            folded[i] = foldedName(names[i]);
        const HashedName key(facts_.caseInsensitive ? QByteArrayView(folded[i]) : names[i]);
        const auto it = wanted.constFind(key);
        if (it != wanted.constEnd())
            sameAs[i] = it.value();
        else
            wanted.insert(key, int(i));
    }

    // The folder is read from its start through a handle of its own, so fd_ keeps its offset.
    const int dir = openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        // Unreadable but searchable: ask for each name.
        for (size_t i = 0; i < names.size(); ++i) {
            const QByteArray name = names[i].toByteArray();
            struct stat info;
            if (fstatat(fd_, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                found[i] = {true, quint64(info.st_ino)};
        }
        return 0;
    }
    const FolderRead read =
        readFolderEntries(dir, false, [&](QByteArrayView name, quint64 inode, quint8) {
            const QByteArray key = facts_.caseInsensitive ? foldedName(name) : QByteArray();
            const auto it =
                wanted.constFind(HashedName(facts_.caseInsensitive ? QByteArrayView(key) : name));
            if (it != wanted.constEnd())
                found[size_t(it.value())] = {true, inode};
            return true;
        });
    close(dir);
    if (read.error != 0) {
        found.assign(names.size(), Found{});
        return read.error;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (sameAs[i] >= 0)
            found[i] = found[size_t(sameAs[i])];
    }
    return 0;
}

void identitiesAt(int dir, const std::vector<QByteArrayView> &names,
                  std::vector<FileIdentity> &identities)
{
    identities.assign(names.size(), {});
    fanOut(names.size(), threadsFor(names.size(), kNamesPerThread), [&](size_t i, size_t) {
        const QByteArray name = names[i].toByteArray();
        identities[i] = FileIdentity::at(dir, name.constData());
    });
}
