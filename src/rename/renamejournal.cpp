#include "rename/renamejournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kFileMagic = "VELLMARK JOURNAL 1\n";
constexpr quint32 kRecordMagic = 0x524a4d56; // "VMJR"
constexpr qsizetype kHeaderSize = 4 + 4 + 8 + 8;
constexpr qsizetype kTrailerSize = 4;

enum RecordType : quint8
{
    BatchRecord = 1,
    DoneRecord = 2,
    UndoneRecord = 3
};

// Eight tables, so that the checksum takes eight bytes a step: a batch of many files writes and
// reads a record of megabytes.
using CrcTables = std::array<std::array<quint32, 256>, 8>;

constexpr CrcTables makeCrcTables()
{
    CrcTables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i) {
        for (size_t t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xff];
    }
    return tables;
}

quint32 crc32(QByteArrayView bytes)
{
    static constexpr CrcTables t = makeCrcTables();
    quint32 c = 0xffffffffu;
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        const quint32 low =
            c ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        c = t[7][low & 0xff] ^ t[6][(low >> 8) & 0xff] ^ t[5][(low >> 16) & 0xff] ^
            t[4][low >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; left > 0; --left, ++p)
        c = t[0][(c ^ *p) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void put32(QByteArray &out, quint32 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), 4);
}

void put64(QByteArray &out, quint64 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), 8);
}

QByteArray record(RecordType type, quint64 id, const QByteArray &payload)
{
    QByteArray out;
    out.reserve(kHeaderSize + payload.size() + kTrailerSize);
    put32(out, kRecordMagic);
    put32(out, type);
    put64(out, id);
    put64(out, quint64(payload.size()));
    out.append(payload);
    put32(out, crc32(QByteArrayView(out).sliced(4)));
    return out;
}

// Writes little-endian fields into a buffer sized beforehand: the record of a batch of many
// files is one allocation, not one per field.
class Writer final
{
public:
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
    void bytes(QByteArrayView bytes)
    {
        u32(quint32(bytes.size()));
        if (!bytes.isEmpty())
            std::memcpy(at_, bytes.data(), size_t(bytes.size()));
        at_ += bytes.size();
    }

private:
    char *at_;
};

// The record of a batch's plan; laid out as record() lays out any other.
QByteArray batchRecord(const JournalBatch &batch)
{
    qsizetype length = 8 + 4 + 4;
    for (const QByteArray &folder : batch.folders)
        length += 4 + folder.size();
    for (const JournalEntry &entry : batch.entries)
        length += 4 + 4 + entry.from.size() + 4 + entry.to.size() + 8 + 4;
    QByteArray out(kHeaderSize + length + kTrailerSize, Qt::Uninitialized);
    Writer in(out.data());
    in.u32(kRecordMagic);
    in.u32(BatchRecord);
    in.u64(batch.id);
    in.u64(quint64(length));
    in.u64(quint64(batch.time));
    in.u32(quint32(batch.folders.size()));
    for (const QByteArray &folder : batch.folders)
        in.bytes(folder);
    in.u32(quint32(batch.entries.size()));
    for (const JournalEntry &entry : batch.entries) {
        in.u32(entry.folder);
        in.bytes(entry.from);
        in.bytes(entry.to);
        in.u64(entry.inode);
        in.u32(entry.ring ? 1 : 0);
    }
    in.u32(crc32(QByteArrayView(out).sliced(4, out.size() - 4 - kTrailerSize)));
    return out;
}

