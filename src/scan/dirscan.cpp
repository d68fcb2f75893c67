#include "scan/dirscan.h"

#include "scan/filemask.h"
#include "scan/nativepath.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

bool scanCancelled = false;

namespace {

// Between two looks at the clock inside one folder; a huge folder must not hold up Cancel.
constexpr int entriesPerClockCheck = 128;

struct FolderId
{
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId &) const = default;
};

struct FolderIdHash
{
    size_t operator()(const FolderId &id) const noexcept
    {
        return std::hash<ino_t>()(id.inode) ^ (std::hash<dev_t>()(id.device) << 1);
    }
};

struct FdCloser
{
    int fd;
    ~FdCloser() { close(fd); }
};

// Room for the entries one getdents64 call returns, as much as readdir's own buffer.
constexpr size_t entryBufferSize = 32 * 1024;

// The entries of one folder that the scan needs: its subfolders and its matching files.
struct Listing
{
    struct Entry
    {
        quint32 offset;    // into names
        qint32 mask;       // first matching mask; -1 for a folder
        qint32 foldedAt;   // into folded; -1 for an ASCII name
        quint16 length;    // NAME_MAX is 255
        quint16 keyLength; // in folded; at most length
    };

    std::string names;
    std::vector<Entry> entries;
    QString folded; // sort keys of the names that are not ASCII, one after the other

    // Keeps the buffers for the next folder.
    void clear()
    {
        names.clear();
        entries.clear();
        folded.truncate(0);
    }
    std::string_view name(const Entry &entry) const
    {
        return {names.data() + entry.offset, entry.length};
    }
    QStringView key(const Entry &entry) const
    {
        return QStringView(folded).sliced(entry.foldedAt, entry.keyLength);
    }
};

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
    explicit NameOrder(const Listing &listing)
        : listing_(listing)
    {}

    bool operator()(const Listing::Entry &a, const Listing::Entry &b) const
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

    char16_t keyUnit(const Listing::Entry &entry, std::string_view name, size_t i) const
    {
        return entry.foldedAt < 0 ? char16_t(asciiLower(name[i]))
                                  : listing_.key(entry).at(qsizetype(i)).unicode();
    }

    static size_t keySize(const Listing::Entry &entry, std::string_view name)
    {
        return entry.foldedAt < 0 ? name.size() : entry.keyLength;
    }

    int compareKeys(const Listing::Entry &a, std::string_view nameA, const Listing::Entry &b,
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

    const Listing &listing_;
};

class FolderWalk final
{
public:
    FolderWalk(const FileMaskList &masks, const std::function<void()> &letEventsRun,
               std::chrono::milliseconds yieldInterval)
        : masks_(masks)
        , found_(size_t(masks.count()))
        , letEventsRun_(letEventsRun)
        , yieldInterval_(yieldInterval)
        , lastYield_(std::chrono::steady_clock::now())
    {}

    // path ends in "/"; it is the same when this returns.
    void visit(QByteArray &path, size_t depth)
    {
        letEventsRunWhenDue();
        if (scanCancelled || path.size() >= PATH_MAX)
            return;

        if (levels_.size() <= depth)
            levels_.push_back(std::make_unique<Listing>());
        Listing &listing = *levels_[depth];
        listing.clear();
        if (!read(path, listing))
            return;

        std::sort(listing.entries.begin(), listing.entries.end(), NameOrder(listing));

        const qsizetype folderLength = path.size();
        for (const Listing::Entry &entry : listing.entries) {
            if (entry.mask < 0 || folderLength + entry.length >= PATH_MAX)
                continue;
            QByteArray file(folderLength + entry.length, Qt::Uninitialized);
            std::memcpy(file.data(), path.constData(), size_t(folderLength));
            std::memcpy(file.data() + folderLength, listing.names.data() + entry.offset,
                        entry.length);
            found_[size_t(entry.mask)].append(std::move(file));
        }
        for (const Listing::Entry &entry : listing.entries) {
            if (scanCancelled)
                break;
            if (entry.mask >= 0)
                continue;
            path.append(listing.names.data() + entry.offset, entry.length).append('/');
            visit(path, depth + 1);
            path.truncate(folderLength);
        }
    }

