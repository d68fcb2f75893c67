/*
 * Keeps a long file list compact: rows are plain records, folder names sit once in a numbered
 * table, and names and proposals lie in an arena as counted bytes that rows point at. An append
 * finds or numbers the folder, stores the name, then the proposal, which is compared with that
 * name, and only then pushes the row. Replaced or removed text stays in the arena; two counters,
 * bytes listed and bytes stored, tell when compacting pays. The folder index is built on demand
 * and must be dropped whenever the folder table is replaced or renumbered.
 */
#include "rows/pairstore.h"

#include "fs/localetext.h"
#include "fs/nativepath.h"

#include <QCoreApplication>

#include <cstring>
#include <stdexcept>

namespace {

// Below this a list is not worth copying to save room.
constexpr qsizetype kWasteWorthCompacting = 1 << 20;

// Reads the 2-byte count that storeCounted wrote just before the text. memcpy does so whatever the
// address's alignment.
quint16 nameSizeAt(const char *name)
{
    quint16 size;
    std::memcpy(&size, name - sizeof size, sizeof size);
    return size;
}

quint32 proposalSizeAt(const char *proposal)
{
    quint32 size;
    std::memcpy(&size, proposal - sizeof size, sizeof size);
    return size;
}

} // namespace

// Taking 1 from 0 wraps in the 24-bit field to 16,777,215, so the limit is 16,777,216. Changing
// the field's width without the constant stops the build.
static_assert(
    [] {
        PairRow row{};
        --row.folder; // the field's greatest number
        return qsizetype(row.folder) + 1;
    }() == PairStore::kMostFolders,
    "the limit is what PairRow::folder holds");

FolderLimitError::FolderLimitError()
    : std::length_error(QCoreApplication::translate(
                            "PairStore", "A list holds at most %1 folders; the files of further "
                                         "folders were not added.")
                            .arg(groupedNumber(PairStore::folderLimit()))
                            .toStdString())
{}

// One limit for every store in the process, handed out by reference so it can be set. A value
// above kMostFolders would let folder numbers be cut off in the row's 24 bits.
qsizetype &PairStore::folderLimit()
{
    static qsizetype limit = kMostFolders;
    return limit;
}

QByteArrayView PairRow::nameBytes() const
{
    return {name, nameSizeAt(name)};
}

QByteArrayView PairRow::proposalBytes() const
{
    // A shared proposal points at the name, which has a 2-byte count before it; reading a 4-byte
    // count there would give a wrong size.
    if (sameAsName)
        return nameBytes();
    return {proposal, qsizetype(proposalSizeAt(proposal))};
}

RowCheck PairRow::check() const
{
    // Undoes setCheck: a reason numbered 3 is stored as -5, and -2 - (-5) gives 3 again. The row
    // number is then reported as -1.
    if (other < -1)
        return {RowState(state), UnusableReason(-2 - other), -1};
    return {RowState(state), UnusableReason::None, other};
}

// A reason takes precedence: when the check carries one, its row number is not kept. The flags,
// name and proposal stay untouched.
void PairRow::setCheck(const RowCheck &check)
{
    state = quint32(check.state);
    other = check.reason != UnusableReason::None ? -2 - qint32(check.reason) : check.other;
}

// Three bytes per code unit are always enough: a single unit takes at most 3, and a surrogate pair
// takes 4 for its two units. U+00E9, for example, becomes C3 A9. No NUL is written; the caller
// adds it.
qsizetype encodeUtf8(QStringView text, char *out)
{
    char *at = out;
    const char16_t *next = text.utf16();
    const char16_t *const end = next + text.size();
    while (next < end) {
        const char16_t unit = *next++;
        if (unit < 0x80) {
            *at++ = char(unit);
        } else if (unit < 0x800) {
            *at++ = char(0xc0 | (unit >> 6));
            *at++ = char(0x80 | (unit & 0x3f));
        } else if (!QChar::isSurrogate(unit)) {
            *at++ = char(0xe0 | (unit >> 12));
            *at++ = char(0x80 | ((unit >> 6) & 0x3f));
            *at++ = char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && next < end && QChar::isLowSurrogate(*next)) {
            // Takes the low half too, so the loop does not meet it again as a lone surrogate. D83D
            // DE00 gives U+1F600, written as F0 9F 98 80.
            const char32_t point = QChar::surrogateToUcs4(unit, *next++);
            *at++ = char(0xf0 | (point >> 18));
            *at++ = char(0x80 | ((point >> 12) & 0x3f));
            *at++ = char(0x80 | ((point >> 6) & 0x3f));
            *at++ = char(0x80 | (point & 0x3f));
        } else {
            *at++ = '?';
        }
    }
    return at - out;
}

