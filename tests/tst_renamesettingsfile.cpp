/*
 * Writes a settings file and its backup into a temporary folder in many states, sound, cut short,
 * missing or unreadable, and checks what readRenameSettings makes of them. Each row of read_data
 * gives the bytes of both files, whether reading should succeed, and the settings expected. read()
 * sets the folder up, takes a snapshot, reads, and compares the folder with the snapshot again.
 * The expected settings start from designedRenameSettings, so designedValues spells those defaults
 * out.
 */
#include "settingsfile/inifile.h"
#include "settingsfile/renamesettingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets RenameSettings be a column type for addColumn and QFETCH, which look the type up in Qt's
// metatype system. It has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(RenameSettings)

namespace {

const QByteArray kSound = "[settingsform]\r\nSektionVorhanden=1\r\ndelnumbers=1\r\nchoice=2\r\n"
                          "spaces=_\r\nextensions=*.mp3\r\nersetze=a\r\ndurch=b\r\n\r\n"
                          "[Check]\r\nWroteSuccesful=1\r\n\r\n";
// Differs from kSound in choice, 1 instead of 2, so the settings read show which of the two files
// they came from.
const QByteArray kBackup = "[settingsform]\r\nSektionVorhanden=1\r\nchoice=1\r\nersetze=\r\n\r\n"
                           "[Check]\r\nWroteSuccesful=1\r\n\r\n";
// Cut short before the mark, as a write that did not finish leaves it.
const QByteArray kCutShort = "[settingsform]\r\nSektionVorhanden=1\r\nchoice=3\r\nersetze=c";

// A file that cannot be read at all: a folder stands where it should be.
const QByteArray kUnreadable = "<folder>";
// Both markers are recognised by comparing content, so no row can use these texts as the real
// content of a file.
const QByteArray kNone = "<none>";

// A row states just the keys its file sets; whatever change leaves alone is expected to be the
// default.
RenameSettings designedWith(const std::function<void(RenameSettings &)> &change)
{
    RenameSettings settings = designedRenameSettings();
    change(settings);
    return settings;
}

// Compares field by field. A field added to RenameSettings must be added here too, or a wrong
// value in it passes read() unnoticed.
bool same(const RenameSettings &a, const RenameSettings &b)
{
    return a.extensions == b.extensions && a.spaces == b.spaces && a.delnumbers == b.delnumbers &&
           a.choice == b.choice && a.ersetze == b.ersetze && a.durch == b.durch &&
           a.tagnames == b.tagnames && a.tagpattern == b.tagpattern && a.regex == b.regex &&
           a.worddashes == b.worddashes && a.stemtrim == b.stemtrim && a.portable == b.portable &&
           a.ascii == b.ascii && a.compose == b.compose && a.everyword == b.everyword &&
           a.organize == b.organize && a.organizeroot == b.organizeroot &&
           a.companions == b.companions && a.pruneempty == b.pruneempty;
}

QString describe(const RenameSettings &s)
{
    // The nine values go in through one arg call, which fills all places in a single pass. Chained
    // calls would search the text already filled in, and a value holding %1 could be taken for a
    // place.
    return u"ext=%1 spaces=%2 del=%3 choice=%4 ersetze=%5 durch=%6 tags=%7 pattern=%8 regex=%9"_s
               .arg(s.extensions, s.spaces, QString::number(s.delnumbers),
                    QString::number(s.choice), s.ersetze, s.durch, QString::number(s.tagnames),
                    s.tagpattern, QString::number(s.regex)) +
           u" options=%1%2%3%4%5%6"_s.arg(s.worddashes)
               .arg(s.stemtrim)
               .arg(s.portable)
               .arg(s.ascii)
               .arg(s.compose)
               .arg(s.everyword) +
           u" organize=%1 root=%2 companions=%3 prune=%4"_s.arg(s.organize)
               .arg(s.organizeroot, s.companions)
               .arg(s.pruneempty);
}

// Every file and folder below root with its content, to show that reading changed nothing.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> all;
    // Lists one level, which is where read() puts both files. Hidden entries are included so that
    // a hidden file left behind by reading shows up as well.
    const QStringList names =
        QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        QFile file(root + u'/' + name);
        // A folder cannot be opened as a file, so it gets a fixed text in place of content.
        all.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : "<folder>");
    }
    return all;
}

} // namespace

class TestRenameSettingsFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designedValues();
    void read_data();
    void read();
};

void TestRenameSettingsFile::designedValues()
{
    // The rows of read() are built from this same function and would follow a changed default
    // without failing, so the literal values are checked here.
    const RenameSettings designed = designedRenameSettings();
    // What phones and downloads give joined the first masks.
    QCOMPARE(designed.extensions, u"*.mp3;*.ogg;*.wma;*.flac;*.aac;*.m4a;*.opus;"_s);
    QCOMPARE(designed.spaces, u"_@§$%&{[]}~*#;<>"_s);
    QCOMPARE(designed.delnumbers, false);
    // Also the lowest value reading gives: read_data has a file with choice=-9 that comes back as
    // -1.
    QCOMPARE(designed.choice, -1);
    QCOMPARE(designed.ersetze, QString());
    QCOMPARE(designed.durch, QString());
    QCOMPARE(designed.tagnames, false);
    QCOMPARE(designed.tagpattern, u"%artist% - %title%"_s);
    QCOMPARE(designed.regex, false);
    // Every name option off: the chain alone makes the proposals.
    QVERIFY(!designed.worddashes && !designed.stemtrim && !designed.portable && !designed.ascii &&
            !designed.compose && !designed.everyword);
    // Files stay in their folders until Move into Folders is checked.
    QVERIFY(!designed.organize && designed.organizeroot.isEmpty() && !designed.pruneempty);
    QCOMPARE(designed.companions, u"cover.*;folder.*;front.*;*.cue;*.log;"_s);
}

void TestRenameSettingsFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("backup");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<RenameSettings>("expected");

    const RenameSettings designed = designedRenameSettings();
    // Written before names from tags, regular expressions and the name options: those stay as
    // designed (off).
    const RenameSettings sound = designedWith([](RenameSettings &s) {
        s.extensions = u"*.mp3"_s, s.spaces = u"_"_s, s.delnumbers = true, s.choice = 2;
        s.ersetze = u"a"_s, s.durch = u"b"_s;
    });
    // The choice tells the sources apart: 1 comes from kBackup, 2 from kSound and 3 from
    // kCutShort.
    const RenameSettings fromBackup =
        designedWith([](RenameSettings &s) { s.choice = 1, s.ersetze.clear(); });

    // With neither file there is nothing damaged, so the defaults come back without an error.
    QTest::newRow("no file, no backup") << kNone << kNone << true << designed;
    QTest::newRow("sound file") << kSound << kNone << true << sound;
    // A sound file wins: choice is 2, not the backup's 1.
    QTest::newRow("sound file, older backup") << kSound << kBackup << true << sound;
    QTest::newRow("cut short, backup read instead") << kCutShort << kBackup << true << fromBackup;
    QTest::newRow("no file, backup read instead") << kNone << kBackup << true << fromBackup;
    QTest::newRow("unreadable, backup read instead")
        << kUnreadable << kBackup << true << fromBackup;
    // With no backup to restore, the window reads the file as it is.
    QTest::newRow("cut short, no backup")
        << kCutShort << kNone << true
        << designedWith([](RenameSettings &s) { s.choice = 3, s.ersetze = u"c"_s; });
    // The mark alone is not enough to give any values; without the settings section the defaults
    // stay.
    QTest::newRow("marker without section")
        << QByteArray("[Check]\r\nWroteSuccesful=1\r\n") << kNone << true << designed;
    // choice=7 is lowered to 4, delnumbers=-1 counts as checked, and " x " loses its outer spaces.
    // The lines end in a plain newline here, which must read as well as the carriage returns
    // above.
    QTest::newRow("values kept within the controls' limits")
        << QByteArray("[settingsform]\nSektionVorhanden=1\nchoice=7\ndelnumbers=-1\n"
                      "durch= x \n[Check]\nWroteSuccesful=1\n")
        << kNone << true << designedWith([](RenameSettings &s) {
               s.choice = 4, s.delnumbers = true, s.durch = u"x"_s;
           });
    QTest::newRow("Title Case")
        << QByteArray("[settingsform]\nSektionVorhanden=1\nchoice=4\n[Check]\nWroteSuccesful=1\n")
        << kNone << true << designedWith([](RenameSettings &s) { s.choice = 4; });
    // Each key read on its own, whatever its neighbours; a number other than 0 checks the box,
    // a text that is no number leaves it off.
    QTest::newRow("name options")
        << QByteArray("[settingsform]\nSektionVorhanden=1\nregex=0\nworddashes=1\nstemtrim=0\n"
                      "portable=2\nascii=yes\ncompose=1\neveryword=-1\n"
                      "[Check]\nWroteSuccesful=1\n")
        << kNone << true << designedWith([](RenameSettings &s) {
               // Of the seven numbers and words, regex=0 and stemtrim=0 are off, ascii=yes is no
               // number and stays off, while portable=2 and everyword=-1 are on.
               s.worddashes = true, s.portable = true, s.compose = true, s.everyword = true;
           });
    QTest::newRow("names from tags and regular expressions")
        << QByteArray("[settingsform]\nSektionVorhanden=1\ndurch=x\ntagnames=1\n"
                      "tagpattern=%track%. %title%\nregex=1\n[Check]\nWroteSuccesful=1\n")
        << kNone << true << designedWith([](RenameSettings &s) {
               s.durch = u"x"_s, s.tagnames = true, s.tagpattern = u"%track%. %title%"_s;
               s.regex = true;
           });
    // The keys of Move into Folders, read as written.
    QTest::newRow("organising into folders")
        << QByteArray("[settingsform]\nSektionVorhanden=1\neveryword=0\norganize=1\n"
                      "organizeroot=~/Music\ncompanions=*.jpg;\npruneempty=1\n"
                      "[Check]\nWroteSuccesful=1\n")
        << kNone << true << designedWith([](RenameSettings &s) {
               // The tilde is not resolved and the closing semicolon is kept.
               s.organize = true, s.organizeroot = u"~/Music"_s, s.companions = u"*.jpg;"_s;
               s.pruneempty = true;
           });
    QTest::newRow("choice below the range")
        << QByteArray("[settingsform]\nSektionVorhanden=1\nchoice=-9\n[Check]\nWroteSuccesful=1\n")
        << kNone << true << designed;

    // Reading fails when the file is damaged or missing and the backup is damaged too, or when the
    // file cannot be opened and there is no backup. The expected column is just filled here;
    // read() does not look at it when readable is false.
    QTest::newRow("both cut short") << kCutShort << kCutShort << false << designed;
    QTest::newRow("cut short, backup unreadable") << kCutShort << kUnreadable << false << designed;
    QTest::newRow("unreadable, no backup") << kUnreadable << kNone << false << designed;
    // A missing file alone gives the defaults, but a damaged backup beside it shows that settings
    // existed, so this is an error.
    QTest::newRow("no file, backup cut short") << kNone << kCutShort << false << designed;
}

