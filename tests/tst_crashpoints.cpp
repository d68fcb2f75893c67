#include "fs/filemovecalls.h"
#include "rename/batchrenamer.h"
#include "rename/journalrecords.h"
#include "rename/renamejournal.h"

#include "fusemount.h"
#include "testtree.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <map>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Rename and Undo stopped after every single system call that changes the disk, in turn: after
// each stop, Undo (and after a stop inside Undo, a second Undo) must put every file back under
// its old name, leave no name the program made, and say truly what it moved.
namespace {

constexpr int kStopped = 77;

// The file system the child plays, through the move calls: every feature, no no-replace rename
// (a hard link and the removal of the old name instead), or no hard links either (a rename over
// an empty placeholder).
enum Flavour
{
    Full,
    NoNoReplace,
    NoLinks
};

Flavour g_flavour = Full;
int g_stopAt = 0;    // the call after which the child stops; 0: never
bool g_tear = false; // a write at the stop writes half its bytes
int g_calls = 0;

void counted()
{
    if (++g_calls == g_stopAt)
        _exit(kStopped);
}

int refused(int error)
{
    errno = error;
    return -1;
}

FileMoveCalls stoppingCalls()
{
    return {[](int a, const char *b, int c, const char *d, unsigned int e) {
                if (g_flavour != Full && e != 0)
                    return refused(EINVAL);
                const int r = ::renameat2(a, b, c, d, e);
                counted();
                return r;
            },
            [](int a, const char *b, int c, const char *d) {
                const int r = ::renameat(a, b, c, d);
                counted();
                return r;
            },
            [](int a, const char *b, int c, const char *d, int e) {
                if (g_flavour == NoLinks)
                    return refused(EPERM);
                const int r = ::linkat(a, b, c, d, e);
                counted();
                return r;
            },
            [](int a, const char *b, int c) {
                const int r = ::unlinkat(a, b, c);
                counted();
                return r;
            },
            [](int a, const char *b, int c, mode_t d) {
                const int r = ::openat(a, b, c, d);
                counted();
                return r;
            },
            [](int a, const char *b, mode_t c) {
                const int r = ::mkdirat(a, b, c);
                counted();
                return r;
            },
            [](int fd, const void *data, size_t size) -> ssize_t {
                if (g_tear && g_calls + 1 == g_stopAt) {
                    if (::write(fd, data, size / 2) < 0)
                        _exit(1);
                    _exit(kStopped);
                }
                const ssize_t r = ::write(fd, data, size);
                counted();
                return r;
            },
            [](int fd) {
                const int r = ::fsync(fd);
                counted();
                return r;
            },
            [](int fd, off_t length) {
                const int r = ::ftruncate(fd, length);
                counted();
                return r;
            }};
}

// One folder of a batch: its files (a file given as "name=other" is a second name, a hard link,
// of other) and the moves asked for, "from>to".
struct Folder
{
    QByteArray path; // ends in "/"
    QByteArrayList files;
    QStringList moves;
    bool fuse = false;
};

// What a folder holds: each name with its inode (0 on FUSE, whose numbers are made up) and
// content.
using Listing = std::map<QByteArray, std::pair<quint64, QByteArray>>;

QByteArray content(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
}

Listing listing(const Folder &folder)
{
    Listing names;
    DIR *dir = opendir(folder.path.constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info;
        lstat((folder.path + name).constData(), &info);
        names[name] = {folder.fuse ? 0 : quint64(info.st_ino), content(folder.path + name)};
    }
    closedir(dir);
    return names;
}

bool make(const Folder &folder)
{
    QDir(QFile::decodeName(folder.path)).removeRecursively();
    if (!QDir().mkpath(QFile::decodeName(folder.path)))
        return false;
    for (qsizetype i = 0; i < folder.files.size(); ++i) {
        const QByteArray &file = folder.files[i];
        const qsizetype equals = file.indexOf('=');
        const QByteArray path = folder.path + (equals < 0 ? file : file.first(equals));
        if (equals >= 0) {
            if (::link((folder.path + file.sliced(equals + 1)).constData(), path.constData()) != 0)
                return false;
            continue;
        }
        // Through FUSE, whose inode numbers change when the kernel forgets a file, each file gets
        // a size of its own, so that its witnesses alone tell it from the others.
        const QByteArray bytes = folder.fuse ? file.leftJustified(16 * (i + 1)) : file;
        QFile out(QFile::decodeName(path));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

std::vector<FilePair> pairsOf(const std::vector<Folder> &folders)
{
    std::vector<FilePair> pairs;
    for (const Folder &folder : folders) {
        for (const QString &move : folder.moves) {
            const qsizetype arrow = move.indexOf(u'>');
            pairs.push_back({folder.path + move.first(arrow).toUtf8(), move.sliced(arrow + 1)});
        }
    }
    return pairs;
}

// Runs work in a child that plays flavour and stops after call stopAt (0: never); true when it
// stopped there, false when it ran to its end first.
template<typename Work>
bool stopped(Flavour flavour, int stopAt, bool tear, Work work)
{
    const pid_t child = fork();
    if (child == 0) {
        g_flavour = flavour;
        g_stopAt = stopAt;
        g_tear = tear;
        g_calls = 0;
        fileMoveCalls() = stoppingCalls();
        work();
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kStopped))
        qFatal("the child ended with status %d", status);
    return WEXITSTATUS(status) == kStopped;
}

// The old paths of the listed files that are not under their old names now. Where two listed
// names are one file (a hard link), either may be moved back under the other's name: such paths
// go to alike.
std::set<QByteArray> away(const std::vector<Folder> &folders, const std::vector<Listing> &before,
                          std::set<QByteArray> *alike = nullptr)
{
    std::set<QByteArray> paths;
    for (size_t f = 0; f < folders.size() && alike; ++f) {
        for (const auto &[name, file] : before[f]) {
            const auto same = std::count_if(before[f].begin(), before[f].end(), [&](const auto &o) {
                return !folders[f].fuse && o.second.first == file.first;
            });
            if (same > 1)
                alike->insert(folders[f].path + name);
        }
    }
    for (size_t f = 0; f < folders.size(); ++f) {
        const Listing now = listing(folders[f]);
        for (const QString &move : folders[f].moves) {
            const QByteArray name = move.first(move.indexOf(u'>')).toUtf8();
            const auto was = before[f].find(name);
            const auto is = now.find(name);
            if (was != before[f].end() && (is == now.end() || is->second != was->second))
                paths.insert(folders[f].path + name);
        }
    }
    return paths;
}

QString describe(const std::vector<Listing> &listings)
{
    QStringList names;
    for (const Listing &listing : listings) {
        for (const auto &[name, file] : listing)
            names << QString::fromUtf8(name + '=' + file.second.trimmed());
        names << u"|"_s;
    }
    return names.join(u' ');
}

} // namespace

class TestCrashPoints final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyStop_data();
    void everyStop();
    void randomStops();
    void stoppedRounds_data();
    void stoppedRounds();

private:
    // A batch of the long version: the file system played, and where Rename and the Undo after
    // it stop (0: nowhere).
    struct Round
    {
        Flavour flavour = Full;
        std::vector<Folder> folders;
        int renameStop = 0;
        int undoStop = 0;
        bool tear = false;
        bool remount = false; // the exFAT image mounted again before the last Undo
    };

