#include "fs/filemove.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Renames on a real exFAT file system mounted through FUSE: it ignores letter case and knows
// neither no-replace renames nor hard links. Where the machine does not allow such a mount (no
// /dev/fuse, no loop devices, not root, the tools missing), the test is skipped.
class TestFuseMove final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void renames_data();
    void renames();

private:
    static bool run(const QString &program, const QStringList &arguments, QString *out = nullptr);

    QTemporaryDir dir_;
    QString loop_;
    QString mount_;
};

bool TestFuseMove::run(const QString &program, const QStringList &arguments, QString *out)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return true;
}

void TestFuseMove::initTestCase()
{
    if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0)
        QSKIP("FUSE mounts need root and /dev/fuse here");
    for (const char *tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "umount"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool),
                                           {u"/usr/sbin"_s, u"/sbin"_s, u"/usr/bin"_s})
                .isEmpty())
            QSKIP(qPrintable(u"%1 is not installed"_s.arg(QString::fromLatin1(tool))));
    }
    QVERIFY(dir_.isValid());
    const QString image = dir_.filePath(u"exfat.img"_s);
    mount_ = dir_.filePath(u"mnt"_s);
    QVERIFY(QDir().mkpath(mount_));
    QVERIFY(run(u"truncate"_s, {u"-s"_s, u"8M"_s, image}));
    QVERIFY(run(u"mkfs.exfat"_s, {image}));
    // The FUSE driver wants a block device when it runs as root.
    if (!run(u"losetup"_s, {u"-f"_s, u"--show"_s, image}, &loop_))
        QSKIP("no loop device for the file system image");
    if (!run(u"mount.exfat-fuse"_s, {loop_, mount_})) {
        run(u"losetup"_s, {u"-d"_s, loop_});
        loop_.clear();
        QSKIP("mounting through FUSE is not allowed here");
    }
}

void TestFuseMove::cleanupTestCase()
{
    if (loop_.isEmpty())
        return;
    run(u"umount"_s, {mount_});
    run(u"losetup"_s, {u"-d"_s, loop_});
}

void TestFuseMove::renames_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArrayList>("after");

    QTest::newRow("new name") << "a.mp3"_ba << u"c.mp3"_s << 0
                              << QByteArrayList{"b.mp3", "c.mp3", "song.mp3"};
    QTest::newRow("case only") << "song.mp3"_ba << u"Song.mp3"_s << 0
                               << QByteArrayList{"Song.mp3", "a.mp3", "b.mp3"};
    QTest::newRow("name taken") << "a.mp3"_ba << u"b.mp3"_s << EEXIST
                                << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("name taken in other letters")
        << "a.mp3"_ba << u"B.MP3"_s << EEXIST << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
}

void TestFuseMove::renames()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, proposal);
    QFETCH(QByteArrayList, after);

    QDir folder(mount_ + u"/m"_s);
    QVERIFY(folder.removeRecursively());
    QVERIFY(folder.mkpath(u"."_s));
    for (const char *name : {"a.mp3", "b.mp3", "song.mp3"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }

    const QByteArray path = QFile::encodeName(folder.filePath(QString::fromLatin1(source)));
    const QByteArray target = QFile::encodeName(folder.filePath(proposal));
    QTEST(moveNoReplace(path, target), "error");
    QByteArrayList names;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        names << QFile::encodeName(name);
    QCOMPARE(names, after);
    QFile b(folder.filePath(u"b.mp3"_s));
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), "b.mp3"_ba);
}

QTEST_GUILESS_MAIN(TestFuseMove)
#include "tst_fusemove.moc"
