#include "base/bytearena.h"
#include "base/podbuffer.h"
#include "rows/pairstore.h"

#include <QScopeGuard>
#include <QTest>

#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a row must still read after the store moved its bytes around.
struct Expected
{
    QByteArray path;
    QByteArray proposal;
    RowCheck check;
    bool edited = false;
};

// A record the size of a row but with every byte telling where it belongs.
struct Record
{
    quint64 index;
    quint64 twice;
    quint64 square;
};

Record recordAt(qsizetype i)
{
    const auto at = quint64(i);
    return {at, at * 2, at * at};
}

// A bit more than three times the size from which a block is mapped apart (2 MiB).
constexpr qsizetype kRecords = (qsizetype(6) << 20) / qsizetype(sizeof(Record)) + 1000;

QByteArray pathOf(int row)
{
    // Folders of 100 rows; every seventh name is Latin-1, as a name from an old disk is.
    QByteArray path = "/music/f" + QByteArray::number(row / 100) + '/';
    path += row % 7 == 0 ? "caf\xe9 " : "track ";
    return path + QByteArray::number(row) + ".mp3";
}

QString proposalOf(int row, int round)
{
    QString proposal =
        u"Track %1 of round %2, with some words to make it long.mp3"_s.arg(row).arg(round);
    // Text that UTF-8 cannot hold as it is: the store keeps what toUtf8 makes of it.
    if (row % 11 == 0)
        proposal.insert(3, QChar(0xd800));
    return proposal;
}

} // namespace

// The list's storage: rows in a table, their bytes in arenas, all of it growing and compacted as
// a million-row list needs, and a row reading the same bytes throughout.
class TestPairStore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposalBytesAsToUtf8_data();
    void proposalBytesAsToUtf8();
    void bufferGrowsPastMappedSize_data();
    void bufferGrowsPastMappedSize();
    void arenaKeepsEveryBlock();
    void compactionKeepsEveryRow_data();
    void compactionKeepsEveryRow();
    void appendTakesOverBlocks();
    void folderNumbersDoNotWrap();

private:
    static void compare(const PairStore &store, const std::vector<Expected> &expected);
};

// Stops the test at the first row that differs.
#define COMPARE_STORE(store, expected)                                                             \
    do {                                                                                           \
        compare(store, expected);                                                                  \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

void TestPairStore::compare(const PairStore &store, const std::vector<Expected> &expected)
{
    QCOMPARE(store.size(), qsizetype(expected.size()));
    for (qsizetype row = 0; row < store.size(); ++row) {
        const Expected &want = expected[size_t(row)];
        QCOMPARE(store.path(row), want.path);
        QCOMPARE(store.proposal(row).toByteArray(), want.proposal);
        // The bytes are ended, as the names handed to the kernel must be.
        QCOMPARE(store.name(row).data()[store.name(row).size()], '\0');
        QCOMPARE(store.proposal(row).data()[store.proposal(row).size()], '\0');
        QCOMPARE(store.state(row), want.check.state);
        QCOMPARE(store.check(row).reason, want.check.reason);
        QCOMPARE(store.check(row).other, want.check.other);
        QCOMPARE(store.isEdited(row), want.edited);
    }
}

void TestPairStore::proposalBytesAsToUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << u"a b.mp3"_s;
    QTest::newRow("two and three bytes") << u"café € 日本.mp3"_s;
    QTest::newRow("pair") << u"\U0001F3B5 note.mp3"_s;
    QTest::newRow("nul") << QString(u"a\0b.mp3"_s);
    QTest::newRow("lone high") << u"a"_s + QChar(0xd834) + u"b.mp3"_s;
    QTest::newRow("lone low") << u"a"_s + QChar(0xdd1e) + u"b.mp3"_s;
    QTest::newRow("high at the end") << u"ab.mp3"_s + QChar(0xd834);
    QTest::newRow("low then high") << QString(QChar(0xdd1e)) + QChar(0xd834) + u".mp3"_s;
    QTest::newRow("two highs then low")
        << QString(QChar(0xd834)) + QChar(0xd834) + QChar(0xdd1e) + u".mp3"_s;
}

