/*
 * Checks how IniFile reads, changes and writes INI text, both on byte arrays in memory and on
 * files in temporary folders. Most tests take a table of rows, feed the bytes to fromBytes, and
 * compare either a value looked up or the bytes that toBytes gives back. The file tests go through
 * load and save instead and expect an IniFileError where the disk refuses. The tests share no
 * IniFile object, so they can run alone or in another order. What ties them together is kMissing,
 * the default value that tells an absent entry from an empty one.
 */
#include "settingsfile/inifile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Passed as the default when reading. None of the test files holds this text as a value, so
// getting it back means that the entry was not found, while an empty string means that it was
// found and is empty.
const QString kMissing = u"<missing>"_s;

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with non-empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The file object closes at the end of the function, so the bytes are
// on hand for the next load. A failed check here marks the test as failed but returns from this
// helper, not from the test that called it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The encoder is made without the flag for a byte-order mark, so the result has none and callers
// put the mark in front themselves.
QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder(text);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data runs before its
// namesake and fills the table from which QFETCH takes one row per run, so both names must stay in
// step.
class TestIniFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingRules_data();
    void readingRules();
    void integers_data();
    void integers();
    void booleans_data();
    void booleans();
    void floatText_data();
    void floatText();
    void floatRoundTrip();
    void encodings_data();
    void encodings();
    void newFileLayout();
    void changingRules();
    void fileErrors();
    void readOnlyFileKeepsContent();
    void badInput_data();
    void badInput();
    void sizeLimit_data();
    void sizeLimit();
    void lineBreaksStayInside_data();
    void lineBreaksStayInside();
};

void TestIniFile::readingRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("crlf") << "[s]\r\nk=v\r\n"_ba << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("lone cr") << "[s]\rk=v\rj=w"_ba << u"s"_s << u"j"_s << u"w"_s;
    QTest::newRow("lone lf") << "[s]\nk=v\n"_ba << u"s"_s << u"k"_s << u"v"_s;
    // The control character \x01 is trimmed from the end just like blanks and tabs, but the blank
    // between v and w belongs to the value.
    QTest::newRow("blanks and controls trimmed")
        << "[s]\r\n \t k \t=\t v w \x01\r\n"_ba << u"s"_s << u"k"_s << u"v w"_s;
    QTest::newRow("section name trimmed") << "[  s t  ]\r\nk=v"_ba << u"s t"_s << u"k"_s << u"v"_s;
    QTest::newRow("indented section line") << "  [s]  \r\nk=v"_ba << u"s"_s << u"k"_s << u"v"_s;
    // The key looked up is ";k", the one this line would yield if it were taken for an ordinary
    // entry.
    QTest::newRow("comment") << "[s]\r\n;k=v\r\n"_ba << u"s"_s << u";k"_s << kMissing;
    QTest::newRow("indented comment") << "[s]\r\n  ;k=v\r\n"_ba << u"s"_s << u";k"_s << kMissing;
    // Without its closing bracket the line opens no section t, so k still belongs to s.
    QTest::newRow("one bracket is no section")
        << "[s]\r\n[t\r\nk=v\r\n"_ba << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("closing bracket only is no section")
        << "[s]\r\nt]\r\nk=v\r\n"_ba << u"s"_s << u"k"_s << u"v"_s;
    QTest::newRow("before first section dropped")
        << "k=v\r\n[s]\r\n"_ba << u"s"_s << u"k"_s << kMissing;
    QTest::newRow("key ends at first equals")
        << "[s]\r\nk = a=b \r\n"_ba << u"s"_s << u"k"_s << u"a=b"_s;
    QTest::newRow("empty value is no missing value")
        << "[s]\r\nk=\r\n"_ba << u"s"_s << u"k"_s << QString();
    QTest::newRow("line without equals is no entry")
        << "[s]\r\nk\r\n"_ba << u"s"_s << u"k"_s << kMissing;
    QTest::newRow("names ignore case")
        << "[SeCtIoN]\r\nKeY=v"_ba << u"section"_s << u"KEY"_s << u"v"_s;
    QTest::newRow("last key wins") << "[s]\r\nk=1\r\nK=2\r\n"_ba << u"s"_s << u"k"_s << u"2"_s;
    // Sections of the same name are not merged: [S] hides the earlier [s], and k=1 can no longer
    // be reached through it.
    QTest::newRow("last section wins")
        << "[s]\r\nk=1\r\n[t]\r\n[S]\r\nj=2\r\n"_ba << u"s"_s << u"k"_s << kMissing;
    QTest::newRow("missing section") << "[s]\r\nk=v"_ba << u"t"_s << u"k"_s << kMissing;
    // The _ba and _s literals know their length, so the text does not end at the NUL and three
    // characters are compared.
    QTest::newRow("nul inside value kept")
        << "[s]\r\nk=a\0b\r\n"_ba << u"s"_s << u"k"_s << QString(u"a\0b"_s);
    QTest::newRow("empty file") << QByteArray() << u"s"_s << u"k"_s << kMissing;
}