    std::vector<Folder> batch(bool withFuse) const;
    // The f-th folder of a round, on exFAT through FUSE or not.
    Folder folderAt(int f, bool fuse) const;
    // Rename and Undo of the round stopped where it says, then Undo checked.
    void play(const Round &round, const QString &where);
    // Undo after a stop: every file back, no name of the program's left, the report true.
    void undoAndCheck(const std::vector<Folder> &folders, const std::vector<Listing> &before,
                      const QString &where);
    QString journalPath() const { return dir_.path() + u"/vellmark.journal"_s; }
    void removeJournal() const
    {
        for (const QString &name :
             QDir(dir_.path()).entryList({u"vellmark.journal*"_s}, QDir::Files | QDir::Hidden))
            QFile::remove(dir_.filePath(name));
    }
    // Flips a byte of the journal's head, so that the next Rename or Undo moves it aside; a
    // journal made for it holds a batch of long ago, undone already.
    void damageJournalHead() const
    {
        QFile file(journalPath());
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        file.close();
        if (bytes.isEmpty()) {
            JournalBatch old;
            old.id = 1;
            old.folders = {{"/gone/"}};
            old.entries.push_back({0, "x", "y", 1});
            bytes = journal::fileMagic.toByteArray() + journal::planRecord(old) +
                    journal::settledRecord(old.id, {});
        }
        bytes[3] = char(bytes[3] ^ 0x10);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("the journal cannot be written");
    }