    // Mask by mask, each mask's paths in the order the walk found them.
    void moveInto(QByteArrayList &output)
    {
        qsizetype total = output.size();
        for (const QByteArrayList &paths : found_)
            total += paths.size();
        output.reserve(total);
        for (QByteArrayList &paths : found_) {
            for (QByteArray &path : paths)
                output.append(std::move(path));
            paths = {};
        }
    }

private:
    void letEventsRunWhenDue()
    {
        if (std::chrono::steady_clock::now() - lastYield_ < yieldInterval_)
            return;
        if (letEventsRun_)
            letEventsRun_();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        lastYield_ = std::chrono::steady_clock::now();
    }

    // Keeps the folder's subfolders and the files that match a mask; false when the folder
    // cannot be opened or was read before in this scan. d_type spares a stat for nearly every
    // entry; links and file systems that give no type are asked where they lead. The entries
    // come from getdents64 into one buffer for the whole scan: fdopendir and readdir would cost
    // three more system calls and a fresh buffer for every folder.
    bool read(const QByteArray &path, Listing &listing)
    {
        const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return false;
        const FdCloser closer{fd};
        struct stat folder;
        if (fstat(fd, &folder) != 0 || !visited_.insert({folder.st_dev, folder.st_ino}).second)
            return false;

        if (!entryBuffer_)
            entryBuffer_ = std::make_unique<char[]>(entryBufferSize);
        char *const buffer = entryBuffer_.get();
        int sinceClockCheck = 0;
        for (;;) {
            const ssize_t filled = getdents64(fd, buffer, entryBufferSize);
            if (filled <= 0)
                return true;
            for (ssize_t at = 0; at < filled;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
                at += entry->d_reclen;
                if (entry->d_ino == 0) // a deleted entry, which readdir passes over too
                    continue;
                if (++sinceClockCheck == entriesPerClockCheck) {
                    sinceClockCheck = 0;
                    letEventsRunWhenDue();
                    if (scanCancelled)
                        return true;
                }
                keep(fd, *entry, listing);
            }
        }
    }

    void keep(int fd, const dirent64 &entry, Listing &listing)
    {
        const char *name = entry.d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            return;
        const size_t length = std::strlen(name);
        bool isFolder = entry.d_type == DT_DIR;
        if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
            struct stat target;
            isFolder = fstatat(fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        qsizetype mask = -1;
        if (!isFolder) {
            mask = masks_.firstMatch(QByteArrayView(name, qsizetype(length)));
            if (mask < 0)
                return;
        }
        const std::string_view bytes(name, length);
        qint32 foldedAt = -1;
        quint16 keyLength = 0;
        if (!isAscii(bytes)) {
            foldedAt = qint32(listing.folded.size());
            appendDisplayText(QByteArrayView(name, qsizetype(length)), listing.folded);
            keyLength = quint16(listing.folded.size() - foldedAt);
            foldCase(listing.folded.data() + foldedAt, keyLength);
        }
        listing.entries.push_back(
            {quint32(listing.names.size()), qint32(mask), foldedAt, quint16(length), keyLength});
        listing.names.append(bytes);
    }

    const FileMaskList &masks_;
    std::vector<QByteArrayList> found_; // one list per mask
    std::unordered_set<FolderId, FolderIdHash> visited_;
    std::vector<std::unique_ptr<Listing>> levels_; // reused from folder to folder, one per depth
    std::unique_ptr<char[]> entryBuffer_;          // a folder is read whole before the next
    const std::function<void()> &letEventsRun_;
    const std::chrono::milliseconds yieldInterval_;
    std::chrono::steady_clock::time_point lastYield_;
};

} // namespace

void scanFolder(QByteArrayView folder, const QString &masks, QByteArrayList &output, bool clear,
                const std::function<void()> &letEventsRun, std::chrono::milliseconds yieldInterval)
{
    scanCancelled = false;
    if (clear)
        output.clear();
    if (folder.isEmpty())
        return;

    QStringList maskList;
    splitMasks(masks, maskList);
    const FileMaskList matcher(maskList);
    if (!matcher.canMatch())
        return;

    QByteArray path;
    path.reserve(PATH_MAX);
    path.append(folder);
    if (!path.endsWith('/'))
        path.append('/');

    FolderWalk walk(matcher, letEventsRun, yieldInterval);
    try {
        walk.visit(path, 0);
    } catch (...) {
        // What was found before the failure stays, as it does after a cancel.
        walk.moveInto(output);
        throw;
    }
    walk.moveInto(output);
}

void splitMasks(const QString &masks, QStringList &into)
{
    QStringList pieces = masks.split(u';');
    if (pieces.last().isEmpty())
        pieces.removeLast();
    into.append(pieces);
}