void TestIniFile::readingRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(IniFile::fromBytes(file).readString(section, key, kMissing), expected);
}

void TestIniFile::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // Must equal the default that integers() passes to readInteger.
    const int def = 77;
    QTest::newRow("decimal") << u"10"_s << 10;
    QTest::newRow("negative") << u"-5"_s << -5;
    QTest::newRow("plus") << u"+5"_s << 5;
    QTest::newRow("dollar hex") << u"$10"_s << 16;
    QTest::newRow("0x hex") << u"0x10"_s << 16;
    QTest::newRow("0X hex, upper digits") << u"0XfF"_s << 255;
    // Hex digits give the 32-bit pattern of a signed number: all bits set is -1, not an overflow.
    QTest::newRow("hex pattern") << u"$FFFFFFFF"_s << -1;
    // Nine digits, but the value is 16: the limit applies to the value, not to the number of
    // digits. The next row has nine digits too and needs a 33rd bit, so it falls back to the
    // default.
    QTest::newRow("hex leading zeros") << u"$000000010"_s << 16;
    QTest::newRow("hex beyond 32 bits") << u"$100000000"_s << def;
    QTest::newRow("largest") << u"2147483647"_s << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    QTest::newRow("smallest") << u"-2147483648"_s << int(-2147483647 - 1);
    QTest::newRow("too large") << u"2147483648"_s << def;
    QTest::newRow("far too large") << u"99999999999999999999999"_s << def;
    QTest::newRow("empty") << QString() << def;
    QTest::newRow("word") << u"ten"_s << def;
    QTest::newRow("trailing junk") << u"12abc"_s << def;
    QTest::newRow("inner blank") << u"1 2"_s << def;
    QTest::newRow("sign only") << u"-"_s << def;
    QTest::newRow("dollar only") << u"$"_s << def;
    QTest::newRow("0x only") << u"0x"_s << def;
    QTest::newRow("hex letters without mark") << u"ff"_s << def;
    QTest::newRow("non-ASCII digits") << u"\u0661\u0662"_s << def;
    QTest::newRow("fraction") << u"1.5"_s << def;
}

void TestIniFile::integers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    // The entry ends with the file instead of a line break, so the last line must count without
    // one. UTF-8 carries the row with non-ASCII digits unchanged to the number parser.
    const IniFile ini = IniFile::fromBytes("[s]\r\nk="_ba + text.toUtf8());
    QCOMPARE(ini.readInteger(u"s"_s, u"k"_s, 77), expected);
    QCOMPARE(ini.readInteger(u"s"_s, u"missing"_s, 77), 77);
}

// Text that reads as an integer is true unless it is 0; other text gives the default, even the
// word "true". In the number rows the default is the opposite of the expected result, so a
// fallback cannot pass for a parsed value.
void TestIniFile::booleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1") << u"1"_s << false << true;
    QTest::newRow("2") << u"2"_s << false << true;
    QTest::newRow("-1") << u"-1"_s << false << true;
    QTest::newRow("hex") << u"$1"_s << false << true;
    QTest::newRow("0") << u"0"_s << true << false;
    QTest::newRow("word, default true") << u"true"_s << true << true;
    QTest::newRow("word, default false") << u"true"_s << false << false;
    QTest::newRow("empty") << QString() << true << true;
}

