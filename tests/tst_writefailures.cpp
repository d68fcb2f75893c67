#include "settingsfile/backupfile.h"
#include "settingsfile/inifile.h"
#include "settingswindow/labelededit.h"
#include "settingswindow/windowstate.h"
#include "startupfixture.h"

#include <QWidget>

#include <csignal>

#include <sys/resource.h>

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

QTEST_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
