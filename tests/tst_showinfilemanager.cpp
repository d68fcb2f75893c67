#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"

#include "startupfixture.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QListView>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A file manager on the session bus, as Dolphin, Nautilus and Thunar's daemon serve it.
class FakeFileManager final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown = uris;
    }
};

// Show in File Manager on a session bus of the test's own: the file manager is asked for the
// selected rows' files; without one, xdg-open opens the folder, started without a shell.
class TestShowInFileManager final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void askedOverTheBus();
    void xdgOpenWithoutFileManager();

private:
    void selectRows(const QList<int> &rows);

    QProcess bus_;
    QTemporaryDir bin_;
    std::unique_ptr<Tvellmarkmainform> form_;
};

void TestShowInFileManager::initTestCase()
{
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
        QSKIP("No dbus-daemon here ('make deps' installs it).");
    bus_.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY(bus_.waitForStarted());
    QTRY_VERIFY(bus_.canReadLine());
    // Before anything asks for the session bus, which is made once per process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.readLine().trimmed());
    QVERIFY(QDBusConnection::sessionBus().isConnected());

    // An xdg-open that notes what it was asked to open.
    QVERIFY(bin_.isValid());
    const QString xdgOpen = bin_.filePath(u"xdg-open"_s);
    QVERIFY(StartupFixture::write(xdgOpen, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.opened\"\n"));
    QVERIFY(QFile::setPermissions(xdgOpen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + qgetenv("PATH"));

    form_ = std::make_unique<Tvellmarkmainform>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->filePairs()->appendPair(std::vector<FilePair>{{"/music/caf\xc3\xa9/a b.mp3", u"x"_s},
                                                         {"/music/\xe9t\xe9/c#d.mp3", u"y"_s},
                                                         {"/music/other/e.mp3", u"z"_s}});
}

void TestShowInFileManager::cleanupTestCase()
{
    form_.reset();
    if (bus_.state() != QProcess::NotRunning) {
        bus_.terminate();
        bus_.waitForFinished();
    }
}

void TestShowInFileManager::selectRows(const QList<int> &rows)
{
    QItemSelectionModel *selection = form_->links()->selectionModel();
    QAbstractItemModel *model = form_->links()->model();
    selection->clearSelection();
    selection->setCurrentIndex(model->index(rows.constFirst(), 0), QItemSelectionModel::NoUpdate);
    for (const int row : rows)
        selection->select(model->index(row, 0), QItemSelectionModel::Select);
}

void TestShowInFileManager::askedOverTheBus()
{
    FakeFileManager fileManager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject(u"/org/freedesktop/FileManager1"_s, &fileManager,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(u"org.freedesktop.FileManager1"_s));

    selectRows({0, 1});
    form_->findChild<QAction *>(u"ShowInFileManager1"_s)->trigger();
    // Names that are not UTF-8 and characters a URL must escape reach it byte for byte.
    QTRY_COMPARE(fileManager.shown, QStringList({u"file:///music/caf%C3%A9/a%20b.mp3"_s,
                                                 u"file:///music/%E9t%E9/c%23d.mp3"_s}));
    QVERIFY(!QFile::exists(bin_.filePath(u"xdg-open.opened"_s)));

    bus.unregisterService(u"org.freedesktop.FileManager1"_s);
    bus.unregisterObject(u"/org/freedesktop/FileManager1"_s);
}

void TestShowInFileManager::xdgOpenWithoutFileManager()
{
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
        u"org.freedesktop.FileManager1"_s));
    selectRows({1, 2});
    form_->findChild<QAction *>(u"ShowInFileManager1"_s)->trigger();
    const QString opened = bin_.filePath(u"xdg-open.opened"_s);
    QTRY_VERIFY(QFile::exists(opened));
    QTRY_COMPARE(StartupFixture::read(opened), "file:///music/%E9t%E9\n"_ba);
}

QTEST_MAIN(TestShowInFileManager)
#include "tst_showinfilemanager.moc"
