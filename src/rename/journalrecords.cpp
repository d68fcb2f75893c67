#include "rename/journalrecords.h"

#include "base/fanout.h"

#include <QCoreApplication>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

#include <string.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace journal {

namespace {

// Why a journal cannot be read, as the user is told: context "RenameJournal", as the journal's
// other words.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RenameJournal)
};

constexpr quint32 kRecordMagic = 0x524a4d56; // "VMJR"
// Magic, type, batch id and payload length, 24 bytes in all; the trailer is the checksum.
constexpr qsizetype kHeaderSize = 4 + 4 + 8 + 8;
constexpr qsizetype kTrailerSize = 4;
// The reader looks at no more than this many of the last batches: the file keeps 20 to 40.
constexpr size_t kWindow = 64;
// Nor at more Undo records of one batch than this; each Undo of it writes one.
constexpr size_t kSettledRecordsPerBatch = 64;

enum EntryFlag : quint32
{
    RingFlag = 1,
    TargetFreeFlag = 2,
    WitnessFlag = 4,
    BornFlag = 8,
    TimesFlag = 16,
    CompanionFlag = 32, // plans across folders only
};

// The smallest encoded entry of each kind of plan (names of one byte each), for a check of its
// count.
constexpr qsizetype kMinimalEntry = 4 + (4 + 1) + (4 + 1) + 8 + 8 + 8 + 8 + 4;
constexpr qsizetype kMinimalIdentityEntry = 4 + (4 + 1) + (4 + 1) + 8 + 8 + 8 + 4;
constexpr qsizetype kMinimalOldEntry = 4 + (4 + 1) + (4 + 1) + 8 + 4;
constexpr qsizetype kMinimalFolder = 4 + 1 + 8 + 8;
// A plan across folders adds to each folder its flags, parent, name and mode, to each entry the
// folder it goes into.
constexpr qsizetype kFolderExtra = 4 + 4 + 4 + 4;
constexpr qsizetype kEntryExtra = 4;
// Journals smaller than this are checked on the calling thread alone.
constexpr qsizetype kCheckBytesPerThread = qsizetype(4) << 20;

// Writes little-endian fields into a buffer sized beforehand: the record of a batch of many
// files is one allocation, not one per field.
class Writer final
{
public:
    // Checks no bounds: the buffer must have room for all that is written.
    explicit Writer(char *at)
        : at_(at)
    {}

    void u32(quint32 value)
    {
        qToLittleEndian(value, at_);
        at_ += 4;
    }
    void u64(quint64 value)
    {
        qToLittleEndian(value, at_);
        at_ += 8;
    }
    void raw(QByteArrayView bytes)
    {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!bytes.isEmpty())
            std::memcpy(at_, bytes.data(), size_t(bytes.size()));
        at_ += bytes.size();
    }
    void bytes(QByteArrayView bytes)
    {
        u32(quint32(bytes.size()));
        raw(bytes);
    }

private:
    char *at_;
};

// A whole record around a payload of length bytes that fill writes.
template<typename Fill>
QByteArray record(RecordType type, quint64 id, qsizetype length, Fill fill)
{
    // The buffer starts uninitialized, so fill must write exactly length bytes. Fewer would leave
    // random bytes in the payload, more would run into the trailer or past the end.
    QByteArray out(kHeaderSize + length + kTrailerSize, Qt::Uninitialized);
    Writer in(out.data());
    in.u32(kRecordMagic);
    in.u32(type);
    in.u64(id);
    in.u64(quint64(length));
    fill(in);
    // The checksum covers type, id, length and payload. The magic before them and the checksum
    // itself stay out, and sound has to take the same range.
    Writer(out.data() + out.size() - kTrailerSize)
        .u32(crc32(QByteArrayView(out).sliced(4, out.size() - 4 - kTrailerSize)));
    return out;
}

QByteArray bitsRecord(RecordType type, quint64 id, const std::vector<bool> &bits)
{
    // Eight flags a byte, lowest bit first: 10 flags take 2 bytes, and flag 9 is bit 1 of the
    // second. The count is stored in front, since the unused bits of the last byte look like flags
    // that are false.
    QByteArray packed((qsizetype(bits.size()) + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i])
            packed[qsizetype(i / 8)] = char(quint8(packed[qsizetype(i / 8)]) | (1u << (i % 8)));
    }
    return record(type, id, 4 + packed.size(), [&](Writer &in) {
        in.u32(quint32(bits.size()));
        in.raw(packed);
    });
}