    QTemporaryDir dir_;
    FuseMount fuse_;
};

void TestCrashPoints::initTestCase()
{
    QVERIFY(dir_.isValid());
    if (!fuse_.mount())
        qInfo("without the exFAT folder: %s", qPrintable(fuse_.why()));
}

// A chain, a swap, a three-ring, a duplicate, a taken name and a hard-link pair (and a hard link
// asked to take its other name) in one folder; a move and a file of three names, listed five times
// to take each other's names and a new one, in a second one; and on exFAT a change of letter case
// alone, a swap, a plain move and a file listed twice for names that differ only in case.
std::vector<Folder> TestCrashPoints::batch(bool withFuse) const
{
    const QByteArray root = QFile::encodeName(dir_.path());
    std::vector<Folder> folders{
        {root + "/m/",
         {"a", "b", "c", "s1", "s2", "r1", "r2", "r3", "d1", "d2", "t1", "tt", "g1", "g2=g1", "h1",
          "h2=h1"},
         {u"b>c"_s, u"a>b"_s, u"c>d"_s, u"s1>s2"_s, u"s2>s1"_s, u"r1>r2"_s, u"r2>r3"_s, u"r3>r1"_s,
          u"d1>dx"_s, u"d2>dx"_s, u"t1>tt"_s, u"g1>k1"_s, u"g2>k2"_s, u"h1>h2"_s}},
        {root + "/n/",
         {"x", "l1", "l2=l1", "l3=l1"},
         {u"x>y"_s, u"l3>l2"_s, u"l1>l3"_s, u"l2>l1"_s, u"l3>l4"_s, u"l2>l3"_s}}};
    if (withFuse && fuse_.isMounted()) {
        folders.push_back(
            {QFile::encodeName(fuse_.path()) + "/f/",
             {"Song.mp3", "e1", "p", "q", "w"},
             {u"Song.mp3>song.mp3"_s, u"e1>e2"_s, u"p>q"_s, u"q>p"_s, u"w>x"_s, u"w>X"_s},
             true});
    }
    return folders;
}

void TestCrashPoints::undoAndCheck(const std::vector<Folder> &folders,
                                   const std::vector<Listing> &before, const QString &where)
{
    std::set<QByteArray> alike;
    const std::set<QByteArray> wasAway = away(folders, before, &alike);
    RenameJournal journal(journalPath());
    const UndoResult undo = undoLastBatch(journal);
    std::vector<Listing> after;
    for (const Folder &folder : folders)
        after.push_back(listing(folder));
    QVERIFY2(after == before, qPrintable(where + u": "_s + describe(after)));
    QVERIFY2(undo.failed.empty(),
             qPrintable(
                 where + u": "_s +
                 (undo.failed.empty() ? QString() : QString::fromUtf8(undo.failed.front().path))));
    std::set<QByteArray> restored;
    for (const FilePair &pair : undo.restored)
        restored.insert(pair.path);
    const bool exact =
        std::includes(restored.begin(), restored.end(), wasAway.begin(), wasAway.end()) &&
        std::all_of(restored.begin(), restored.end(), [&](const QByteArray &path) {
            return wasAway.count(path) || alike.count(path);
        });
    QVERIFY2(
        exact,
        qPrintable(where + u": moved back %1 of %2"_s.arg(restored.size()).arg(wasAway.size())));
    QVERIFY2(undo.kind == UndoResult::Undone ||
                 (undo.kind == UndoResult::Nothing && wasAway.empty()),
             qPrintable(where));
    // Nothing is left to undo of this batch.
    const UndoResult again = undoLastBatch(journal);
    QVERIFY2(again.kind == UndoResult::Nothing && again.restored.empty(), qPrintable(where));
}

void TestCrashPoints::everyStop_data()
{
    QTest::addColumn<int>("flavour");
    QTest::addColumn<bool>("undo"); // stop inside Undo after a whole Rename, not inside Rename
    // The journal's head is damaged before the run that is stopped, which moves it aside first.
    QTest::addColumn<bool>("damaged");

    for (const bool damaged : {false, true}) {
        const char *const journal = damaged ? ", the journal's head damaged" : "";
        for (const bool undo : {false, true}) {
            const char *const inside = undo ? "Undo" : "Rename";
            QTest::addRow("%s stopped, every feature%s", inside, journal)
                << int(Full) << undo << damaged;
            QTest::addRow("%s stopped, no no-replace rename%s", inside, journal)
                << int(NoNoReplace) << undo << damaged;
            QTest::addRow("%s stopped, no hard links%s", inside, journal)
                << int(NoLinks) << undo << damaged;
        }
    }
}

