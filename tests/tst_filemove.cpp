#include "fs/filemove.h"
#include "fs/filemovecalls.h"

#include "testtree.h"

#include <QTest>

#include <QScopeGuard>

#include <cerrno>
#include <map>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file system that lacks features: each named call fails with its errno, the others work.
std::map<QByteArray, int> g_failing;

int failure(const char *call)
{
    const auto found = g_failing.find(call);
    if (found == g_failing.end())
        return 0;
    errno = found->second;
    return -1;
}

FileMoveCalls lackingCalls()
{
    return {
        [](int a, const char *b, int c, const char *d, unsigned int e) {
            return failure("renameat2") ? -1 : ::renameat2(a, b, c, d, e);
        },
        [](int a, const char *b, int c, const char *d) {
            return failure("renameat") ? -1 : ::renameat(a, b, c, d);
        },
        [](int a, const char *b, int c, const char *d, int e) {
            return failure("linkat") ? -1 : ::linkat(a, b, c, d, e);
        },
        [](int a, const char *b, int c) { return failure("unlinkat") ? -1 : ::unlinkat(a, b, c); },
        [](int a, const char *b, int c, mode_t d) {
            return failure("openat") ? -1 : ::openat(a, b, c, d);
        },
        [](int a, const char *b, mode_t c) { return failure("mkdirat") ? -1 : ::mkdirat(a, b, c); },
        ::write,
        ::fsync,
        ::ftruncate};
}

// Plays the file system described by failing ("call=errno,...") until it goes out of scope.
auto lackingFileSystem(const QString &failing)
{
    g_failing.clear();
    for (const QString &item : failing.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u'=');
        const int error = parts.at(1) == u"EINVAL"  ? EINVAL
                          : parts.at(1) == u"EPERM" ? EPERM
                          : parts.at(1) == u"EIO"   ? EIO
                                                    : EACCES;
        g_failing[parts.at(0).toLatin1()] = error;
    }
    fileMoveCalls() = lackingCalls();
    return qScopeGuard([] {
        fileMoveCalls() = FileMoveCalls::system();
        g_failing.clear();
    });
}

} // namespace

class TestFileMove final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moves_data();
    void moves();
    void movesAFolder();
    void secondNameOfTheSameFile();
    void fallbackChain_data();
    void fallbackChain();
    void folderOverPlaceholder();
};

void TestFileMove::moves_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArrayList>("after"); // the folder's names afterwards

    // Every row starts from a.mp3, b.mp3 and song.mp3 in one folder.
    QTest::newRow("renamed") << "a.mp3"_ba
                             << "c.mp3"_ba << 0 << QByteArrayList{"b.mp3", "c.mp3", "song.mp3"};
    QTest::newRow("not utf-8 to utf-8")
        << "caf\xe9.mp3"_ba
        << "caf\xc3\xa9.mp3"_ba << 0
        << QByteArrayList{"a.mp3", "b.mp3", "caf\xc3\xa9.mp3", "song.mp3"};
    QTest::newRow("case only") << "song.mp3"_ba
                               << "Song.mp3"_ba << 0
                               << QByteArrayList{"Song.mp3", "a.mp3", "b.mp3"};
    QTest::newRow("collision") << "a.mp3"_ba
                               << "b.mp3"_ba << EEXIST
                               << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("vanished source")
        << "gone.mp3"_ba
        << "c.mp3"_ba << ENOENT << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
}

// By full paths, and by names within an open folder, as Rename moves.
void TestFileMove::moves()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, target);
    QFETCH(QByteArrayList, after);

    for (const bool inFolder : {false, true}) {
        TestTree tree;
        QVERIFY(tree.folder("m"));
        QVERIFY(tree.files({"m/a.mp3", "m/b.mp3", "m/song.mp3"}));
        if (source.contains('\xe9'))
            QVERIFY(tree.file("m/" + source));
        const QByteArrayList before = tree.list("m");

        int error = 0;
        if (inFolder) {
            const int dir = ::open(tree.path("m").constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(dir >= 0);
            error = moveNoReplaceInFolder(dir, source, target);
            ::close(dir);
        } else {
            error = ::moveNoReplace(tree.path("m/" + source), tree.path("m/" + target));
        }
        QTEST(error, "error");
        QCOMPARE(tree.list("m"), after);
        // Nothing left the folder, and every file kept its content.
        QCOMPARE(tree.list().size(), 1);
        if (error == 0)
            QCOMPARE(tree.content("m/" + target), "m/" + source);
        else if (before.contains(source))
            QCOMPARE(tree.content("m/" + source), "m/" + source);
        QCOMPARE(tree.content("m/b.mp3"), "m/b.mp3"_ba);
    }
}

// Dropped folders are renamed like files.
void TestFileMove::movesAFolder()
{
    TestTree tree;
    QVERIFY(tree.files({"Album_1/a.mp3", "Album 2/b.mp3"}));
    QCOMPARE(moveNoReplace(tree.path("Album_1"), tree.path("Album 1")), 0);
    QCOMPARE(moveNoReplace(tree.path("Album 1"), tree.path("Album 2")), EEXIST);
    QCOMPARE(tree.list(), QByteArrayList({"Album 1", "Album 2"}));
    QCOMPARE(tree.content("Album 1/a.mp3"), "Album_1/a.mp3"_ba);
}