// Reads the little-endian fields of a payload; a read past the end fails the whole reader, and
// every length is checked against what is left before it is used.
class Reader final
{
public:
    explicit Reader(QByteArrayView bytes)
        : bytes_(bytes)
    {}

    // A failure sticks: later reads give 0 or an empty view and do not move on. Callers can
    // therefore read several fields in a row and ask once, before they use them.
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    qsizetype left() const { return bytes_.size() - pos_; }
    void fail() { ok_ = false; }

    quint32 u32() { return get<quint32>(); }
    quint64 u64() { return get<quint64>(); }
    QByteArrayView raw(qsizetype size)
    {
        if (!ok_ || size < 0 || size > left()) {
            ok_ = false;
            return {};
        }
        const QByteArrayView out = bytes_.sliced(pos_, size);
        pos_ += size;
        return out;
    }
    QByteArrayView bytes() { return raw(qsizetype(u32())); }

private:
    template<typename T>
    T get()
    {
        if (!ok_ || qsizetype(sizeof(T)) > left()) {
            ok_ = false;
            return 0;
        }
        T value;
        // Names of any length come before the numbers, so a number may lie at any address; memcpy
        // reads it without needing alignment.
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += qsizetype(sizeof(T));
        return qFromLittleEndian(value);
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

bool isPlan(quint32 type)
{
    return type == OldPlanRecord || type == IdentityPlanRecord || type == PlanRecord ||
           type == FolderPlanRecord;
}

QByteArrayView recordMagic()
{
    static const char magic[4] = {'V', 'M', 'J', 'R'};
    return QByteArrayView(magic, 4);
}

// payload is a view into the file's bytes and no copy.
struct Record
{
    quint32 type = 0;
    quint64 id = 0;
    qsizetype offset = 0; // of the whole record in the file
    qsizetype size = 0;
    QByteArrayView payload;
};

// The records of a journal one after the other, up to where they end.
class Walker final
{
public:
    enum Tail
    {
        Clean,    // the last record is whole
        CutShort, // the file ends in the start of a record: a write cut short
        Garbage,  // something that is no record
    };

    explicit Walker(QByteArrayView file)
        : file_(file)
    {
        // An empty file is a clean journal without records.
        if (file.isEmpty())
            return;
        if (!file.startsWith(fileMagic)) {
            // A file that holds only the first bytes of the magic is a first write cut short. end_
            // stays 0 here, which read uses to tell a foreign file from a damaged end.
            tail_ = fileMagic.startsWith(file) ? CutShort : Garbage;
            done_ = true;
            return;
        }
        pos_ = end_ = fileMagic.size();
    }

    bool next(Record &record)
    {
        if (done_ || pos_ >= file_.size()) {
            done_ = true;
            return false;
        }
        done_ = true; // until a whole record is found
        const QByteArrayView rest = file_.sliced(pos_);
        const qsizetype left = rest.size();
        if (recordMagic().first(qMin<qsizetype>(4, left)) != rest.first(qMin<qsizetype>(4, left))) {
            // A write cut short leaves the start of a record, or zeros where the file system had
            // made the file longer but not yet written.
            const bool zeros = std::all_of(rest.begin(), rest.end(), [](char c) { return c == 0; });
            tail_ = zeros ? CutShort : Garbage;
            return false;
        }
        if (left < kHeaderSize) {
            tail_ = CutShort;
            if (left >= 8)
                tailType_ = qFromLittleEndian<quint32>(rest.data() + 4);
            return false;
        }
        Reader header(rest.first(kHeaderSize));
        header.u32();
        const quint32 type = header.u32();
        const quint64 id = header.u64();
        const quint64 length = header.u64();
        if (type < OldPlanRecord || type > FolderRenewRecord) {
            tail_ = Garbage;
            return false;
        }
        if (length > quint64(left - kHeaderSize) ||
            qsizetype(length) > left - kHeaderSize - kTrailerSize) {
            tail_ = CutShort;
            tailType_ = type;
            return false;
        }
        const qsizetype size = kHeaderSize + qsizetype(length) + kTrailerSize;
        record = {type, id, pos_, size, rest.sliced(kHeaderSize, qsizetype(length))};
        pos_ += size;
        end_ = pos_;
        done_ = false;
        return true;
    }

    Tail tail() const { return tail_; }
    quint32 tailType() const { return tailType_; }
    qsizetype end() const { return end_; }

private:
    QByteArrayView file_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    bool done_ = false;
    Tail tail_ = Clean;
    quint32 tailType_ = 0;
};

bool sound(QByteArrayView file, const Record &r)
{
    const quint32 stored = qFromLittleEndian<quint32>(file.data() + r.offset + r.size - 4);
    return stored == crc32(file.sliced(r.offset + 4, r.size - 4 - kTrailerSize));
}

// Reads a plan of any kind, handing each folder and entry to onFolder and onEntry as it goes;
// false when anything in it does not check. Entry names are views into the record.
template<typename OnFolder, typename OnEntry>
bool parsePlan(const Record &plan, qint64 &time, OnFolder onFolder, OnEntry onEntry,
               QByteArrayView *root = nullptr)
{
    const bool old = plan.type == OldPlanRecord;
    const bool across = plan.type == FolderPlanRecord;
    const bool witnessed = plan.type == PlanRecord || across;
    const qsizetype minimalEntry = old                               ? kMinimalOldEntry
                                   : plan.type == IdentityPlanRecord ? kMinimalIdentityEntry
                                   : across                          ? kMinimalEntry + kEntryExtra
                                                                     : kMinimalEntry;
    Reader in(plan.payload);
    time = qint64(in.u64());
    const quint32 folders = in.u32();
    if (!in.ok() || qsizetype(folders) > in.left() / (old      ? 5
                                                      : across ? kMinimalFolder + kFolderExtra
                                                               : kMinimalFolder))
        return false;
    for (quint32 f = 0; f < folders && in.ok(); ++f) {
        JournalFolder folder;
        const QByteArrayView path = in.bytes();
        if (!old) {
            folder.device = in.u64();
            folder.inode = in.u64();
        }
        QByteArrayView name;
        if (across) {
            folder.flags = in.u32();
            folder.parent = in.u32();
            name = in.bytes();
            folder.mode = in.u32();
            // A folder the batch makes lies in one named before it, under a plain name.
            if (folder.made() && (folder.parent >= f || !isPlainName(name)))
                return false;
        }
        if (!in.ok() || !isAbsoluteFolder(path))
            return false;
        folder.name = name.toByteArray();
        onFolder(path, folder);
    }
    const quint32 entries = in.u32();
    if (!in.ok() || qsizetype(entries) > in.left() / minimalEntry)
        return false;
    for (quint32 e = 0; e < entries && in.ok(); ++e) {
        JournalEntry entry;
        entry.folder = in.u32();
        const QByteArrayView from = in.bytes();
        const QByteArrayView to = in.bytes();
        if (!in.ok() || entry.folder >= folders || !isPlainName(from) || !isPlainName(to))
            return false;
        entry.inode = in.u64();
        QByteArrayView temporary;
        if (old) {
            entry.ring = in.u32() != 0;
        } else {
            entry.size = qint64(in.u64());
            entry.modified = qint64(in.u64());
            if (witnessed)
                entry.born = qint64(in.u64());
            const quint32 flags = in.u32();
            entry.ring = flags & RingFlag;
            entry.targetFree = flags & TargetFreeFlag;
            entry.witnessed = flags & WitnessFlag;
            entry.timed = witnessed ? (flags & TimesFlag) != 0 : entry.witnessed;
            entry.companion = across && (flags & CompanionFlag);
            entry.hasBorn = witnessed && (flags & BornFlag);
            if (witnessed && entry.ring) {
                temporary = in.bytes();
                if (!in.ok() || !isPlainName(temporary))
                    return false;
            }
            if (across) {
                entry.toFolder = in.u32();
                // A file that leaves its folder goes straight to its new name, never in a ring.
                if (entry.toFolder != JournalEntry::kSameFolder &&
                    (entry.toFolder >= folders || entry.ring))
                    return false;
            }
        }
        if (!entry.hasBorn)
            entry.born = 0;
        onEntry(from, to, temporary, entry);
    }
    if (across) {
        const QByteArrayView base = in.bytes();
        if (!in.ok() || (!base.isEmpty() && !isAbsoluteFolder(base)))
            return false;
        if (root)
            *root = base;
    }
    return in.ok() && in.atEnd();
}

std::optional<JournalBatch> readPlan(const Record &plan)
{
    JournalBatch batch;
    batch.id = plan.id;
    batch.knowsTargets = plan.type != OldPlanRecord;
    // Room for every name and its NUL, so the names never move while the entries view them.
    batch.names.reserve(plan.payload.size() + 1);
    QByteArrayView root;
    const auto name = [&batch](QByteArrayView bytes) {
        const qsizetype at = batch.names.size();
        batch.names.append(bytes).append('\0');
        return QByteArray::fromRawData(batch.names.constData() + at, bytes.size());
    };
    const bool ok = parsePlan(
        plan, batch.time,
        [&batch](QByteArrayView path, JournalFolder &folder) {
            folder.path = path.toByteArray();
            batch.folders.push_back(std::move(folder));
        },
        [&](QByteArrayView from, QByteArrayView to, QByteArrayView temporary, JournalEntry &entry) {
            entry.from = name(from);
            entry.to = name(to);
            // Plans of the first kinds name no temporary: it is the one made from the entry (a
            // copy of its own, since the names hold only what the record holds).
            if (!temporary.isEmpty())
                entry.temporary = name(temporary);
            else if (entry.ring)
                entry.temporary = temporaryName(batch.id, batch.entries.size());
            batch.entries.push_back(std::move(entry));
        },
        &root);
    if (!ok)
        return std::nullopt;
    batch.root = root.toByteArray();
    return batch;
}

// The bits of a done or settled record; empty for a settled record without payload.
std::optional<std::vector<bool>> readBits(QByteArrayView payload)
{
    if (payload.isEmpty())
        return std::vector<bool>();
    Reader in(payload);
    const quint32 count = in.u32();
    // The bytes are asked for before the vector is made, so a count larger than the payload can
    // hold fails without a large allocation.
    const QByteArrayView bits = in.raw((qsizetype(count) + 7) / 8);
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    std::vector<bool> out(count);
    for (quint32 i = 0; i < count; ++i)
        out[i] = (quint8(bits[i / 8]) >> (i % 8)) & 1;
    return out;
}

// A batch with what the records after its plan say about it.
struct Slot
{
    Record plan;
    std::optional<Record> done; // the last one
    // Kept one by one, because each may settle other entries; they count together.
    std::vector<Record> settled;
    qsizetype lastSettled = -1; // offsets, to tell which came last
    qsizetype lastUndoBegin = -1;
    Record undoBegin;
};

// Whether the settled records say that every entry of the batch is settled; the plan need not be
// read for that.
bool whollySettled(QByteArrayView file, const Slot &slot)
{
    // The flags of all Undos are joined: 1,0,1 from one and 0,1,0 from the next settle a batch of
    // three. Damaged records are passed over, which can only make a batch look less settled than
    // it is.
    std::vector<bool> all;
    for (const Record &r : slot.settled) {
        if (!sound(file, r))
            continue;
        const std::optional<std::vector<bool>> bits = readBits(r.payload);
        if (!bits)
            continue;
        if (bits->empty())
            return true;
        if (all.empty())
            all.assign(bits->size(), false);
        // The first readable record sets the number of entries; one with another count is ignored.
        if (all.size() != bits->size())
            continue;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = all[i] || (*bits)[i];
    }
    // Without any readable flags the vector is empty, and the batch counts as not settled.
    return !all.empty() && std::find(all.begin(), all.end(), false) == all.end();
}

} // namespace

quint32 crc32(QByteArrayView bytes)
{
    return quint32(::crc32_z(::crc32_z(0, nullptr, 0),
                             reinterpret_cast<const Bytef *>(bytes.data()), size_t(bytes.size())));
}

QByteArray temporaryName(quint64 batch, size_t entry, bool undo)
{
    return ".vellmark-" + QByteArray::number(batch, 36) + '-' + QByteArray::number(quint64(entry)) +
           (undo ? "-undo.tmp" : ".tmp");
}

QByteArray planRecord(const JournalBatch &batch)
{
    // A ring's temporary name is written out, so that Undo looks for the file there whatever
    // made the name.
    std::vector<QByteArray> temporaries(batch.entries.size());
    // Plans within folders keep the record that every journal since knows.
    const bool across = std::any_of(batch.entries.begin(), batch.entries.end(),
                                    [](const JournalEntry &entry) { return entry.crosses(); }) ||
                        std::any_of(batch.folders.begin(), batch.folders.end(),
                                    [](const JournalFolder &folder) { return folder.flags != 0; });
    qsizetype length = 8 + 4 + 4 + (across ? 4 + batch.root.size() : 0);
    for (const JournalFolder &folder : batch.folders)
        length += 4 + folder.path.size() + 8 + 8 + (across ? kFolderExtra + folder.name.size() : 0);
    for (size_t e = 0; e < batch.entries.size(); ++e) {
        const JournalEntry &entry = batch.entries[e];
        length += 4 + 4 + entry.from.size() + 4 + entry.to.size() + 8 + 8 + 8 + 8 + 4 +
                  (across ? kEntryExtra : 0);
        if (entry.ring) {
            temporaries[e] =
                entry.temporary.isEmpty() ? temporaryName(batch.id, e) : entry.temporary;
            length += 4 + temporaries[e].size();
        }
    }
    return record(across ? FolderPlanRecord : PlanRecord, batch.id, length, [&](Writer &in) {
        in.u64(quint64(batch.time));
        in.u32(quint32(batch.folders.size()));
        for (const JournalFolder &folder : batch.folders) {
            in.bytes(folder.path);
            in.u64(folder.device);
            in.u64(folder.inode);
            if (across) {
                in.u32(folder.flags);
                in.u32(folder.parent);
                in.bytes(folder.name);
                in.u32(folder.mode);
            }
        }
        in.u32(quint32(batch.entries.size()));
        for (size_t e = 0; e < batch.entries.size(); ++e) {
            const JournalEntry &entry = batch.entries[e];
            in.u32(entry.folder);
            in.bytes(entry.from);
            in.bytes(entry.to);
            in.u64(entry.inode);
            in.u64(quint64(entry.size));
            in.u64(quint64(entry.modified));
            in.u64(quint64(entry.hasBorn ? entry.born : 0));
            in.u32((entry.ring ? quint32(RingFlag) : 0u) |
                   (entry.targetFree ? quint32(TargetFreeFlag) : 0u) |
                   (entry.witnessed ? quint32(WitnessFlag) : 0u) |
                   (entry.hasBorn ? quint32(BornFlag) : 0u) |
                   (entry.timed ? quint32(TimesFlag) : 0u) |
                   (across && entry.companion ? quint32(CompanionFlag) : 0u));
            if (entry.ring)
                in.bytes(temporaries[e]);
            if (across)
                in.u32(entry.toFolder);
        }
        if (across)
            in.bytes(batch.root);
    });
}

QByteArray doneRecord(quint64 id, const std::vector<bool> &done)
{
    return bitsRecord(DoneRecord, id, done);
}

QByteArray settledRecord(quint64 id, const std::vector<bool> &settled)
{
    // No flags means all settled, not none. whollySettled can then answer without knowing how many
    // entries the plan has.
    if (settled.empty())
        return record(SettledRecord, id, 0, [](Writer &) {});
    return bitsRecord(SettledRecord, id, settled);
}

QByteArray undoBeginRecord(quint64 id, qint64 time)
{
    return record(UndoBeginRecord, id, 8, [time](Writer &in) { in.u64(quint64(time)); });
}

QByteArray folderRenewRecord(quint64 id, const FolderRenewal &renewal)
{
    return record(FolderRenewRecord, id, 32, [&renewal](Writer &in) {
        in.u64(renewal.oldDevice);
        in.u64(renewal.oldInode);
        in.u64(renewal.newDevice);
        in.u64(renewal.newInode);
    });
}

bool isPlainName(QByteArrayView name)
{
    // A NUL would end the name early in a system call, which would then act on another file.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

bool isAbsoluteFolder(QByteArrayView folder)
{
    // The slash at the end is required because paths are made by putting the name straight after
    // the folder.
    return folder.startsWith('/') && folder.endsWith('/') && !folder.contains('\0');
}

namespace {

// The last batches of the journal with what later records say about each, and how it ends.
struct Collected
{
    std::deque<Slot> slots;
    std::vector<Record> renewals; // of folders made again, in the file's order
    Walker::Tail tail = Walker::Clean;
    quint32 tailType = 0;
    qsizetype end = 0;
};

Collected collect(QByteArrayView file)
{
    Collected collected;
    std::deque<Slot> &slots = collected.slots;
    const auto slotOf = [&slots](quint64 id) -> Slot * {
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
            if (it->plan.id == id)
                return &*it;
        }
        return nullptr;
    };
    Walker walker(file);
    Record r;
    while (walker.next(r)) {
        if (isPlan(r.type)) {
            slots.push_back({r, {}, {}, -1, -1, {}});
            if (slots.size() > kWindow)
                slots.pop_front();
            continue;
        }
        if (r.type == FolderRenewRecord) {
            collected.renewals.push_back(r);
            continue;
        }
        Slot *slot = slotOf(r.id);
        if (!slot)
            continue;
        if (r.type == DoneRecord) {
            slot->done = r;
        } else if (r.type == SettledRecord) {
            if (slot->settled.size() < kSettledRecordsPerBatch)
                slot->settled.push_back(r);
            slot->lastSettled = r.offset;
        } else if (r.type == UndoBeginRecord) {
            slot->lastUndoBegin = r.offset;
            slot->undoBegin = r;
        }
    }
    collected.tail = walker.tail();
    collected.tailType = walker.tailType();
    collected.end = walker.end();
    return collected;
}

} // namespace

bool hasBatchToUndo(QByteArrayView file)
{
    // Garbage counts as something to undo, and read then reports it as damage. A plan that is
    // damaged but not settled counts too, since only settled records are looked at.
    const Collected collected = collect(file);
    if (collected.tail == Walker::Garbage)
        return true;
    return std::any_of(collected.slots.begin(), collected.slots.end(),
                       [file](const Slot &slot) { return !whollySettled(file, slot); });
}

Contents read(QByteArrayView file)
{
    Contents contents;
    Collected collected = collect(file);
    const std::deque<Slot> &slots = collected.slots;
    if (collected.tail == Walker::Garbage) {
        contents.kind = Contents::Damaged;
        contents.problem = collected.end == 0
                               ? Text::tr("it is not a journal this program wrote")
                               : Text::tr("it ends in something that is not one of its records");
        return contents;
    }
    contents.planCutShort = collected.tail == Walker::CutShort && isPlan(collected.tailType);

    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        const Slot &slot = *it;
        if (whollySettled(file, slot))
            continue;
        contents.damagedId = slot.plan.id;
        if (!sound(file, slot.plan)) {
            contents.kind = Contents::Damaged;
            contents.problem =
                Text::tr("the record of batch %1 fails its checksum").arg(slot.plan.id);
            return contents;
        }
        std::optional<JournalBatch> batch = readPlan(slot.plan);
        if (!batch) {
            contents.kind = Contents::Damaged;
            contents.problem = Text::tr("the record of batch %1 cannot be read").arg(slot.plan.id);
            return contents;
        }
        const size_t count = batch->entries.size();
        if (slot.done) {
            std::optional<std::vector<bool>> done;
            if (sound(file, *slot.done))
                done = readBits(slot.done->payload);
            if (done && done->size() == count) {
                batch->finished = true;
                batch->done = std::move(*done);
            } else {
                contents.problem =
                    Text::tr("the end record of batch %1 is damaged").arg(slot.plan.id);
            }
        }
        for (const Record &settled : slot.settled) {
            if (!sound(file, settled))
                continue;
            const std::optional<std::vector<bool>> bits = readBits(settled.payload);
            if (!bits || bits->size() != count)
                continue;
            batch->settled.resize(count);
            for (size_t i = 0; i < count; ++i)
                batch->settled[i] = batch->settled[i] || (*bits)[i];
        }
        if (slot.lastUndoBegin > slot.lastSettled && sound(file, slot.undoBegin)) {
            Reader time(slot.undoBegin.payload);
            const qint64 at = qint64(time.u64());
            if (time.ok() && time.atEnd())
                batch->undoCutShortAt = qMax<qint64>(at, 1);
        }
        // A folder that a later batch removed and its Undo made again is this batch's folder still.
        for (const Record &renewal : collected.renewals) {
            if (renewal.offset < slot.plan.offset || !sound(file, renewal))
                continue;
            Reader in(renewal.payload);
            const quint64 oldDevice = in.u64();
            const quint64 oldInode = in.u64();
            const quint64 newDevice = in.u64();
            const quint64 newInode = in.u64();
            if (!in.ok() || !in.atEnd() || oldDevice == 0)
                continue;
            for (JournalFolder &folder : batch->folders) {
                if (folder.device == oldDevice && folder.inode == oldInode) {
                    folder.device = newDevice;
                    folder.inode = newInode;
                }
            }
        }
        contents.kind = Contents::Ready;
        contents.damagedId = 0;
        contents.batch = std::move(*batch);
        return contents;
    }
    return contents;
}