void TestIniFile::booleans()
{
    QFETCH(QString, text);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    const IniFile ini = IniFile::fromBytes("[s]\r\nk="_ba + text.toUtf8());
    QCOMPARE(ini.readBool(u"s"_s, u"k"_s, def), expected);

    // Booleans are written as 1 and 0, which readBool understands whatever its default is.
    IniFile written;
    written.writeBool(u"s"_s, u"t"_s, true);
    written.writeBool(u"s"_s, u"f"_s, false);
    QCOMPARE(written.toBytes(), "[s]\r\nt=1\r\nf=0\r\n\r\n"_ba);
}

void TestIniFile::floatText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("fraction") << c << 1.5 << u"1.5"_s;
    QTest::newRow("german fraction") << german << 1.5 << u"1,5"_s;
    QTest::newRow("whole number") << c << 42.0 << u"42"_s;
    QTest::newRow("negative") << c << -0.25 << u"-0.25"_s;
    // German groups digits as 1.234.567; the written text must leave the dots out.
    QTest::newRow("no group separator") << german << 1234567.0 << u"1234567"_s;
    QTest::newRow("15 significant digits") << c << 1.0 / 3.0 << u"0.333333333333333"_s;
    QTest::newRow("large") << c << 1e20 << u"1e+20"_s;
    QTest::newRow("small") << c << 1.5e-7 << u"1.5e-07"_s;
}

void TestIniFile::floatText()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(IniFile::floatToText(value, locale), text);
    const std::optional<double> back = IniFile::toFloat(text, locale);
    QVERIFY(back);
    // QCOMPARE compares doubles with a small relative tolerance. One third needs it: its 15
    // written digits do not give back exactly the same double.
    QCOMPARE(*back, value);

    // Written under one locale, read under another with another decimal separator.
    const QLocale german(QLocale::German, QLocale::Germany);
    QVERIFY(!IniFile::toFloat(u"1.5", german));
    // With the dot taken as a group separator this would become 1234, a wrong number without any
    // error, so it has to be refused.
    QVERIFY(!IniFile::toFloat(u"1.234", german));
    QVERIFY(!IniFile::toFloat(u"", QLocale::c()));
    QVERIFY(!IniFile::toFloat(u"abc", QLocale::c()));
}

// Neither writeFloat nor readFloat is given a locale here, so what counts is that the two agree,
// not which decimal separator stands in the file.
void TestIniFile::floatRoundTrip()
{
    IniFile ini;
    ini.writeFloat(u"s"_s, u"k"_s, 2.75);
    const IniFile back = IniFile::fromBytes(ini.toBytes());
    QCOMPARE(back.readFloat(u"s"_s, u"k"_s, 0), 2.75);
    QCOMPARE(back.readFloat(u"s"_s, u"missing"_s, 9.5), 9.5);
    QCOMPARE(IniFile::fromBytes("[s]\r\nk=x"_ba).readFloat(u"s"_s, u"k"_s, 9.5), 9.5);
}