// Rename, the checks and the list see a proposal as toUtf8 makes it, whichever way it was stored.
void TestPairStore::proposalBytesAsToUtf8()
{
    QFETCH(QString, text);
    const QByteArray bytes = text.toUtf8();

    PairStore store;
    store.append("/m/a.mp3", text);
    store.append("/m/b.mp3", u"x"_s);
    store.setProposal(1, text);
    store.appendUtf8("/m/c.mp3", bytes);
    for (qsizetype row = 0; row < store.size(); ++row) {
        QCOMPARE(store.proposal(row).toByteArray(), bytes);
        QCOMPARE(store.proposalText(row), QString::fromUtf8(bytes));
        QCOMPARE(store.pair(row).proposal.toUtf8(), bytes);
    }
    QByteArray out(text.size() * 3, Qt::Uninitialized);
    QCOMPARE(QByteArray(out.data(), encodeUtf8(text, out.data())), bytes);
}

void TestPairStore::bufferGrowsPastMappedSize_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("one at a time") << 0;
    QTest::newRow("in blocks") << 1;
    QTest::newRow("resized") << 2;
}

void TestPairStore::bufferGrowsPastMappedSize()
{
    QFETCH(int, how);
    PodBuffer<Record> buffer;
    if (how == 0) {
        for (qsizetype i = 0; i < kRecords; ++i)
            buffer.push_back(recordAt(i));
    } else if (how == 1) {
        std::vector<Record> block;
        for (qsizetype i = 0; i < kRecords;) {
            block.clear();
            // Blocks of growing size, the last ones each more than the buffer held before.
            for (qsizetype n = 0; n < 7 + i / 3 && i < kRecords; ++n)
                block.push_back(recordAt(i++));
            buffer.append(block.data(), qsizetype(block.size()));
        }
    } else {
        for (qsizetype size = 1; size <= kRecords; size = std::min(size * 3, kRecords)) {
            const qsizetype from = buffer.size();
            buffer.resize(size);
            for (qsizetype i = from; i < size; ++i)
                buffer[i] = recordAt(i);
            if (size == kRecords)
                break;
        }
    }
    QCOMPARE(buffer.size(), kRecords);
    for (qsizetype i = 0; i < kRecords; ++i) {
        const Record expected = recordAt(i);
        if (std::memcmp(&buffer[i], &expected, sizeof(Record)) != 0)
            QFAIL(qPrintable(u"record %1 of %2 changed"_s.arg(i).arg(kRecords)));
    }

    // Given away both ways between a heap block and a mapped one.
    PodBuffer<Record> small;
    small.push_back(recordAt(7));
    small = std::move(buffer);
    QCOMPARE(small.size(), kRecords);
    QCOMPARE(small[kRecords - 1].square, recordAt(kRecords - 1).square);
    PodBuffer<Record> other;
    other.push_back(recordAt(3));
    small = std::move(other);
    QCOMPARE(small.size(), 1);
    QCOMPARE(small[0].twice, 6u);
    QVERIFY(buffer.isEmpty());
    buffer.push_back(recordAt(1));
    QCOMPARE(buffer[0].index, 1u);
}

