#include "check/rowchecker.h"
#include "scan/dirscan.h"
#include "search/parallelscan.h"

#include "failingfolderread.h"
#include "testtree.h"
#include "threadstarts.h"

#include <QScopeGuard>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Describes each file of a folder on its own, by its path.
ParallelScan::Describe eachFile(std::function<QString(QByteArrayView path)> describe)
{
    return [describe = std::move(describe)](
               QByteArrayView folder, std::span<const std::string_view> names,
               std::vector<QString> &descriptions, const std::atomic<bool> &) {
        for (size_t i = 0; i < names.size(); ++i) {
            QByteArray path = folder.toByteArray();
            path.append(names[i].data(), qsizetype(names[i].size()));
            descriptions[i] = describe(path);
        }
        return true;
    };
}

QByteArrayList parallelScan(const QByteArray &folder, const QString &masks, int threads)
{
    QByteArrayList found;
    ParallelScan(folder, masks, threads).takeResult(found);
    return found;
}

QByteArrayList singleThreadScan(const QByteArray &folder, const QString &masks)
{
    QByteArrayList found;
    scanFolder(folder, masks, found, true, [] {});
    return found;
}

// Runs check as an ordinary user when the tests run as root, who can read every folder. Every
// thread of the process takes the user on, so the workers do too.
bool asOrdinaryUser(const std::function<bool()> &check)
{
    if (geteuid() != 0)
        return check();
    if (setegid(65534) != 0 || seteuid(65534) != 0)
        return false;
    const bool passed = check();
    return seteuid(0) == 0 && setegid(0) == 0 && passed;
}

} // namespace

class TestParallelScan final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsOneThread_data();
    void sameAsOneThread();
    void checksAsForTheWholeList_data();
    void checksAsForTheWholeList();
    void cancelKeepsTheStartOfTheResult();
    void nothingToSearch();
    void failureOnAWorker();
    void foldersNotReadAreNamed_data();
    void foldersNotReadAreNamed();
    void folderLimitEndsTheSearch();
    void companionsBesideMusic();
};

void TestParallelScan::sameAsOneThread_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("starts"); // how many threads the system lets start; -1: all
    QTest::newRow("1") << 1 << -1;
    QTest::newRow("2") << 2 << -1;
    QTest::newRow("8") << 8 << -1;
    QTest::newRow("32") << 32 << -1;
    // A thread or address-space limit: the workers that started do the whole search, and where
    // none did, the caller's thread does it.
    QTest::newRow("8, of which 3 start") << 8 << 3;
    QTest::newRow("8, of which none starts") << 8 << 0;
}

// Links to folders in both directions of the walk, a loop, folders that cannot be read, names
// that are not UTF-8, and enough folders that the workers overtake each other.
void TestParallelScan::sameAsOneThread()
{
    QFETCH(int, threads);
    QFETCH(int, starts);
    TestTree tree;
    QVERIFY(chmod(tree.root().constData(), 0755) == 0);
    for (int i = 0; i < 40; ++i) {
        const QByteArray artist = "Artist " + QByteArray::number(i % 7) + (i % 3 ? "" : "\xe9");
        const QByteArray album = artist + "/Album " + QByteArray::number(i);
        QVERIFY(tree.files({album + "/01 a.mp3", album + "/02 B.OGG", album + "/cover.jpg",
                            album + "/CD2/03 c.mp3",
                            artist + "/loose " + QByteArray::number(i) + ".wma"}));
    }
    QVERIFY(tree.files({"caf\xe9/x.mp3", "\xff\xfe/y.mp3", "closed/secret.mp3",
                        "closed/inner/deep.mp3", "late/z.mp3"}));
    QVERIFY(chmod(tree.path("closed").constData(), 0) == 0);
    QVERIFY(tree.link("..", "Artist 1/up"));                 // a loop
    QVERIFY(tree.link(tree.path("late"), "aaa early link")); // walked here, before "late"
    QVERIFY(tree.link("Artist 2", "zzz later link"));        // walked at "Artist 2" already
    // Passed over deep down, while its subfolders may still wait for a worker.
    QVERIFY(tree.link(tree.path("Artist 2"), "Artist 3/Album 10/zzz deep link"));
    QVERIFY(tree.link("closed", "open link"));
    QVERIFY(tree.link("missing", "dangling.mp3"));
    const QString masks = u"*.mp3;*.ogg;*.wma;*.flac;*.aac;"_s;
    const QByteArray root = tree.root();

    const bool same = asOrdinaryUser([&] {
        const QByteArrayList expected = singleThreadScan(root, masks);
        const bool sound = expected.contains(root + "/aaa early link/z.mp3") &&
                           !expected.contains(root + "/late/z.mp3") &&
                           !expected.contains(root + "/closed/secret.mp3") &&
                           expected.contains(root + "/dangling.mp3");
        for (int run = 0; run < 5; ++run) {
            const ThreadStartLimit limit(starts);
            const QByteArrayList found = parallelScan(root, masks, threads);
            if (found != expected) {
                qWarning() << "parallel:" << found << "\none thread:" << expected;
                return false;
            }
        }
        return sound;
    });
    chmod(tree.path("closed").constData(), 0755);
    QVERIFY(same);
}