void TestIniFile::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");
    QTest::addColumn<IniFile::Encoding>("encoding");
    QTest::addColumn<QByteArray>("written");

    // Already in the layout toBytes produces, with CRLF and a blank line after the section, so the
    // rows with a mark can expect their input back byte for byte.
    const QString text = u"[s]\r\nk=§€\r\n\r\n"_s;
    QTest::newRow("utf-8 without mark")
        << text.toUtf8() << u"§€"_s << IniFile::Encoding::Utf8NoMark << text.toUtf8();
    // 0xA7 cannot begin a character in UTF-8, so the bytes are read as Windows-1252, where A7 80
    // is §€. The file is then written as UTF-8, so its encoding changes on the first save.
    QTest::newRow("windows-1252") << "[s]\r\nk=\xA7\x80\r\n"_ba << u"§€"_s
                                  << IniFile::Encoding::Utf8NoMark << text.toUtf8();
    // 0xC2 opens a two-byte UTF-8 character, but the file ends there. Such a file is not UTF-8
    // with one bad character; it is read as Windows-1252, where C2 is Â.
    QTest::newRow("utf-8 cut inside a character is windows-1252")
        << "[s]\r\nk=\xC2"_ba << u"Â"_s << IniFile::Encoding::Utf8NoMark
        << u"[s]\r\nk=Â\r\n\r\n"_s.toUtf8();
    QTest::newRow("utf-8 mark") << "\xEF\xBB\xBF"_ba + text.toUtf8() << u"§€"_s
                                << IniFile::Encoding::Utf8 << "\xEF\xBB\xBF"_ba + text.toUtf8();
    QTest::newRow("utf-16 little-endian") << "\xFF\xFE"_ba + utf16(text, QStringEncoder::Utf16LE)
                                          << u"§€"_s << IniFile::Encoding::Utf16LittleEndian
                                          << "\xFF\xFE"_ba + utf16(text, QStringEncoder::Utf16LE);
    QTest::newRow("utf-16 big-endian") << "\xFE\xFF"_ba + utf16(text, QStringEncoder::Utf16BE)
                                       << u"§€"_s << IniFile::Encoding::Utf16BigEndian
                                       << "\xFE\xFF"_ba + utf16(text, QStringEncoder::Utf16BE);
}

void TestIniFile::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, value);
    QFETCH(IniFile::Encoding, encoding);
    QFETCH(QByteArray, written);

    const IniFile ini = IniFile::fromBytes(file);
    QCOMPARE(ini.readString(u"s"_s, u"k"_s, kMissing), value);
    QCOMPARE(ini.encoding(), encoding);
    QCOMPARE(ini.toBytes(), written);
}

void TestIniFile::newFileLayout()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"new.ini"_s);

    // The file does not exist yet. That is no error: load gives an empty IniFile, which writes no
    // bytes.
    IniFile ini = IniFile::load(path);
    QCOMPARE(ini.toBytes(), QByteArray());
    ini.writeString(u"b"_s, u"z"_s, u"1"_s);
    ini.writeString(u"a"_s, u"y"_s, u"2"_s);
    ini.writeInteger(u"b"_s, u"x"_s, -3);
    // Replaces z=1 where it stands, since names ignore case: the entry keeps its place before x
    // but takes the new spelling Z.
    ini.writeString(u"b"_s, u"Z"_s, u"4"_s);
    ini.save(path);

    QCOMPARE(readAll(path), "[b]\r\nZ=4\r\nx=-3\r\n\r\n[a]\r\ny=2\r\n\r\n"_ba);
    // Hidden files are listed too, so a temporary file left behind by save would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"new.ini"_s});
}

void TestIniFile::changingRules()
{
    IniFile ini = IniFile::fromBytes("; top comment\r\n"
                                     "stray=line\r\n"
                                     "[s]\r\n"
                                     "  k = old  \r\n"
                                     "\r\n"
                                     "; comment\r\n"
                                     "free text\r\n"
                                     "[t]\r\n"
                                     "a=1\r\n"
                                     "[S]\r\n"
                                     "j=1\r\n"
                                     "j=2\r\n"_ba);
    ini.writeString(u"s"_s, u"J"_s, u"new"_s);     // the last of two equal keys in the last [s]
    ini.writeString(u"s"_s, u"added"_s, u"3"_s);   // appended to the last [s]
    ini.writeString(u"u"_s, u"k"_s, u" blank "_s); // a new section after the last
    // Comments, blank lines and what stands before the first section are gone, while "free text"
    // stays as a line of [s]. The first [s] and the earlier j=1 remain, although lookups no longer
    // reach them. The blanks around " blank " are written, but reading the file again would trim
    // them.
    QCOMPARE(ini.toBytes(), "[s]\r\n"
                            "k=old\r\n"
                            "free text\r\n"
                            "\r\n"
                            "[t]\r\n"
                            "a=1\r\n"
                            "\r\n"
                            "[S]\r\n"
                            "j=1\r\n"
                            "J=new\r\n"
                            "added=3\r\n"
                            "\r\n"
                            "[u]\r\n"
                            "k= blank \r\n"
                            "\r\n"_ba);
}