// Blocks stay where they were written, whatever comes after them: more chunks, a block larger
// than any chunk, an arena sharing the chunks and writing chunks of its own, one taking them
// over. A chunk lives as long as any arena that holds it.
void TestPairStore::arenaKeepsEveryBlock()
{
    struct Block
    {
        char *at;
        std::size_t size;
        char fill;
    };
    std::vector<Block> blocks;
    const auto write = [&](ByteArena &into, std::size_t size, std::size_t align) {
        char *at = into.allocate(size, align);
        QCOMPARE(reinterpret_cast<quintptr>(at) % align, 0u);
        const char fill = char('a' + blocks.size() % 26);
        std::memset(at, fill, size);
        blocks.push_back({at, size, fill});
    };
    const auto unchanged = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const Block &block = blocks[i];
            for (std::size_t at = 0; at < block.size; ++at) {
                if (block.at[at] != block.fill)
                    return false;
            }
        }
        return true;
    };

    ByteArena arena;
    for (std::size_t i = 0; i < 20000; ++i)
        write(arena, 1 + i % 700, std::size_t(1) << (i % 4));
    write(arena, std::size_t(9) << 20, 8); // beyond the largest chunk, and mapped apart
    write(arena, 100, 1);
    // A block asked too big and given back in part, as a proposal's room is.
    char *room = arena.allocate(3000);
    arena.giveBack(2000);
    std::memset(room, 'z', 1000);
    blocks.push_back({room, 1000, 'z'});
    write(arena, 500, 1);
    QVERIFY(arena.capacity() >= (std::size_t(9) << 20));
    const size_t beforeSharing = blocks.size();

    ByteArena shared = arena.share();
    write(shared, 1000, 1);
    write(arena, 1000, 1);
    ByteArena taker(64);
    write(taker, 10, 1);
    taker.adopt(std::move(arena));
    write(taker, 5000, 1);
    QVERIFY(unchanged(blocks.size()));

    // The chunks written before sharing are the shared arena's too.
    taker.clear();
    QVERIFY(unchanged(beforeSharing));
}

void TestPairStore::compactionKeepsEveryRow_data()
{
    QTest::addColumn<bool>("removing");
    QTest::newRow("proposals made anew") << false;
    QTest::newRow("rows taken off") << true;
}

// Rows made anew or taken off leave bytes behind; once they outweigh the listed ones the store
// copies what is listed into fresh arenas. Every row reads as before, a copy made earlier for
// another thread keeps reading its own, and the folders are still found by their paths.
void TestPairStore::compactionKeepsEveryRow()
{
    QFETCH(bool, removing);
    constexpr int rows = 20000;
    PairStore store;
    std::vector<Expected> expected;
    for (int row = 0; row < rows; ++row) {
        store.append(pathOf(row), proposalOf(row, 0));
        // An unusable row keeps its reason, with room for codes past today's; the others may
        // name another row.
        RowCheck check;
        check.state = RowState(row % 6);
        if (check.state == RowState::Unusable)
            check.reason = UnusableReason(1 + row % 255);
        else
            check.other = row % 5 == 0 ? row / 2 : -1;
        store.setCheck(row, check);
        store.setEdited(row, row % 3 == 0);
        expected.push_back({pathOf(row), proposalOf(row, 0).toUtf8(), check, row % 3 == 0});
    }
    COMPARE_STORE(store, expected);
    const PairStore earlier = store.copy();
    const std::vector<Expected> earlierExpected = expected;

    bool compacted = false;
    if (!removing) {
        const char *const firstName = store.name(0).data();
        for (int round = 1; round <= 3 && !compacted; ++round) {
            for (int row = 0; row < rows; ++row) {
                if (row % 3 == 0)
                    continue;
                store.setProposal(row, proposalOf(row, round));
                expected[size_t(row)].proposal = proposalOf(row, round).toUtf8();
            }
            store.compactIfWasteful();
            compacted = store.name(0).data() != firstName;
        }
    } else {
        // Runs of every length, the first and the last row among them, and whole folders.
        const auto keep = [&](int row) {
            return row != 0 && (row < 5000 || row >= 10000) &&
                   (row % 23 == 5 || row % 41 == 0 || row == rows - 2);
        };
        std::vector<RowRun> runs;
        std::vector<Expected> kept;
        for (int row = 0; row < rows; ++row) {
            if (keep(row))
                kept.push_back(expected[size_t(row)]);
            else if (!runs.empty() && runs.back().first + runs.back().count == row)
                ++runs.back().count;
            else
                runs.push_back({row, 1});
        }
        const int firstKept = runs.front().count;
        const char *const firstName = store.name(firstKept).data();
        store.removeRuns(runs);
        expected = kept;
        COMPARE_STORE(store, expected);
        store.compactIfWasteful();
        compacted = store.name(0).data() != firstName;
        QCOMPARE(store.folderCount(), rows / 100 - 50);
    }
    QVERIFY2(compacted, "the store kept its arenas: nothing here tests compaction");
    COMPARE_STORE(store, expected);
    COMPARE_STORE(earlier, earlierExpected);

    // A row appended afterwards to a folder the list holds joins that folder.
    const qsizetype folders = store.folderCount();
    store.append(expected.back().path, u"again"_s);
    QCOMPARE(store.folderCount(), folders);
    QCOMPARE(store.path(store.size() - 1), expected.back().path);
    expected.push_back({expected.back().path, "again", RowCheck(), false});
    COMPARE_STORE(store, expected);
}

