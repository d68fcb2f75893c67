#include "scan/dirscan.h"
#include "scan/filemask.h"

#include "testtree.h"

#include <QTest>

#include <climits>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// Removes a tree relative to its parent folder, so paths of any length can go.
void removeTree(int parent, const QByteArray &name)
{
    const int fd = openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        QByteArrayList entries;
        DIR *dir = fdopendir(fd);
        while (const dirent *entry = readdir(dir)) {
            const QByteArray entryName(entry->d_name);
            if (entryName != "." && entryName != "..")
                entries << entryName;
        }
        for (const QByteArray &entry : entries) {
            if (unlinkat(fd, entry.constData(), 0) != 0)
                removeTree(fd, entry);
        }
        closedir(dir);
    }
    unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

} // namespace

class TestDirScan final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitMasks_data();
    void splitMasks();
    void matchesMask_data();
    void matchesMask();
    void firstMatchingMask();
    void preOrderInNameOrder();
    void nonAsciiNameOrder();
    void maskByMask();
    void hiddenEntriesAndFoldersNamedLikeAMask();
    void linksAndLoops();
    void namesThatAreNotUtf8();
    void vanishedFolderIsPassedOver();
    void overLongPathIsPassedOver();
    void cancelKeepsWhatWasFound();
    void cancelInsideAHugeFolder();
    void clearAndEmptyArguments();

private:
    static QByteArrayList scan(const QByteArray &folder, const QString &masks)
    {
        QByteArrayList found;
        scanFolder(folder, masks, found, true, [] {});
        return found;
    }
};

void TestDirScan::splitMasks_data()
{
    QTest::addColumn<QString>("masks");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("default") << u"*.mp3;*.ogg;*.wma;*.flac;*.aac;"_s
                             << QStringList{u"*.mp3"_s, u"*.ogg"_s, u"*.wma"_s, u"*.flac"_s,
                                            u"*.aac"_s};
    QTest::newRow("empty text") << QString() << QStringList{};
    QTest::newRow("no final ;") << u"*.mp3;*.ogg"_s << QStringList{u"*.mp3"_s, u"*.ogg"_s};
    QTest::newRow("only ;") << u";"_s << QStringList{QString()};
    QTest::newRow("leading ;") << u";*.mp3"_s << QStringList{QString(), u"*.mp3"_s};
    QTest::newRow("two ; in a row")
        << u"*.mp3;;*.ogg;"_s << QStringList{u"*.mp3"_s, QString(), u"*.ogg"_s};
    QTest::newRow("spaces kept") << u"*.mp3; *.ogg ;"_s << QStringList{u"*.mp3"_s, u" *.ogg "_s};
}

void TestDirScan::splitMasks()
{
    QFETCH(QString, masks);
    QStringList into{u"kept"_s};
    ::splitMasks(masks, into);
    QFETCH(QStringList, expected);
    expected.prepend(u"kept"_s);
    QCOMPARE(into, expected);
}

void TestDirScan::matchesMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("extension") << u"*.mp3"_s << "song.mp3"_ba << true;
    QTest::newRow("extension, other case") << u"*.mp3"_s << "SONG.Mp3"_ba << true;
    QTest::newRow("mask in capitals") << u"*.MP3"_s << "song.mp3"_ba << true;
    QTest::newRow("longer extension") << u"*.mp3"_s << "song.mp3x"_ba << false;
    QTest::newRow("shorter extension") << u"*.mp3"_s << "song.mp"_ba << false;
    QTest::newRow("star may be empty") << u"*.mp3"_s << ".mp3"_ba << true;
    QTest::newRow("question mark") << u"?.mp3"_s << "a.mp3"_ba << true;
    QTest::newRow("question mark, two") << u"?.mp3"_s << "ab.mp3"_ba << false;
    QTest::newRow("question mark, none") << u"?.mp3"_s << ".mp3"_ba << false;
    QTest::newRow("question mark, utf-8 letter") << u"?.mp3"_s << "\xc3\xa9.mp3"_ba << true;
    QTest::newRow("question mark, cp1252 byte") << u"?.mp3"_s << "\xe9.mp3"_ba << true;
    QTest::newRow("*.* without dot") << u"*.*"_s << "README"_ba << true;
    QTest::newRow("*.* with dot") << u"*.*"_s << "a.b.c"_ba << true;
    QTest::newRow("empty mask") << QString() << "a.mp3"_ba << false;
    QTest::newRow("star") << u"*"_s << "anything at all"_ba << true;
    QTest::newRow("stars") << u"a*b*c"_s << "aXXbYYc"_ba << true;
    QTest::newRow("stars, last missing") << u"a*b*c"_s << "aXXbYY"_ba << false;
    QTest::newRow("star must go back") << u"*ab"_s << "aab"_ba << true;
    QTest::newRow("double star") << u"**.mp3"_s << "x.mp3"_ba << true;
    QTest::newRow("no wildcard") << u"song"_s << "Song"_ba << true;
    QTest::newRow("no wildcard, prefix only") << u"song"_s << "songs"_ba << false;
    QTest::newRow("space is part of the mask") << u" *.mp3"_s << "a.mp3"_ba << false;
    QTest::newRow("leading space") << u" *.mp3"_s << " a.mp3"_ba << true;
    QTest::newRow("literal question mark") << u"a?c"_s << "a?c"_ba << true;
    QTest::newRow("non-ascii mask, other case") << u"été*"_s << "\xc3\x89T\xc3\x89.mp3"_ba << true;
    QTest::newRow("non-ascii name, ascii mask") << u"*.MP3"_s << "caf\xe9.mp3"_ba << true;
    QTest::newRow("non-ascii tail") << u"*.mp3"_s << "caf\xc3\xa9.mp\xc2\xb3"_ba << false;
    // KELVIN SIGN folds to "k".
    QTest::newRow("non-ascii tail folds to ascii") << u"*.mkv"_s << "a.m\xe2\x84\xaav"_ba << true;
    QTest::newRow("non-ascii differs") << u"caf?.mp3"_s << "cafe\xcc\x81.mp3"_ba << false;
}

