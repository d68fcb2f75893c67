#include "check/rowchecker.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"
#include "rename/renamejournal.h"
#include "report/rowtexts.h"
#include "rows/statecounts.h"
#include "startup/translations.h"

#include "testtree.h"
#include "threadstarts.h"
#include "waitforjobs.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The window's commands as jobs that run while it takes events: what may run beside them, and
// what closing the window does to them.
class TestWindowJobs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installTranslations(); }
    void init();
    void cleanup();
    void secondBatchRefused_data();
    void secondBatchRefused();
    void commandsDuringSearch_data();
    void commandsDuringSearch();
    void closeDuringJobs_data();
    void closeDuringJobs();
    void newerRebuildOvertakes();
    void noThreadToStart();

private:
    void newWindow();
    QAction *action(const char *name) const
    {
        return form_->findChild<QAction *>(QString::fromLatin1(name));
    }
    // File > Open Recent, which adds rows as Add Folder does.
    QAction *openRecent() const
    {
        return form_->findChild<QMenu *>(u"OpenRecent1"_s)->menuAction();
    }
    QByteArrayList paths() const;
    QStringList proposals() const;
    // Holds the journal's lock as another Rename or Undo would, until released.
    bool holdJournal();
    void releaseJournal();
    // A folder s whose files are found one folder after another, so a search of it takes a while.
    bool makeDeepFolder();
    // Whether the left list takes a drag of a file from another program now.
    bool dragAccepted() const;
    // Calls step once events run again after the command that follows.
    void whenEventsRun(std::function<void()> step);

    RenameSettings settings_{u"*.mp3"_s, u"_"_s, false, 0, {}, {}, false, {}, false};
    std::unique_ptr<TestTree> tree_;
    std::unique_ptr<QTemporaryDir> state_;
    Tvellmarkmainform *form_ = nullptr;
    int lock_ = -1;
};

void TestWindowJobs::init()
{
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
    state_ = std::make_unique<QTemporaryDir>();
    QVERIFY(state_->isValid());
    settings_ = {u"*.mp3"_s, u"_"_s, false, 0, {}, {}, false, {}, false};
    newWindow();
}