// Rows that join a list bring their folders, states and bytes: the folders they share with it
// are not listed twice, and a row that names another names it where it now stands.
void TestPairStore::appendTakesOverBlocks()
{
    PairStore list(std::vector<FilePair>{{"/a/x.mp3", u"X.mp3"_s}, {"/b/caf\xe9.mp3", u"c.mp3"_s}});
    PairStore found(std::vector<FilePair>{
        {"/b/d.mp3", u"c.mp3"_s}, {"/c/e.mp3", u"E.mp3"_s}, {"/b/f\xff.mp3", u"c.mp3"_s}});
    found.setCheck(0, {RowState::Duplicate, UnusableReason::None, 2});
    found.setEdited(1, true);

    list.append(std::move(found));
    QVERIFY(found.isEmpty());
    QCOMPARE(list.folderCount(), 3);
    std::vector<Expected> expected{
        {"/a/x.mp3", "X.mp3", {}, false},
        {"/b/caf\xe9.mp3", "c.mp3", {}, false},
        {"/b/d.mp3", "c.mp3", {RowState::Duplicate, UnusableReason::None, 4}, false},
        {"/c/e.mp3", "E.mp3", {}, true},
        {"/b/f\xff.mp3", "c.mp3", {}, false},
    };
    COMPARE_STORE(list, expected);
    // The taken-over bytes outlive the store they came from.
    found = PairStore();
    list.append("/b/g.mp3", u"g"_s);
    QCOMPARE(list.folderCount(), 3);
    expected.push_back({"/b/g.mp3", "g", {}, false});
    COMPARE_STORE(list.copy(), expected);
}

// A row names its folder in 24 bits, so the list refuses a folder past its limit, changing
// nothing, where a number would wrap and the row name another folder; folders no row names any
// more make room. The limit is lowered here: 16,777,216 folders would take gigabytes.
void TestPairStore::folderNumbersDoNotWrap()
{
    QCOMPARE(PairStore::folderLimit(), PairStore::kMostFolders);
    PairStore::folderLimit() = 3;
    const auto restore = qScopeGuard([] { PairStore::folderLimit() = PairStore::kMostFolders; });

    PairStore list(std::vector<FilePair>{{"/a/1", u"x"_s}, {"/b/2", u"y"_s}, {"/c/3", u"z"_s}});
    std::vector<Expected> expected{
        {"/a/1", "x", {}, false}, {"/b/2", "y", {}, false}, {"/c/3", "z", {}, false}};
    list.append("/b/4", u"w"_s); // a folder it holds
    expected.push_back({"/b/4", "w", {}, false});
    QVERIFY(!list.makeRoomFor(QByteArrayView("/d/5")));
    QVERIFY_THROWS_EXCEPTION(FolderLimitError, list.append("/d/5", u"v"_s));
    PairStore more(std::vector<FilePair>{{"/a/6", u"u"_s}, {"/e/7", u"t"_s}});
    QVERIFY(!list.makeRoomFor(more));
    QVERIFY_THROWS_EXCEPTION(FolderLimitError, list.append(std::move(more)));
    COMPARE_STORE(list, expected);
    QCOMPARE(more.size(), 2);
    QVERIFY(QByteArray(FolderLimitError().what()).contains("at most 3 folders"));

    // Once no row names "/a/" and "/c/", their numbers are given to other folders.
    list.removeRuns({{0, 1}, {2, 1}});
    expected = {expected[1], expected[3]};
    list.append(std::move(more));
    expected.push_back({"/a/6", "u", {}, false});
    expected.push_back({"/e/7", "t", {}, false});
    COMPARE_STORE(list, expected);
    QCOMPARE(list.folderCount(), 3);
}

QTEST_GUILESS_MAIN(TestPairStore)
#include "tst_pairstore.moc"
