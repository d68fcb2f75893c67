#include "check/rowchecker.h"
#include "fs/filemovecalls.h"
#include "rename/batchrenamer.h"
#include "rename/journalrecords.h"
#include "rename/renamejournal.h"
#include "report/batchreport.h"
#include "rows/rowstate.h"

#include "failingfolderread.h"
#include "fusemount.h"
#include "pairsin.h"
#include "scratchmount.h"
#include "testtree.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Rename's journal and Undo tried as an attacker would: a changed disk, two runs at once, a
// journal damaged or planted, a full disk, few file handles, folders that cannot be read.
namespace {

// Runs work in a child process that ends within seconds: a hang or a crash is a failure.
template<typename Work>
int inChild(Work work, int seconds = 20)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(unsigned(seconds));
        _exit(work());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record with a valid checksum around any payload, as an attacker can write one.
QByteArray forgedRecord(quint32 type, quint64 id, const QByteArray &payload)
{
    QByteArray out(24, Qt::Uninitialized);
    qToLittleEndian<quint32>(0x524a4d56, out.data());
    qToLittleEndian<quint32>(type, out.data() + 4);
    qToLittleEndian<quint64>(id, out.data() + 8);
    qToLittleEndian<quint64>(quint64(payload.size()), out.data() + 16);
    out += payload;
    QByteArray crc(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(journal::crc32(QByteArrayView(out).sliced(4)), crc.data());
    return out + crc;
}

// A write that fails once half of it is written, as on a full disk.
int g_failWritesFrom = 0;
int g_writes = 0;

FileMoveCalls fullDiskCalls()
{
    FileMoveCalls calls = FileMoveCalls::system();
    calls.write = [](int fd, const void *data, size_t size) -> ssize_t {
        if (++g_writes < g_failWritesFrom)
            return ::write(fd, data, size);
        if (size > 1 && ::write(fd, data, size / 2) < 0)
            return -1;
        errno = ENOSPC;
        return -1;
    };
    return calls;
}

} // namespace

class TestUndoSafety final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void undoMovesOnlyTheJournaledFile_data();
    void undoMovesOnlyTheJournaledFile();
    void reusedInodeNumber_data();
    void reusedInodeNumber();
    void oneRunAtATime_data();
    void oneRunAtATime();
    void twoRunsAtOnce();
    void olderPlanRecordsStillUndo_data();
    void olderPlanRecordsStillUndo();
    void strictReader_data();
    void strictReader();
    void damagedJournalMovedAside_data();
    void damagedJournalMovedAside();
    void fullDisk();
    void endRecordNotWritten();
    void fuseIdentity();
    void fuseSwapMountedAgain_data();
    void fuseSwapMountedAgain();
    void journalNeverFollowed_data();
    void journalNeverFollowed();
    void journalIsTrimmed();
    void folderGoneForAMoment_data();
    void folderGoneForAMoment();
    void fewFileHandles();
    void searchableButUnreadableFolder();

private:
    QString journalPath() const { return dir_.path() + u"/vellmark.journal"_s; }

    QTemporaryDir dir_;
};

void TestUndoSafety::init()
{
    QVERIFY(dir_.isValid());
    for (const QString &name :
         QDir(dir_.path())
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir_.filePath(name);
        if (!QFile::remove(path))
            QDir(path).removeRecursively();
    }
}

void TestUndoSafety::undoMovesOnlyTheJournaledFile_data()
{
    QTest::addColumn<int>("change"); // what happens to the disk between Rename and Undo

    QTest::newRow("another file in the renamed file's place") << 0;
    QTest::newRow("the folder swapped for a link to another") << 1;
    QTest::newRow("the renamed file moved away, its new name taken") << 2;
}

