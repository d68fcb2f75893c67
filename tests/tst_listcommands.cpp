#include "check/rowchecker.h"
#include "fs/nativepath.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/resultwindow.h"
#include "mainwindow/vellmarkmainform.h"
#include "scan/dirscan.h"
#include "startup/translations.h"

#include "failingfolderread.h"
#include "report/rowtexts.h"
#include "rows/statecounts.h"
#include "testtree.h"
#include "waitforjobs.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestListCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installTranslations(); }
    void init();
    void cleanup();
    void addFolder();
    void cancelledChooserChangesNothing();
    void folderWithoutMatches();
    void folderPathNotUtf8_data();
    void folderPathNotUtf8();
    void cancelKeepsWhatWasFound();
    void closeDuringSearch();
    void searchCount_data();
    void searchCount();
    void outcomeOutlastsSearch();
    void settingsAppliedDuringSearch();
    void statesAfterSearch();
    void listChangedDuringSearch();
    void listEditedBeforeTheRowsJoin_data();
    void listEditedBeforeTheRowsJoin();
    void nameThatIsNotUtf8EndToEnd();
    void renameOutcomes();
    void resultWindowListsWhatWasLeft();
    void renameEmptyList();
    void clearList();
    void unreadableFolderIsNamed_data();
    void unreadableFolderIsNamed();

private:
    QByteArrayList paths() const;
    QStringList textsInSight() const;
    QStringList proposals() const;
    // Calls step each time the search lets events run, until step returns false.
    void onEachYield(std::function<bool(int yield)> step);
    void queueTick(int generation);

    std::function<bool(int)> yieldStep_;
    int yields_ = 0;
    int generation_ = 0;

    RenameSettings settings_{u"*.mp3;*.ogg;"_s, u"_"_s, false, 0, {}, {}, false, {}, false};
    std::unique_ptr<TestTree> tree_;
    Tvellmarkmainform *form_ = nullptr;
    QString chosen_;
};

void TestListCommands::init()
{
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
    chosen_ = QFile::decodeName(tree_->root());
    form_ = new Tvellmarkmainform;
    form_->setSettingsSource(&settings_);
    form_->setFolderChooser([this](QWidget *) { return chosen_; });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TestListCommands::cleanup()
{
    yieldStep_ = {};
    delete form_;
    tree_.reset();
}

QByteArrayList TestListCommands::paths() const
{
    QByteArrayList paths;
    for (int row = 0; row < form_->filePairs()->count(); ++row)
        paths << form_->filePairs()->at(row).path;
    return paths;
}

QStringList TestListCommands::proposals() const
{
    QStringList proposals;
    for (int row = 0; row < form_->filePairs()->count(); ++row)
        proposals << form_->filePairs()->at(row).proposal;
    return proposals;
}

// A queued call that queues itself again runs once per round of event processing: once before
// the search, then once each time the search lets events run.
void TestListCommands::onEachYield(std::function<bool(int)> step)
{
    yieldStep_ = std::move(step);
    yields_ = 0;
    queueTick(++generation_);
}

void TestListCommands::queueTick(int generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // A call left over from an earlier test does nothing.
            if (generation == generation_ && yieldStep_ && yieldStep_(++yields_))
                queueTick(generation);
        },
        Qt::QueuedConnection);
}

void TestListCommands::addFolder()
{
    QVERIFY(tree_->files({"a_b.mp3", "sub/c_d.ogg", "sub/notes.txt", "caf\xe9_x.MP3", "x.txt"}));
    form_->filePairs()->appendPair("/earlier/one.mp3"_ba, u"one.mp3"_s);

    QStringList seen;
    onEachYield([&](int) {
        seen << form_->windowTitle() + u'/' + QString::number(form_->cursor().shape());
        return false;
    });
    connect(form_->filePairs(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            [&] { seen << form_->windowTitle(); });
    QSignalSpy inserted(form_->filePairs(), &QAbstractItemModel::rowsInserted);

    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));

    QCOMPARE(seen, QStringList({u"Search Files .../%1"_s.arg(int(Qt::WaitCursor)),
                                u"Parse Filenames ..."_s}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(paths(), QByteArrayList{"/earlier/one.mp3"} +
                          tree_->paths({"a_b.mp3", "caf\xe9_x.MP3", "sub/c_d.ogg"}));
    QCOMPARE(proposals(), QStringList({u"one.mp3"_s, u"a b.mp3"_s, u"café x.MP3"_s, u"c d.ogg"_s}));
    QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
    QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);

    // The same folder again lists its files again.
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(form_->filePairs()->count(), 7);
}

