#include "app/windowmemory.h"
#include "mainwindow/maintoolbar.h"
#include "mainwindow/recentfolders.h"
#include "mainwindow/vellmarkmainform.h"
#include "settingsfile/programstate.h"
#include "settingswindow/settingsform.h"

#include "waitforjobs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using Rects = QList<QRect>;

// What the windows keep between runs: their places fitted to the screens there are, File > Open
// Recent and how the tool bar shows its buttons, in a file of their own in the state folder.
class TestWindowMemory final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fitOnScreens_data();
    void fitOnScreens();
    void stateFileRoundTrip();
    void placesKeptAcrossStarts();
    void placeOffEveryScreen();
    void recentFolders();
    void openRecent_data();
    void openRecent();

private:
    // A start of the program: both windows, the state restored as runWindows does.
    void start();
    QString statePath() const { return state_->filePath(u"Orbenfeld/vellmark.state"_s); }

    std::unique_ptr<QTemporaryDir> state_;
    std::unique_ptr<Tvellmarkmainform> form_;
    std::unique_ptr<Tsettingsform> settings_;
    std::unique_ptr<WindowMemory> memory_;
};

void TestWindowMemory::init()
{
    state_ = std::make_unique<QTemporaryDir>();
    QVERIFY(state_->isValid());
}

void TestWindowMemory::cleanup()
{
    memory_.reset();
    settings_.reset();
    form_.reset();
    state_.reset();
}

void TestWindowMemory::start()
{
    memory_.reset();
    settings_.reset();
    form_ = std::make_unique<Tvellmarkmainform>();
    settings_ = std::make_unique<Tsettingsform>(form_.get());
    memory_ = std::make_unique<WindowMemory>(*form_, *settings_, statePath());
    memory_->restore();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestWindowMemory::fitOnScreens_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<Rects>("screens");
    QTest::addColumn<QRect>("fitted");
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    QTest::newRow("inside") << QRect(100, 100, 800, 600) << Rects{left}
                            << QRect(100, 100, 800, 600);
    QTest::newRow("over the right edge")
        << QRect(1500, 100, 800, 600) << Rects{left} << QRect(1120, 100, 800, 600);
    QTest::newRow("above the top")
        << QRect(100, -300, 800, 600) << Rects{left} << QRect(100, 0, 800, 600);
    QTest::newRow("larger than the screen")
        << QRect(-50, -50, 2500, 1500) << Rects{left} << QRect(0, 0, 1920, 1080);
    // A screen unplugged since: the window comes back onto the one there is.
    QTest::newRow("off every screen")
        << QRect(5000, 3000, 800, 600) << Rects{left} << QRect(1120, 480, 800, 600);
    QTest::newRow("on the second screen")
        << QRect(2000, 100, 800, 600) << Rects{left, right} << QRect(2000, 100, 800, 600);
    // Across two screens, it goes onto the one it covers most.
    QTest::newRow("mostly on the second")
        << QRect(1800, 100, 800, 600) << Rects{left, right} << QRect(1920, 100, 800, 600);
    QTest::newRow("no screen known")
        << QRect(5000, 3000, 800, 600) << Rects{} << QRect(5000, 3000, 800, 600);
}

void TestWindowMemory::fitOnScreens()
{
    QFETCH(QRect, rect);
    QFETCH(Rects, screens);
    QFETCH(QRect, fitted);
    QCOMPARE(::fitOnScreens(rect, screens), fitted);
}

// Written and read again as it was, a folder whose name is not UTF-8 byte for byte; a file that
// is missing or damaged gives nothing, never an error, and a recent folder that is no absolute
// path or holds a NUL is dropped.
void TestWindowMemory::stateFileRoundTrip()
{
    QCOMPARE(ProgramState::read(statePath()).mainWindow, std::nullopt);
    ProgramState state;
    state.mainWindow = QRect(-20, 30, 700, 400);
    state.maximized = true;
    state.settingsWindow = QPoint(800, 40);
    state.textUnderIcons = true;
    state.recentFolders = {"/music/caf\xe9", "/music/100% & more", "/music/a=b;c"};
    state.write(statePath());
    // The folder is made for the user alone.
    QCOMPARE(int(QFile(state_->filePath(u"Orbenfeld"_s)).permissions() & 0x0077), 0);

    const ProgramState read = ProgramState::read(statePath());
    QCOMPARE(read.mainWindow, state.mainWindow);
    QCOMPARE(read.maximized, true);
    QCOMPARE(read.settingsWindow, state.settingsWindow);
    QCOMPARE(read.textUnderIcons, true);
    QCOMPARE(read.recentFolders, state.recentFolders);

    QFile damaged(statePath());
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(
        "[mainwindow]\nwidth=-5\nheight=x\n[recent]\n1=relative\n2=/a%00b\n3=/kept\n\0\0");
    damaged.close();
    const ProgramState partly = ProgramState::read(statePath());
    QCOMPARE(partly.mainWindow, std::nullopt);
    QCOMPARE(partly.recentFolders, QByteArrayList{"/kept"});
}