void TestDirScan::matchesMask()
{
    QFETCH(QString, mask);
    QFETCH(QByteArray, name);
    QTEST(::matchesMask(mask, name), "matches");
}

void TestDirScan::firstMatchingMask()
{
    const FileMaskList masks({u"*.ogg"_s, QString(), u"a*"_s, u"*.*"_s});
    QCOMPARE(masks.count(), 4);
    QVERIFY(masks.canMatch());
    QCOMPARE(masks.firstMatch("a.ogg"), 0);
    QCOMPARE(masks.firstMatch("abc"), 2);
    QCOMPARE(masks.firstMatch("x"), 3);
    QVERIFY(!FileMaskList({QString(), QString()}).canMatch());
    QCOMPARE(FileMaskList({u"*.ogg"_s}).firstMatch("a.mp3"), -1);
}

// A folder's own files in name order without regard to case, then each subfolder's tree.
void TestDirScan::preOrderInNameOrder()
{
    TestTree tree;
    QVERIFY(tree.files({"b.mp3", "A.mp3", "c.MP3", "notes.txt", "sub1/b.mp3", "sub1/deep/c.mp3",
                        "Sub2/d.mp3", "_x.mp3", "a_.mp3"}));
    const QByteArrayList expected = tree.paths({"_x.mp3", "A.mp3", "a_.mp3", "b.mp3", "c.MP3",
                                                "sub1/b.mp3", "sub1/deep/c.mp3", "Sub2/d.mp3"});
    QCOMPARE(scan(tree.root(), u"*.mp3"_s), expected);
    // A folder that already ends in "/" gets no second one.
    QCOMPARE(scan(tree.root() + '/', u"*.mp3"_s), expected);
}

// Names that are not ASCII sort by the case-folded text the list shows, in UTF-16 code units;
// names of equal text by their bytes.
void TestDirScan::nonAsciiNameOrder()
{
    TestTree tree;
    const QByteArrayList names = {
        "eclat.mp3",     "Zebra.mp3", "Éclair.mp3", "écrit.mp3", "Été.mp3",
        "\xc9t\xe9.mp3", // the same text in Windows-1252, so after it by the bytes
        "𐐨a.mp3",        // a small letter outside the BMP
        "𐐀b.mp3",        // its capital, which folds to it
        "Ａ.mp3",        // fullwidth: after the surrogates in UTF-16
    };
    QByteArrayList shuffled = names;
    std::reverse(shuffled.begin(), shuffled.end());
    QVERIFY(tree.files(shuffled));
    QCOMPARE(scan(tree.root(), u"*.mp3"_s), tree.paths(names));
}

void TestDirScan::maskByMask()
{
    TestTree tree;
    QVERIFY(tree.files({"a.ogg", "b.mp3", "sub/c.ogg", "sub/d.mp3", "sub/deeper/e.flac",
                        "sub/deeper/f.mp3", "z.wma"}));
    QCOMPARE(scan(tree.root(), u"*.mp3;*.ogg;*.wma;*.flac;*.aac;"_s),
             tree.paths({"b.mp3", "sub/d.mp3", "sub/deeper/f.mp3", "a.ogg", "sub/c.ogg", "z.wma",
                         "sub/deeper/e.flac"}));
    // A path that two masks match is listed once, at its first place; empty masks add nothing.
    QCOMPARE(scan(tree.root(), u";*.ogg;;*.mp3;a*;*;"_s),
             tree.paths({"a.ogg", "sub/c.ogg", "b.mp3", "sub/d.mp3", "sub/deeper/f.mp3", "z.wma",
                         "sub/deeper/e.flac"}));
}