void TestListCommands::cancelledChooserChangesNothing()
{
    QVERIFY(tree_->file("a.mp3"));
    form_->filePairs()->appendPair("/m/a.mp3"_ba, u"a.mp3"_s);
    form_->statusBar()->showMessage(u"earlier"_s);
    chosen_.clear();
    QSignalSpy titles(form_, &QWidget::windowTitleChanged);

    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));

    QCOMPARE(form_->filePairs()->count(), 1);
    QCOMPARE(titles.count(), 0);
    QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(form_->statusBar()->currentMessage(), u"earlier"_s);
}

void TestListCommands::folderWithoutMatches()
{
    QVERIFY(tree_->files({"a.txt", "sub/b.wav"}));
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(form_->filePairs()->count(), 0);
    QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
    QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
}

void TestListCommands::folderPathNotUtf8_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArrayList>("found");

    QTest::newRow("not utf-8") << QByteArrayList{"caf\xf6/a_b.mp3", "other/c.mp3"} << "caf\xf6"_ba
                               << QByteArrayList{"caf\xf6/a_b.mp3"};
    QTest::newRow("not utf-8 below")
        << QByteArrayList{"\xe9t\xe9/caf\xf6/a.mp3"} << "\xe9t\xe9/caf\xf6"_ba
        << QByteArrayList{"\xe9t\xe9/caf\xf6/a.mp3"};
    QTest::newRow("ambiguous") << QByteArrayList{"a\xf6/x.mp3", "a\xfc/y.mp3"} << "a\xf6"_ba
                               << QByteArrayList{};
}

// The dialog hands back text, in which bytes that are not UTF-8 are lost; the folder is found by
// its bytes all the same, and where the text fits several folders the user is told so.
void TestListCommands::folderPathNotUtf8()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArrayList, found);
    QVERIFY(tree_->files(files));
    chosen_ = QFile::decodeName(tree_->path(chosen));

    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));

    QCOMPARE(paths(), tree_->paths(found));
    QCOMPARE(form_->outcome().startsWith(u"Several folders match"_s), found.isEmpty());
}

// Ctrl+C in the list while the search runs: the files of the folders read so far join the list,
// in the order of the full search, each with its proposal. A chain of folders is read one after
// the other, however many workers there are, so the search is still running when Ctrl+C comes.
void TestListCommands::cancelKeepsWhatWasFound()
{
    QVERIFY(tree_->file("root.mp3"));
    QByteArrayList relative{"root.mp3"};
    QByteArray folder;
    for (int i = 0; i < 500; ++i)
        folder += "c/";
    QVERIFY(tree_->folder(folder.chopped(1)));
    folder.clear();
    for (int i = 0; i < 500; ++i) {
        folder += "c/";
        const QByteArray file = folder + "x_" + QByteArray::number(i) + ".mp3";
        const int fd = open(tree_->path(file).constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0 && close(fd) == 0);
        relative << file;
    }
    const QByteArrayList all = tree_->paths(relative);
    form_->activateWindow();
    form_->links()->setFocus();
    QTRY_VERIFY(form_->links()->hasFocus());

    // Ctrl+C in the first round of events after the search has started. A machine too busy to
    // give the window a turn before the whole chain is read gets two more tries.
    bool cancelledPart = false;
    for (int attempt = 0; attempt < 3 && !cancelledPart; ++attempt) {
        form_->ClearList1Click();
        QString title;
        onEachYield([&](int) {
            title = form_->windowTitle();
            QTest::keyClick(form_->links(), Qt::Key_C, Qt::ControlModifier);
            return false;
        });
        form_->AddFolder1Click();
        QVERIFY(waitForJobs(*form_));

        QCOMPARE(title, u"Search Files ..."_s);
        QVERIFY(scanCancelled);
        const QByteArrayList listed = paths();
        QCOMPARE(listed, all.first(listed.size()));
        const QStringList proposed = proposals();
        for (qsizetype row = 0; row < listed.size(); ++row) {
            const QByteArray &path = listed.at(row);
            QCOMPARE(proposed.at(row),
                     form_->proposeName(QFile::decodeName(path.sliced(path.lastIndexOf('/') + 1))));
        }
        QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
        QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
        cancelledPart = listed.size() < all.size();
    }
    QVERIFY(cancelledPart);

    // The next search starts afresh.
    form_->ClearList1Click();
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(paths(), all);
}

