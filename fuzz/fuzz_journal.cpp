#include "fuzzinput.h"
#include "rename/journalrecords.h"

#include <algorithm>

namespace {

// The checksum bit by bit, as the first journals computed it, so zlib's must give the same.
quint32 bitwiseCrc32(QByteArrayView bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xffffffffu;
}

} // namespace

// Whatever a journal holds, its checksum is the common CRC-32, the reader never reads past it, and
// a batch it hands to Undo names absolute folders and plain file names only, with as many marks as
// entries; the check before a write cuts nothing but a record cut short at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    FUZZ_CHECK(journal::crc32(file) == bitwiseCrc32(file));
    const journal::Contents contents = journal::read(file);
    const JournalBatch &batch = contents.batch;
    if (contents.kind == journal::Contents::Ready) {
        for (const JournalFolder &folder : batch.folders)
            FUZZ_CHECK(journal::isAbsoluteFolder(folder.path));
        for (const JournalEntry &entry : batch.entries) {
            FUZZ_CHECK(entry.folder < batch.folders.size());
            FUZZ_CHECK(journal::isPlainName(entry.from));
            FUZZ_CHECK(journal::isPlainName(entry.to));
        }
        FUZZ_CHECK(!batch.finished || batch.done.size() == batch.entries.size());
        FUZZ_CHECK(batch.settled.empty() || batch.settled.size() == batch.entries.size());
        FUZZ_CHECK(!std::all_of(batch.settled.begin(), batch.settled.end(), [](bool settled) {
            return settled;
        }) || batch.settled.empty());
    }
    FUZZ_CHECK(contents.kind == journal::Contents::Nothing || journal::hasBatchToUndo(file));
    const qsizetype end = journal::soundEnd(file);
    FUZZ_CHECK(end >= 0 && end <= file.size());
    // What the writer keeps of it is a journal of whole records.
    const QByteArray kept = journal::compacted(file, 20, qint64(1) << 20);
    FUZZ_CHECK(journal::soundEnd(kept) == kept.size());
    journal::read(kept);
    // Only a record cut short at the end is ever cut, and what is left before it checks; what is
    // carried over from a damaged journal checks whole.
    const journal::Health health = journal::health(file);
    if (health.kind == journal::Health::Torn) {
        FUZZ_CHECK(health.tornAt >= 0 && health.tornAt < file.size());
        FUZZ_CHECK(journal::health(file.first(health.tornAt)).kind == journal::Health::Sound);
    } else if (health.kind == journal::Health::Damaged) {
        const journal::Salvage salvage = journal::salvaged(file);
        FUZZ_CHECK(journal::health(salvage.file).kind == journal::Health::Sound);
        FUZZ_CHECK(salvage.batches == journal::batchCount(salvage.file));
    }
    return 0;
}