void TestDirScan::hiddenEntriesAndFoldersNamedLikeAMask()
{
    TestTree tree;
    // The desktop's trash folders are the exception, below the folder searched.
    QVERIFY(tree.files({".hidden.mp3", ".config/x.mp3", "x.mp3/inside.mp3", "y.ogg/z.txt",
                        ".Trash/a.mp3", ".Trash-1000/files/b.mp3", ".Trash-1000.mp3"}));
    QVERIFY(tree.folder("empty.mp3"));
    QCOMPARE(scan(tree.root(), u"*.mp3;*.ogg"_s),
             tree.paths({".hidden.mp3", ".Trash-1000.mp3", ".config/x.mp3", "x.mp3/inside.mp3"}));
    QCOMPARE(scan(tree.path(".Trash-1000"), u"*.mp3"_s), tree.paths({".Trash-1000/files/b.mp3"}));
}

// Links to folders are followed, but a folder reached again is not walked again, so a link back
// to an ancestor ends.
void TestDirScan::linksAndLoops()
{
    TestTree tree;
    QVERIFY(tree.files({"a.mp3", "sub/b.mp3", "sub/inner/c.mp3"}));
    QVERIFY(tree.link("..", "sub/inner/up"));
    QVERIFY(tree.link(tree.root(), "sub/root"));
    QVERIFY(tree.link("sub/inner", "zlink"));
    QVERIFY(tree.link("a.mp3", "link.mp3"));
    QVERIFY(tree.link("sub", "folderlink.mp3"));
    QCOMPARE(scan(tree.root(), u"*.mp3"_s), tree.paths({"a.mp3", "link.mp3", "folderlink.mp3/b.mp3",
                                                        "folderlink.mp3/inner/c.mp3"}));

    // A starting folder that is itself a link is followed too.
    TestTree other;
    QVERIFY(other.link(tree.path("sub"), "start"));
    QCOMPARE(scan(other.path("start"), u"*.mp3"_s),
             other.paths(
                 {"start/b.mp3", "start/inner/c.mp3", "start/root/a.mp3", "start/root/link.mp3"}));
}

void TestDirScan::namesThatAreNotUtf8()
{
    TestTree tree;
    QVERIFY(tree.files({"caf\xe9.mp3", "\xff\xfe/x.MP3", "d\xc3\xa9j\xc3\xa0.mp3", "plain.mp3"}));
    // Sorted by the text the list shows: café, déjà, plain, then the folder ÿþ.
    QCOMPARE(scan(tree.root(), u"*.mp3"_s),
             tree.paths({"caf\xe9.mp3", "d\xc3\xa9j\xc3\xa0.mp3", "plain.mp3", "\xff\xfe/x.MP3"}));
}

void TestDirScan::vanishedFolderIsPassedOver()
{
    TestTree tree;
    QVERIFY(tree.files({"a.mp3", "sub1/b.mp3", "sub2/c.mp3", "sub3/d.mp3"}));
    int calls = 0;
    QByteArrayList found;
    // The first call comes at the starting folder, the second at sub1, after the starting
    // folder's entries were read.
    scanFolder(
        tree.root(), u"*.mp3"_s, found, true,
        [&] {
            if (++calls == 2)
                QDir(QFile::decodeName(tree.path("sub2"))).removeRecursively();
        },
        milliseconds(0));
    QVERIFY(calls >= 2);
    QCOMPARE(found, tree.paths({"a.mp3", "sub1/b.mp3", "sub3/d.mp3"}));
}