// The search stops, nothing more happens, and the window is ready to go.
void TestListCommands::closeDuringSearch()
{
    for (int i = 0; i < 100; ++i)
        QVERIFY(tree_->file("d" + QByteArray::number(i) + "/x.mp3"));
    int yields = 0;
    onEachYield([&](int yield) {
        yields = yield;
        form_->close();
        return false;
    });

    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));

    QCOMPARE(yields, 1);
    QVERIFY(!form_->isVisible());
    QVERIFY(scanCancelled);
    QCOMPARE(form_->filePairs()->count(), 0);
    QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
    QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
}

void TestListCommands::searchCount_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QString>("expected");

    QTest::newRow("several")
        << QByteArrayList{"a.mp3", "b.ogg", "c.txt", "sub/d.mp3", "sub/deeper/e.txt"}
        << u"Searching… 3 files found in 3 folders. Escape or Ctrl+C stops the search."_s;
    QTest::newRow("one of each")
        << QByteArrayList{"a.mp3", "c.txt"}
        << u"Searching… 1 file found in 1 folder. Escape or Ctrl+C stops the search."_s;
}

// While the search runs, a place of its own in the status bar tells how much it has found, and
// how to stop it, up to the moment its rows join the list; afterwards it is gone.
void TestListCommands::searchCount()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QString, expected);
    QVERIFY(tree_->files(files));
    auto *count = form_->statusBar()->findChild<QLabel *>(u"SearchCount"_s);
    QVERIFY(count);
    QString message;
    connect(form_->filePairs(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            [&] { message = count->isVisible() ? count->text() : QString(); });
    form_->AddFolder1Click();
    QVERIFY(count->isVisible());
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(message, expected);
    QVERIFY(!count->isVisible());
}

// Everything the window shows in words: the status bar's note and every label and text in sight,
// whole.
QStringList TestListCommands::textsInSight() const
{
    QStringList texts{form_->statusBar()->currentMessage()};
    for (const QLabel *label : form_->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text() << label->toolTip();
    }
    for (const QTextEdit *text : form_->findChildren<QTextEdit *>()) {
        if (text->isVisible())
            texts << text->toPlainText();
    }
    return texts;
}

// What Rename reported stays in sight while a search goes on and after it has ended: the
// search's count has a place of its own.
void TestListCommands::outcomeOutlastsSearch()
{
    QVERIFY(tree_->file("r/a_b.mp3"));
    for (int i = 0; i < 200; ++i)
        QVERIFY(tree_->file("s/d" + QByteArray::number(i) + "/x.mp3"));
    chosen_ = QFile::decodeName(tree_->path("s"));
    form_->filePairs()->appendPair(tree_->path("r/a_b.mp3"), u"a b.mp3"_s);
    onEachYield([&](int) {
        form_->Rename1Click();
        return false;
    });
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(tree_->list("r"), QByteArrayList{"a b.mp3"});
    QCOMPARE(form_->filePairs()->count(), 200);
    QTest::qWait(120); // the search's counter would have ticked twice by now
    QVERIFY2(textsInSight().contains(u"Renamed 1 file."_s),
             qPrintable(textsInSight().join(u" | "_s)));
}

// The workers propose names with the settings of the search's start; settings applied during the
// search count for the new pairs as they would have after it.
void TestListCommands::settingsAppliedDuringSearch()
{
    QVERIFY(tree_->files({"a_b.mp3", "sub/c_d-e.ogg"}));
    const QScopedValueRollback restore(settings_.spaces);
    onEachYield([&](int) {
        settings_.spaces = u"-"_s;
        return false;
    });
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(proposals(), QStringList({u"a_b.mp3"_s, u"c_d e.ogg"_s}));
}