void TestParallelScan::checksAsForTheWholeList_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("1") << 1;
    QTest::newRow("8") << 8;
}

// The workers check each folder's rows as they read it; the list must get the states, and the
// rows they name, that a check of the whole list gives. One folder's rows lie in several runs
// when several masks match there, so the rows named must be translated.
void TestParallelScan::checksAsForTheWholeList()
{
    QFETCH(int, threads);
    TestTree tree;
    // name -> proposal; every other file keeps its name.
    const QHash<QByteArray, QString> proposals{
        {"chain 1.mp3", u"chain 2.mp3"_s},
        {"chain 2.mp3", u"chain 3.mp3"_s}, // a chain
        {"x.ogg", u"y.mp3"_s},
        {"y.mp3", u"x.ogg"_s}, // a swap
        {"dup a.mp3", u"same.ogg"_s},
        {"dup b.ogg", u"same.ogg"_s}, // a duplicate
        {"t.mp3", u"cover.jpg"_s},    // taken
        {"w.ogg", u"t.mp3"_s},        // taken, down the chain
        {"bad.mp3", u"a/b.mp3"_s},    // unusable
    };
    for (int i = 0; i < 12; ++i) {
        const QByteArray folder = "f" + QByteArray::number(i) + "/";
        QVERIFY(tree.files({folder + "chain 1.mp3", folder + "chain 2.mp3", folder + "x.ogg",
                            folder + "y.mp3", folder + "dup a.mp3", folder + "dup b.ogg",
                            folder + "t.mp3", folder + "w.ogg", folder + "bad.mp3",
                            folder + "cover.jpg", folder + "keep.mp3", folder + "sub/t.mp3"}));
    }
    const auto propose = [&proposals](QByteArrayView path) {
        const QByteArrayView name = path.sliced(path.lastIndexOf('/') + 1);
        return proposals.value(name.toByteArray(), QString::fromUtf8(name));
    };
    ParallelScan scan(tree.root(), u"*.mp3;*.ogg"_s, threads, {}, eachFile(propose),
                      ParallelScan::Keep::NamesAndChecks);
    const PairStore found = scan.takeResult();
    const std::vector<FilePair> pairs = found.pairs();
    std::vector<RowCheck> checks;
    for (qsizetype row = 0; row < found.size(); ++row)
        checks.push_back(found.check(row));
    QCOMPARE(pairs.size(), size_t(12 * 11));
    QCOMPARE(checks.size(), pairs.size());
    const std::vector<RowCheck> whole = checkRows(pairs);
    quint32 seen = 0; // one bit per state
    for (size_t row = 0; row < pairs.size(); ++row) {
        QVERIFY2(checks[row].state == whole[row].state && checks[row].other == whole[row].other &&
                     checks[row].reason == whole[row].reason,
                 pairs[row].path.constData());
        seen |= 1u << int(checks[row].state);
    }
    QCOMPARE(seen, (1u << 5) - 1); // every state but missing
    QCOMPARE(scan.takeFolderNames().size(), size_t(24));
}