void TestCrashPoints::everyStop()
{
    QFETCH(int, flavour);
    QFETCH(bool, undo);
    QFETCH(bool, damaged);
    int stops = 0;
    for (int stopAt = 1;; ++stopAt) {
        bool reachedEnd = true;
        for (const bool tear : {false, true}) {
            const std::vector<Folder> folders = batch(flavour == Full);
            for (const Folder &folder : folders)
                QVERIFY(make(folder));
            std::vector<Listing> before;
            for (const Folder &folder : folders)
                before.push_back(listing(folder));
            removeJournal();
            if (damaged && !undo)
                damageJournalHead();
            const std::vector<FilePair> pairs = pairsOf(folders);
            const auto rename = [&] {
                RenameJournal journal(journalPath());
                BatchOptions options;
                options.journal = &journal;
                renameBatch(pairs, options);
            };
            bool stop;
            if (undo) {
                QVERIFY(!stopped(Flavour(flavour), 0, false, rename));
                if (damaged)
                    damageJournalHead();
                stop = stopped(Flavour(flavour), stopAt, tear, [&] {
                    RenameJournal journal(journalPath());
                    undoLastBatch(journal);
                });
            } else {
                stop = stopped(Flavour(flavour), stopAt, tear, rename);
            }
            reachedEnd = reachedEnd && !stop;
            stops += stop ? 1 : 0;
            // On the torn pass the exFAT image is also mounted again before the Undo, as a stick
            // after a crash and a restart: its inode numbers are made anew.
            if (tear && fuse_.isMounted())
                QVERIFY(fuse_.remount());
            undoAndCheck(folders, before,
                         u"stopped after call %1%2"_s.arg(stopAt).arg(tear ? u" (torn)"_s : u""_s));
            if (QTest::currentTestFailed())
                return;
        }
        if (reachedEnd)
            break;
    }
    qInfo("%d stops", stops);
    QVERIFY(stops > 20);
}

// The long version, for make crashtest: random batches over a few names (chains, rings,
// duplicates and taken names as they fall), each stopped at a random call of Rename and of the
// Undo after it, then undone again. VELLMARK_CRASH_ROUNDS sets the rounds, VELLMARK_CRASH_SEED
// the seed and VELLMARK_CRASH_FROM the first round run (the rounds before it are drawn, not run).
void TestCrashPoints::randomStops()
{
    const int rounds = qEnvironmentVariableIntValue("VELLMARK_CRASH_ROUNDS");
    if (rounds <= 0)
        QSKIP("make crashtest runs this (VELLMARK_CRASH_ROUNDS)");
    const quint32 seed = quint32(qEnvironmentVariableIntValue("VELLMARK_CRASH_SEED")) ?: 1;
    const int from = qEnvironmentVariableIntValue("VELLMARK_CRASH_FROM");
    QRandomGenerator random(seed);
    for (int round = 0; round < rounds; ++round) {
        Round drawn;
        drawn.flavour = Flavour(random.bounded(3));
        const int folderCount = 1 + int(random.bounded(2)) + (fuse_.isMounted() ? 1 : 0);
        for (int f = 0; f < folderCount; ++f) {
            const bool fuse = fuse_.isMounted() && f == folderCount - 1;
            Folder folder = folderAt(f, fuse);
            const char *const pool[] = {"a", "b", "c", "d", "e", "A", "B", "f", "g"};
            const int poolSize = fuse ? 9 : 7;
            for (int i = 0; i < poolSize; ++i) {
                if (random.bounded(4) == 0)
                    continue;
                const QByteArray name(pool[i]);
                // On FUSE, two spellings are one name.
                if (fuse && (folder.files.contains(name.toLower()) ||
                             folder.files.contains(name.toUpper())))
                    continue;
                // Hard links only where the file system played has them.
                if (!fuse && drawn.flavour != NoLinks && !folder.files.isEmpty() &&
                    random.bounded(6) == 0)
                    folder.files << name + '=' + folder.files.first();
                else
                    folder.files << name;
            }
            const int moves = int(random.bounded(8));
            for (int m = 0; m < moves && !folder.files.isEmpty(); ++m) {
                const QByteArray from =
                    folder.files[random.bounded(int(folder.files.size()))].split('=').first();
                const QByteArray to(pool[random.bounded(poolSize)]);
                folder.moves << QString::fromUtf8(from + '>' + to);
            }
            drawn.folders.push_back(folder);
        }
        drawn.renameStop = int(random.bounded(40));
        drawn.undoStop = int(random.bounded(40));
        drawn.tear = random.bounded(3) == 0;
        drawn.remount = round % 2 == 1;
        if (round < from)
            continue;
        play(drawn, u"round %1 (seed %2, "_s.arg(round).arg(seed));
        if (QTest::currentTestFailed())
            return;
    }
}