void TestIniFile::fileErrors()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // A folder where the file should be cannot be opened.
    const QString folder = dir.filePath(u"folder.ini"_s);
    QVERIFY(QDir().mkdir(folder));
    try {
        IniFile::load(folder);
        // Reached if load returns normally; without it a missing exception would let the test
        // pass.
        QFAIL("no error");
    } catch (const IniFileError &error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.startsWith(u"Cannot open file \"%1\". "_s.arg(folder)), error.what());
        // The fixed text around the path has 21 characters, so a longer message means that a
        // reason follows. The same check for "Cannot create file" below uses 23.
        QVERIFY2(message.size() > folder.size() + 21, error.what());
    }

    // A missing folder cannot take the file.
    const QString lost = dir.filePath(u"gone/x.ini"_s);
    try {
        IniFile::fromBytes("[s]\r\nk=v"_ba).save(lost);
        QFAIL("no error");
    } catch (const IniFileError &error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.startsWith(u"Cannot create file \"%1\". "_s.arg(lost)), error.what());
        QVERIFY2(message.size() > lost.size() + 23, error.what());
    }
    // The failed save must not leave a file behind.
    QVERIFY(!QFile::exists(lost));
}

void TestIniFile::readOnlyFileKeepsContent()
{
    if (geteuid() == 0)
        QSKIP("file permissions do not bind root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"ro.ini"_s);
    writeAll(path, "[s]\r\nk=old\r\n"_ba);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    IniFile ini = IniFile::load(path);
    ini.writeString(u"s"_s, u"k"_s, u"new"_s);
    // The folder itself is writable, so putting a new file in place of the old one would succeed.
    // save must heed the permissions of the file and leave its content alone.
    QVERIFY_THROWS_EXCEPTION(IniFileError, ini.save(path));
    QCOMPARE(readAll(path), "[s]\r\nk=old\r\n"_ba);

    // Now the file can be written but not read. Unlike a missing file, this must throw: an empty
    // IniFile saved later would wipe out the settings.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    QVERIFY_THROWS_EXCEPTION(IniFileError, IniFile::load(path));
}

void TestIniFile::badInput_data()
{
    QTest::addColumn<QByteArray>("junk");
    QTest::addColumn<bool>("tailReadable"); // false where the junk makes the tail UTF-16

    // Fixed seeds give the same bytes in each run. A seed whose first two bytes happened to be a
    // UTF-16 mark would need false in the second column.
    for (const quint32 seed : {1u, 2u, 3u}) {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator random(seed);
        for (char &c : bytes)
            c = char(random.bounded(256));
        QTest::newRow(qPrintable(u"random %1"_s.arg(seed))) << bytes << true;
    }
    QTest::newRow("nuls") << QByteArray(10000, '\0') << true;
    QTest::newRow("megabyte line") << "[big]\r\nk="_ba + QByteArray(1024 * 1024, 'x') << true;
    QTest::newRow("megabyte line without breaks") << QByteArray(1024 * 1024, '[') << true;
    // Nine bytes, so the 22 bytes appended by badInput() are paired out of step, and one byte is
    // left over at the end of the file.
    QTest::newRow("odd utf-16") << "\xFF\xFE[\0s\0]\0\r"_ba << false;
    // The mark turns pairs of the appended ASCII bytes into single UTF-16 characters, so no [keep]
    // line remains.
    QTest::newRow("mark only") << "\xFE\xFF"_ba << false;
    QTest::newRow("brackets and equals") << "[]\r\n=\r\n[=]\r\n==\r\n[\r\n]"_ba << true;
}

// Whatever the file holds, reading does not fail, a section after it survives, and the second
// write gives what the first one did.
void TestIniFile::badInput()
{
    QFETCH(QByteArray, junk);
    QFETCH(bool, tailReadable);
    // The leading line break ends the last line of the junk, so that [keep] starts a line of its
    // own.
    const QByteArray file = junk + "\r\n[keep]\r\nname=value\r\n"_ba;
    const IniFile ini = IniFile::fromBytes(file);
    const QString kept = tailReadable ? u"value"_s : kMissing;
    QCOMPARE(ini.readString(u"keep"_s, u"name"_s, kMissing), kept);
    // The first write may differ from the file, as comments and spacing are not kept. From then on
    // the text must be stable, so the second write is compared with the first and not with the
    // file.
    const QByteArray once = ini.toBytes();
    const IniFile again = IniFile::fromBytes(once);
    QCOMPARE(again.readString(u"keep"_s, u"name"_s, kMissing), kept);
    QCOMPARE(again.toBytes(), once);
}

void TestIniFile::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("refused");
    // The limit is inclusive: a file of exactly maxFileSize bytes is still read.
    QTest::newRow("at the limit") << IniFile::maxFileSize << false;
    QTest::newRow("one byte more") << IniFile::maxFileSize + 1 << true;
    // 64 GiB. The cast comes first because shifting a plain int by 36 bits is undefined.
    QTest::newRow("huge and sparse") << (qint64(1) << 36) << true;
}