// Whenever the cancel comes, the result is the start of the full one.
void TestParallelScan::cancelKeepsTheStartOfTheResult()
{
    TestTree tree;
    for (int i = 0; i < 200; ++i) {
        const QByteArray folder = "d" + QByteArray::number(i);
        QVERIFY(tree.files({folder + "/a.mp3", folder + "/sub/b.mp3"}));
    }
    const QByteArrayList full = singleThreadScan(tree.root(), u"*.mp3"_s);
    QCOMPARE(full.size(), 400);
    bool sawPart = false;
    for (int delayUs = 0; delayUs <= 3000; delayUs += 100) {
        ParallelScan scan(tree.root(), u"*.mp3"_s, 4);
        QThread::usleep(ulong(delayUs));
        scan.cancel();
        QByteArrayList found;
        scan.takeResult(found);
        QCOMPARE(found, full.first(found.size()));
        sawPart = sawPart || (!found.isEmpty() && found.size() < full.size());
    }
    if (!sawPart)
        qInfo("every cancel came at the start or after the end");
}

void TestParallelScan::nothingToSearch()
{
    TestTree tree;
    QVERIFY(tree.file("a.mp3"));
    int ended = 0;
    for (const auto &[folder, masks] :
         {std::pair{QByteArray(), u"*.mp3"_s}, std::pair{tree.root(), QString()},
          std::pair{tree.root(), u";;"_s}, std::pair{tree.path("missing"), u"*.mp3"_s}}) {
        ParallelScan scan(folder, masks, 2, [&ended] { ++ended; });
        QByteArrayList found{"kept"};
        scan.takeResult(found);
        QCOMPARE(found, QByteArrayList{"kept"});
        QVERIFY(scan.isFinished());
    }
    QCOMPARE(ended, 4);
}

// An allocation that fails on a worker ends the search, not the program: the search reports it
// once, with what was found before the failing folder, whatever the number of workers.
void TestParallelScan::failureOnAWorker()
{
    TestTree tree;
    QVERIFY(tree.files({"a/1.mp3", "b/boom.mp3", "c/3.mp3", "top.mp3"}));
    const QByteArrayList full = singleThreadScan(tree.root(), u"*.mp3"_s);
    for (const int threads : {1, 4}) {
        int ended = 0;
        ParallelScan scan(
            tree.root(), u"*.mp3"_s, threads, [&ended] { ++ended; },
            eachFile([](QByteArrayView path) {
                if (path.endsWith("/boom.mp3"))
                    throw std::bad_alloc();
                return QString::fromUtf8(path);
            }));
        QByteArrayList found;
        scan.takeResult(found);
        QVERIFY(scan.failure());
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, std::rethrow_exception(scan.failure()));
        QCOMPARE(found, full.first(found.size()));
        QVERIFY(!found.contains(tree.path("b/boom.mp3")));
        QVERIFY(!found.contains(tree.path("c/3.mp3")));
        QCOMPARE(ended, 1);
    }
    ParallelScan fine(tree.root(), u"*.mp3"_s, 2);
    QByteArrayList found;
    fine.takeResult(found);
    QCOMPARE(found, full);
    QVERIFY(!fine.failure());
}

void TestParallelScan::foldersNotReadAreNamed_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("1") << 1;
    QTest::newRow("8") << 8;
}