// Rounds of the long version that once failed, replayed as they were drawn ("name=other" a hard
// link, FUSE the last folder on exFAT through FUSE).
void TestCrashPoints::stoppedRounds_data()
{
    QTest::addColumn<int>("flavour");
    QTest::addColumn<QString>("folders"); // "files : moves / files : moves", as a failure says
    QTest::addColumn<bool>("fuse");
    QTest::addColumn<int>("renameStop");
    QTest::addColumn<int>("undoStop");
    QTest::addColumn<bool>("tear");
    // A hard link asked to take its other name, which waits for a name held by a file that stays:
    // the plan took the link's new name for one the batch would free, and Undo then took it away.
    QTest::newRow("a second name held by a file that stays")
        << int(Full) << u"a c=a A : a>c c>A"_s << false << 2 << 0 << false;
    // Three names of one file swap two of them and move the third, stopped before the end record:
    // Undo gave the third old name the swapped name c, and took away A.
    QTest::newRow("three names of one file, two swapped")
        << int(Full) << u"a c=a d=a : d>c d>A a>c c>a"_s << false << 8 << 0 << false;
}

void TestCrashPoints::stoppedRounds()
{
    QFETCH(int, flavour);
    QFETCH(QString, folders);
    QFETCH(bool, fuse);
    QFETCH(int, renameStop);
    QFETCH(int, undoStop);
    QFETCH(bool, tear);
    if (fuse && !fuse_.isMounted())
        QSKIP(qPrintable(u"without the exFAT folder: "_s + fuse_.why()));
    Round round{Flavour(flavour), {}, renameStop, undoStop, tear, false};
    const QStringList parts = folders.split(u" / "_s);
    for (qsizetype f = 0; f < parts.size(); ++f) {
        Folder folder = folderAt(int(f), fuse && f == parts.size() - 1);
        const QStringList halves = parts[f].split(u':');
        for (const QString &file : halves[0].split(u' ', Qt::SkipEmptyParts))
            folder.files << file.toUtf8();
        folder.moves = halves.value(1).split(u' ', Qt::SkipEmptyParts);
        round.folders.push_back(folder);
    }
    play(round, u"("_s);
}

Folder TestCrashPoints::folderAt(int f, bool fuse) const
{
    return {(fuse ? QFile::encodeName(fuse_.path()) : QFile::encodeName(dir_.path())) + "/r" +
                QByteArray::number(f) + '/',
            {},
            {},
            fuse};
}

void TestCrashPoints::play(const Round &round, const QString &where)
{
    for (const Folder &folder : round.folders)
        QVERIFY(make(folder));
    std::vector<Listing> before;
    for (const Folder &folder : round.folders)
        before.push_back(listing(folder));
    removeJournal();
    const std::vector<FilePair> pairs = pairsOf(round.folders);
    stopped(round.flavour, round.renameStop, round.tear, [&] {
        RenameJournal journal(journalPath());
        BatchOptions options;
        options.journal = &journal;
        renameBatch(pairs, options);
    });
    stopped(round.flavour, round.undoStop, round.tear, [&] {
        RenameJournal journal(journalPath());
        undoLastBatch(journal);
    });
    if (round.remount && fuse_.isMounted())
        QVERIFY(fuse_.remount());
    QStringList moves;
    for (const Folder &folder : round.folders)
        moves << QString::fromUtf8(folder.files.join(' ')) + u" : "_s + folder.moves.join(u' ');
    undoAndCheck(round.folders, before,
                 where + u"flavour %1, stops %2 and %3%4): %5"_s.arg(int(round.flavour))
                             .arg(round.renameStop)
                             .arg(round.undoStop)
                             .arg(round.tear ? u", torn"_s : u""_s)
                             .arg(moves.join(u" / "_s)));
}

QTEST_GUILESS_MAIN(TestCrashPoints)
#include "tst_crashpoints.moc"