PairStore::PairStore() = default;

PairStore::PairStore(const std::vector<FilePair> &pairs)
{
    rows_.reserve(qsizetype(pairs.size()));
    for (const FilePair &pair : pairs)
        append(pair.path, pair.proposal);
}

PairStore::PairStore(PairStore &&other) noexcept
    : rows_(std::move(other.rows_))
    , folders_(std::move(other.folders_))
    , bytes_(std::move(other.bytes_))
    , listedBytes_(std::exchange(other.listedBytes_, 0))
    , storedBytes_(std::exchange(other.storedBytes_, 0))
{
    // The index views folders that moved with their bytes; it is made anew when needed.
    other.folders_.clear();
    // These views point at folder bytes that now belong to the new store, which may free them
    // first.
    other.folderIndex_.clear();
    other.indexed_ = false;
}

PairStore &PairStore::operator=(PairStore &&other) noexcept
{
    // Without this test, assigning a store to itself would clear its own folder table.
    if (this != &other) {
        rows_ = std::move(other.rows_);
        folders_ = std::move(other.folders_);
        other.folders_.clear();
        folderIndex_.clear();
        indexed_ = false;
        other.folderIndex_.clear();
        other.indexed_ = false;
        bytes_ = std::move(other.bytes_);
        listedBytes_ = std::exchange(other.listedBytes_, 0);
        storedBytes_ = std::exchange(other.storedBytes_, 0);
    }
    return *this;
}

PairStore::~PairStore() = default;

// The folder index is left out; the copy builds its own over its own table when it first needs
// one.
PairStore PairStore::copy() const
{
    PairStore copy;
    copy.rows_.append(rows_.data(), rows_.size());
    copy.folders_ = folders_;
    copy.bytes_ = bytes_.share();
    copy.listedBytes_ = listedBytes_;
    copy.storedBytes_ = storedBytes_;
    return copy;
}

QByteArray PairStore::path(qsizetype row) const
{
    const QByteArrayView folder = this->folder(row);
    const QByteArrayView name = this->name(row);
    QByteArray path(folder.size() + name.size(), Qt::Uninitialized);
    std::memcpy(path.data(), folder.data(), size_t(folder.size()));
    std::memcpy(path.data() + folder.size(), name.data(), size_t(name.size()));
    return path;
}

// Bytes that are not valid UTF-8 turn into replacement characters here, so this text cannot stand
// in for proposal() where the exact bytes matter.
QString PairStore::proposalText(qsizetype row) const
{
    return QString::fromUtf8(proposal(row));
}

FilePair PairStore::pair(qsizetype row) const
{
    return {path(row), proposalText(row)};
}

std::vector<FilePair> PairStore::pairs() const
{
    std::vector<FilePair> pairs;
    pairs.reserve(size_t(size()));
    for (qsizetype row = 0; row < size(); ++row)
        pairs.push_back(pair(row));
    return pairs;
}

// The bytes with their count (a Size) before them and a NUL after; returns where they start.
template<typename Size>
static const char *storeCounted(ByteArena &arena, QByteArrayView bytes)
{
    // The cast would cut a larger count, so the caller must make sure it fits Size. With a 2-byte
    // count, "a.mp3" takes 2 + 5 + 1 = 8 bytes.
    const auto size = Size(bytes.size());
    char *block = arena.allocate(sizeof size + size_t(size) + 1);
    std::memcpy(block, &size, sizeof size);
    // An empty view may hold no pointer, which memcpy must not be given.
    if (size > 0)
        std::memcpy(block + sizeof size, bytes.data(), size);
    block[sizeof size + size] = '\0';
    return block + sizeof size;
}