// A rename that only changes the case goes through a temporary name where the new name already
// leads to the same file. A hard link is such a name on any file system: it must get its old name
// back, and no temporary name may stay behind.
void TestFileMove::secondNameOfTheSameFile()
{
    TestTree tree;
    QVERIFY(tree.file("song.mp3"));
    QCOMPARE(::link(tree.path("song.mp3").constData(), tree.path("Song.mp3").constData()), 0);

    QCOMPARE(moveNoReplace(tree.path("song.mp3"), tree.path("Song.mp3")), EEXIST);
    QCOMPARE(tree.list(), QByteArrayList({"Song.mp3", "song.mp3"}));
    QCOMPARE(tree.content("song.mp3"), "song.mp3"_ba);

    // The same by the folder's handle, as Rename moves.
    const int dir = ::open(tree.root().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(dir >= 0);
    QCOMPARE(moveNoReplaceInFolder(dir, "song.mp3", "Song.mp3"), EEXIST);
    ::close(dir);
    QCOMPARE(tree.list(), QByteArrayList({"Song.mp3", "song.mp3"}));
}

void TestFileMove::fallbackChain_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArrayList>("after");

    const QByteArrayList untouched{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("no no-replace rename") << u"renameat2=EINVAL"_s << "a.mp3"_ba << u"c.mp3"_s << 0
                                          << QByteArrayList{"b.mp3", "c.mp3", "song.mp3"};
    QTest::newRow("no no-replace rename, no links")
        << u"renameat2=EINVAL,linkat=EPERM"_s << "a.mp3"_ba << u"c.mp3"_s << 0
        << QByteArrayList{"b.mp3", "c.mp3", "song.mp3"};
    QTest::newRow("everything refused with EPERM")
        << u"renameat2=EPERM,linkat=EPERM"_s << "a.mp3"_ba << u"c.mp3"_s << 0
        << QByteArrayList{"b.mp3", "c.mp3", "song.mp3"};
    QTest::newRow("case only, no links")
        << u"renameat2=EINVAL,linkat=EINVAL"_s << "song.mp3"_ba << u"Song.mp3"_s << 0
        << QByteArrayList{"Song.mp3", "a.mp3", "b.mp3"};
    QTest::newRow("no links, name taken")
        << u"renameat2=EINVAL,linkat=EPERM"_s << "a.mp3"_ba << u"b.mp3"_s << EEXIST << untouched;
    QTest::newRow("rename over the placeholder fails")
        << u"renameat2=EINVAL,linkat=EPERM,renameat=EIO"_s << "a.mp3"_ba << u"c.mp3"_s << EIO
        << untouched;
    QTest::newRow("no placeholder") << u"renameat2=EINVAL,linkat=EPERM,openat=EACCES"_s
                                    << "a.mp3"_ba << u"c.mp3"_s << EACCES << untouched;
    QTest::newRow("a real refusal stays one")
        << u"renameat2=EACCES"_s << "a.mp3"_ba << u"c.mp3"_s << EACCES << untouched;
}

// Each step of the move falls back on the next where the file system lacks what it needs, and no
// step replaces a file or leaves a placeholder behind.
void TestFileMove::fallbackChain()
{
    QFETCH(QString, failing);
    QFETCH(QByteArray, source);
    QFETCH(QString, proposal);
    QFETCH(QByteArrayList, after);

    TestTree tree;
    QVERIFY(tree.files({"m/a.mp3", "m/b.mp3", "m/song.mp3"}));
    const auto restore = lackingFileSystem(failing);
    const int error =
        ::moveNoReplace(tree.path("m/" + source), tree.path("m/" + proposal.toUtf8()));
    QTEST(error, "error");
    QCOMPARE(tree.list("m"), after);
    const QByteArray moved = error == 0 ? proposal.toUtf8() : source;
    QCOMPARE(tree.content("m/" + moved), "m/" + source);
    QCOMPARE(tree.content("m/b.mp3"), "m/b.mp3"_ba);
}

// A folder has no hard links anywhere; on such a file system it moves over an empty folder.
void TestFileMove::folderOverPlaceholder()
{
    TestTree tree;
    QVERIFY(tree.files({"Album_1/x.mp3", "Taken/y.mp3"}));
    const auto restore = lackingFileSystem(u"renameat2=EINVAL"_s);
    QCOMPARE(moveNoReplace(tree.path("Album_1"), tree.path("Album 1")), 0);
    QCOMPARE(moveNoReplace(tree.path("Album 1"), tree.path("Taken")), EEXIST);
    QCOMPARE(tree.list(), QByteArrayList({"Album 1", "Taken"}));
    QCOMPARE(tree.list("Album 1"), QByteArrayList({"x.mp3"}));
    QCOMPARE(tree.list("Taken"), QByteArrayList({"y.mp3"}));
}

QTEST_APPLESS_MAIN(TestFileMove)
#include "tst_filemove.moc"