// A folder whose read fails after its first buffer is named with the error and lists nothing,
// not a part of its names; a folder whose path, or whose files' paths, pass PATH_MAX is named
// too, and every file that fits is found.
void TestParallelScan::foldersNotReadAreNamed()
{
    QFETCH(int, threads);
    TestTree tree;
    QVERIFY(tree.files({"a/1.mp3", "b/2.mp3", "b/sub/3.mp3", "c/4.mp3"}));
    const QByteArrayList deep = tree.deepFolders("deep", 400);
    QVERIFY(!deep.isEmpty());
    const auto removeDeep = qScopeGuard([&] {
        const int root = open(tree.root().constData(), O_RDONLY | O_DIRECTORY);
        TestTree::removeAt(root, "deep");
        close(root);
    });

    const FailingFolderRead failing(tree.path("b"));
    ParallelScan scan(tree.root(), u"*.mp3"_s, threads);
    QByteArrayList found;
    scan.takeResult(found);
    const std::vector<ParallelScan::UnreadFolder> unread = scan.unreadableFolders();
    QVERIFY(!unread.empty());
    QCOMPARE(unread.front().path, tree.path("b/"));
    QCOMPARE(unread.front().error, EIO);
    QCOMPARE(found.mid(0, 2), tree.paths({"a/1.mp3", "c/4.mp3"}));
    // Each deep file is found where its path fits, else its folder is named as too long.
    for (const QByteArray &file : deep) {
        const QByteArray folder = file.first(file.size() - 5);
        const bool named = std::any_of(unread.begin() + 1, unread.end(), [&](const auto &u) {
            return u.error == ENAMETOOLONG && folder.startsWith(u.path);
        });
        QVERIFY2(found.contains(file) != named, file.right(40).constData());
        QCOMPARE(found.contains(file), file.size() < PATH_MAX);
    }
    QVERIFY(!found.contains(tree.path("b/2.mp3")));
    QVERIFY(!found.contains(tree.path("b/sub/3.mp3")));
}

// A result holds no more folders than a row can name: the search ends before the first folder
// with files past the limit (lowered here), keeping the start of the full result, and says where.
void TestParallelScan::folderLimitEndsTheSearch()
{
    TestTree tree;
    QVERIFY(tree.files({"top.mp3", "a/1.mp3", "a/cover.jpg", "b/none.txt", "c/3.mp3", "d/4.mp3"}));
    PairStore::folderLimit() = 2;
    const auto restore = qScopeGuard([] { PairStore::folderLimit() = PairStore::kMostFolders; });
    for (const int threads : {1, 8}) {
        ParallelScan scan(tree.root(), u"*.mp3"_s, threads);
        QByteArrayList found;
        scan.takeResult(found);
        QCOMPARE(found, tree.paths({"top.mp3", "a/1.mp3"}));
        QCOMPARE(scan.folderLimitReachedAt(), tree.path("c/"));
        QVERIFY(scan.isFinished());
    }
    PairStore::folderLimit() = PairStore::kMostFolders;
    ParallelScan whole(tree.root(), u"*.mp3"_s, 2);
    QCOMPARE(whole.takeResult().size(), 4);
    QVERIFY(whole.folderLimitReachedAt().isEmpty());
}

// Move into Folders: covers and cue sheets are listed beside the music files of their folder,
// marked, their names as their proposals and never described; a folder of companions alone lists
// none.
void TestParallelScan::companionsBesideMusic()
{
    TestTree tree;
    QVERIFY(tree.files({"album/a.mp3", "album/cover.jpg", "album/disc.cue", "album/notes.txt",
                        "scans/cover.jpg", "scans/folder.png"}));
    const auto propose = [](QByteArrayView path) {
        return u"Proposed "_s + QString::fromUtf8(path.sliced(path.lastIndexOf('/') + 1));
    };
    ParallelScan scan(tree.root(), u"*.mp3"_s, 4, {}, eachFile(propose), ParallelScan::Keep::Names,
                      u"cover.*;folder.*;*.cue"_s);
    const PairStore found = scan.takeResult();
    QStringList rows;
    for (qsizetype row = 0; row < found.size(); ++row) {
        const QByteArray path = found.path(row);
        rows << QString::fromUtf8(path.sliced(tree.root().size() + 1)) + u' ' +
                    found.proposalText(row) +
                    (found.isCompanion(row) ? u" companion"_s : QString());
    }
    rows.sort();
    QCOMPARE(rows,
             QStringList({u"album/a.mp3 Proposed a.mp3"_s, u"album/cover.jpg cover.jpg companion"_s,
                          u"album/disc.cue disc.cue companion"_s}));
}

QTEST_GUILESS_MAIN(TestParallelScan)
#include "tst_parallelscan.moc"