const char *PairStore::storeName(ByteArena &arena, QByteArrayView name)
{
    if (name.size() > 0xffff)
        throw std::length_error("a file name longer than any file system allows");
    return storeCounted<quint16>(arena, name);
}

// The row's name must be stored already, as the comparison reads it. Earlier proposal bytes are
// left where they are in the arena.
void PairStore::storeProposalUtf8(ByteArena &arena, PairRow &row, QByteArrayView proposal)
{
    row.sameAsName = proposal == row.nameBytes();
    if (row.sameAsName) {
        row.proposal = row.name;
        return;
    }
    row.proposal = storeCounted<quint32>(arena, proposal);
}

// Encoded in place, and given back when it turns out to be the name.
void PairStore::storeProposal(ByteArena &arena, PairRow &row, QStringView proposal)
{
    // The worst case is reserved, and the unused tail returned once the size is known. Five ASCII
    // characters reserve 4 + 15 + 1 = 20 bytes, give back 10 and keep 4 + 5 + 1 = 10.
    const size_t room = size_t(proposal.size()) * 3;
    char *block = arena.allocate(sizeof(quint32) + room + 1);
    const auto size = quint32(encodeUtf8(proposal, block + sizeof(quint32)));
    row.sameAsName = QByteArrayView(block + sizeof size, size) == row.nameBytes();
    if (row.sameAsName) {
        arena.giveBack(sizeof size + room + 1);
        row.proposal = row.name;
        return;
    }
    std::memcpy(block, &size, sizeof size);
    block[sizeof size + size] = '\0';
    arena.giveBack(room - size);
    row.proposal = block + sizeof size;
}

PairStore PairStore::assemble(PodBuffer<PairRow> rows, std::vector<QByteArray> folders,
                              ByteArena bytes, qsizetype listedBytes)
{
    PairStore store;
    store.rows_ = std::move(rows);
    store.folders_ = std::move(folders);
    // The capacity has to be read before the arena is moved away. Its unused room therefore counts
    // as stored too.
    store.storedBytes_ = qsizetype(bytes.capacity());
    store.bytes_ = std::move(bytes);
    store.listedBytes_ = listedBytes;
    if (store.rows_.isEmpty())
        store.clear();
    return store;
}

qsizetype PairStore::bytesOf(const PairRow &row)
{
    const auto name = qsizetype(sizeof(quint16) + nameSizeAt(row.name) + 1);
    if (row.sameAsName)
        return name;
    return name + qsizetype(sizeof(quint32) + proposalSizeAt(row.proposal) + 1);
}

void PairStore::indexFolders()
{
    if (indexed_)
        return;
    folderIndex_.clear();
    folderIndex_.reserve(qsizetype(folders_.size()));
    for (size_t f = 0; f < folders_.size(); ++f)
        folderIndex_.insert(folders_[f], quint32(f));
    indexed_ = true;
}

// Looks the folder up before testing the limit, so a file in a known folder is accepted even when
// the table is full. Making room renumbers folders, so a folder number obtained earlier may no
// longer hold after this call.
quint32 PairStore::folderFor(QByteArrayView folder)
{
    indexFolders();
    if (const auto found = folderIndex_.constFind(folder); found != folderIndex_.constEnd())
        return *found;
    if (qsizetype(folders_.size()) >= folderLimit()) {
        dropUnusedFolders();
        if (qsizetype(folders_.size()) >= folderLimit())
            throw FolderLimitError();
    }
    return numberFolder(folder);
}

quint32 PairStore::numberFolder(QByteArrayView folder)
{
    indexFolders();
    if (const auto found = folderIndex_.constFind(folder); found != folderIndex_.constEnd())
        return *found;
    folders_.push_back(folder.toByteArray());
    const auto index = quint32(folders_.size() - 1);
    // The key must view the table's own copy, as the caller's bytes may not last. Growth of the
    // vector moves the QByteArray objects but not their heap bytes, so older keys stay valid.
    folderIndex_.insert(folders_.back(), index);
    return index;
}

