#include "scan/filemove.h"
#include "scan/filemovecalls.h"

#include "testtree.h"

#include <QTest>

#include <QScopeGuard>

#include <cerrno>
#include <map>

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
        [](int a, const char *b, mode_t c) {
            return failure("mkdirat") ? -1 : ::mkdirat(a, b, c);
        }};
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
    void isUsableFileName_data();
    void isUsableFileName();
    void renameToProposal_data();
    void renameToProposal();
    void movesAFolder();
    void renamerAcrossFolders();
    void secondNameOfTheSameFile();
    void fallbackChain_data();
    void fallbackChain();
    void folderOverPlaceholder();
};

void TestFileMove::isUsableFileName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("usable");

    QTest::newRow("name") << "Song.mp3"_ba << true;
    QTest::newRow("hidden") << ".mp3"_ba << true;
    QTest::newRow("three dots") << "..."_ba << true;
    QTest::newRow("backslash") << "a\\b"_ba << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("dot") << "."_ba << false;
    QTest::newRow("dot dot") << ".."_ba << false;
    QTest::newRow("slash") << "sub/a.mp3"_ba << false;
    QTest::newRow("up") << "../a.mp3"_ba << false;
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << false;
}

void TestFileMove::isUsableFileName()
{
    QFETCH(QByteArray, name);
    QTEST(::isUsableFileName(name), "usable");
}

void TestFileMove::renameToProposal_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArrayList>("after"); // the folder's names afterwards

    // Every row starts from a.mp3, b.mp3 and song.mp3 in one folder.
    QTest::newRow("renamed") << "a.mp3"_ba << u"c.mp3"_s << int(RenameOutcome::Renamed) << 0
                             << QByteArrayList{"b.mp3", "c.mp3", "song.mp3"};
    QTest::newRow("not utf-8 to utf-8")
        << "caf\xe9.mp3"_ba << u"café.mp3"_s << int(RenameOutcome::Renamed) << 0
        << QByteArrayList{"a.mp3", "b.mp3", "caf\xc3\xa9.mp3", "song.mp3"};
    QTest::newRow("case only") << "song.mp3"_ba << u"Song.mp3"_s << int(RenameOutcome::Renamed) << 0
                               << QByteArrayList{"Song.mp3", "a.mp3", "b.mp3"};
    QTest::newRow("collision") << "a.mp3"_ba << u"b.mp3"_s << int(RenameOutcome::Failed) << EEXIST
                               << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("vanished source") << "gone.mp3"_ba << u"c.mp3"_s << int(RenameOutcome::Failed)
                                     << ENOENT << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("unchanged") << "a.mp3"_ba << u"a.mp3"_s << int(RenameOutcome::Unchanged) << 0
                               << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("empty") << "a.mp3"_ba << QString() << int(RenameOutcome::Unusable) << 0
                           << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("dot dot") << "a.mp3"_ba << u".."_s << int(RenameOutcome::Unusable) << 0
                             << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("into the parent") << "a.mp3"_ba << u"../a.mp3"_s << int(RenameOutcome::Unusable)
                                     << 0 << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("NUL") << "a.mp3"_ba << u"a\u0000.mp3"_s << int(RenameOutcome::Unusable) << 0
                         << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
}

void TestFileMove::renameToProposal()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, proposal);
    QFETCH(QByteArrayList, after);

    TestTree tree;
    QVERIFY(tree.folder("m"));
    QVERIFY(tree.files({"m/a.mp3", "m/b.mp3", "m/song.mp3"}));
    if (source.contains('\xe9'))
        QVERIFY(tree.file("m/" + source));
    const QByteArrayList before = tree.list("m");

    const RenameOutcome outcome = ::renameToProposal(tree.path("m/" + source), proposal);
    QTEST(int(outcome.kind), "kind");
    QTEST(outcome.error, "error");
    QCOMPARE(tree.list("m"), after);
    // Nothing left the folder, and every file kept its content.
    QCOMPARE(tree.list().size(), 1);
    if (outcome.kind == RenameOutcome::Renamed)
        QCOMPARE(tree.content("m/" + proposal.toUtf8()), "m/" + source);
    else if (before.contains(source))
        QCOMPARE(tree.content("m/" + source), "m/" + source);
    QCOMPARE(tree.content("m/b.mp3"), "m/b.mp3"_ba);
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

// One renamer for a whole list: files of several folders in turn, failures between them, and a
// folder renamed on the way, after which its old path fails as a full path would.
void TestFileMove::renamerAcrossFolders()
{
    TestTree tree;
    QVERIFY(tree.files(
        {"a/1.mp3", "a/2.mp3", "a/taken.mp3", "b/1.mp3", "Album_1/x.mp3", "Album_1/y.mp3"}));
    ProposalRenamer renamer;
    const auto rename = [&](const QByteArray &relative, const QString &proposal) {
        return renamer.rename(tree.path(relative), proposal);
    };
    QCOMPARE(rename("a/1.mp3", u"one.mp3"_s).kind, RenameOutcome::Renamed);
    QCOMPARE(rename("b/1.mp3", u"one.mp3"_s).kind, RenameOutcome::Renamed);
    QCOMPARE(rename("a/2.mp3", u"taken.mp3"_s).error, EEXIST);
    QCOMPARE(rename("a/2.mp3", u"two.mp3"_s).kind, RenameOutcome::Renamed);
    QCOMPARE(rename("gone/1.mp3", u"one.mp3"_s).error, ENOENT);
    QCOMPARE(rename("Album_1/x.mp3", u"X.mp3"_s).kind, RenameOutcome::Renamed);
    QCOMPARE(rename("Album_1", u"Album 1"_s).kind, RenameOutcome::Renamed);
    QCOMPARE(rename("Album_1/y.mp3", u"Y.mp3"_s).error, ENOENT);

    QCOMPARE(tree.list("a"), QByteArrayList({"one.mp3", "taken.mp3", "two.mp3"}));
    QCOMPARE(tree.list("b"), QByteArrayList({"one.mp3"}));
    QCOMPARE(tree.list("Album 1"), QByteArrayList({"X.mp3", "y.mp3"}));
    QCOMPARE(tree.content("a/two.mp3"), "a/2.mp3"_ba);
    QCOMPARE(tree.content("b/one.mp3"), "b/1.mp3"_ba);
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

    // The same through one renamer for a list, which moves by the folder's handle.
    ProposalRenamer renamer;
    const RenameOutcome outcome = renamer.rename(tree.path("song.mp3"), u"Song.mp3"_s);
    QCOMPARE(outcome.kind, RenameOutcome::Failed);
    QCOMPARE(outcome.error, EEXIST);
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
    const RenameOutcome outcome = ::renameToProposal(tree.path("m/" + source), proposal);
    QTEST(outcome.error, "error");
    QCOMPARE(tree.list("m"), after);
    const QByteArray moved = outcome.error == 0 ? proposal.toUtf8() : source;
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
