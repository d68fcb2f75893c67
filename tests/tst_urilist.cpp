/*
 * Checks the conversion between URI lists and local file paths in both directions. Each table row
 * feeds one list to localPathsFromUriList and gives the exact paths, in order, that must come
 * back. The reverse test builds a list with uriListFromLocalPaths and reads it again. Paths stay
 * byte arrays throughout, so names that are not valid UTF-8 compare exactly.
 */
#include "scan/urilist.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestUriList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void localPaths_data();
    void localPaths();
    void fromLocalPaths();
};

void TestUriList::localPaths_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QByteArrayList>("paths");

    QTest::newRow("one file") << "file:///m/a.mp3\r\n"_ba << QByteArrayList{"/m/a.mp3"};
    QTest::newRow("order kept") << "file:///m/b.mp3\r\nfile:///m/a.mp3\r\nfile:///m/Album\r\n"_ba
                                << QByteArrayList{"/m/b.mp3", "/m/a.mp3", "/m/Album"};
    QTest::newRow("bare newlines, no final one")
        << "file:///a\nfile:///b"_ba << QByteArrayList{"/a", "/b"};
    QTest::newRow("localhost") << "file://localhost/m/a.mp3"_ba << QByteArrayList{"/m/a.mp3"};
    QTest::newRow("scheme and host in capitals")
        << "FILE://LocalHost/m/a.mp3"_ba << QByteArrayList{"/m/a.mp3"};
    QTest::newRow("no authority") << "file:/m/a.mp3"_ba << QByteArrayList{"/m/a.mp3"};
    // An entry on another host is dropped alone; the local one after it still counts.
    QTest::newRow("other host") << "file://nas/m/a.mp3\r\nfile:///m/b.mp3"_ba
                                << QByteArrayList{"/m/b.mp3"};
    QTest::newRow("other scheme") << "http://example.com/a.mp3\r\nsmb://nas/a.mp3"_ba
                                  << QByteArrayList{};
    QTest::newRow("comments and blank lines")
        << "# from a file manager\r\n\r\nfile:///a\r\n"_ba << QByteArrayList{"/a"};
    // %E9 becomes the single byte 0xE9, with no conversion to UTF-8.
    QTest::newRow("cp1252 byte") << "file:///m/caf%E9.mp3"_ba << QByteArrayList{"/m/caf\xe9.mp3"};
    QTest::newRow("utf-8") << "file:///m/caf%C3%a9.mp3"_ba << QByteArrayList{"/m/caf\xc3\xa9.mp3"};
    QTest::newRow("space and percent")
        << "file:///m/a%20b%25c.mp3"_ba << QByteArrayList{"/m/a b%c.mp3"};
    // A percent sign without two hex digits after it stays as it is, and the entry is kept.
    QTest::newRow("stray percent") << "file:///m/100%.mp3"_ba << QByteArrayList{"/m/100%.mp3"};
    QTest::newRow("percent at the end") << "file:///m/a%2"_ba << QByteArrayList{"/m/a%2"};
    QTest::newRow("percent, no hex") << "file:///m/%zz"_ba << QByteArrayList{"/m/%zz"};
    // The fragment has to be cut before decoding: decoded first, %23 would become a # and shorten
    // the path to /m/a.
    QTest::newRow("encoded hash") << "file:///m/a%23b%3F.mp3"_ba << QByteArrayList{"/m/a#b?.mp3"};
    QTest::newRow("fragment") << "file:///m/a.mp3#x"_ba << QByteArrayList{"/m/a.mp3"};
    // A NUL would end the path early in system calls, so the whole entry is refused.
    QTest::newRow("NUL") << "file:///m/a%00b"_ba << QByteArrayList{};
    QTest::newRow("root") << "file:///"_ba << QByteArrayList{"/"};
    QTest::newRow("trailing slash kept") << "file:///m/Album/"_ba << QByteArrayList{"/m/Album/"};
    QTest::newRow("host only") << "file://"_ba << QByteArrayList{};
    QTest::newRow("relative") << "file:a.mp3"_ba << QByteArrayList{};
    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
}

void TestUriList::localPaths()
{
    QFETCH(QByteArray, uriList);
    QTEST(localPathsFromUriList(uriList), "paths");
}

// Paths dragged out of the list arrive in another program, or in a list, byte for byte.
void TestUriList::fromLocalPaths()
{
    const QByteArrayList paths{"/m/a b.mp3", "/m/caf\xe9#1?.mp3", "/m/100%/x\ty\nz.mp3", "/"};
    const QByteArray list = uriListFromLocalPaths(paths);
    // Spells out the escapes, which a round trip alone would not pin down.
    QVERIFY(list.startsWith("file:///m/a%20b.mp3\r\nfile:///m/caf%E9%231%3F.mp3\r\n"));
    // The newline in the third name survives only if escaped; raw, it would split the entry in
    // two.
    QCOMPARE(localPathsFromUriList(list), paths);
}

QTEST_APPLESS_MAIN(TestUriList)
#include "tst_urilist.moc"