void TestWindowJobs::newWindow()
{
    delete form_;
    form_ = new Tvellmarkmainform;
    form_->setSettingsSource(&settings_);
    form_->setJournalPath(state_->filePath(u"vellmark.journal"_s));
    form_->setFolderChooser([this](QWidget *) { return QFile::decodeName(tree_->path("s")); });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TestWindowJobs::cleanup()
{
    releaseJournal();
    delete form_;
    form_ = nullptr;
    tree_.reset();
    state_.reset();
}

QByteArrayList TestWindowJobs::paths() const
{
    QByteArrayList paths;
    for (int row = 0; row < form_->filePairs()->count(); ++row)
        paths << form_->filePairs()->at(row).path;
    return paths;
}

QStringList TestWindowJobs::proposals() const
{
    QStringList proposals;
    for (int row = 0; row < form_->filePairs()->count(); ++row)
        proposals << form_->filePairs()->at(row).proposal;
    return proposals;
}

bool TestWindowJobs::dragAccepted() const
{
    QMimeData data;
    data.setData(u"text/uri-list"_s, "file://" + tree_->path("c_d.mp3") + "\r\n");
    QWidget *viewport = form_->links()->viewport();
    QDragEnterEvent enter(viewport->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enter);
    return enter.isAccepted();
}

bool TestWindowJobs::holdJournal()
{
    const QByteArray lock = QFile::encodeName(state_->filePath(u"vellmark.journal.lock"_s));
    lock_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return lock_ >= 0 && flock(lock_, LOCK_EX) == 0;
}

void TestWindowJobs::releaseJournal()
{
    if (lock_ >= 0)
        ::close(std::exchange(lock_, -1));
}

bool TestWindowJobs::makeDeepFolder()
{
    QByteArray folder = "s/";
    for (int i = 0; i < 300; ++i) {
        folder += "c/";
        if (!tree_->file(folder + "x_" + QByteArray::number(i) + ".mp3"))
            return false;
    }
    // Folders changed a moment ago are read again by every check, so let them settle first.
    QTest::qWait(150);
    return true;
}

void TestWindowJobs::whenEventsRun(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void TestWindowJobs::secondBatchRefused_data()
{
    QTest::addColumn<bool>("undoFirst");
    QTest::addColumn<bool>("undoSecond");
    QTest::newRow("Rename, then Rename") << false << false;
    QTest::newRow("Rename, then Undo") << false << true;
    QTest::newRow("Undo, then Rename") << true << false;
    QTest::newRow("Undo, then Undo") << true << true;
}

// While a Rename or an Undo runs (here waiting for another run), neither command can start
// again, from the menu or otherwise; once it has ended, only its own work is done.
void TestWindowJobs::secondBatchRefused()
{
    QFETCH(bool, undoFirst);
    QFETCH(bool, undoSecond);
    QVERIFY(tree_->files({"a_b.mp3", "c_d.mp3"}));
    FilePairList *pairs = form_->filePairs();
    pairs->appendPair(tree_->path("a_b.mp3"), u"a b.mp3"_s);
    if (undoFirst) {
        form_->Rename1Click();
        QVERIFY(waitForJobs(*form_));
        QVERIFY(tree_->exists("a b.mp3"));
    }
    pairs->appendPair(tree_->path("c_d.mp3"), u"c d.mp3"_s);
    form_->updateStates();

    QVERIFY(holdJournal());
    undoFirst ? form_->UndoRename1Click() : form_->Rename1Click();
    QTRY_VERIFY(form_->findChild<QProgressDialog *>(u"waitingDialog"_s));
    QVERIFY(!action("Rename1")->isEnabled());
    QVERIFY(!action("UndoRename1")->isEnabled());
    QVERIFY(!openRecent()->isEnabled());
    QVERIFY(!dragAccepted());
    action(undoSecond ? "UndoRename1" : "Rename1")->trigger();
    undoSecond ? form_->UndoRename1Click() : form_->Rename1Click();
    releaseJournal();
    QVERIFY(waitForJobs(*form_));

    // Undo first: a b.mp3 is back, c_d.mp3 was not renamed. Rename first: both renamed once,
    // and the Undo asked for meanwhile took nothing back.
    if (undoFirst)
        QCOMPARE(tree_->list(), QByteArrayList({"a_b.mp3", "c_d.mp3"}));
    else
        QCOMPARE(tree_->list(), QByteArrayList({"a b.mp3", "c d.mp3"}));
    QVERIFY(action("Rename1")->isEnabled());
    QCOMPARE(action("UndoRename1")->isEnabled(), !undoFirst);
    QVERIFY(openRecent()->isEnabled());
    QVERIFY(dragAccepted());
}

void TestWindowJobs::commandsDuringSearch_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("a drop") << QStringList{u"drop"_s};
    QTest::newRow("Clear List") << QStringList{u"clear"_s};
    QTest::newRow("Rename") << QStringList{u"rename"_s};
    QTest::newRow("a drop, then Rename") << QStringList{u"drop"_s, u"rename"_s};
}

// Commands given while the folders are still being read take effect at once; the found rows
// join the list as it is then, every state and the sums as a fresh check gives them.
void TestWindowJobs::commandsDuringSearch()
{
    QFETCH(QStringList, commands);
    QVERIFY(tree_->files({"r/a_b.mp3", "r/c_d.mp3", "s/top_1.mp3"}));
    QVERIFY(makeDeepFolder());
    FilePairList *pairs = form_->filePairs();

    // A machine too busy to give the window a turn before the whole chain is read gets two more
    // tries.
    bool during = false;
    for (int attempt = 0; attempt < 3 && !during; ++attempt) {
        for (const char *name : {"a_b.mp3", "c_d.mp3"}) {
            const QByteArray renamed = QByteArray(name).replace('_', ' ');
            if (tree_->exists("r/" + renamed))
                QCOMPARE(::rename(tree_->path("r/" + renamed).constData(),
                                  tree_->path("r/"_ba + name).constData()),
                         0);
        }
        form_->ClearList1Click();
        pairs->appendPair(tree_->path("r/a_b.mp3"), u"a b.mp3"_s);
        form_->updateStates();
        whenEventsRun([&] {
            during = form_->windowTitle() == u"Search Files ..."_s;
            for (const QString &command : std::as_const(commands)) {
                if (command == u"drop")
                    form_->DropFileTarget1Drop({tree_->path("r/c_d.mp3")});
                else if (command == u"clear")
                    form_->ClearList1Click();
                else
                    form_->Rename1Click();
            }
        });
        form_->AddFolder1Click();
        QVERIFY(waitForJobs(*form_));
    }
    QVERIFY(during);

    const bool renamed = commands.contains(u"rename"_s);
    QByteArrayList expected;
    if (!renamed && commands.contains(u"drop"_s))
        expected << tree_->path("r/a_b.mp3") << tree_->path("r/c_d.mp3");
    const QByteArrayList listed = paths();
    QCOMPARE(listed.first(expected.size()), expected);
    QCOMPARE(listed.size(), expected.size() + 301);
    QCOMPARE(tree_->exists("r/a b.mp3"), renamed);
    QCOMPARE(tree_->exists("r/c d.mp3"), renamed && commands.contains(u"drop"_s));
    const std::vector<RowCheck> fresh = checkRows(pairs->pairs());
    StateCounts counts;
    for (int row = 0; row < pairs->count(); ++row) {
        QCOMPARE(stateName(pairs->state(row)), stateName(fresh[size_t(row)].state));
        ++counts.files;
        counts.toRename += fresh[size_t(row)].state == RowState::Rename;
        counts.unchanged += fresh[size_t(row)].state == RowState::Unchanged;
        counts.problems += isProblem(fresh[size_t(row)].state);
    }
    QCOMPARE(form_->stateSums(), summaryText(counts));
}

void TestWindowJobs::closeDuringJobs_data()
{
    QTest::addColumn<QString>("job");
    QTest::newRow("a search") << u"search"_s;
    QTest::newRow("proposals") << u"proposals"_s;
    QTest::newRow("a Rename waiting for another run") << u"waiting"_s;
    QTest::newRow("a Rename") << u"rename"_s;
}

// Closing the window stops what it started and waits for it: a search or proposals under way
// leave the list as it was, a Rename that waits renames nothing, and one that moves files goes
// to its end, so Undo in the next window takes every file back.
void TestWindowJobs::closeDuringJobs()
{
    QFETCH(QString, job);
    QVERIFY(makeDeepFolder());
    QByteArrayList names;
    std::vector<FilePair> listed;
    for (int i = 0; i < (job == u"proposals" ? 20000 : 50); ++i) {
        names << "r/t_" + QByteArray::number(i) + ".mp3";
        if (i < 50)
            QVERIFY(tree_->file(names.back()));
        listed.push_back({tree_->path(names.back()), u"t %1.mp3"_s.arg(i)});
    }
    FilePairList *pairs = form_->filePairs();
    pairs->appendPair(listed);
    form_->updateStates();
    const QByteArrayList before = paths();
    const QStringList proposedBefore = proposals();

    if (job == u"search") {
        form_->AddFolder1Click();
    } else if (job == u"proposals") {
        settings_.regex = true;
        settings_.ersetze = u"^t"_s;
        settings_.durch = u"T"_s;
        form_->rebuildProposals();
    } else {
        if (job == u"waiting")
            QVERIFY(holdJournal());
        form_->Rename1Click();
        if (job == u"waiting")
            QTRY_VERIFY(form_->findChild<QProgressDialog *>(u"waitingDialog"_s));
    }
    QVERIFY(form_->isWorking());
    QVERIFY(form_->close());
    QVERIFY(waitForJobs(*form_));
    releaseJournal();
    QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
    QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);

    if (job != u"rename") {
        QCOMPARE(paths(), before);
        QCOMPARE(proposals(), proposedBefore);
        QCOMPARE(tree_->list("r").size(), 50);
        QVERIFY(tree_->exists("r/t_0.mp3"));
        QVERIFY(!RenameJournal(state_->filePath(u"vellmark.journal"_s)).hasBatchToUndo());
        return;
    }
    QVERIFY(tree_->exists("r/t 49.mp3") && !tree_->exists("r/t_49.mp3"));
    QCOMPARE(pairs->count(), 0);
    newWindow();
    QVERIFY(action("UndoRename1")->isEnabled());
    form_->UndoRename1Click();
    QVERIFY(waitForJobs(*form_));
    QByteArrayList back = tree_->list("r");
    QCOMPARE(back.size(), 50);
    for (const QByteArray &name : std::as_const(names))
        QVERIFY2(back.contains(name.sliced(2)), name.constData());
}