void TestDirScan::overLongPathIsPassedOver()
{
    TestTree tree;
    QVERIFY(tree.file("top.mp3"));
    // Folders of 200 bytes, nested until the paths pass PATH_MAX; made relative to each other,
    // since the kernel takes no longer path.
    const QByteArray name(200, 'f');
    int fd = open(tree.root().constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    QByteArray relative;
    QByteArray lastReachable;
    while (tree.root().size() + relative.size() < PATH_MAX + 400) {
        QVERIFY(mkdirat(fd, name.constData(), 0755) == 0);
        const int inner = openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = inner;
        QVERIFY(fd >= 0);
        relative += name + '/';
        close(openat(fd, "x.mp3", O_WRONLY | O_CREAT, 0644));
        if (tree.root().size() + 1 + relative.size() + 5 < PATH_MAX)
            lastReachable = relative + "x.mp3";
    }
    close(fd);

    const QByteArrayList found = scan(tree.root(), u"*.mp3"_s);
    QVERIFY(!found.isEmpty());
    QCOMPARE(found.first(), tree.path("top.mp3"));
    QCOMPARE(found.last(), tree.path(lastReachable));
    for (const QByteArray &path : found)
        QVERIFY(path.size() < PATH_MAX);

    // QTemporaryDir cannot remove paths that long.
    removeTree(AT_FDCWD, tree.path(name));
    QVERIFY(!tree.exists(name));
}

// A cancel given while events run stops the scan at once; what was found stays, in its order.
void TestDirScan::cancelKeepsWhatWasFound()
{
    TestTree tree;
    QVERIFY(tree.file("root.mp3"));
    for (int i = 0; i < 10; ++i)
        QVERIFY(tree.files(
            {"d" + QByteArray::number(i) + "/x.mp3", "d" + QByteArray::number(i) + "/y.ogg"}));

    // With no pause between yields the events run at every folder: the root, d0, d1, d2, ...
    int calls = 0;
    QByteArrayList found{"before"};
    scanFolder(
        tree.root(), u"*.mp3;*.ogg"_s, found, false,
        [&] {
            if (++calls == 4)
                scanCancelled = true;
        },
        milliseconds(0));
    QCOMPARE(calls, 4);
    QVERIFY(scanCancelled);
    QCOMPARE(found, QByteArrayList{"before"} +
                        tree.paths({"root.mp3", "d0/x.mp3", "d1/x.mp3", "d0/y.ogg", "d1/y.ogg"}));

    // The next scan starts afresh.
    QCOMPARE(scan(tree.root(), u"*.mp3"_s).size(), 11);
    QVERIFY(!scanCancelled);
}

// A folder whose reading is cancelled is not listed at all: a part of it would be a name-sorted
// subset, not the start of the full result.
void TestDirScan::cancelInsideAHugeFolder()
{
    TestTree tree;
    QVERIFY(tree.file("root.mp3"));
    for (int i = 0; i < 2000; ++i)
        QVERIFY(tree.file("big/" + QByteArray::number(i) + ".mp3"));
    const QByteArrayList full = scan(tree.root(), u"*.mp3"_s);
    QCOMPARE(full.size(), 2001);
    bool cancelledInside = false;
    for (int cancelAt = 1; cancelAt <= 6; ++cancelAt) {
        int calls = 0;
        QByteArrayList found;
        scanFolder(
            tree.root(), u"*.mp3"_s, found, true,
            [&] {
                if (++calls == cancelAt)
                    scanCancelled = true;
            },
            milliseconds(0));
        QCOMPARE(found, full.first(found.size()));
        QVERIFY(found.size() <= 1 || found.size() == full.size());
        cancelledInside = cancelledInside || (found.size() == 1 && calls > 2);
    }
    QVERIFY(cancelledInside);
}

void TestDirScan::clearAndEmptyArguments()
{
    TestTree tree;
    QVERIFY(tree.files({"a.mp3", "sub/b.mp3"}));
    QByteArrayList found{"old"};
    scanFolder(tree.root(), u"*.mp3"_s, found, false, [] {});
    QCOMPARE(found, QByteArrayList{"old"} + tree.paths({"a.mp3", "sub/b.mp3"}));
    scanFolder(tree.root(), u"*.mp3"_s, found, true, [] {});
    QCOMPARE(found, tree.paths({"a.mp3", "sub/b.mp3"}));

    // An empty folder text or masks text searches nothing and runs no events.
    int calls = 0;
    const auto count = [&] { ++calls; };
    scanCancelled = true;
    scanFolder({}, u"*.mp3"_s, found, false, count, milliseconds(0));
    QVERIFY(!scanCancelled);
    QCOMPARE(found.size(), 2);
    scanFolder({}, u"*.mp3"_s, found, true, count, milliseconds(0));
    QVERIFY(found.isEmpty());
    scanFolder(tree.root(), QString(), found, false, count, milliseconds(0));
    scanFolder(tree.root(), u";;"_s, found, false, count, milliseconds(0));
    QVERIFY(found.isEmpty());
    QCOMPARE(calls, 0);
    // A folder that does not exist adds nothing.
    scanFolder(tree.path("missing"), u"*.mp3"_s, found, false, count, milliseconds(0));
    QVERIFY(found.isEmpty());
}

QTEST_GUILESS_MAIN(TestDirScan)
#include "tst_dirscan.moc"