// The search hands the names it read to the state check; the states must be those a check that
// reads every folder anew gives, for rows listed before the search as well.
void TestListCommands::statesAfterSearch()
{
    QVERIFY(tree_->files({"a_b.mp3", "a b.mp3", "c_d.ogg", "notes.txt", "readme.txt", "sub/e_f.mp3",
                          "sub/e f.ogg", "sub/g_h.mp3", "sub/g h.MP3"}));
    // Folders changed a moment ago are read again by every check, so let them settle first.
    QTest::qWait(150);
    FilePairList *pairs = form_->filePairs();
    pairs->appendPair(tree_->path("readme.txt"), u"notes.txt"_s);
    pairs->appendPair(tree_->path("gone.mp3"), u"x.mp3"_s);
    form_->updateStates();

    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(pairs->count(), 9);
    std::vector<RowCheck> fresh = checkRows(pairs->pairs());
    QStringList expected;
    QStringList shown;
    for (int row = 0; row < pairs->count(); ++row) {
        expected << stateName(fresh[size_t(row)].state);
        shown << stateName(pairs->state(row));
        QCOMPARE(pairs->check(row).other, fresh[size_t(row)].other);
    }
    QCOMPARE(shown, expected);
    // A file the masks do not match holds a name all the same.
    QCOMPARE(shown.first(), u"taken"_s);
    QVERIFY(!form_->stateSums().isEmpty());
}

// The workers' checks count only for the list they were made for: a drop and a Rename during the
// search leave the list as empty as it was, but the file the workers saw is renamed away.
void TestListCommands::listChangedDuringSearch()
{
    QVERIFY(tree_->file("a_b.mp3"));
    QByteArray folder;
    for (int i = 0; i < 300; ++i) {
        folder += "c/";
        QVERIFY(tree_->file(folder + "x_" + QByteArray::number(i) + ".mp3"));
    }
    // Folders changed a moment ago are read again by every check, so let them settle first.
    QTest::qWait(150);
    FilePairList *pairs = form_->filePairs();

    // Once the first folder is read, while the chain below it is still being read. A machine too
    // busy to give the window a turn before the whole chain is read gets two more tries.
    bool during = false;
    for (int attempt = 0; attempt < 3 && !during; ++attempt) {
        if (!tree_->exists("a_b.mp3"))
            QCOMPARE(
                ::rename(tree_->path("a b.mp3").constData(), tree_->path("a_b.mp3").constData()),
                0);
        form_->ClearList1Click();
        QTest::qWait(150);
        onEachYield([&](int) {
            const bool found = QTest::qWaitFor([&] {
                return !form_->statusBar()->currentMessage().startsWith(u"Searching... 0 files"_s);
            });
            during = found && form_->windowTitle() == u"Search Files ..."_s;
            form_->DropFileTarget1Drop({tree_->path("a_b.mp3")});
            form_->Rename1Click();
            return false;
        });
        form_->AddFolder1Click();
        QVERIFY(waitForJobs(*form_));
    }
    QVERIFY(during);
    QVERIFY(tree_->exists("a b.mp3"));
    QCOMPARE(pairs->count(), 301);
    const std::vector<RowCheck> fresh = checkRows(pairs->pairs());
    for (int row = 0; row < pairs->count(); ++row)
        QCOMPARE(stateName(pairs->state(row)), stateName(fresh[size_t(row)].state));
}

void TestListCommands::listEditedBeforeTheRowsJoin_data()
{
    QTest::addColumn<QString>("phase"); // the window's title when the list is changed
    QTest::addColumn<int>("change");    // 0 Clear List, 1 Delete of a few rows, 2 of most rows

    for (const QString &phase : {u"Search Files ..."_s, u"Parse Filenames ..."_s}) {
        const QByteArray when = phase.startsWith(u'S') ? "searching" : "joining";
        QTest::newRow(when + ", Clear List") << phase << 0;
        QTest::newRow(when + ", Delete of a few rows") << phase << 1;
        QTest::newRow(when + ", Delete of most rows") << phase << 2;
    }
}