// Undo leaves a file that is not the renamed one where it is, names it as changed, and never
// calls the batch back when it moved nothing of it.
void TestUndoSafety::undoMovesOnlyTheJournaledFile()
{
    QFETCH(int, change);
    TestTree tree;
    QVERIFY(tree.files({"m/a", "other/x"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    QCOMPARE(renameBatch(pairsIn(tree, {u"m/a>x"_s}), options).renamed, 1);
    switch (change) {
    case 0:
        // Made before the renamed file goes, so it cannot get its inode number.
        QVERIFY(tree.file("m/new"));
        QCOMPARE(::unlink(tree.path("m/x").constData()), 0);
        QCOMPARE(::rename(tree.path("m/new").constData(), tree.path("m/x").constData()), 0);
        break;
    case 1:
        QCOMPARE(::rename(tree.path("m").constData(), tree.path("m.old").constData()), 0);
        QVERIFY(tree.link(tree.path("other"), "m"));
        break;
    case 2:
        QCOMPARE(::rename(tree.path("m/x").constData(), tree.path("m/kept").constData()), 0);
        QVERIFY(tree.file("m/x"));
        break;
    }
    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(undo.kind, UndoResult::Undone);
    QVERIFY(undo.restored.empty());
    QCOMPARE(undo.failed.size(), size_t(1));
    QVERIFY(undo.failed[0].changed);
    QVERIFY2(undoSummary(undo, journal.path()).contains(u"changed since the rename"_s),
             qPrintable(undoSummary(undo, journal.path())));
    QVERIFY(!tree.exists("m/a"));
    QVERIFY(!tree.exists("other/a"));
    QVERIFY(tree.exists("m/x"));
}

void TestUndoSafety::reusedInodeNumber_data()
{
    QTest::addColumn<int>("kind");      // ScratchMount::Kind
    QTest::addColumn<bool>("sameTime"); // the new file also gets the old one's modification time

    QTest::newRow("ext4 on a loop device") << int(ScratchMount::Ext4) << false;
    QTest::newRow("ext4, size and time alike, born later") << int(ScratchMount::Ext4) << true;
    QTest::newRow("tmpfs") << int(ScratchMount::Tmpfs) << false;
    QTest::newRow("tmpfs, size and time alike, born later") << int(ScratchMount::Tmpfs) << true;
}

// The renamed file deleted and new files of the same size made until one gets its inode number
// (ext4 hands it out again at once): Undo names the new file as changed and leaves it where it
// is, moves back only what the batch moved, and goes on to the batch before.
void TestUndoSafety::reusedInodeNumber()
{
    QFETCH(int, kind);
    QFETCH(bool, sameTime);
    ScratchMount mount;
    if (!mount.mount(ScratchMount::Kind(kind)))
        QSKIP(qPrintable(mount.why()));
    const QByteArray m = QFile::encodeName(mount.path()) + "/m/";
    QCOMPARE(::mkdir(m.constData(), 0755), 0);
    const auto path = [&m](const char *name) { return m + name; };
    constexpr int rounds = 5;
    int reused = 0;
    for (int round = 0; round < rounds; ++round) {
        QVERIFY(writeFile(QFile::decodeName(path("a.mp3")), "the renamed file"));
        QVERIFY(writeFile(QFile::decodeName(path("c.mp3")), "moved back"));
        QVERIFY(writeFile(QFile::decodeName(path("e.mp3")), "an older batch"));
        RenameJournal journal(journalPath());
        BatchOptions options;
        options.journal = &journal;
        QCOMPARE(renameBatch({{path("e.mp3"), u"f.mp3"_s}}, options).renamed, 1);
        QCOMPARE(renameBatch({{path("a.mp3"), u"b.mp3"_s}, {path("c.mp3"), u"d.mp3"_s}}, options)
                     .renamed,
                 2);
        struct stat renamed;
        QCOMPARE(::lstat(path("b.mp3").constData(), &renamed), 0);
        QCOMPARE(::unlink(path("b.mp3").constData()), 0);
        struct stat made = {};
        for (int tries = 0; tries < 1000; ++tries) {
            QVERIFY(writeFile(QFile::decodeName(path("b.mp3")), "an unrelated one"));
            QCOMPARE(::lstat(path("b.mp3").constData(), &made), 0);
            if (made.st_ino == renamed.st_ino)
                break;
            QCOMPARE(::unlink(path("b.mp3").constData()), 0);
        }
        if (made.st_ino == renamed.st_ino) {
            ++reused;
        } else {
            QVERIFY(writeFile(QFile::decodeName(path("b.mp3")), "an unrelated one"));
        }
        if (sameTime) {
            struct statx born;
            QCOMPARE(statx(AT_FDCWD, path("b.mp3").constData(), 0, STATX_BTIME, &born), 0);
            if (!(born.stx_mask & STATX_BTIME))
                QSKIP("this file system gives no birth time");
            const struct timespec times[2] = {renamed.st_atim, renamed.st_mtim};
            QCOMPARE(utimensat(AT_FDCWD, path("b.mp3").constData(), times, 0), 0);
        }

        const UndoResult undo = undoLastBatch(journal);
        QCOMPARE(undo.kind, UndoResult::Undone);
        QCOMPARE(undo.restored.size(), size_t(1));
        QCOMPARE(undo.restored[0].path, path("c.mp3"));
        QCOMPARE(undo.failed.size(), size_t(1));
        QVERIFY(undo.failed[0].changed);
        QCOMPARE(undo.failed[0].path, path("b.mp3"));
        const QString summary = undoSummary(undo, journal.path());
        QVERIFY2(summary.contains(u"b.mp3"_s) && summary.contains(u"changed since the rename"_s),
                 qPrintable(summary));
        QCOMPARE(readFile(QFile::decodeName(path("b.mp3"))), "an unrelated one"_ba);
        QVERIFY(!QFile::exists(QFile::decodeName(path("a.mp3"))));
        // The changed file holds nothing back: the next Undo takes the batch before.
        const UndoResult older = undoLastBatch(journal);
        QCOMPARE(older.restored.size(), size_t(1));
        QCOMPARE(older.restored[0].path, path("e.mp3"));
        QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);

        for (const char *name : {"b.mp3", "c.mp3", "e.mp3"})
            QCOMPARE(::unlink(path(name).constData()), 0);
        QVERIFY(QFile::remove(journalPath()));
    }
    if (kind == ScratchMount::Ext4)
        QCOMPARE(reused, rounds);
    else
        qInfo("a freed inode number came back in %d of %d rounds", reused, rounds);
}

void TestUndoSafety::oneRunAtATime_data()
{
    QTest::addColumn<bool>("lockFileDeleted");
    QTest::newRow("an older version holding the lock file") << false;
    QTest::newRow("a run whose lock file was deleted") << true;
}

// While another run holds the journal, Rename waits, saying so, and can give up.
void TestUndoSafety::oneRunAtATime()
{
    QFETCH(bool, lockFileDeleted);
    TestTree tree;
    QVERIFY(tree.files({"a", "b"}));
    RenameJournal journal(journalPath());
    QVERIFY(QDir().mkpath(dir_.path()));
    int other = -1;
    RenameJournal first(journalPath());
    if (lockFileDeleted) {
        QCOMPARE(first.open(), RenameJournal::Opened::Ready);
        QCOMPARE(::unlink(QFile::encodeName(journal.lockPath()).constData()), 0);
    } else {
        other = ::open(QFile::encodeName(journal.lockPath()).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(other >= 0);
        QCOMPARE(flock(other, LOCK_EX), 0);
    }

    BatchOptions options;
    options.journal = &journal;
    int waits = 0;
    options.whileWaiting = [&] { return ++waits < 3; };
    const BatchResult given = renameBatch(pairsIn(tree, {u"a>x"_s}), options);
    QVERIFY(given.cancelled);
    QCOMPARE(waits, 3);
    QCOMPARE(given.renamed, 0);
    QCOMPARE(tree.list(), (QByteArrayList{"a", "b"}));
    QCOMPARE(undoLastBatch(journal, options).kind, UndoResult::Cancelled);

    // Once the other run is done, the waiting one goes on.
    waits = 0;
    options.whileWaiting = [&] {
        if (++waits == 2) {
            first.close();
            if (other >= 0)
                ::close(other);
        }
        return true;
    };
    const BatchResult done = renameBatch(pairsIn(tree, {u"a>x"_s}), options);
    QCOMPARE(done.renamed, 1);
    QVERIFY(done.journaled);
    QCOMPARE(waits, 2);
}

// Two processes renaming at once, each batch after batch: every batch is kept, and Undo takes
// them all back.
void TestUndoSafety::twoRunsAtOnce()
{
    TestTree tree;
    constexpr int batches = 15;
    QVERIFY(tree.files({"one/f0", "two/f0"}));
    std::vector<pid_t> children;
    for (const char *folder : {"one", "two"}) {
        const pid_t child = fork();
        if (child == 0) {
            RenameJournal journal(journalPath());
            BatchOptions options;
            options.journal = &journal;
            bool all = true;
            for (int i = 0; i < batches; ++i) {
                const QString move =
                    u"%1/f%2>f%3"_s.arg(QLatin1StringView(folder)).arg(i).arg(i + 1);
                const BatchResult result = renameBatch(pairsIn(tree, {move}), options);
                all = all && result.journaled && result.renamed == 1;
            }
            _exit(all ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RenameJournal journal(journalPath());
    int undone = 0;
    for (UndoResult undo = undoLastBatch(journal);
         undo.kind == UndoResult::Undone && undone <= 2 * batches; undo = undoLastBatch(journal)) {
        QVERIFY2(undo.failed.empty() && undo.restored.size() == 1,
                 qPrintable(undoSummary(undo, journal.path())));
        ++undone;
    }
    QCOMPARE(undone, 2 * batches);
    QCOMPARE(tree.list("one"), QByteArrayList{"f0"});
    QCOMPARE(tree.list("two"), QByteArrayList{"f0"});
}

void TestUndoSafety::olderPlanRecordsStillUndo_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<bool>("ring"); // the batch stopped after its ring's first step

    QTest::newRow("the first kind") << quint32(journal::OldPlanRecord) << false;
    QTest::newRow("the first kind, a ring cut short") << quint32(journal::OldPlanRecord) << true;
    QTest::newRow("with identities") << quint32(journal::IdentityPlanRecord) << false;
    QTest::newRow("with identities, a ring cut short")
        << quint32(journal::IdentityPlanRecord) << true;
}

// Journals written before every file had its witnesses still undo, also from the temporary name
// their rings were known by.
void TestUndoSafety::olderPlanRecordsStillUndo()
{
    QFETCH(quint32, type);
    QFETCH(bool, ring);
    TestTree tree;
    constexpr quint64 id = 42;
    const QByteArray renamed = ring ? RenameJournal::temporaryName(id, 0) : QByteArray("b");
    QVERIFY(tree.file("m/" + renamed));
    struct stat folder;
    struct stat file;
    QCOMPARE(::stat(tree.path("m").constData(), &folder), 0);
    QCOMPARE(::stat(tree.path("m/" + renamed).constData(), &file), 0);
    const auto u32 = [](quint32 value) {
        QByteArray out(4, Qt::Uninitialized);
        qToLittleEndian(value, out.data());
        return out;
    };
    const auto u64 = [](quint64 value) {
        QByteArray out(8, Qt::Uninitialized);
        qToLittleEndian(value, out.data());
        return out;
    };
    const auto bytes = [&](const QByteArray &b) { return u32(quint32(b.size())) + b; };
    const bool old = type == journal::OldPlanRecord;
    QByteArray payload = u64(1'700'000'000'000) + u32(1) + bytes(tree.path("m") + '/');
    if (!old)
        payload += u64(folder.st_dev) + u64(folder.st_ino);
    // a to b, and b to a (a swap) where the ring is asked for: its first step, a to the
    // temporary name, was made.
    payload += u32(ring ? 2 : 1) + u32(0) + bytes("a") + bytes("b") + u64(file.st_ino);
    payload += old ? u32(ring) : u64(0) + u64(0) + u32(ring ? 3 : 2);
    if (ring) {
        QVERIFY(tree.file("m/b"));
        struct stat other;
        QCOMPARE(::stat(tree.path("m/b").constData(), &other), 0);
        payload += u32(0) + bytes("b") + bytes("a") + u64(other.st_ino);
        payload += old ? u32(0) : u64(0) + u64(0) + u32(2);
    }
    QByteArray journalBytes = journal::fileMagic.toByteArray() + forgedRecord(type, id, payload);
    if (!ring)
        journalBytes += journal::doneRecord(id, {true});
    QVERIFY(writeFile(journalPath(), journalBytes));

    RenameJournal journal(journalPath());
    const UndoResult undo = undoLastBatch(journal);
    QVERIFY2(undo.kind == UndoResult::Undone && undo.failed.empty(),
             qPrintable(undoSummary(undo, journal.path())));
    QCOMPARE(tree.list("m"), ring ? (QByteArrayList{"a", "b"}) : QByteArrayList{"a"});
    QCOMPARE(tree.content("m/a"), "m/" + renamed);
    QCOMPARE(QDir(dir_.path()).entryList({u"vellmark.journal.damaged-*"_s}).size(), 0);
}

void TestUndoSafety::strictReader_data()
{
    QTest::addColumn<QByteArray>("tail"); // appended to a journal of one sound batch
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("planCutShort");

    const QByteArray header = forgedRecord(journal::PlanRecord, 9, QByteArray(40, 'x')).first(24);
    QByteArray huge = header;
    qToLittleEndian<quint64>(~quint64(0) - 8, huge.data() + 16);
    QTest::newRow("a record header with a huge length") << huge << int(UndoResult::Undone) << true;
    for (int cut = 1; cut <= 31; cut += 5) {
        QTest::addRow("a plan cut after %d bytes", cut)
            << forgedRecord(journal::PlanRecord, 9, QByteArray(4, 'x')).first(cut)
            << int(UndoResult::Undone) << (cut >= 8);
    }
    QTest::newRow("zeros where a record was being written")
        << QByteArray(100, '\0') << int(UndoResult::Undone) << false;
    QTest::newRow("an end record cut short")
        << journal::doneRecord(7, {true}).first(10) << int(UndoResult::Undone) << false;
    QTest::newRow("something that is no record")
        << QByteArray("garbage, not a record") << int(UndoResult::Damaged) << false;

    // Later batches with valid checksums whose names would lead out of their folder.
    const auto plan = [](const QByteArray &folder, const QByteArray &from, const QByteArray &to) {
        JournalBatch batch;
        batch.id = 8;
        batch.folders = {{folder}};
        batch.entries.push_back({0, from, to, 1});
        return journal::planRecord(batch);
    };
    const int damaged = int(UndoResult::Damaged);
    QTest::newRow("a name with a slash") << plan("/m/", "../B/diary.txt", "x") << damaged << false;
    QTest::newRow("a new name two levels up") << plan("/m/", "a", "../../x") << damaged << false;
    QTest::newRow("a name \"..\"") << plan("/m/", "a", "..") << damaged << false;
    QTest::newRow("an empty name") << plan("/m/", "", "x") << damaged << false;
    QTest::newRow("a name with a NUL")
        << plan("/m/", QByteArray("a\0b", 3), "x") << damaged << false;
    QTest::newRow("a relative folder") << plan("m/", "a", "x") << damaged << false;
    QTest::newRow("a count far beyond the record")
        << forgedRecord(journal::PlanRecord, 8,
                        QByteArray::fromHex("0000000000000000"
                                            "01000000"
                                            "03000000"
                                            "2f6d2f"
                                            "0000000000000000"
                                            "0000000000000000"
                                            "ffffff7f"))
        << damaged << false;
}

// The reader trusts no length and no name: a record cut short at the end is passed over (the
// batches before it stay within reach), anything else that is wrong is reported and never acted
// on.
void TestUndoSafety::strictReader()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, kind);
    QFETCH(bool, planCutShort);

    TestTree tree;
    QVERIFY(tree.files({"m/a"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    QCOMPARE(renameBatch(pairsIn(tree, {u"m/a>b"_s}), options).renamed, 1);
    QFile file(journalPath());
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(tail), tail.size());
    file.close();

    const int status = inChild([&] {
        RenameJournal again(journalPath());
        const UndoResult undo = undoLastBatch(again);
        if (int(undo.kind) != kind || undo.planCutShort != planCutShort)
            return 10 + int(undo.kind);
        return 0;
    });
    QCOMPARE(status, 0);
    QCOMPARE(tree.list("m"),
             kind == UndoResult::Undone ? QByteArrayList{"a"} : QByteArrayList{"b"});
    if (kind == UndoResult::Undone) {
        // The next batch cuts off what was cut short, and is found behind it.
        QVERIFY(tree.file("m/c"));
        QVERIFY(renameBatch(pairsIn(tree, {u"m/c>d"_s}), options).journaled);
        QCOMPARE(undoLastBatch(journal).kind, UndoResult::Undone);
        QCOMPARE(tree.list("m"), (QByteArrayList{"a", "c"}));
    }
}

void TestUndoSafety::damagedJournalMovedAside_data()
{
    // Three batches, a>b, c>d and e>f, each a plan and an end record after the journal's head.
    QTest::addColumn<int>("record"); // the record damaged, from 0; -1: the head
    QTest::addColumn<int>("at");     // the byte of it flipped; -1: its length beyond the file's end
    QTest::addColumn<bool>("renameFirst");
    QTest::addColumn<bool>("firstStops"); // the first Undo moves nothing
    QTest::addColumn<QByteArrayList>("after");

    const QByteArrayList all{"a", "c", "e"};
    QTest::newRow("a byte of the head") << -1 << 5 << false << false << all;
    QTest::newRow("a byte of the head, then a Rename")
        << -1 << 5 << true << false << QByteArrayList{"a", "c", "e", "g"};
    QTest::newRow("a byte of the oldest plan")
        << 0 << 40 << false << false << QByteArrayList{"b", "c", "e"};
    QTest::newRow("the type of the middle plan")
        << 2 << 4 << false << false << QByteArrayList{"a", "d", "e"};
    QTest::newRow("a byte of the newest plan")
        << 4 << 40 << false << true << QByteArrayList{"a", "c", "f"};
    // A whole record that looks cut short is no record cut short: it is not cut.
    QTest::newRow("the length of the last record") << 5 << -1 << false << true << all;
    QTest::newRow("the length of the oldest plan")
        << 0 << -1 << false << false << QByteArrayList{"b", "c", "e"};
}

// A journal with a flipped byte is never cut: it is moved aside byte for byte, said once, and a
// new journal holds every batch that checks, which still undo; where the damage may have been the
// last batch, the first Undo moves nothing.
void TestUndoSafety::damagedJournalMovedAside()
{
    QFETCH(int, record);
    QFETCH(int, at);
    QFETCH(bool, renameFirst);
    QFETCH(bool, firstStops);
    QFETCH(QByteArrayList, after);
    TestTree tree;
    QVERIFY(tree.files({"a", "c", "e", "g"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    for (const QString &move : {u"a>b"_s, u"c>d"_s, u"e>f"_s})
        QVERIFY(renameBatch(pairsIn(tree, {move}), options).journaled);
    QByteArray bytes = readFile(journalPath());
    std::vector<qsizetype> records;
    for (qsizetype offset = journal::fileMagic.size(); offset < bytes.size();
         offset += 28 + qsizetype(qFromLittleEndian<quint64>(bytes.constData() + offset + 16)))
        records.push_back(offset);
    QCOMPARE(records.size(), size_t(6));
    const qsizetype start = record < 0 ? 0 : records[size_t(record)];
    if (at < 0)
        qToLittleEndian<quint64>(quint64(bytes.size()), bytes.data() + start + 16);
    else
        bytes[start + at] = char(bytes[start + at] ^ 0x10);
    QVERIFY(writeFile(journalPath(), bytes));

    QStringList summaries;
    QByteArrayList listed = tree.list();
    listed.removeAll("g");
    if (renameFirst) {
        const BatchResult result = renameBatch(pairsIn(tree, {u"g>h"_s}), options);
        QVERIFY(result.journaled);
        summaries << renameSummary(result, journal.path());
    }
    const UndoResult first = undoLastBatch(journal);
    summaries << undoSummary(first, journal.path());
    if (firstStops) {
        QCOMPARE(first.kind, UndoResult::Damaged);
        QCOMPARE(tree.list(), listed + QByteArrayList{"g"});
    } else {
        QCOMPARE(first.kind, UndoResult::Undone);
    }
    for (int i = 0; i < 5 && undoLastBatch(journal).kind != UndoResult::Nothing; ++i) {
    }
    QCOMPARE(tree.list(), after + (renameFirst ? QByteArrayList() : QByteArrayList{"g"}));

    const QStringList aside =
        QDir(dir_.path()).entryList({u"vellmark.journal.damaged-*"_s}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(dir_.filePath(aside[0])), bytes);
    QVERIFY2(summaries[0].contains(aside[0]), qPrintable(summaries[0]));
    const UndoResult later = undoLastBatch(journal);
    QVERIFY(!undoSummary(later, journal.path()).contains(u"damaged"_s));
}

// A write that fails half way (a full disk, a file-size limit) is cut back: the journal stays as
// it was, Rename says that the batch cannot be undone, and the batch before stays undoable.
void TestUndoSafety::fullDisk()
{
    TestTree tree;
    QVERIFY(tree.files({"a", "b"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    QVERIFY(renameBatch(pairsIn(tree, {u"a>x"_s}), options).journaled);
    const QByteArray before = readFile(journalPath());

    g_failWritesFrom = 1;
    g_writes = 0;
    fileMoveCalls() = fullDiskCalls();
    const auto restore = qScopeGuard([] { fileMoveCalls() = FileMoveCalls::system(); });
    const BatchResult result = renameBatch(pairsIn(tree, {u"b>y"_s}), options);
    fileMoveCalls() = FileMoveCalls::system();
    QCOMPARE(result.renamed, 1);
    QVERIFY(!result.journaled);
    QVERIFY(renameSummary(result, journal.path()).contains(u"cannot be undone"_s));
    QCOMPARE(readFile(journalPath()), before);
    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(undo.kind, UndoResult::Undone);
    QCOMPARE(tree.list(), (QByteArrayList{"a", "y"}));
}

// An end record that cannot be written is said, and Undo works from the disk instead.
void TestUndoSafety::endRecordNotWritten()
{
    TestTree tree;
    QVERIFY(tree.files({"a", "b"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    g_failWritesFrom = 3; // the file's mark and the plan go through
    g_writes = 0;
    fileMoveCalls() = fullDiskCalls();
    const auto restore = qScopeGuard([] { fileMoveCalls() = FileMoveCalls::system(); });
    const BatchResult result = renameBatch(pairsIn(tree, {u"a>x"_s, u"b>y"_s}), options);
    fileMoveCalls() = FileMoveCalls::system();
    QCOMPARE(result.renamed, 2);
    QVERIFY(result.journaled);
    QVERIFY(!result.endError.isEmpty());
    QVERIFY2(renameSummary(result, journal.path()).contains(u"could not record the end"_s),
             qPrintable(renameSummary(result, journal.path())));
    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(undo.restored.size(), size_t(2));
    QCOMPARE(tree.list(), (QByteArrayList{"a", "b"}));
}

// On exFAT through FUSE a folder read gives one inode number for every file: the journal keeps
// stat's, with size and time, so Undo does not take another file for the renamed one.
void TestUndoSafety::fuseIdentity()
{
    FuseMount fuse;
    if (!fuse.mount())
        QSKIP(qPrintable(fuse.why()));
    const QByteArray folder = QFile::encodeName(fuse.path()) + "/m/";
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    QVERIFY(writeFile(QFile::decodeName(folder + "a"), "the renamed file"));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    QCOMPARE(renameBatch({{folder + "a", u"x"_s}}, options).renamed, 1);
    QVERIFY(QFile::remove(QFile::decodeName(folder + "x")));
    QVERIFY(writeFile(QFile::decodeName(folder + "x"), "another file"));
    const UndoResult undo = undoLastBatch(journal);
    QVERIFY(undo.restored.empty());
    QCOMPARE(undo.failed.size(), size_t(1));
    QCOMPARE(readFile(QFile::decodeName(folder + "x")), "another file"_ba);
    QVERIFY(!QFile::exists(QFile::decodeName(folder + "a")));
}

void TestUndoSafety::fuseSwapMountedAgain_data()
{
    QTest::addColumn<QByteArray>("p");
    QTest::addColumn<QByteArray>("q");
    // The new mount gives p the inode number the file now at q had, or numbers neither had.
    QTest::addColumn<bool>("crosswise");
    QTest::addColumn<bool>("undone");

    QTest::newRow("sizes differ, new numbers") << "p"_ba
                                               << "q, longer"_ba << false << true;
    QTest::newRow("sizes differ, numbers crosswise") << "p"_ba
                                                     << "q, longer"_ba << true << true;
    QTest::newRow("size and time alike, new numbers") << "p"_ba
                                                      << "q"_ba << false << false;
    QTest::newRow("size and time alike, numbers crosswise") << "p"_ba
                                                            << "q"_ba << true << false;
}

// Two files swapped on exFAT through FUSE, the image then mounted again, which numbers the files
// anew in the order they are looked up: their sizes alone tell them apart, or nothing does, and
// Undo leaves both where they are as changed since the rename rather than guess which is which.
void TestUndoSafety::fuseSwapMountedAgain()
{
    QFETCH(QByteArray, p);
    QFETCH(QByteArray, q);
    QFETCH(bool, crosswise);
    QFETCH(bool, undone);
    FuseMount fuse;
    if (!fuse.mount())
        QSKIP(qPrintable(fuse.why()));
    const QByteArray folder = QFile::encodeName(fuse.path()) + "/m/";
    const auto path = [&folder](const char *name) { return folder + name; };
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    QVERIFY(writeFile(QFile::decodeName(path("p")), p));
    QVERIFY(writeFile(QFile::decodeName(path("q")), q));
    for (const char *name : {"o1", "o2", "o3"})
        QVERIFY(writeFile(QFile::decodeName(path(name)), "other"));
    const struct timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    struct stat planned[2];
    for (int i = 0; i < 2; ++i) {
        const QByteArray name = path(i == 0 ? "p" : "q");
        QCOMPARE(utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        QCOMPARE(::lstat(name.constData(), &planned[i]), 0);
    }
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    QCOMPARE(renameBatch({{path("p"), u"q"_s}, {path("q"), u"p"_s}}, options).renamed, 2);

    QVERIFY(fuse.remount());
    struct stat info;
    // Looked up first, the others take the numbers p and q had.
    if (!crosswise) {
        for (const char *name : {"o1", "o2", "o3"})
            QCOMPARE(::lstat(path(name).constData(), &info), 0);
    }
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(::lstat(path(i == 0 ? "p" : "q").constData(), &info), 0);
        if (crosswise)
            QVERIFY2(info.st_ino == planned[i].st_ino, "the mount gave out other numbers");
        else
            QVERIFY2(info.st_ino != planned[0].st_ino && info.st_ino != planned[1].st_ino,
                     "the inode numbers did not change with the mount");
    }

    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(undo.kind, UndoResult::Undone);
    QCOMPARE(undo.alreadyBack, 0);
    if (undone) {
        QCOMPARE(undo.restored.size(), size_t(2));
        QVERIFY(undo.failed.empty());
        QCOMPARE(readFile(QFile::decodeName(path("p"))), p);
        QCOMPARE(readFile(QFile::decodeName(path("q"))), q);
        return;
    }
    QVERIFY(undo.restored.empty());
    QCOMPARE(undo.failed.size(), size_t(2));
    QVERIFY(undo.failed[0].changed && undo.failed[1].changed);
    const QString summary = undoSummary(undo, journal.path());
    QVERIFY2(summary.contains(u"changed since the rename"_s), qPrintable(summary));
    QCOMPARE(readFile(QFile::decodeName(path("p"))), q);
    QCOMPARE(readFile(QFile::decodeName(path("q"))), p);
    // Nothing of the batch is left to guess at later.
    QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);
}

void TestUndoSafety::journalNeverFollowed_data()
{
    QTest::addColumn<int>("plant"); // what stands where the journal belongs

    QTest::newRow("a link to another file") << 0;
    QTest::newRow("a FIFO") << 1;
    QTest::newRow("a folder") << 2;
    QTest::newRow("a file of another user") << 3;
}

// Whatever stands in the journal's place is neither followed, nor waited on, nor written: Rename
// still runs and says that it cannot be undone, Undo says that the journal cannot be read.
void TestUndoSafety::journalNeverFollowed()
{
    QFETCH(int, plant);
    if (plant == 3 && geteuid() != 0)
        QSKIP("only root can give a file to another user");
    const QString target = dir_.filePath(u"precious"_s);
    QVERIFY(writeFile(target, "precious"));
    const QByteArray path = QFile::encodeName(journalPath());
    switch (plant) {
    case 0:
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), path.constData()), 0);
        break;
    case 1:
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
        break;
    case 2:
        QCOMPARE(::mkdir(path.constData(), 0700), 0);
        break;
    case 3:
        QVERIFY(writeFile(journalPath(), {}));
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        break;
    }
    TestTree tree;
    QVERIFY(tree.files({"a"}));
    const int status = inChild([&] {
        RenameJournal journal(journalPath());
        BatchOptions options;
        options.journal = &journal;
        const BatchResult result = renameBatch(pairsIn(tree, {u"a>b"_s}), options);
        if (result.renamed != 1 || result.journaled || result.journalError.isEmpty())
            return 1;
        const UndoResult undo = undoLastBatch(journal);
        if (undo.kind != UndoResult::Unreadable ||
            !undoSummary(undo, journal.path()).contains(u"cannot be read"_s))
            return 2;
        return 0;
    });
    QCOMPARE(status, 0);
    QCOMPARE(readFile(target), "precious"_ba);
}

// A journal past its bounds keeps only its last batches, through a new file of a name of its
// own: a link planted at the old fixed name of that file leads nowhere.
void TestUndoSafety::journalIsTrimmed()
{
    const QString target = dir_.filePath(u"precious"_s);
    QVERIFY(writeFile(target, "precious"));
    QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                       QFile::encodeName(journalPath() + u".new"_s).constData()),
             0);
    TestTree tree;
    // Big enough for two batches, not three.
    JournalLimits limits;
    limits.trimBytes = 700;
    limits.keptBytes = 500;
    RenameJournal journal(journalPath(), limits);
    BatchOptions options;
    options.journal = &journal;
    const QString longName(100, u'n');
    QVERIFY(tree.file(longName.toUtf8() + '0'));
    for (int i = 0; i < 30; ++i) {
        const BatchResult result =
            renameBatch(pairsIn(tree, {u"%1%2>%1%3"_s.arg(longName).arg(i).arg(i + 1)}), options);
        QVERIFY(result.journaled);
        QVERIFY(QFileInfo(journalPath()).size() < 1500);
    }
    int undone = 0;
    while (undoLastBatch(journal).kind == UndoResult::Undone)
        ++undone;
    QVERIFY(undone >= 2 && undone < 5);
    QCOMPARE(readFile(target), "precious"_ba);
}

void TestUndoSafety::folderGoneForAMoment_data()
{
    QTest::addColumn<bool>("readFails"); // else the folder is moved away
    QTest::newRow("moved away") << false;
    QTest::newRow("its read fails after the first buffer") << true;
}

// A folder that cannot be reached for a moment, or not read completely (the names not seen are
// not gone), keeps its files to be undone: the batch is not called back, and the next Undo
// moves them.
void TestUndoSafety::folderGoneForAMoment()
{
    QFETCH(bool, readFails);
    TestTree tree;
    QVERIFY(tree.files({"m/a", "m/b", "n/c"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    QCOMPARE(renameBatch(pairsIn(tree, {u"m/a>x"_s, u"m/b>y"_s, u"n/c>z"_s}), options).renamed, 3);
    std::optional<FailingFolderRead> failing;
    if (readFails)
        failing.emplace(tree.path("m"));
    else
        QCOMPARE(::rename(tree.path("m").constData(), tree.path("away").constData()), 0);
    const UndoResult first = undoLastBatch(journal);
    failing.reset();
    QCOMPARE(first.kind, UndoResult::Undone);
    QCOMPARE(first.restored.size(), size_t(1));
    QCOMPARE(first.failed.size(), size_t(2));
    QCOMPARE(first.unsettled, 2);
    QVERIFY(undoSummary(first, journal.path()).contains(u"Undo Rename again"_s));
    QCOMPARE(tree.list(readFails ? "m" : "away"), (QByteArrayList{"x", "y"}));

    if (!readFails)
        QCOMPARE(::rename(tree.path("away").constData(), tree.path("m").constData()), 0);
    const UndoResult second = undoLastBatch(journal);
    QCOMPARE(second.kind, UndoResult::Undone);
    QCOMPARE(second.restored.size(), size_t(2));
    QVERIFY(second.failed.empty());
    QCOMPARE(tree.list("m"), (QByteArrayList{"a", "b"}));
    QCOMPARE(tree.list("n"), QByteArrayList{"c"});
    QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);
}

// However many folders a list spans, Rename and Undo keep a few open at a time: with a limit of
// 64 open files (256 in make crashtest) they rename and undo every file. VELLMARK_MANY_FOLDERS
// sets the folders.
void TestUndoSafety::fewFileHandles()
{
    const int folders = qEnvironmentVariableIntValue("VELLMARK_MANY_FOLDERS") ?: 1500;
    const rlim_t limit = folders > 10'000 ? 256 : 64;
    TestTree tree;
    std::vector<FilePair> pairs;
    for (int f = 0; f < folders; ++f) {
        const QByteArray folder = "f" + QByteArray::number(f / 100) + "/" + QByteArray::number(f);
        QVERIFY(tree.file(folder + "/a"));
        pairs.push_back({tree.path(folder + "/a"), u"b"_s});
    }
    const int status = inChild(
        [&] {
            const struct rlimit files = {limit, limit};
            if (setrlimit(RLIMIT_NOFILE, &files) != 0)
                return 1;
            RenameJournal journal(journalPath());
            BatchOptions options;
            options.journal = &journal;
            const BatchResult result = renameBatch(pairs, options);
            if (result.renamed != qsizetype(pairs.size()) || !result.journaled)
                return 2;
            const UndoResult undo = undoLastBatch(journal);
            if (undo.restored.size() != pairs.size() || !undo.failed.empty())
                return 3;
            return 0;
        },
        600);
    QCOMPARE(status, 0);
    for (const FilePair &pair : pairs)
        QVERIFY(access(pair.path.constData(), F_OK) == 0);
}

// A folder that may be searched and written but not read (mode 311) takes renames: the system
// allows them, so the preview and Rename do too.
void TestUndoSafety::searchableButUnreadableFolder()
{
    TestTree tree;
    QVERIFY(tree.files({"m/a", "m/b"}));
    QVERIFY(QDir().mkpath(dir_.path()));
    // Root reads any folder: the test drops to another user for the run.
    const bool root = geteuid() == 0;
    if (root) {
        for (const QByteArray &path : {tree.root(), tree.path("m"), tree.path("m/a"),
                                       tree.path("m/b"), QFile::encodeName(dir_.path())}) {
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
        }
    }
    QCOMPARE(::chmod(tree.path("m").constData(), 0311), 0);
    const auto restore = qScopeGuard([&] {
        if (root)
            QCOMPARE(seteuid(0), 0);
        ::chmod(tree.path("m").constData(), 0755);
    });
    if (root)
        QCOMPARE(seteuid(65534), 0);
    QCOMPARE(::open(tree.path("m").constData(), O_RDONLY | O_DIRECTORY), -1);

    const std::vector<FilePair> pairs = pairsIn(tree, {u"m/a>x"_s, u"m/b>a"_s});
    const std::vector<RowCheck> checks = checkRows(pairs);
    QCOMPARE(checks[0].state, RowState::Rename);
    QCOMPARE(checks[1].state, RowState::Rename);
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    const BatchResult result = renameBatch(pairs, options);
    QCOMPARE(result.renamed, 2);
    QVERIFY2(result.journaled, qPrintable(result.journalError));
    QCOMPARE(undoLastBatch(journal).restored.size(), size_t(2));
    QCOMPARE(access(tree.path("m/a").constData(), F_OK), 0);
    QCOMPARE(access(tree.path("m/b").constData(), F_OK), 0);
    QCOMPARE(access(tree.path("m/x").constData(), F_OK), -1);
}

QTEST_GUILESS_MAIN(TestUndoSafety)
#include "tst_undosafety.moc"