// The zeroed row has no flags set and a null proposal, so a proposal must be stored before pushRow
// measures it.
PairRow PairStore::rowFor(QByteArrayView path)
{
    const qsizetype split = fileNameOffset(path);
    PairRow row{};
    row.folder = folderFor(path.first(split));
    row.name = storeName(bytes_, path.sliced(split));
    row.other = -1;
    return row;
}

void PairStore::pushRow(const PairRow &row)
{
    rows_.push_back(row);
    const qsizetype bytes = bytesOf(row);
    listedBytes_ += bytes;
    storedBytes_ += bytes;
}

void PairStore::append(QByteArrayView path, QStringView proposal)
{
    PairRow row = rowFor(path);
    storeProposal(bytes_, row, proposal);
    pushRow(row);
}

void PairStore::appendUtf8(QByteArrayView path, QByteArrayView proposal)
{
    PairRow row = rowFor(path);
    storeProposalUtf8(bytes_, row, proposal);
    pushRow(row);
}

qsizetype PairStore::newFolders(const PairStore &other)
{
    indexFolders();
    std::vector<char> used(other.folders_.size(), false);
    for (const PairRow &row : other.rows_)
        used[row.folder] = true;
    qsizetype added = 0;
    for (size_t f = 0; f < other.folders_.size(); ++f)
        added += used[f] && !folderIndex_.contains(other.folders_[f]);
    return added;
}

bool PairStore::makeRoomFor(const PairStore &other)
{
    if (other.isEmpty())
        return true;
    // An empty list takes other over whole, so its full folder table counts, unnamed folders
    // included.
    if (isEmpty())
        return other.folderCount() <= folderLimit();
    if (qsizetype(folders_.size()) + newFolders(other) <= folderLimit())
        return true;
    // The new folders are counted again, as a dropped folder may be one that other names. With a
    // limit of 4, four folders here of which two are unused, and other naming one of those and one
    // new: 4 + 1 is too many, but 2 + 2 fits.
    dropUnusedFolders();
    return qsizetype(folders_.size()) + newFolders(other) <= folderLimit();
}

bool PairStore::makeRoomFor(QByteArrayView path)
{
    indexFolders();
    if (qsizetype(folders_.size()) < folderLimit() ||
        folderIndex_.contains(path.first(fileNameOffset(path))))
        return true;
    dropUnusedFolders();
    return qsizetype(folders_.size()) < folderLimit();
}

// Renumbers the folders that rows name, in the order of their first rows.
void PairStore::dropUnusedFolders()
{
    // With folders A, B, C and rows naming C, A, C, C becomes 0, A becomes 1 and B goes; the rows
    // then hold 0, 1, 0.
    std::vector<qint64> folderOf(folders_.size(), -1);
    std::vector<QByteArray> folders;
    for (PairRow &row : rows_) {
        qint64 &folder = folderOf[row.folder];
        if (folder < 0) {
            folder = qint64(folders.size());
            folders.push_back(std::move(folders_[row.folder]));
        }
        row.folder = quint32(folder);
    }
    folders_ = std::move(folders);
    folderIndex_.clear();
    indexed_ = false;
}

void PairStore::append(PairStore &&other)
{
    if (other.isEmpty())
        return;
    // Tested before anything is changed, so a refusal leaves both lists' rows as they were.
    if (!makeRoomFor(other))
        throw FolderLimitError();
    if (isEmpty()) {
        *this = std::move(other);
        return;
    }
    // Room was made above: the folders that other's rows name are numbered here as they come.
    constexpr quint32 unnumbered = ~0u;
    std::vector<quint32> folderOf(other.folders_.size(), unnumbered);
    for (const PairRow &row : other.rows_) {
        quint32 &folder = folderOf[row.folder];
        if (folder == unnumbered)
            folder = numberFolder(other.folders_[row.folder]);
    }
    const qsizetype offset = size();
    rows_.reserve(offset + other.size());
    for (PairRow row : other.rows_) {
        row.folder = folderOf[row.folder];
        // Row numbers shift by the rows already here: after 100 rows, a 3 becomes 103. Negative
        // values are codes and must stay.
        if (row.other >= 0)
            row.other += qint32(offset);
        rows_.push_back(row);
    }
    // The rows copied above still point into these bytes, so the arena itself is taken over rather
    // than its contents copied.
    bytes_.adopt(std::move(other.bytes_));
    listedBytes_ += other.listedBytes_;
    storedBytes_ += other.storedBytes_;
    other.clear();
}