// Reads the little-endian fields of a payload; a read past the end fails the whole reader.
class Reader final
{
public:
    explicit Reader(QByteArrayView bytes)
        : bytes_(bytes)
    {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    quint32 u32() { return get<quint32>(); }
    quint64 u64() { return get<quint64>(); }
    QByteArray bytes()
    {
        const quint32 size = u32();
        if (!ok_ || qsizetype(size) > bytes_.size() - pos_) {
            ok_ = false;
            return {};
        }
        const QByteArray out = bytes_.sliced(pos_, size).toByteArray();
        pos_ += size;
        return out;
    }
    QByteArrayView raw(qsizetype size)
    {
        if (!ok_ || size > bytes_.size() - pos_) {
            ok_ = false;
            return {};
        }
        const QByteArrayView out = bytes_.sliced(pos_, size);
        pos_ += size;
        return out;
    }

private:
    template<typename T>
    T get()
    {
        if (!ok_ || qsizetype(sizeof(T)) > bytes_.size() - pos_) {
            ok_ = false;
            return 0;
        }
        T value;
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += qsizetype(sizeof(T));
        return qFromLittleEndian(value);
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

struct Record
{
    RecordType type;
    quint64 id;
    qsizetype offset; // of the whole record in the file
    qsizetype size;
    QByteArrayView payload;
};

struct Parsed
{
    std::vector<Record> records;
    bool damagedTail = false; // cut short, or something that is no record
    quint64 tailId = 0;       // the id of a record cut short, when its header is whole
};

// Splits the journal into its records by their headers; checksums are left to the reader.
Parsed parse(QByteArrayView file)
{
    Parsed parsed;
    if (!file.startsWith(kFileMagic)) {
        parsed.damagedTail = !file.isEmpty();
        return parsed;
    }
    qsizetype pos = kFileMagic.size();
    while (pos < file.size()) {
        const qsizetype left = file.size() - pos;
        if (left < kHeaderSize) {
            parsed.damagedTail = true;
            break;
        }
        Reader header(file.sliced(pos, kHeaderSize));
        const quint32 magic = header.u32();
        const quint32 type = header.u32();
        const quint64 id = header.u64();
        const quint64 length = header.u64();
        if (magic != kRecordMagic || type < BatchRecord || type > UndoneRecord) {
            parsed.damagedTail = true;
            break;
        }
        if (length > quint64(left - kHeaderSize - kTrailerSize)) {
            parsed.damagedTail = true;
            parsed.tailId = id;
            break;
        }
        const qsizetype size = kHeaderSize + qsizetype(length) + kTrailerSize;
        parsed.records.push_back(
            {RecordType(type), id, pos, size, file.sliced(pos + kHeaderSize, qsizetype(length))});
        pos += size;
    }
    return parsed;
}

std::optional<JournalBatch> readBatch(quint64 id, QByteArrayView payload)
{
    Reader in(payload);
    JournalBatch batch;
    batch.id = id;
    batch.time = qint64(in.u64());
    const quint32 folders = in.u32();
    for (quint32 f = 0; f < folders && in.ok(); ++f)
        batch.folders.push_back(in.bytes());
    const quint32 entries = in.u32();
    if (!in.ok() || qsizetype(entries) > payload.size())
        return std::nullopt;
    batch.entries.reserve(entries);
    // Room for every name and its NUL, so the names never move while the entries view them.
    batch.names.reserve(payload.size() + 2 * qsizetype(entries) + 1);
    const auto name = [&batch](QByteArrayView bytes) {
        const qsizetype at = batch.names.size();
        batch.names.append(bytes).append('\0');
        return QByteArray::fromRawData(batch.names.constData() + at, bytes.size());
    };
    for (quint32 e = 0; e < entries && in.ok(); ++e) {
        JournalEntry entry;
        entry.folder = in.u32();
        entry.from = name(in.raw(qsizetype(in.u32())));
        entry.to = name(in.raw(qsizetype(in.u32())));
        entry.inode = in.u64();
        entry.ring = in.u32() != 0;
        if (entry.folder >= folders)
            return std::nullopt;
        batch.entries.push_back(std::move(entry));
    }
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    return batch;
}

std::optional<std::vector<bool>> readDone(QByteArrayView payload, size_t entries)
{
    Reader in(payload);
    const quint32 count = in.u32();
    const QByteArrayView bits = in.raw((qsizetype(count) + 7) / 8);
    if (!in.ok() || !in.atEnd() || count != entries)
        return std::nullopt;
    std::vector<bool> done(count);
    for (quint32 i = 0; i < count; ++i)
        done[i] = (quint8(bits[i / 8]) >> (i % 8)) & 1;
    return done;
}

// The journal's bytes, mapped: a look at the record headers reads no more than their pages.
class MappedFile final
{
    Q_DISABLE_COPY_MOVE(MappedFile)

public:
    explicit MappedFile(const QString &path)
        : file_(path)
    {
        if (file_.open(QIODevice::ReadOnly) && file_.size() > 0)
            data_ = file_.map(0, file_.size());
    }

    QByteArrayView bytes() const
    {
        return data_ ? QByteArrayView(reinterpret_cast<const char *>(data_), file_.size())
                     : QByteArrayView();
    }

private:
    QFile file_;
    uchar *data_ = nullptr;
};

QString errorText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

RenameJournal::RenameJournal(QString path)
    : path_(std::move(path))
{}

RenameJournal::~RenameJournal() = default;

QString RenameJournal::defaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + u"/.local/state"_s;
    const QString program = QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    const QString name = program.isEmpty() ? u"vellmark"_s : QFileInfo(program).fileName();
    return state + u"/Orbenfeld/"_s + name + u".journal"_s;
}

quint64 RenameJournal::newBatchId()
{
    static quint64 last = 0;
    last = qMax(last + 1,
                quint64(QDateTime::currentMSecsSinceEpoch()) * 1000 + quint64(getpid() % 1000));
    return last;
}

QByteArray RenameJournal::temporaryName(quint64 batch, size_t entry, bool undo)
{
    return ".vellmark-" + QByteArray::number(batch, 36) + '-' + QByteArray::number(quint64(entry)) +
           (undo ? "-undo.tmp" : ".tmp");
}

bool RenameJournal::append(const QByteArray &bytes, bool sync, QString *error)
{
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(error, u"cannot create the folder %1"_s.arg(info.absolutePath()));
    const QByteArray path = QFile::encodeName(path_);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(error, errorText(errno));
    struct stat st;
    const bool fresh = fstat(fd, &st) == 0 && st.st_size == 0;
    bool written = (!fresh || writeAll(fd, kFileMagic)) && writeAll(fd, bytes);
    int saved = written ? 0 : errno;
    if (written && sync && fsync(fd) != 0) {
        written = false;
        saved = errno;
    }
    if (close(fd) != 0 && written) {
        written = false;
        saved = errno;
    }
    if (written && fresh && sync)
        syncFolder(info.absolutePath());
    return written ? true : fail(error, errorText(saved ? saved : EIO));
}

bool RenameJournal::beginBatch(const JournalBatch &batch, QString *error)
{
    const QByteArray bytes = batchRecord(batch);

    // Appending is the common case; the file is written anew when it holds all the batches it
    // keeps, or ends in something that is no record (a crash while writing), since records
    // appended behind that could not be found.
    const MappedFile mapped(path_);
    const QByteArrayView file = mapped.bytes();
    const Parsed parsed = parse(file);
    std::vector<quint64> batches;
    for (const Record &r : parsed.records) {
        if (r.type == BatchRecord)
            batches.push_back(r.id);
    }
    if (!parsed.damagedTail && int(batches.size()) < keptBatches)
        return append(bytes, true, error);

    // The batches kept are the last ones written, whatever their ids.
    const size_t drop =
        batches.size() >= size_t(keptBatches) ? batches.size() - size_t(keptBatches) + 1 : 0;
    const std::vector<quint64> kept(batches.begin() + qsizetype(drop), batches.end());
    QByteArray fresh(kFileMagic.data(), kFileMagic.size());
    for (const Record &r : parsed.records) {
        if (std::find(kept.begin(), kept.end(), r.id) != kept.end())
            fresh.append(file.data() + r.offset, r.size);
    }
    fresh.append(bytes);

    const QString temporary = path_ + u".new"_s;
    const QByteArray temporaryPath = QFile::encodeName(temporary);
    const int fd =
        ::open(temporaryPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(error, errorText(errno));
    bool written = writeAll(fd, fresh) && fsync(fd) == 0;
    const int saved = errno;
    written = close(fd) == 0 && written;
    if (!written ||
        ::rename(temporaryPath.constData(), QFile::encodeName(path_).constData()) != 0) {
        const int why = written ? errno : saved;
        ::unlink(temporaryPath.constData());
        return fail(error, errorText(why ? why : EIO));
    }
    syncFolder(QFileInfo(path_).absolutePath());
    return true;
}

bool RenameJournal::finishBatch(quint64 id, const std::vector<bool> &done, QString *error)
{
    QByteArray payload;
    put32(payload, quint32(done.size()));
    QByteArray bits((qsizetype(done.size()) + 7) / 8, '\0');
    for (size_t i = 0; i < done.size(); ++i) {
        if (done[i])
            bits[qsizetype(i / 8)] = char(quint8(bits[qsizetype(i / 8)]) | (1u << (i % 8)));
    }
    payload.append(bits);
    return append(record(DoneRecord, id, payload), false, error);
}

// Not flushed either: when it is lost, the next Undo finds every file back already.
bool RenameJournal::markUndone(quint64 id, QString *error)
{
    return append(record(UndoneRecord, id, {}), false, error);
}

RenameJournal::Latest RenameJournal::lastBatch() const
{
    Latest latest;
    const MappedFile mapped(path_);
    const QByteArrayView file = mapped.bytes();
    // Only the records that are acted on have their checksums checked: a journal of many large
    // batches is not read whole for one Undo.
    const Parsed parsed = parse(file);
    const auto sound = [&file](const Record &r) {
        Reader trailer(file.sliced(r.offset + r.size - kTrailerSize, kTrailerSize));
        return trailer.u32() == crc32(file.sliced(r.offset + 4, r.size - 4 - kTrailerSize));
    };
    if (parsed.damagedTail && parsed.records.empty() && !file.startsWith(kFileMagic)) {
        latest.kind = Latest::Damaged;
        latest.problem = u"the journal %1 is not a journal this program wrote"_s.arg(path_);
        return latest;
    }
    // The batches in the order they were written, with what later records say about them.
    struct Slot
    {
        quint64 id;
        const Record *batch;
        const Record *done = nullptr;
        bool undone = false;
    };
    std::vector<Slot> slots;
    const auto slotOf = [&](quint64 id) -> Slot * {
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
            if (it->id == id)
                return &*it;
        }
        return nullptr;
    };
    for (const Record &r : parsed.records) {
        if (r.type == BatchRecord) {
            slots.push_back({r.id, &r});
        } else if (Slot *slot = slotOf(r.id)) {
            if (r.type == DoneRecord)
                slot->done = &r;
            else if (sound(r))
                slot->undone = true;
        }
    }
    if (parsed.damagedTail) {
        // Cut short while the plan of a batch was written: its moves never began, but it is
        // reported all the same.
        latest.kind = Latest::Damaged;
        latest.damagedId = parsed.tailId;
        latest.problem = parsed.tailId ? u"the record of batch %1 is cut short"_s.arg(parsed.tailId)
                                       : u"the journal ends in a damaged record"_s;
        if (parsed.tailId == 0 || !slotOf(parsed.tailId))
            return latest;
        latest = {};
    }
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        if (it->undone)
            continue;
        if (!sound(*it->batch)) {
            latest.kind = Latest::Damaged;
            latest.damagedId = it->id;
            latest.problem = u"the record of batch %1 fails its checksum"_s.arg(it->id);
            return latest;
        }
        std::optional<JournalBatch> batch = readBatch(it->id, it->batch->payload);
        if (!batch) {
            latest.kind = Latest::Damaged;
            latest.damagedId = it->id;
            latest.problem = u"the record of batch %1 cannot be read"_s.arg(it->id);
            return latest;
        }
        latest.kind = Latest::Ready;
        if (it->done) {
            std::optional<std::vector<bool>> done;
            if (sound(*it->done))
                done = readDone(it->done->payload, batch->entries.size());
            if (done) {
                batch->finished = true;
                batch->done = std::move(*done);
            } else {
                latest.problem = u"the end record of batch %1 is damaged"_s.arg(it->id);
            }
        }
        latest.batch = std::move(*batch);
        return latest;
    }
    return latest;
}

bool RenameJournal::hasBatchToUndo() const
{
    const MappedFile mapped(path_);
    const Parsed parsed = parse(mapped.bytes());
    if (parsed.damagedTail)
        return true;
    std::vector<std::pair<quint64, bool>> batches;
    for (const Record &r : parsed.records) {
        if (r.type == BatchRecord) {
            batches.push_back({r.id, false});
        } else if (r.type == UndoneRecord) {
            for (auto &batch : batches) {
                if (batch.first == r.id)
                    batch.second = true;
            }
        }
    }
    for (const auto &batch : batches) {
        if (!batch.second)
            return true;
    }
    return false;
}
