#include "scan/folderlisting.h"

#include "check/foldernames.h"
#include "fs/devicefacts.h"
#include "fs/folderentries.h"
#include "fs/nativepath.h"
#include "scan/filemask.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Between two looks at the stop request inside one folder; a huge folder must not hold up Cancel.
constexpr int entriesPerStopCheck = 128;

// QString::toCaseFolded in place, with no string of its own: code point by code point, and the
// folded letter of a code point outside the BMP is outside it too.
void foldCase(QChar *text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            text[i] = QChar(char16_t(asciiLower(char(unit))));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < length && text[i + 1].isLowSurrogate()) {
            const char32_t folded =
                QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            text[i] = QChar(QChar::highSurrogate(folded));
            text[++i] = QChar(QChar::lowSurrogate(folded));
        } else {
            text[i] = QChar(QChar::toCaseFolded(unit));
        }
    }
}

// Name order without regard to case, as a file manager shows a folder. Every name has one sort
// key (lower-cased ASCII, or the case-folded text that the list shows), so this is a strict weak
// order; names with equal keys are ordered by their bytes.
class NameOrder
{
public:
    using Entry = FolderListing::Entry;

    explicit NameOrder(const FolderListing &listing)
        : listing_(listing)
    {}

    bool operator()(const Entry &a, const Entry &b) const
    {
        const std::string_view nameA = listing_.name(a);
        const std::string_view nameB = listing_.name(b);
        const int byKey = a.foldedAt < 0 && b.foldedAt < 0 ? compareAscii(nameA, nameB)
                                                           : compareKeys(a, nameA, b, nameB);
        return byKey != 0 ? byKey < 0 : nameA < nameB;
    }

private:
    static int compareAscii(std::string_view a, std::string_view b)
    {
        const size_t common = std::min(a.size(), b.size());
        for (size_t i = 0; i < common; ++i) {
            const char x = asciiLower(a[i]);
            const char y = asciiLower(b[i]);
            if (x != y)
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }

    char16_t keyUnit(const Entry &entry, std::string_view name, size_t i) const
    {
        return entry.foldedAt < 0 ? char16_t(asciiLower(name[i]))
                                  : listing_.key(entry).at(qsizetype(i)).unicode();
    }

    static size_t keySize(const Entry &entry, std::string_view name)
    {
        return entry.foldedAt < 0 ? name.size() : entry.keyLength;
    }

    int compareKeys(const Entry &a, std::string_view nameA, const Entry &b,
                    std::string_view nameB) const
    {
        const size_t sizeA = keySize(a, nameA);
        const size_t sizeB = keySize(b, nameB);
        const size_t common = std::min(sizeA, sizeB);
        for (size_t i = 0; i < common; ++i) {
            const char16_t x = keyUnit(a, nameA, i);
            const char16_t y = keyUnit(b, nameB, i);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return sizeA == sizeB ? 0 : (sizeA < sizeB ? -1 : 1);
    }

    const FolderListing &listing_;
};

// The trash folders of removable disks and other file systems, any user's: ".Trash" and
// ".Trash-1000". They hold the desktop's deleted files, which are no one's music to tidy.
bool isTrashFolder(std::string_view name)
{
    constexpr std::string_view trash = ".Trash";
    if (!name.starts_with(trash))
        return false;
    name.remove_prefix(trash.size());
    if (name.empty())
        return true;
    if (name.front() != '-' || name.size() == 1)
        return false;
    return std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

FolderListing::FolderListing() = default;
FolderListing::~FolderListing() = default;

FolderListing::Outcome FolderListing::read(const char *path, const FileMaskList &masks,
                                           const std::function<bool(const FolderId &)> &accept,
                                           const std::function<bool()> &stop)
{
    names_.clear();
    entries_.clear();
    folded_.truncate(0);
    everyName_.clear();
    allNames_.reset();
    error_ = 0;
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error_ = errno;
        return Unreadable;
    }
    const auto closeFolder = qScopeGuard([fd] { close(fd); });
    struct stat folder;
    if (fstat(fd, &folder) != 0) {
        error_ = errno;
        return Unreadable;
    }
    if (accept && !accept(FolderId{folder.st_dev, folder.st_ino}))
        return Refused;
    const FolderRead read = readEntries(fd, masks, stop);
    // What was read before the failure is no start of the folder either.
    if (read.error != 0) {
        error_ = read.error;
        names_.clear();
        entries_.clear();
        folded_.truncate(0);
        everyName_.clear();
        return Unreadable;
    }
    const bool complete = read.complete();
    std::sort(entries_.begin(), entries_.end(), NameOrder(*this));
    // Most folders of a music library hold no music of their own; their names are not needed.
    if (complete && devices_ &&
        std::any_of(entries_.begin(), entries_.end(), [](const Entry &e) { return e.mask >= 0; })) {
        const quint64 device = quint64(folder.st_dev);
        allNames_ = std::make_shared<FolderNames>(folder, devices_->folderFacts(fd, device));
        allNames_->reserve(qsizetype(everyName_.size()), qsizetype(names_.size()));
        for (const Name &name : everyName_)
            allNames_->add(QByteArrayView(names_.data() + name.offset, name.length), name.inode);
        allNames_->finish();
    }
    return complete ? Complete : Stopped;
}

void FolderListing::setKeepNames(bool keep)
{
    if (!keep)
        devices_.reset();
    else if (!devices_)
        devices_ = std::make_unique<DeviceFacts>();
}

QByteArray FolderListing::path(QByteArrayView folder, const Entry &entry) const
{
    QByteArray path(folder.size() + entry.length, Qt::Uninitialized);
    std::memcpy(path.data(), folder.data(), size_t(folder.size()));
    std::memcpy(path.data() + folder.size(), names_.data() + entry.offset, entry.length);
    return path;
}

// d_type spares a stat for nearly every entry; links and file systems that give no type are
// asked where they lead.
FolderRead FolderListing::readEntries(int fd, const FileMaskList &masks,
                                      const std::function<bool()> &stop)
{
    int sinceStopCheck = 0;
    return readFolderEntries(fd, false, [&](QByteArrayView name, quint64 inode, quint8 type) {
        if (++sinceStopCheck == entriesPerStopCheck) {
            sinceStopCheck = 0;
            if (stop && stop())
                return false;
        }
        keep(fd, name, type, inode, masks);
        return true;
    });
}

void FolderListing::keep(int fd, QByteArrayView entry, unsigned char type, quint64 inode,
                         const FileMaskList &masks)
{
    const char *const name = entry.data(); // followed by a NUL
    const size_t length = size_t(entry.size());
    const std::string_view bytes(name, length);
    const auto offset = quint32(names_.size());
    if (devices_) {
        everyName_.push_back({offset, quint16(length), inode});
        names_.append(bytes);
    }
    bool isFolder = type == DT_DIR;
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat target;
        isFolder = fstatat(fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    // Only below the folder searched: a trash folder the user names is searched.
    if (isFolder && isTrashFolder(bytes))
        return;
    qsizetype mask = -1;
    if (!isFolder) {
        mask = masks.firstMatch(entry);
        if (mask < 0)
            return;
    }
    qint32 foldedAt = -1;
    quint16 keyLength = 0;
    if (!isAscii(bytes)) {
        foldedAt = qint32(folded_.size());
        appendDisplayText(entry, folded_);
        keyLength = quint16(folded_.size() - foldedAt);
        foldCase(folded_.data() + foldedAt, keyLength);
    }
    entries_.push_back({offset, qint32(mask), foldedAt, quint16(length), keyLength});
    if (!devices_)
        names_.append(bytes);
}