// Size, place and the maximised state of the main window, the settings window's place and the
// tool bar come back at the next start.
void TestWindowMemory::placesKeptAcrossStarts()
{
    start();
    const QRect screen = form_->screen()->availableGeometry();
    const QRect placed(screen.left() + 40, screen.top() + 30, 700, 420);
    form_->setGeometry(placed);
    QTRY_COMPARE(form_->geometry(), placed);
    settings_->setProperty("placedBeside", true);
    settings_->move(screen.topLeft() + QPoint(90, 60));
    form_->toolBar()->setTextUnderIcons(true);
    memory_->save();

    start();
    QTRY_COMPARE(form_->geometry(), placed);
    QCOMPARE(settings_->pos(), screen.topLeft() + QPoint(90, 60));
    QVERIFY(form_->toolBar()->textUnderIcons());
    QCOMPARE(form_->toolBar()->bar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The lists still follow the width rule, whatever the size kept.
    QCOMPARE(form_->links()->width(),
             Tvellmarkmainform::linksWidth(form_->frameGeometry().width()));

    // Maximised, the size to go back to is kept with it.
    form_->showMaximized();
    QTRY_VERIFY(form_->isMaximized());
    memory_->save();
    start();
    QVERIFY(form_->windowState() & Qt::WindowMaximized);
    QCOMPARE(form_->normalGeometry(), placed);
}

void TestWindowMemory::placeOffEveryScreen()
{
    ProgramState state;
    state.mainWindow = QRect(40000, -30000, 640, 400);
    state.settingsWindow = QPoint(-40000, 90000);
    state.write(statePath());
    start();
    const QRect screen = form_->screen()->availableGeometry();
    QVERIFY2(screen.contains(form_->geometry()),
             qPrintable(u"%1,%2"_s.arg(form_->x()).arg(form_->y())));
    QCOMPARE(form_->size(), QSize(640, 400));
    QVERIFY(screen.contains(settings_->pos()));
}

// The newest first, ten at most, each folder once; chosen, searched again; cleared; kept across
// starts as soon as they change.
void TestWindowMemory::recentFolders()
{
    QTemporaryDir music;
    QVERIFY(QDir(music.path()).mkpath(u"9"_s));
    QFile track(music.filePath(u"9/track.mp3"_s));
    QVERIFY(track.open(QIODevice::WriteOnly));
    track.close();
    start();
    RecentFolders *recent = form_->recentFolders();
    for (int i = 0; i < 12; ++i)
        recent->add(QFile::encodeName(music.filePath(QString::number(i % 10))));
    recent->add(QFile::encodeName(music.filePath(u"9"_s)));
    QByteArrayList expected;
    for (const int i : {9, 1, 0, 8, 7, 6, 5, 4, 3, 2})
        expected << QFile::encodeName(music.filePath(QString::number(i)));
    QCOMPARE(recent->folders(), expected);

    start();
    recent = form_->recentFolders();
    QCOMPARE(recent->folders(), expected);
    auto *menu = form_->findChild<QMenu *>(u"OpenRecent1"_s);
    QVERIFY(menu);
    const QList<QAction *> items = menu->actions();
    QCOMPARE(items.first()->text(), u"&1  "_s + music.filePath(u"9"_s));
    QCOMPARE(items.at(9)->text(), u"1&0  "_s + music.filePath(u"2"_s));

    RenameSettings settings;
    settings.extensions = u"*.mp3"_s;
    form_->setSettingsSource(&settings);
    items.first()->trigger();
    QTRY_COMPARE(form_->filePairs()->count(), 1);
    QVERIFY(waitForJobs(*form_));

    menu->findChild<QAction *>(u"ClearRecent1"_s)->trigger();
    QTRY_VERIFY(recent->folders().isEmpty());
    QCOMPARE(menu->actions().size(), 1);
    QVERIFY(!menu->actions().first()->isEnabled());
    start();
    QVERIFY(form_->recentFolders()->folders().isEmpty());
}

// A folder of the menu is found by its bytes, so one whose name is not UTF-8 is searched again;
// one gone since is named and stays in the menu.
void TestWindowMemory::openRecent_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("there");
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9") << true;
    QTest::newRow("gone") << QByteArray("gone") << false;
}

void TestWindowMemory::openRecent()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, there);
    QTemporaryDir music;
    const QByteArray folder = QFile::encodeName(music.path()) + '/' + name;
    const QByteArray track = folder + "/track.mp3";
    // QTemporaryDir cannot remove a name that is not UTF-8.
    const auto removing = qScopeGuard([&] {
        unlink(track.constData());
        rmdir(folder.constData());
    });
    if (there) {
        QCOMPARE(mkdir(folder.constData(), 0700), 0);
        const int fd = open(track.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        close(fd);
    }
    ProgramState state;
    state.recentFolders = {folder};
    state.write(statePath());
    start();
    RenameSettings settings;
    settings.extensions = u"*.mp3"_s;
    form_->setSettingsSource(&settings);
    form_->findChild<QMenu *>(u"OpenRecent1"_s)->actions().first()->trigger();
    if (there)
        QTRY_COMPARE(form_->filePairs()->count(), 1);
    else
        QTRY_VERIFY(form_->outcome().contains(u"is not there"_s));
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(form_->filePairs()->count(), there ? 1 : 0);
    QCOMPARE(form_->outcome().contains(u"is not there"_s), !there);
    QCOMPARE(form_->recentFolders()->folders(), QByteArrayList{folder});
}

QTEST_MAIN(TestWindowMemory)
#include "tst_windowmemory.moc"