// Found rows join the list as it is when the search ends, also if it changed while they joined:
// rows cleared or deleted stay away, the rest keep proposals, edits and places, states and sums
// are a fresh check's; most rows deleted make the list copy the rest into fresh arenas.
void TestListCommands::listEditedBeforeTheRowsJoin()
{
    QFETCH(QString, phase);
    QFETCH(int, change);
    QVERIFY(tree_->files({"a_b.mp3", "a b.mp3", "caf\xe9_z.mp3", "zz.ogg", "keep/k_l.mp3"}));
    QByteArray folder;
    for (int i = 0; i < 300; ++i) {
        folder += "c/";
        QVERIFY(tree_->file(folder + "x_" + QByteArray::number(i) + ".mp3"));
    }
    QByteArrayList found;
    scanFolder(tree_->root(), settings_.extensions, found, true, [] {});
    // Folders changed a moment ago are read again by every check, so let them settle first.
    QTest::qWait(150);

    FilePairList *pairs = form_->filePairs();
    QAbstractItemModelTester tester(pairs, QAbstractItemModelTester::FailureReportingMode::QtTest);
    pairs->appendPair(tree_->path("keep/k_l.mp3"), u"k l.mp3"_s);
    QVERIFY(pairs->setData(pairs->index(0, FilePairList::ProposalColumn), u"Mine.mp3"_s));
    std::vector<FilePair> listed;
    for (int row = 0; row < 20000; ++row) {
        listed.push_back(
            {tree_->path("pre" + QByteArray::number(row / 500) + "/t\xe9_" +
                         QByteArray::number(row) + ".mp3"),
             u"A proposal long enough to leave bytes behind, number %1.mp3"_s.arg(row)});
    }
    pairs->appendPair(listed);
    form_->updateStates();

    QByteArrayList expected = paths();
    QStringList expectedProposals = proposals();
    QItemSelection doomed;
    const auto select = [&](int first, int last) {
        QAbstractItemModel *shown = form_->links()->model();
        doomed.select(shown->index(first, 0), shown->index(last, 0));
        expected.remove(first, last - first + 1);
        expectedProposals.remove(first, last - first + 1);
    };
    if (change == 0) {
        expected.clear();
        expectedProposals.clear();
    } else if (change == 1) {
        select(2, 4);
    } else {
        // Nine rows in ten, in thousands of runs.
        for (int row = pairs->count() - 10; row > 0; row -= 10)
            select(row + 1, std::min(row + 9, pairs->count() - 1));
    }
    bool changed = false;
    onEachYield([&](int) {
        if (form_->windowTitle() != phase)
            return true;
        if (change == 0) {
            form_->ClearList1Click();
        } else {
            form_->links()->selectionModel()->select(doomed, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            form_->RemoveFromList1Click();
        }
        changed = true;
        return false;
    });
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    yieldStep_ = {};
    QVERIFY(changed);

    for (const QByteArray &path : std::as_const(found)) {
        expected << path;
        expectedProposals << form_->proposeName(
            displayText(path.sliced(path.lastIndexOf('/') + 1)));
    }
    QCOMPARE(paths(), expected);
    QCOMPARE(proposals(), expectedProposals);
    QCOMPARE(form_->links()->model()->rowCount(), pairs->count());
    QCOMPARE(form_->rechts()->model()->rowCount(), pairs->count());
    for (int row = 0; row < pairs->count(); ++row)
        QCOMPARE(pairs->isEdited(row), change != 0 && row == 0);
    const std::vector<RowCheck> fresh = checkRows(pairs->pairs());
    StateCounts counts;
    for (int row = 0; row < pairs->count(); ++row) {
        const RowCheck &check = fresh[size_t(row)];
        QCOMPARE(stateName(pairs->state(row)), stateName(check.state));
        QCOMPARE(pairs->check(row).other, check.other);
        ++counts.files;
        counts.toRename += check.state == RowState::Rename;
        counts.unchanged += check.state == RowState::Unchanged;
        counts.problems += isProblem(check.state);
    }
    QCOMPARE(form_->stateSums(), summaryText(counts));
    QVERIFY(counts.problems > 0);
}

void TestListCommands::nameThatIsNotUtf8EndToEnd()
{
    QVERIFY(tree_->file("caf\xe9_noir.mp3"));
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(paths(), tree_->paths({"caf\xe9_noir.mp3"}));
    QCOMPARE(form_->filePairs()->index(0, FilePairList::PathColumn).data().toString(),
             QFile::decodeName(tree_->root()) + u"/café_noir.mp3"_s);
    QCOMPARE(proposals(), QStringList{u"café noir.mp3"_s});

    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));

    QCOMPARE(tree_->list(), QByteArrayList{"caf\xc3\xa9 noir.mp3"});
    QCOMPARE(form_->filePairs()->count(), 0);
    QCOMPARE(form_->outcome(), u"Renamed 1 file."_s);
}