// Reading never writes: the window would refresh or restore the backup here.
void TestRenameSettingsFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, backup);
    QFETCH(bool, readable);
    QFETCH(RenameSettings, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"vellmark.ini"_s);
    // Returns whether the wanted state was reached, so a row stops at once if its files could not
    // be set up.
    const auto place = [](const QString &at, const QByteArray &content) {
        if (content == kNone)
            return true;
        if (content == kUnreadable)
            return QDir().mkdir(at);
        QFile out(at);
        // out closes when the lambda returns, so the bytes are on disk before the snapshot and the
        // reader look at them.
        return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
    };
    QVERIFY(place(path, file));
    // The reader is given the path of the settings file alone and has to find the backup by this
    // name in the same folder.
    QVERIFY(place(dir.filePath(u"vellmark.bak"_s), backup));
    // Taken once both files are in place and before reading, so any later difference comes from
    // reading.
    const QMap<QString, QByteArray> before = snapshot(dir.path());

    if (readable) {
        const RenameSettings got = readRenameSettings(path);
        QVERIFY2(same(got, expected), qPrintable(describe(got)));
    } else {
        try {
            readRenameSettings(path);
            // Reached just when nothing was thrown. QFAIL leaves the function, so the folder is
            // not compared after it.
            QFAIL("damaged settings were read");
        } catch (const IniFileError &error) {
            // Both files are named, so the user knows where to look.
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(path), qPrintable(message));
            QVERIFY2(message.contains(dir.filePath(u"vellmark.bak"_s)), qPrintable(message));
        }
    }
    // Holds for both branches: a failed read must leave the folder as untouched as a successful
    // one.
    QCOMPARE(snapshot(dir.path()), before);
}

// Reading settings needs no window, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestRenameSettingsFile)
#include "tst_renamesettingsfile.moc"