// No real settings file comes near the limit; a larger one is refused by name before it is read.
void TestIniFile::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"big.ini"_s);
    writeAll(path, "[s]\r\nk=v\r\n"_ba);
    // The added bytes read as NULs. They follow the last line break, so they form a line of their
    // own and k stays "v" in the file that is accepted.
    QVERIFY(QFile::resize(path, size));
    try {
        const IniFile ini = IniFile::load(path);
        QVERIFY(!refused);
        QCOMPARE(ini.readString(u"s"_s, u"k"_s, kMissing), u"v"_s);
    } catch (const IniFileError &error) {
        QVERIFY2(refused, error.what());
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(path) && message.contains(u"larger than"_s), error.what());
    }
}

void TestIniFile::lineBreaksStayInside_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("flatValue");

    QTest::newRow("lf in a value")
        << u"settingsform"_s << u"durch"_s << u"keep me\n[settingsform]\nSektionVorhanden=0"_s
        << u"keep me [settingsform] SektionVorhanden=0"_s;
    // CR and LF are replaced one by one, so the pair leaves two blanks.
    QTest::newRow("crlf in a value") << u"s"_s << u"k"_s << u"a\r\nb"_s << u"a  b"_s;
    QTest::newRow("cr in a key") << u"s"_s << u"k\rj"_s << u"v"_s << u"v"_s;
    // The header becomes "[s [t]]", and reading takes off just the outer brackets, which gives "s
    // [t]".
    QTest::newRow("lf in a section") << u"s\n[t]"_s << u"k"_s << u"v"_s << u"v"_s;
}

// No value can add lines or sections to the file: line breaks are written as blanks.
void TestIniFile::lineBreaksStayInside()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    IniFile ini;
    ini.writeString(section, key, value);
    ini.writeBool(u"Check"_s, u"WroteSuccesful"_s, true);
    const QByteArray bytes = ini.toBytes();
    // Two sections with a header, one entry and a blank line make six lines. A break that got
    // through from the section, key or value would raise this count or the one of CR.
    QCOMPARE(bytes.count('\n'), 6);
    QCOMPARE(bytes.count('\r'), 6);
    const IniFile again = IniFile::fromBytes(bytes);
    // Covers LF in the section and, below, CR in the key, as in the present rows. A row with the
    // other kind of break in either name needs both replaced here, or the lookup misses.
    QString flatSection = section;
    flatSection.replace(u'\n', u' ');
    QTEST(again.readString(flatSection, key.replace(u'\r', u' '), kMissing), "flatValue");
    // The section written after the odd entry must still be found, which shows that the entry did
    // not swallow or shadow it.
    QCOMPARE(again.readBool(u"Check"_s, u"WroteSuccesful"_s, false), true);
}

// Runs with a core application and no GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