void TestListCommands::renameOutcomes()
{
    QVERIFY(tree_->files({"a.mp3", "b.mp3", "c.mp3", "song.mp3", "same.mp3", "d.mp3", "f.mp3"}));
    const struct
    {
        QByteArray name;
        QString proposal;
    } pairs[] = {
        {"a.mp3", u"b.mp3"_s},       // 0: the name is taken: stays
        {"gone.mp3", u"x.mp3"_s},    // 1: no such file: stays
        {"c.mp3", QString()},        // 2: no name: stays
        {"c.mp3", u"../c.mp3"_s},    // 3: would leave the folder: stays
        {"song.mp3", u"Song.mp3"_s}, // 4: case only: renamed
        {"same.mp3", u"same.mp3"_s}, // 5: already so named: leaves
        {"d.mp3", u"e.mp3"_s},       // 6: renamed
        {"f.mp3", u"g.mp3"_s},       // 7: row 8 moved the file first: stays
        {"f.mp3", u"g.mp3"_s},       // 8: renamed
    };
    for (const auto &pair : pairs)
        form_->filePairs()->appendPair(tree_->path(pair.name), pair.proposal);

    QStringList titles;
    connect(form_->filePairs(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&] { titles << form_->windowTitle(); });
    QSignalSpy removed(form_->filePairs(), &QAbstractItemModel::rowsRemoved);

    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));

    QCOMPARE(paths(), tree_->paths({"a.mp3", "gone.mp3", "c.mp3", "c.mp3", "f.mp3"}));
    QCOMPARE(proposals(),
             QStringList({u"b.mp3"_s, u"x.mp3"_s, QString(), u"../c.mp3"_s, u"g.mp3"_s}));
    QCOMPARE(tree_->list(),
             QByteArrayList({"Song.mp3", "a.mp3", "b.mp3", "c.mp3", "e.mp3", "g.mp3", "same.mp3"}));
    QCOMPARE(tree_->content("b.mp3"), "b.mp3"_ba);
    QCOMPARE(tree_->content("g.mp3"), "f.mp3"_ba);
    // Row 8 first, then rows 4 to 6 in one go.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(removed.at(0).at(1).toInt(), 8);
    QCOMPARE(removed.at(1).at(1).toInt(), 4);
    QCOMPARE(removed.at(1).at(2).toInt(), 6);
    QCOMPARE(titles, QStringList({u"Rename Files..."_s, u"Rename Files..."_s}));
    QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
    QCOMPARE(form_->outcome(),
             u"Renamed 3 files; 5 files not renamed and left in the list (\u201ca.mp3\u201d to "
             "\u201cb.mp3\u201d: File exists); 1 file already had its proposed name."_s);
}