void PairStore::setProposal(qsizetype row, QStringView proposal)
{
    PairRow &pair = rows_[row];
    // The old size must be taken off before the row is rewritten, since bytesOf reads the row's
    // current proposal.
    listedBytes_ -= bytesOf(pair);
    storeProposal(bytes_, pair, proposal);
    const qsizetype bytes = bytesOf(pair);
    listedBytes_ += bytes;
    storedBytes_ += bytes;
}

void PairStore::setProposalBytes(qsizetype row, QByteArrayView proposal)
{
    PairRow &pair = rows_[row];
    if (pair.proposalBytes() == proposal)
        return;
    listedBytes_ -= bytesOf(pair);
    storeProposalUtf8(bytes_, pair, proposal);
    const qsizetype bytes = bytesOf(pair);
    listedBytes_ += bytes;
    storedBytes_ += bytes;
}

void PairStore::adoptArenas(std::vector<ByteArena> arenas)
{
    for (ByteArena &arena : arenas) {
        storedBytes_ += qsizetype(arena.capacity());
        bytes_.adopt(std::move(arena));
    }
    // Rows written through rowForWriting bypass the counters, so the listed total is summed anew.
    listedBytes_ = 0;
    for (const PairRow &row : rows_)
        listedBytes_ += bytesOf(row);
}

void PairStore::removeRuns(const std::vector<RowRun> &runs)
{
    if (runs.empty())
        return;
    // The rows before the first run stay where they are.
    qsizetype kept = runs.front().first;
    size_t next = 0; // the first run that does not end before row
    for (qsizetype row = kept; row < size(); ++row) {
        while (next < runs.size() && row >= runs[next].first + runs[next].count)
            ++next;
        if (next < runs.size() && row >= runs[next].first) {
            listedBytes_ -= bytesOf(rows_[row]);
            continue;
        }
        if (kept != row)
            rows_[kept] = rows_[row];
        ++kept;
    }
    rows_.resize(kept);
    if (rows_.isEmpty())
        clear();
}

void PairStore::clear()
{
    rows_.clear();
    folders_.clear();
    folderIndex_.clear();
    indexed_ = false;
    bytes_.clear();
    listedBytes_ = storedBytes_ = 0;
}

void PairStore::compactIfWasteful()
{
    // The waste must reach both 1 MiB and the listed size: with 100 KiB listed it takes 1 MiB,
    // with 10 MiB listed it takes 10 MiB.
    if (storedBytes_ - listedBytes_ < std::max(listedBytes_, kWasteWorthCompacting))
        return;
    ByteArena bytes(size_t(std::min<qsizetype>(listedBytes_ + 1, qsizetype(4) << 20)));
    std::vector<QByteArray> folders;
    std::vector<qint32> folderOf(folders_.size(), -1);
    for (PairRow &row : rows_) {
        qint32 &folder = folderOf[row.folder];
        if (folder < 0) {
            folder = qint32(folders.size());
            folders.push_back(std::move(folders_[row.folder]));
        }
        row.folder = quint32(folder);
        const QByteArrayView proposal = row.proposalBytes(); // in the old arena, still there
        row.name = storeName(bytes, row.nameBytes());
        storeProposalUtf8(bytes, row, proposal);
    }
    folders_ = std::move(folders);
    folderIndex_.clear();
    indexed_ = false;
    // The old arena may go only now, as each row was read from it while being copied. Views taken
    // from name() or proposal() before compacting must not be used afterwards.
    bytes_ = std::move(bytes);
    storedBytes_ = listedBytes_;
}
