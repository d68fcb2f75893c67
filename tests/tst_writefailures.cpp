#include "settingsfile/backupfile.h"
#include "settingsfile/inifile.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/windowstate.h"
#include "startupfixture.h"

#include <QWidget>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Writes past the limit fail with EFBIG, as on a full disk, for as long as this lives. The
// signal the kernel sends on such a write would end the test, so it is ignored meanwhile.
class FileSizeLimit final
{
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

constexpr rlim_t kLimit = 4096;
const QByteArray kOld = "[settingsform]\r\nSektionVorhanden=1\r\ndurch=old\r\n\r\n"
                        "[Check]\r\nWroteSuccesful=1\r\n\r\n"_ba;
// Larger than the limit, so that only a part of it could reach the disk.
const QString kLong = QString(3 * int(kLimit), u'x');

} // namespace

class TestWriteFailures final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void linkedSettingsFileStaysALink();
    void foreignLinksRefused_data();
    void foreignLinksRefused();
};

void TestWriteFailures::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("ini file") << u"ini"_s;
    QTest::newRow("backup copy") << u"backup"_s;
    QTest::newRow("window state") << u"window"_s;
    QTest::newRow("registry entry") << u"registry"_s;
}

// Every writer of the program, on a disk that takes only part of the new file: the old file
// stays byte for byte, no temporary file is left, and the failure is not reported as success.
void TestWriteFailures::failedWriteKeepsOldFile()
{
    QFETCH(QString, writer);
    StartupFixture fixture;
    const QString target = writer == u"registry" ? fixture.path(u"docs/Orbenfeld.ini")
                                                 : fixture.path(u"config/vellmark.ini");
    QVERIFY(StartupFixture::write(target, kOld));
    const QStringList before = QDir(QFileInfo(target).path()).entryList(QDir::Files);

    bool reported = false;
    if (writer == u"ini") {
        IniFile ini = IniFile::load(target);
        ini.writeString(u"settingsform"_s, u"durch"_s, kLong);
        const FileSizeLimit limit(kLimit);
        QVERIFY(limit.ok());
        try {
            ini.save(target);
        } catch (const IniFileError &) {
            reported = true;
        }
    } else if (writer == u"backup") {
        const QString source = fixture.path(u"config/source.ini");
        QVERIFY(StartupFixture::write(source, kLong.toUtf8()));
        const FileSizeLimit limit(kLimit);
        QVERIFY(limit.ok());
        reported = !copyFileReplacing(source, target);
        QVERIFY(QFile::remove(source));
    } else if (writer == u"window") {
        QWidget window;
        window.setObjectName(u"settingsform"_s);
        auto *edit = new LabeledEdit(u"Durch:"_s, &window);
        edit->setObjectName(u"durch"_s);
        edit->setText(kLong);
        const FileSizeLimit limit(kLimit);
        QVERIFY(limit.ok());
        try {
            saveWindowState(&window, target, u"settingsform"_s);
        } catch (const IniFileError &) {
            reported = true;
        }
    } else {
        // The registry passes every failure over; what counts is that the file is intact.
        fixture.environment.programFile = fixture.path(u"bin/"_s) + QString(200, u'v');
        QVERIFY(StartupFixture::write(target, kOld + "[Orbenfeld]\r\nother="_ba + kLong.toUtf8()));
        const QByteArray old = StartupFixture::read(target);
        {
            const FileSizeLimit limit(old.size() + 16);
            QVERIFY(limit.ok());
            initLocations(fixture.environment);
        }
        QCOMPARE(StartupFixture::read(target), old);
        reported = true;
    }

    QVERIFY(reported);
    if (writer != u"registry")
        QCOMPARE(StartupFixture::read(target), kOld);
    QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files), before);
}

// People keep such files in a folder of their own and link them in: the write replaces the
// link's target whole and keeps the link.
void TestWriteFailures::linkedSettingsFileStaysALink()
{
    StartupFixture fixture;
    QVERIFY(QDir().mkpath(fixture.path(u"dotfiles")));
    const QString real = fixture.path(u"dotfiles/vellmark.ini");
    const QString link = fixture.path(u"config/vellmark.ini");
    QVERIFY(StartupFixture::write(real, kOld));
    QVERIFY(QFile::link(real, link));

    IniFile ini = IniFile::load(link);
    ini.writeString(u"settingsform"_s, u"durch"_s, u"new"_s);
    ini.save(link);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(IniFile::load(real).readString(u"settingsform"_s, u"durch"_s, {}), u"new"_s);
}