// Details opens a window beside the main one that lists every file left as it was, with the
// reason, in list order; it is not modal, and its text can be copied.
void TestListCommands::resultWindowListsWhatWasLeft()
{
    QVERIFY(tree_->files({"a.mp3", "b.mp3", "c.mp3"}));
    FilePairList *pairs = form_->filePairs();
    pairs->appendPair(tree_->path("a.mp3"), u"b.mp3"_s);
    pairs->appendPair(tree_->path("gone.mp3"), u"x.mp3"_s);
    pairs->appendPair(tree_->path("c.mp3"), u"C.mp3"_s);
    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    QVERIFY(!form_->resultWindow());

    auto *details = form_->findChild<QPushButton *>(u"OutcomeDetails"_s);
    QVERIFY(details && details->isVisible());
    details->click();
    ResultWindow *result = form_->resultWindow();
    QVERIFY(result);
    QVERIFY(QTest::qWaitForWindowExposed(result));
    QCOMPARE(result->windowModality(), Qt::NonModal);
    QCOMPARE(result->windowTitle(), u"Rename Result"_s);
    QCOMPARE(result->summary(), form_->outcome());
    const QString root = QFile::decodeName(tree_->root());
    QCOMPARE(
        result->lines(),
        QStringList({root + u"/a.mp3 \u2192 \u201cb.mp3\u201d: File exists"_s,
                     root + u"/gone.mp3 \u2192 \u201cx.mp3\u201d: No such file or directory"_s}));
    auto *text = result->findChild<QPlainTextEdit *>();
    QVERIFY(text && text->isReadOnly());
    QCOMPARE(text->toPlainText(), result->lines().join(u'\n'));
    QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // The next command takes the outcome away; a Rename without failures has no details.
    pairs->appendPair(tree_->path("b.mp3"), u"B.mp3"_s);
    form_->ClearList1Click();
    QCOMPARE(form_->outcome(), QString());
    QVERIFY(!details->isVisible());
}

void TestListCommands::renameEmptyList()
{
    QSignalSpy titles(form_, &QWidget::windowTitleChanged);
    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(titles.count(), 2);
    QCOMPARE(titles.at(0).at(0).toString(), u"Rename Files..."_s);
    QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
    QVERIFY(form_->statusBar()->currentMessage().isEmpty());
    QVERIFY(form_->outcome().isEmpty());
}

void TestListCommands::clearList()
{
    QVERIFY(tree_->files({"a_1.mp3", "b_2.mp3"}));
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(form_->filePairs()->count(), 2);
    form_->statusBar()->showMessage(u"Renamed 0 files."_s);
    form_->ClearList1Click();
    QCOMPARE(form_->filePairs()->count(), 0);
    QVERIFY(form_->statusBar()->currentMessage().isEmpty());
    QCOMPARE(tree_->list(), QByteArrayList({"a_1.mp3", "b_2.mp3"}));
}

void TestListCommands::unreadableFolderIsNamed_data()
{
    QTest::addColumn<bool>("partWay"); // the read fails after its first buffer, else at the open
    QTest::addColumn<QString>("reason");
    QTest::newRow("no right to read") << false << u"Permission denied"_s;
    QTest::newRow("the read fails part-way") << true << u"Input/output error"_s;
}

// A folder that the search cannot list, or not completely, is counted and named with the
// reason, not passed over without a word; none of its files is listed.
void TestListCommands::unreadableFolderIsNamed()
{
    QFETCH(bool, partWay);
    QFETCH(QString, reason);
    QVERIFY(tree_->files({"a_b.mp3", "locked/c_d.mp3", "locked/sub/g_h.mp3", "open/e_f.mp3"}));
    const bool root = geteuid() == 0 && !partWay;
    // Root reads any folder: the search runs as another user.
    if (root) {
        for (const QByteArray &path : {tree_->root(), tree_->path("locked"), tree_->path("open"),
                                       tree_->path("a_b.mp3"), tree_->path("open/e_f.mp3")})
            QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
    }
    std::optional<FailingFolderRead> failing;
    if (partWay)
        failing.emplace(tree_->path("locked"));
    else
        QCOMPARE(::chmod(tree_->path("locked").constData(), 0), 0);
    const auto restore = qScopeGuard([&] {
        if (root)
            QCOMPARE(seteuid(0), 0);
        ::chmod(tree_->path("locked").constData(), 0755);
    });
    if (root)
        QCOMPARE(seteuid(65534), 0);
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    if (root)
        QCOMPARE(seteuid(0), 0);
    failing.reset();
    QCOMPARE(paths(), tree_->paths({"a_b.mp3", "open/e_f.mp3"}));
    QVERIFY2(form_->outcome().contains(u"could not be read"_s), qPrintable(form_->outcome()));
    QVERIFY(form_->outcome().startsWith(u"1 "_s));
    // Details names them, with the reason.
    form_->showResult();
    QCOMPARE(form_->resultWindow()->lines(),
             QStringList{QFile::decodeName(tree_->path("locked/")) + u": "_s + reason});
}

QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