qsizetype soundEnd(QByteArrayView file)
{
    // Walks to the end of the last record that is whole by its length; no checksum is compared.
    // The result is 0 for a file that does not start with the magic.
    Walker walker(file);
    Record r;
    while (walker.next(r)) {
    }
    return walker.end();
}

qsizetype batchCount(QByteArrayView file)
{
    Walker walker(file);
    Record r;
    qsizetype count = 0;
    // Counts settled and damaged batches as well, since it goes by the record type alone.
    while (walker.next(r))
        count += isPlan(r.type) ? 1 : 0;
    return count;
}

QByteArray compacted(QByteArrayView file, int keep, qint64 keepBytes)
{
    // The last plans, newest last.
    std::deque<Record> plans;
    {
        Walker walker(file);
        Record r;
        while (walker.next(r)) {
            if (!isPlan(r.type))
                continue;
            plans.push_back(r);
            // A keep below 1 is taken as 1, so the newest plan always remains.
            if (plans.size() > size_t(qMax(keep, 1)))
                plans.pop_front();
        }
    }
    std::vector<quint64> kept;
    qint64 bytes = 0;
    for (auto it = plans.rbegin(); it != plans.rend(); ++it) {
        // Only the plans' own sizes count, newest first. With keepBytes at 80 and plans of 50, 20
        // and 30 bytes, two are kept: 70 fits, 100 does not. The newest is kept even when it alone
        // is over the limit.
        bytes += it->size;
        if (!kept.empty() && bytes > keepBytes)
            break;
        kept.push_back(it->id);
    }
    QByteArray out(fileMagic.data(), fileMagic.size());
    // A second walk copies the records as they are, checksums included, in their old order. A
    // broken tail is left behind, as the walker stops before it.
    Walker walker(file);
    Record r;
    bool keeping = false; // after the first kept plan
    while (walker.next(r)) {
        // Done, undo-begin and settled records stay with their plan through the id. Those before
        // the first kept plan are dropped even if their id matches.
        const bool ours = std::find(kept.begin(), kept.end(), r.id) != kept.end();
        if (isPlan(r.type) && ours)
            keeping = true;
        if (keeping && ours)
            out.append(file.sliced(r.offset, r.size));
    }
    return out;
}

} // namespace journal