void TestWriteFailures::foreignLinksRefused_data()
{
    QTest::addColumn<int>("linkOwner");   // of the settings link; -1: ours
    QTest::addColumn<int>("folderOwner"); // of the folder it leads to; -1: ours
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("linkedFolder"); // the maker folder is the link, not the file
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a settings link planted by another user")
        << 12345 << -1 << 0755 << false << u"The link LINK belongs to another user."_s;
    QTest::newRow("a link of ours into another user's folder")
        << -1 << 12345 << 0755 << false << u"The folder FOLDER belongs to another user."_s;
    QTest::newRow("a link of ours into a folder others can write to")
        << -1 << -1 << 0777 << false << u"Other users can write to the folder FOLDER."_s;
    QTest::newRow("a maker folder linked into another user's open folder")
        << -1 << 12345 << 0777 << true << u"The folder FOLDER belongs to another user."_s;
}

// Where a link that someone else planted, or a folder that someone else owns or may write to,
// would take the settings, nothing is read or written there and the message names the culprit.
void TestWriteFailures::foreignLinksRefused()
{
    QFETCH(int, linkOwner);
    QFETCH(int, folderOwner);
    QFETCH(int, folderMode);
    QFETCH(bool, linkedFolder);
    QFETCH(QString, refusal);
    if (geteuid() != 0 && (linkOwner >= 0 || folderOwner >= 0))
        QSKIP("only root can give a link or a folder to another user");
    StartupFixture fixture;
    const QString target = fixture.path(u"elsewhere");
    QVERIFY(QDir().mkpath(target));
    const QString precious = target + u"/vellmark.ini"_s;
    if (!linkedFolder)
        QVERIFY(StartupFixture::write(precious, kOld));
    QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(folderMode)) == 0);
    if (folderOwner >= 0)
        QVERIFY(::chown(QFile::encodeName(target).constData(), uid_t(folderOwner),
                        gid_t(folderOwner)) == 0);
    const QString folder = fixture.makerFolder().chopped(1);
    const QString link = linkedFolder ? folder : folder + u"/vellmark.ini"_s;
    if (!linkedFolder)
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::link(linkedFolder ? target : precious, link));
    if (linkOwner >= 0)
        QVERIFY(::lchown(QFile::encodeName(link).constData(), uid_t(linkOwner), gid_t(linkOwner)) ==
                0);
    const QByteArray before = StartupFixture::read(precious);

    // Start-up makes nothing there, and the window's load and save are refused by name.
    initLocations(fixture.environment);
    QCOMPARE(settingsFilePath(), fixture.makerFolder() + u"vellmark.ini"_s);
    const QString expected = refusal.replace(u"LINK"_s, link).replace(u"FOLDER"_s, target);
    try {
        IniFile::load(settingsFilePath());
        QFAIL("read through the link");
    } catch (const IniFileError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).endsWith(expected), error.what());
    }
    IniFile ini = IniFile::fromBytes(kOld);
    ini.writeString(u"settingsform"_s, u"durch"_s, u"new"_s);
    QVERIFY_THROWS_EXCEPTION(IniFileError, ini.save(settingsFilePath()));
    const QString backup = fixture.makerFolder() + u"vellmark.bak"_s;
    QVERIFY(!copyFileReplacing(settingsFilePath(), fixture.path(u"config/copy.bak")));
    if (!linkedFolder) {
        QVERIFY(StartupFixture::write(backup, kOld));
        QVERIFY(!copyFileReplacing(backup, settingsFilePath()));
    }
    QCOMPARE(StartupFixture::read(precious), before);
    QStringList left = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                              QDir::Hidden | QDir::System);
    QCOMPARE(left, linkedFolder ? QStringList() : QStringList{u"vellmark.ini"_s});
    QVERIFY(!QFile::exists(fixture.path(u"config/copy.bak")));
}

QTEST_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
