/*
 * Checks the helpers that go between raw path bytes and text. Bytes are turned into displayable
 * text, the start of the file name is located in both forms, and a path that lost bytes in
 * decoding is traced back to the folders it may stand for. The first two work on table data alone,
 * while the last creates real folders in a temporary tree for each row.
 */
#include "fs/nativepath.h"
#include "testtree.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNativePath final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayText_data();
    void displayText();
    void fileNameOffset_data();
    void fileNameOffset();
    void nativePathsFor_data();
    void nativePathsFor();
};

void TestNativePath::displayText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ascii") << "/m/a.mp3"_ba << u"/m/a.mp3"_s;
    QTest::newRow("utf-8") << "/m/caf\xc3\xa9.mp3"_ba << u"/m/café.mp3"_s;
    QTest::newRow("latin-1 byte") << "/m/caf\xe9.mp3"_ba << u"/m/café.mp3"_s;
    QTest::newRow("cp1252 euro") << "/m/\x80.mp3"_ba << u"/m/€.mp3"_s;
    // Windows-1252 leaves 0x81 without a character; it becomes the control character of the same
    // number, not a replacement character.
    QTest::newRow("cp1252 unassigned") << "/m/\x81"_ba << u"/m/\u0081"_s;
    // One bad sequence is enough to leave UTF-8: the lone lead byte 0xC3 is read as Ã.
    QTest::newRow("truncated utf-8") << "/m/a\xc3"_ba << u"/m/aÃ"_s;
    QTest::newRow("overlong utf-8") << "\xc0\xaf"_ba << u"À¯"_s;
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
    // one.
    QTest::newRow("byte-order mark kept") << "\xef\xbb\xbf"
                                             "a"_ba
                                          << u"\ufeffa"_s;
}

void TestNativePath::displayText()
{
    QFETCH(QByteArray, bytes);
    const QString text = ::displayText(bytes);
    QTEST(text, "expected");
    // Appending gives the same text after what is there.
    QString appended = u"kept"_s;
    appendDisplayText(bytes, appended);
    QCOMPARE(appended, u"kept"_s + text);
    // Whatever the bytes, the text survives a round trip through UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder works only when its result is converted to QString, so the type must be spelled
    // out before hasError() is asked. ConvertInitialBom keeps a leading U+FEFF, which the
    // byte-order mark row needs.
    const QString back = utf8(text.toUtf8());
    QVERIFY(!utf8.hasError());
    QCOMPARE(back, text);
}

void TestNativePath::fileNameOffset_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("offset");

    // The offset is one past the last slash: the slashes stand at 0, 2 and 6, so the name starts
    // at 7.
    QTest::newRow("path") << u"/m/sub/a.mp3"_s << 7;
    QTest::newRow("root") << u"/"_s << 1;
    QTest::newRow("bare name") << u"a.mp3"_s << 0;
    QTest::newRow("backslash is a name character") << u"/m/a\\b.mp3"_s << 3;
}

void TestNativePath::fileNameOffset()
{
    QFETCH(QString, path);
    QFETCH(int, offset);
    QCOMPARE(::fileNameOffset(QStringView(path)), offset);
    // One offset fits both overloads only while the folders are ASCII; for "/é/a" it would be 3 in
    // text and 4 in bytes.
    QCOMPARE(::fileNameOffset(QByteArrayView(path.toUtf8())), offset);
}

void TestNativePath::nativePathsFor_data()
{
    QTest::addColumn<QByteArrayList>("folders");
    QTest::addColumn<QByteArray>("chosen"); // what the dialog decoded
    QTest::addColumn<QByteArrayList>("expected");

    QTest::newRow("utf-8") << QByteArrayList{"caf\xc3\xa9/in"} << "caf\xc3\xa9/in"_ba
                           << QByteArrayList{"caf\xc3\xa9/in"};
    QTest::newRow("not utf-8") << QByteArrayList{"caf\xf6/in"} << "caf\xf6/in"_ba
                               << QByteArrayList{"caf\xf6/in"};
    QTest::newRow("not utf-8 at two levels")
        << QByteArrayList{"\xe9t\xe9/caf\xf6", "\xe9t\xe9/other"} << "\xe9t\xe9/caf\xf6"_ba
        << QByteArrayList{"\xe9t\xe9/caf\xf6"};
    QTest::newRow("the replacement character itself")
        << QByteArrayList{"a\xef\xbf\xbd", "a\xf6"} << "a\xef\xbf\xbd"_ba
        << QByteArrayList{"a\xef\xbf\xbd", "a\xf6"};
    // Both 0xF6 and 0xFC decode to U+FFFD, so the chosen text fits two folders and both are
    // expected.
    QTest::newRow("ambiguous") << QByteArrayList{"a\xf6", "a\xfc", "b"} << "a\xf6"_ba
                               << QByteArrayList{"a\xf6", "a\xfc"};
    QTest::newRow("gone") << QByteArrayList{"b"} << "caf\xf6"_ba << QByteArrayList{};
}

void TestNativePath::nativePathsFor()
{
    QFETCH(QByteArrayList, folders);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArrayList, expected);
    TestTree tree;
    for (const QByteArray &folder : std::as_const(folders))
        QVERIFY(tree.folder(folder));

    // Decoding stands in for the dialog: bytes that are not UTF-8 are lost here, and the function
    // has to find them again on disk.
    QByteArrayList found = ::nativePathsFor(QFile::decodeName(tree.path(chosen)));
    // Only the result is sorted, so a row must list its expected folders in ascending byte order.
    std::sort(found.begin(), found.end());
    for (QByteArray &path : expected)
        path = tree.path(path);
    QCOMPARE(found, expected);
}

QTEST_APPLESS_MAIN(TestNativePath)
#include "tst_nativepath.moc"