namespace journal {

namespace {

// The record whose header starts at offset at, when its header reads and its length fits.
std::optional<Record> recordAt(QByteArrayView file, qsizetype at)
{
    const QByteArrayView rest = file.sliced(at);
    if (rest.size() < kHeaderSize + kTrailerSize || !rest.startsWith(recordMagic()))
        return std::nullopt;
    Reader header(rest.first(kHeaderSize));
    header.u32();
    const quint32 type = header.u32();
    const quint64 id = header.u64();
    const quint64 length = header.u64();
    if (type < OldPlanRecord || type > FolderRenewRecord ||
        length > quint64(rest.size() - kHeaderSize - kTrailerSize))
        return std::nullopt;
    const qsizetype size = kHeaderSize + qsizetype(length) + kTrailerSize;
    return Record{type, id, at, size, rest.sliced(kHeaderSize, qsizetype(length))};
}

// Whether a whole record checks: its checksum, and what it holds as its type says.
bool checks(QByteArrayView file, const Record &r)
{
    if (!sound(file, r))
        return false;
    switch (r.type) {
    case DoneRecord:
    case SettledRecord:
        return readBits(r.payload).has_value() && (r.type == SettledRecord || !r.payload.isEmpty());
    case UndoBeginRecord:
        return r.payload.size() == 8;
    case FolderRenewRecord:
        return r.payload.size() == 32;
    default: {
        qint64 time = 0;
        return parsePlan(
            r, time, [](QByteArrayView, JournalFolder &) {},
            [](QByteArrayView, QByteArrayView, QByteArrayView, JournalEntry &) {});
    }
    }
}

qsizetype nextMagic(QByteArrayView file, qsizetype from)
{
    if (from >= file.size())
        return -1;
    const void *found = memmem(file.data() + from, size_t(file.size() - from), recordMagic().data(),
                               size_t(recordMagic().size()));
    return found ? qsizetype(static_cast<const char *>(found) - file.data()) : -1;
}

// Whether what begins at offset at is a record cut short at the file's end (a crash while it was
// written, or zeros where the file system had made room), and nothing but that: neither a whole
// record whose length alone is wrong, nor one behind which a whole record follows.
bool tornFrom(QByteArrayView file, qsizetype at)
{
    const QByteArrayView rest = file.sliced(at);
    const qsizetype shown = qMin<qsizetype>(4, rest.size());
    const bool zeros = std::all_of(rest.begin(), rest.end(), [](char c) { return c == 0; });
    if (!zeros && (rest.first(shown) != recordMagic().first(shown) || recordAt(file, at)))
        return false;
    if (!zeros && rest.size() >= 8) {
        const quint32 type = qFromLittleEndian<quint32>(rest.data() + 4);
        if (type < OldPlanRecord || type > FolderRenewRecord)
            return false;
    }
    if (rest.size() >= kHeaderSize + kTrailerSize && !zeros) {
        QByteArray whole = rest.toByteArray();
        qToLittleEndian<quint64>(quint64(whole.size() - kHeaderSize - kTrailerSize),
                                 whole.data() + 16);
        const quint32 stored = qFromLittleEndian<quint32>(whole.constData() + whole.size() - 4);
        if (crc32(QByteArrayView(whole).sliced(4, whole.size() - 4 - kTrailerSize)) == stored)
            return false;
    }
    for (qsizetype p = nextMagic(file, at + 1); p >= 0; p = nextMagic(file, p + 1)) {
        const std::optional<Record> r = recordAt(file, p);
        if (r && checks(file, *r))
            return false;
    }
    return true;
}

} // namespace

Health health(QByteArrayView file)
{
    Health health;
    if (file.isEmpty())
        return health;
    std::vector<Record> records;
    Walker walker(file);
    for (Record r; walker.next(r);)
        records.push_back(r);
    // Records check apart from each other, so a long journal is shared out among the cores.
    std::vector<char> ok(records.size());
    const int threads = file.size() < kCheckBytesPerThread ? 1 : threadsFor(records.size(), 2);
    fanOut(records.size(), threads, [&](size_t i, size_t) { ok[i] = checks(file, records[i]); });
    const auto bad = std::find(ok.begin(), ok.end(), char(false));
    if (bad != ok.end()) {
        const Record &r = records[size_t(bad - ok.begin())];
        health.kind = Health::Damaged;
        health.damagedId = r.id;
        health.problem =
            Text::tr("the record of batch %1 at byte %2 does not check").arg(r.id).arg(r.offset);
        return health;
    }
    const qsizetype end = walker.end();
    if (end == file.size())
        return health;
    if (end == 0 && fileMagic.startsWith(file)) {
        health.kind = Health::Torn; // the head itself, cut short as the journal was made
        health.planCutShort = true;
    } else if (end == 0) {
        health.kind = Health::Damaged;
        health.problem = nextMagic(file, 0) >= 0
                             ? Text::tr("its head is damaged")
                             : Text::tr("it is not a journal this program wrote");
    } else if (walker.tail() == Walker::CutShort && tornFrom(file, end)) {
        health.kind = Health::Torn;
        health.tornAt = end;
        health.planCutShort = isPlan(walker.tailType());
    } else {
        health.kind = Health::Damaged;
        health.problem =
            Text::tr("it holds something at byte %1 that is not one of its records").arg(end);
    }
    return health;
}

Salvage salvaged(QByteArrayView file)
{
    Salvage salvage;
    salvage.file = fileMagic.toByteArray();
    QSet<quint64> kept;
    qsizetype newestPlan = -1;
    qsizetype lastDamage = -1;
    qsizetype at = 0;
    if (file.startsWith(fileMagic))
        at = fileMagic.size();
    else
        lastDamage = 0;
    while (at < file.size()) {
        const std::optional<Record> r = recordAt(file, at);
        if (r && checks(file, *r)) {
            if (isPlan(r->type)) {
                kept.insert(r->id);
                newestPlan = at;
                ++salvage.batches;
            }
            if (kept.contains(r->id))
                salvage.file.append(file.sliced(at, r->size));
            at += r->size;
            continue;
        }
        if (tornFrom(file, at))
            break;
        lastDamage = at;
        at = nextMagic(file, at + 1);
        if (at < 0)
            break;
    }
    salvage.newestInDoubt = lastDamage >= 0 && lastDamage > newestPlan;
    return salvage;
}

} // namespace journal