// Settings applied again while the proposals of the last ones are still being made: the list
// shows those of the newest settings, the older set being dropped.
void TestWindowJobs::newerRebuildOvertakes()
{
    std::vector<FilePair> listed;
    for (int i = 0; i < 5000; ++i)
        listed.push_back({"/m/t_" + QByteArray::number(i) + ".mp3", u"t %1.mp3"_s.arg(i)});
    form_->filePairs()->appendPair(listed);
    settings_.regex = true;
    settings_.ersetze = u"^t"_s;
    settings_.durch = u"older"_s;
    form_->rebuildProposals();
    settings_.durch = u"newer"_s;
    form_->rebuildProposals();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(proposals().first(), u"newer 0.mp3"_s);
    QCOMPARE(proposals().last(), u"newer 4999.mp3"_s);
    QVERIFY(form_->outcome().isEmpty());
}

// Where the system lets no thread start, every job runs in place: the window freezes for its
// length, but every command ends and its report lands.
void TestWindowJobs::noThreadToStart()
{
    QVERIFY(tree_->files({"s/a_b.mp3", "s/sub/c_d.mp3"}));
    const ThreadStartLimit limit(0);
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(proposals(), QStringList({u"a b.mp3"_s, u"c d.mp3"_s}));
    settings_.regex = true;
    settings_.ersetze = u"^a"_s;
    settings_.durch = u"A"_s;
    form_->rebuildProposals();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(proposals(), QStringList({u"A b.mp3"_s, u"c d.mp3"_s}));
    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(tree_->list("s"), QByteArrayList({"A b.mp3", "sub"}));
    QCOMPARE(tree_->list("s/sub"), QByteArrayList({"c d.mp3"}));
}

QTEST_MAIN(TestWindowJobs)
#include "tst_windowjobs.moc"
