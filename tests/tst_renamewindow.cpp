/*
 * Drives the main window through listing, editing, renaming and undoing real files, then compares
 * row states, texts and the files on disk. init() gives each test a new tree of files, a new
 * window and no journal; the journal's folder lasts for the whole run. Pairs go in through list()
 * or appendPair, and the window does its work in jobs, so a test calls waitForJobs before it looks
 * at the result. Each file in the tree holds the name it was created with as its content, which
 * shows where a file went after a rename. Several tests depend on the window being the active one,
 * for keys, focus and desktop notices.
 */
#include "mainwindow/desktopnotice.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/maintoolbar.h"
#include "mainwindow/proposaldelegate.h"
#include "mainwindow/renamecommands.h"
#include "mainwindow/vellmarkmainform.h"
#include "rename/batchrenamer.h"
#include "rename/renamejournal.h"
#include "rows/rowstate.h"
#include "startup/translations.h"

#include "report/rowtexts.h"
#include "testtree.h"
#include "waitforjobs.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFont>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's notifications service on a bus of the test's own.
class FakeNotifications final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One text for each call received, as "app: summary / body".
    QStringList shown;

public Q_SLOTS:
    // Qt exports the slot with a D-Bus signature made from the parameter types, so the unnamed
    // parameters must stay, in this order, for a call to match.
    uint Notify(const QString &app, uint, const QString &, const QString &summary,
                const QString &body, const QStringList &, const QVariantMap &, int)
    {
        shown << app + u": "_s + summary + u" / "_s + body;
        // The size after adding gives ids from 1 up; 0 is not a valid notification id.
        return uint(shown.size());
    }
};

} // namespace

class TestRenameWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The English forms of the texts with a count come from the program's translations.
    void initTestCase() { installTranslations(); }
    void init();
    void cleanup();
    void statesAndSums();
    void editProposal_data();
    void editProposal();
    void stemSelection_data();
    void stemSelection();
    void editKeptThroughSettingsOk();
    void walkProblems_data();
    void walkProblems();
    void noProblems();
    void reasonAfterRename();
    void otherRunsNoticed();
    void swapByHandAndUndo();
    void editedNameRenamedAndUndone_data();
    void editedNameRenamedAndUndone();
    void undoAfterRestart();
    void unwritableJournal();
    void waitsForAnotherRun();
    void longWorkTold();
    void noticeOverTheBus();

private:
    // "old>new" pairs of the tree's top folder, listed and checked as the window does.
    void list(const QStringList &moves);
    // The state names of all rows in list order, read through the model's StateRole as the views
    // see them.
    QStringList states() const;
    // Looked up on each call because newWindow() replaces the window and its actions. The object
    // name must match, or the callers work on a null pointer.
    QAction *undoAction() const { return form_->findChild<QAction *>(u"UndoRename1"_s); }
    void newWindow();

    std::unique_ptr<TestTree> tree_;
    // Kept apart from tree_, so the journal and its lock file never appear in tree_->list().
    QTemporaryDir state_;
    // Owned here: deleted by newWindow() and by cleanup().
    Tvellmarkmainform *form_ = nullptr;
};

void TestRenameWindow::init()
{
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
    QVERIFY(state_.isValid());
    // state_ outlives the single test, so a journal left by the one before would enable Undo
    // Rename in a window that has renamed nothing.
    QFile::remove(state_.filePath(u"vellmark.journal"_s));
    newWindow();
}

void TestRenameWindow::newWindow()
{
    // The old window is gone before the new one opens the journal, as after a real restart. On the
    // first call the pointer is null, which delete accepts.
    delete form_;
    form_ = new Tvellmarkmainform;
    form_->setJournalPath(state_.filePath(u"vellmark.journal"_s));
    form_->show();
    form_->activateWindow();
    // Key presses, focus and the check on activation need the active window, so no test starts
    // before that.
    QVERIFY(QTest::qWaitForWindowActive(form_));
}

void TestRenameWindow::cleanup()
{
    delete form_;
    // newWindow() deletes form_ again in the next init(), so it must not keep the old address.
    form_ = nullptr;
    tree_.reset();
}

void TestRenameWindow::list(const QStringList &moves)
{
    for (const QString &move : moves) {
        // Splits at the first arrow: "a>b" proposes b for a, and "x>" gives an empty proposal.
        // Every entry needs an arrow, since without one the index is -1 and cannot be used as a
        // length.
        const qsizetype arrow = move.indexOf(u'>');
        form_->filePairs()->appendPair(tree_->path(move.first(arrow).toUtf8()),
                                       move.sliced(arrow + 1));
    }
    // One check after all pairs are in, because a state such as duplicate depends on the other
    // rows.
    form_->updateStates();
}

QStringList TestRenameWindow::states() const
{
    QStringList states;
    FilePairList *pairs = form_->filePairs();
    for (int row = 0; row < pairs->count(); ++row) {
        const QModelIndex index = pairs->index(row, FilePairList::ProposalColumn);
        states << stateName(RowState(index.data(FilePairList::StateRole).toInt()));
    }
    return states;
}

void TestRenameWindow::statesAndSums()
{
    QVERIFY(tree_->files({"a", "b", "c", "x", "d1", "d2", "e"}));
    // One row for each state: b exists, c keeps its name, gone was never created, x has no
    // proposal, and d1 and d2 want the same name. Of those two the later row may have it and the
    // earlier one is the duplicate.
    list({u"a>b"_s, u"c>c"_s, u"gone>z"_s, u"x>"_s, u"d1>y"_s, u"d2>y"_s, u"e>f"_s});
    QCOMPARE(states(), QStringList({u"taken"_s, u"unchanged"_s, u"missing"_s, u"unusable"_s,
                                    u"duplicate"_s, u"rename"_s, u"rename"_s}));
    // d2 and e can be renamed, c is unchanged, and a, gone, x and d1 have problems: 2 + 1 + 4 = 7.
    QCOMPARE(form_->stateSums(), u"7 files: 2 to rename, 1 unchanged, 4 with problems"_s);
    // The tool bar's Rename counts the rows to rename; the menu item keeps its text.
    QAction *button = form_->toolBar()->renameButton();
    QCOMPARE(button->text(), u"Rename 2 Files"_s);
    QVERIFY(button->isEnabled());
    QAction *renameItem = form_->findChild<QAction *>(u"Rename1"_s);
    QCOMPARE(renameItem->text(), u"&Rename"_s);
    QCOMPARE(renameItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    FilePairList *pairs = form_->filePairs();
    for (int row = 0; row < pairs->count(); ++row) {
        const QModelIndex index = pairs->index(row, FilePairList::ProposalColumn);
        QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!index.data(Qt::ToolTipRole).toString().isEmpty());
        const RowState state = RowState(index.data(FilePairList::StateRole).toInt());
        // Rows without a problem give no colour of their own, so the view's normal text colour
        // applies.
        QCOMPARE(index.data(Qt::ForegroundRole).isValid(), isProblem(state));
    }
    QVERIFY(pairs->index(0, 1).data(Qt::ToolTipRole).toString().contains(u"b"_s));
    // The tip of the duplicate d1 names the file that gets y instead. The tree's paths are bytes
    // and are decoded for comparing with the shown text.
    QVERIFY(pairs->index(4, 1)
                .data(Qt::ToolTipRole)
                .toString()
                .contains(QFile::decodeName(tree_->path("d2"))));

    // Rename leaves the problems in the list, and the sums follow.
    button->trigger();
    // Off as soon as the job starts, so a second Rename cannot be started while the first one
    // runs.
    QVERIFY(!button->isEnabled());
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(button->text(), u"Rename 0 Files"_s);
    QVERIFY(!button->isEnabled());
    // d2 took y, so d1's proposal is taken now.
    QCOMPARE(states(), QStringList({u"taken"_s, u"missing"_s, u"unusable"_s, u"taken"_s}));
    // Three of the seven rows are gone: d2 and e were renamed, and c, which already had its
    // proposed name, left the list with them.
    QCOMPARE(form_->stateSums(), u"4 files: 0 to rename, 0 unchanged, 4 with problems"_s);
    form_->ClearList1Click();
    // An empty list has no sums at all, not a text with zeros.
    QCOMPARE(form_->stateSums(), QString());
}

void TestRenameWindow::editProposal_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<QString>("state");

    // c.mp3 exists in the tree, so an edit that is kept turns the state to taken, while a dropped
    // one leaves it at rename.
    QTest::newRow("F2, Enter keeps") << u"F2"_s << int(Qt::Key_Return) << u"c.mp3"_s << u"taken"_s;
    QTest::newRow("F2, Escape drops")
        << u"F2"_s << int(Qt::Key_Escape) << u"x y.mp3"_s << u"rename"_s;
    QTest::newRow("F2 in the left list")
        << u"F2 left"_s << int(Qt::Key_Return) << u"c.mp3"_s << u"taken"_s;
    QTest::newRow("double-click, Enter keeps")
        << u"double-click"_s << int(Qt::Key_Return) << u"c.mp3"_s << u"taken"_s;
}

// The editor opens with the name before the extension selected, so typing replaces just that.
void TestRenameWindow::editProposal()
{
    QFETCH(QString, how);
    QFETCH(int, endKey);
    QVERIFY(tree_->files({"a.mp3", "c.mp3"}));
    list({u"a.mp3>x y.mp3"_s});
    QListView *rechts = form_->rechts();
    QListView *links = form_->links();
    // The editor belongs to the proposal column, so a double-click has to land on the row in the
    // right list.
    const QModelIndex index = rechts->model()->index(0, FilePairList::ProposalColumn);
    QSignalSpy cancelled(form_->findChild<QAction *>(u"CancelFileSearch1"_s), &QAction::triggered);
    if (how == u"double-click") {
        const QPoint at = rechts->visualRect(index).center();
        QTest::mouseClick(rechts->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rechts->viewport(), Qt::LeftButton, {}, at);
    } else {
        QListView *list = how == u"F2 left" ? links : rechts;
        list->setFocus();
        // Each list shows a column of its own, so the current index must be made with that list's
        // column.
        list->setCurrentIndex(list->model()->index(0, list->modelColumn()));
        QTest::keyClick(list, Qt::Key_F2);
    }
    // Looked for in the right list in every case: F2 in the left list opens the editor there too.
    auto *editor = rechts->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    // Of "x y.mp3" the part "x y" is selected, so typing c gives "c.mp3".
    QTRY_COMPARE(editor->selectedText(), u"x y"_s);
    QTest::keyClicks(editor, u"c"_s);
    QTest::keyClick(editor, Qt::Key(endKey));
    // The delegate ends the edit from the event loop.
    QTRY_VERIFY(!rechts->findChild<QLineEdit *>());
    QTEST(form_->filePairs()->at(0).proposal, "proposal");
    QTEST(states().value(0), "state");
    // Escape drops the edit and cancels no search.
    QCOMPARE(cancelled.count(), 0);
}

void TestRenameWindow::stemSelection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stem");
    QTest::newRow("extension") << u"a b.mp3"_s << 3;
    QTest::newRow("two dots") << u"a.b.flac"_s << 3;
    QTest::newRow("none") << u"ab"_s << 2;
    // A dot at the start does not begin an extension, so all 7 characters of ".hidden" count,
    // while ".a.mp3" ends its stem before the second dot, at 2. Otherwise the last dot decides, as
    // in "a.b.flac" with 3.
    QTest::newRow("hidden") << u".hidden"_s << 7;
    QTest::newRow("hidden with extension") << u".a.mp3"_s << 2;
}

void TestRenameWindow::stemSelection()
{
    QFETCH(QString, name);
    QFETCH(int, stem);
    QCOMPARE(ProposalDelegate::stemLength(name), stem);
}

// A proposal edited by hand keeps its look and survives Settings OK, until Revert to Proposal
// gives the rules' name back.
void TestRenameWindow::editKeptThroughSettingsOk()
{
    QVERIFY(tree_->files({"a_b.mp3", "c_d.mp3"}));
    // Filled in the order of the struct's fields: just mp3 files, the underscore as the one
    // character turned into a space, and choice 0.
    RenameSettings settings{u"*.mp3"_s, u"_"_s, false, 0, {}, {}, false, {}, false};
    // The window keeps the pointer and reads the settings when it needs them, which is why
    // changing the local variable further down is enough.
    form_->setSettingsSource(&settings);
    list({u"a_b.mp3>a b.mp3"_s, u"c_d.mp3>c d.mp3"_s});
    FilePairList *pairs = form_->filePairs();
    // Writing through the model is what marks the row as edited; the proposals given to list() are
    // not marked.
    QVERIFY(pairs->setData(pairs->index(0, 1), u"Mine.mp3"_s));
    QVERIFY(pairs->isEdited(0));
    const QModelIndex edited = pairs->index(0, 1);
    QVERIFY(edited.data(Qt::FontRole).value<QFont>().italic());
    QVERIFY(edited.data(Qt::ToolTipRole).toString().contains(u"Edited by hand"_s));
    QVERIFY(!pairs->index(1, 1).data(Qt::FontRole).isValid());

    settings.choice = 2; // UPPERCASE, then OK
    // Row 1 goes from c_d.mp3 to "c d" and then to "C D", with its extension left alone. Row 0 is
    // skipped because it was edited.
    form_->rebuildProposals();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(pairs->at(0).proposal, u"Mine.mp3"_s);
    QCOMPARE(pairs->at(1).proposal, u"C D.mp3"_s);

    QItemSelectionModel *selection = form_->links()->selectionModel();
    // Revert works on the selected rows, so the row must be selected and not just current.
    selection->select(form_->links()->model()->index(0, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    form_->findChild<QAction *>(u"RevertToProposal1"_s)->trigger();
    QVERIFY(waitForJobs(*form_));
    // The name comes from the rules as they are now, with choice 2, and not from the "a b.mp3"
    // listed at the start.
    QCOMPARE(pairs->at(0).proposal, u"A B.mp3"_s);
    QVERIFY(!pairs->isEdited(0));
    QVERIFY(!pairs->index(0, 1).data(Qt::FontRole).isValid());
    // settings ends with this function while the window lives on until cleanup(), so the window
    // must let go of the pointer first.
    form_->setSettingsSource(nullptr);
}

void TestRenameWindow::walkProblems_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QList<int>>("rows");

    // Problems in rows 1 and 3 of five.
    QTest::newRow("F8 wraps") << 0 << false << QList<int>{1, 3, 1};
    QTest::newRow("Shift+F8 wraps") << 0 << true << QList<int>{3, 1, 3};
    // A start of -1 leaves both lists without a current row, and the walk then begins at the top.
    QTest::newRow("nothing selected") << -1 << false << QList<int>{1, 3};
}

void TestRenameWindow::walkProblems()
{
    QFETCH(int, start);
    QFETCH(bool, backwards);
    QFETCH(QList<int>, rows);
    QVERIFY(tree_->files({"a", "b", "c", "d", "e"}));
    // The file of row 1 does not exist and row 3 has an empty proposal; the other three can be
    // renamed.
    list({u"a>a1"_s, u"gone>b1"_s, u"c>c1"_s, u"d>"_s, u"e>e1"_s});
    if (start >= 0)
        form_->rechts()->setCurrentIndex(form_->rechts()->model()->index(start, 1));
    for (const int row : rows) {
        QTest::keyClick(form_, Qt::Key_F8, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(form_->rechts()->currentIndex().row(), row);
        // Both lists must follow, or the original name and the proposal of different rows would be
        // marked.
        QCOMPARE(form_->links()->currentIndex().row(), row);
    }
}

// F8 with no row that has a problem says so.
void TestRenameWindow::noProblems()
{
    QVERIFY(tree_->files({"a", "b"}));
    list({u"a>a1"_s, u"b>b"_s});
    form_->NextProblem1Click();
    QCOMPARE(form_->statusBar()->currentMessage(), u"No problems"_s);
    // Nothing was current before, and a walk that finds no problem must not choose a row.
    QVERIFY(!form_->rechts()->currentIndex().isValid());
}

// The row that lost a name stays selected while the row that won it leaves the list: its reason
// is told from what is listed, never from a row that is gone.
void TestRenameWindow::reasonAfterRename()
{
    QVERIFY(tree_->files({"a", "b"}));
    list({u"a>c"_s, u"b>c"_s});
    // Both files want c, and the later row has the right to it.
    QCOMPARE(states(), QStringList({u"duplicate"_s, u"rename"_s}));
    // Row 0 stays current during the rename below, while row 1 leaves the list.
    form_->links()->selectionModel()->setCurrentIndex(form_->links()->model()->index(0, 0),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    QVERIFY(form_->rowReason().startsWith(u"Duplicate"_s));
    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    // b became c. That turns the reason for row 0 from a clash with another row into a clash with
    // a file on disk.
    QCOMPARE(tree_->list(), QByteArrayList({"a", "c"}));
    QCOMPARE(states(), QStringList{u"taken"_s});
    QVERIFY2(form_->rowReason().startsWith(u"Taken"_s), qPrintable(form_->rowReason()));
}

// A Rename in a terminal enables Undo Rename at once, an Undo there disables it again; files
// renamed or deleted meanwhile show their state when the window becomes active again.
void TestRenameWindow::otherRunsNoticed()
{
    QVERIFY(tree_->files({"a", "b", "c"}));
    list({u"c>d"_s});
    QCOMPARE(states(), QStringList{u"rename"_s});
    QVERIFY(!undoAction()->isEnabled());

    // A journal object of its own on the same file acts as the other run: the window learns of it
    // just through that file.
    RenameJournal journal(state_.filePath(u"vellmark.journal"_s));
    BatchOptions options;
    options.journal = &journal;
    const BatchResult renamed =
        renameBatch({{tree_->path("a"), u"x"_s}, {tree_->path("c"), u"y"_s}}, options);
    QCOMPARE(renamed.renamed, 2);
    // The window notices the change from its event loop, so the state is waited for and not
    // compared at once.
    QTRY_VERIFY(undoAction()->isEnabled());

    // form_ is active already, so another window has to take over first; otherwise activating it
    // again would bring no change.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    // The batch renamed c to y behind the window's back, so the listed path no longer exists.
    QTRY_COMPARE(states(), QStringList{u"missing"_s});

    // With the last batch undone the journal offers nothing more to undo, and the action has to go
    // off again without help.
    QCOMPARE(undoLastBatch(journal).kind, UndoResult::Undone);
    QTRY_VERIFY(!undoAction()->isEnabled());
}

// Two proposals edited by hand into a swap: Rename carries it out, Ctrl+Z takes it back and
// lists both pairs again with their proposals.
void TestRenameWindow::swapByHandAndUndo()
{
    QVERIFY(tree_->files({"a", "b"}));
    list({u"a>x"_s, u"b>y"_s});
    FilePairList *pairs = form_->filePairs();
    QVERIFY(pairs->setData(pairs->index(0, 1), u"b"_s));
    QVERIFY(pairs->setData(pairs->index(1, 1), u"a"_s));
    // Both names exist on disk, yet neither row is taken, because each file in the way is moving
    // away itself.
    QCOMPARE(states(), QStringList({u"rename"_s, u"rename"_s}));
    QVERIFY(!undoAction()->isEnabled());

    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(pairs->count(), 0);
    // The contents show the swap: the names in the folder are the same before and after it.
    QCOMPARE(tree_->content("a"), "b"_ba);
    QCOMPARE(tree_->content("b"), "a"_ba);
    QVERIFY(undoAction()->isEnabled());

    QTest::keyClick(form_, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(tree_->content("a"), "a"_ba);
    QCOMPARE(tree_->content("b"), "b"_ba);
    QCOMPARE(tree_->list(), QByteArrayList({"a", "b"}));
    QCOMPARE(pairs->count(), 2);
    QCOMPARE(pairs->at(0).path, tree_->path("a"));
    QCOMPARE(pairs->at(0).proposal, u"b"_s);
    QCOMPARE(states(), QStringList({u"rename"_s, u"rename"_s}));
    QVERIFY(form_->outcome().startsWith(u"Undo Rename: moved 2 files back"_s));
    // The Undo used up the one batch in the journal, so there is no second step back.
    QVERIFY(!undoAction()->isEnabled());
}

void TestRenameWindow::editedNameRenamedAndUndone_data()
{
    QTest::addColumn<QByteArray>("name");
    // Each way in has to end with the same bytes: typed text goes through the editor, setData
    // straight into the model.
    QTest::addColumn<bool>("byKeys"); // F2 and typing, or the model's setData
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArrayList>("others");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("renamed");

    // Beside each file, the file whose name shows the same but is UTF-8: only the bytes tell
    // them apart, so a path made from the shown text would move or find the wrong one.
    QTest::newRow("Latin-1, F2") << "caf\xe9 x.mp3"_ba << true << u"Café Noir"_s
                                 << QByteArrayList{"caf\xc3\xa9 x.mp3"} << u"rename"_s
                                 << "Caf\xc3\xa9 Noir.mp3"_ba;
    QTest::newRow("Latin-1, in place") << "\xe9t\xe9 \xff.mp3"_ba << false << u"Été ÿ.mp3"_s
                                       << QByteArrayList{"\xc3\xa9t\xc3\xa9 \xc3\xbf.mp3"}
                                       << u"rename"_s << "\xc3\x89t\xc3\xa9 \xc3\xbf.mp3"_ba;
    // The text equals what is shown for the old name, but the bytes change from e9 to c3 a9, so
    // this is a rename and not an unchanged row.
    QTest::newRow("shown as it is, bytes not")
        << "caf\xe9.mp3"_ba << false << u"café.mp3"_s << QByteArrayList{} << u"rename"_s
        << "caf\xc3\xa9.mp3"_ba;
    // Text UTF-8 cannot hold is kept as toUtf8 makes it; the check and Rename see those bytes.
    QTest::newRow("lone surrogate")
        << "caf\xe9 x.mp3"_ba << false << u"a"_s + QChar(0xd800) + u"b.mp3"_s << QByteArrayList{}
        << u"rename"_s << "a?b.mp3"_ba;
    // The surrogate becomes a question mark, so the proposal meets the existing "a?b.mp3". The
    // empty last column tells the test that nothing may be renamed.
    QTest::newRow("lone surrogate, name taken")
        << "caf\xe9 x.mp3"_ba << false << u"a"_s + QChar(0xdc00) + u"b.mp3"_s
        << QByteArrayList{"a?b.mp3"} << u"taken"_s << QByteArray();
}

// A file whose name is not UTF-8, its proposal edited by hand: Rename finds the file by its bytes
// and gives it exactly the edited name; Undo gives it back its own bytes and lists it again.
void TestRenameWindow::editedNameRenamedAndUndone()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, byKeys);
    QFETCH(QString, edit);
    QFETCH(QByteArrayList, others);
    QFETCH(QByteArray, renamed);
    QVERIFY(tree_->files(QByteArrayList{name} + others));
    FilePairList *pairs = form_->filePairs();
    // Goes in directly and not through list(), whose moves are text and would turn the name's
    // bytes into UTF-8.
    pairs->appendPair(tree_->path(name), u"café x.mp3"_s);
    form_->updateStates();
    if (byKeys) {
        QListView *rechts = form_->rechts();
        rechts->setFocus();
        rechts->setCurrentIndex(rechts->model()->index(0, FilePairList::ProposalColumn));
        QTest::keyClick(rechts, Qt::Key_F2);
        auto *editor = rechts->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTRY_COMPARE(editor->selectedText(), u"café x"_s);
        // Typed as a keyboard layout with these letters sends them.
        for (const QChar c : std::as_const(edit))
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), {});
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!rechts->findChild<QLineEdit *>());
        // Only the selected stem was typed over, so the extension is still in the editor and
        // belongs to the expected name.
        edit += u".mp3"_s;
    } else {
        QVERIFY(pairs->setData(pairs->index(0, FilePairList::ProposalColumn), edit));
    }
    const QByteArray bytes = edit.toUtf8();
    QVERIFY(pairs->isEdited(0));
    // Compares the stored bytes, since two names that look alike in the list can differ there.
    QCOMPARE(pairs->pairs().proposal(0).toByteArray(), bytes);
    // The list shows what the stored bytes decode to, so a lone surrogate typed in appears as the
    // question mark it became.
    QCOMPARE(pairs->index(0, FilePairList::ProposalColumn).data().toString(),
             QString::fromUtf8(bytes));
    QCOMPARE(pairs->at(0).path, tree_->path(name));
    QTEST(states().value(0), "state");

    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    QByteArrayList after = others;
    if (renamed.isEmpty()) {
        // Left as it was, and still listed.
        after << name;
        // Sorted as byte arrays to match the order in which the tree lists its names.
        std::sort(after.begin(), after.end());
        QCOMPARE(tree_->list(), after);
        QCOMPARE(pairs->count(), 1);
        QCOMPARE(pairs->at(0).path, tree_->path(name));
        QCOMPARE(pairs->pairs().proposal(0).toByteArray(), bytes);
        return;
    }
    // Checks the row itself: the name it expects must be the UTF-8 form of its edit.
    QCOMPARE(renamed, bytes);
    after << renamed;
    std::sort(after.begin(), after.end());
    QCOMPARE(tree_->list(), after);
    // The content is the old name in its own bytes, so the listed file was moved and not the one
    // that looks like it.
    QCOMPARE(tree_->content(renamed), name);
    for (const QByteArray &other : std::as_const(others))
        QCOMPARE(tree_->content(other), other);
    QCOMPARE(pairs->count(), 0);

    QTest::keyClick(form_, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(waitForJobs(*form_));
    QByteArrayList back = others;
    back << name;
    std::sort(back.begin(), back.end());
    QCOMPARE(tree_->list(), back);
    QCOMPARE(tree_->content(name), name);
    QCOMPARE(pairs->count(), 1);
    // Undo has to list the original bytes again; a path built from the shown text would point to
    // the other file.
    QCOMPARE(pairs->at(0).path, tree_->path(name));
    QCOMPARE(pairs->pairs().proposal(0).toByteArray(), bytes);
    QCOMPARE(states(), QStringList{u"rename"_s});
}

void TestRenameWindow::undoAfterRestart()
{
    QVERIFY(tree_->files({"a"}));
    list({u"a>b"_s});
    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(tree_->list(), QByteArrayList{"b"});
    // The new window shares nothing with the old one except the journal file, so the Undo below
    // must come from there.
    newWindow();
    QVERIFY(undoAction()->isEnabled());
    undoAction()->trigger();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(tree_->list(), QByteArrayList{"a"});
    // The new window's list was empty, so this row was put in by the Undo.
    QCOMPARE(form_->filePairs()->count(), 1);
}

void TestRenameWindow::unwritableJournal()
{
    QVERIFY(tree_->files({"a", "blocker"}));
    // blocker is a plain file, so no journal can be created below it, whatever rights the user
    // has.
    form_->setJournalPath(QFile::decodeName(tree_->path("blocker/vellmark.journal")));
    list({u"a>b"_s});
    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    // Rename goes ahead without a journal, and the outcome tells the user that there is no way
    // back.
    QCOMPARE(tree_->list(), QByteArrayList({"b", "blocker"}));
    QVERIFY(form_->outcome().contains(u"cannot be undone"_s));
    QVERIFY(!undoAction()->isEnabled());
}

// While another Rename or Undo holds the journal, Rename waits with a dialog that can cancel it,
// and the window goes on drawing meanwhile.
void TestRenameWindow::waitsForAnotherRun()
{
    QVERIFY(tree_->files({"a"}));
    list({u"a>b"_s});
    const QByteArray lock = QFile::encodeName(state_.filePath(u"vellmark.journal.lock"_s));
    // Cancelling comes first because it leaves a and its row in place for the second round, which
    // then really renames.
    for (const bool cancel : {true, false}) {
        // flock belongs to the open file and not to the process, so a second open in this same
        // process blocks the window just as another program would.
        const int other = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(other >= 0);
        QCOMPARE(flock(other, LOCK_EX), 0);
        bool sawDialog = false;
        bool sawMessage = false;
        int timerRuns = 0;
        QTimer meanwhile;
        connect(&meanwhile, &QTimer::timeout, this, [&] {
            ++timerRuns;
            auto *dialog = form_->findChild<QProgressDialog *>(u"waitingDialog"_s);
            // Acts on the third tick at the earliest, about 150 ms in. Ticks arriving during the
            // wait show that the event loop still runs.
            if (!dialog || !dialog->isVisible() || timerRuns < 3)
                return;
            sawDialog = true;
            // Noted inside the timer, because the dialog is gone by the time the job has ended.
            // Closing the descriptor below releases the lock and lets Rename go on.
            sawMessage = dialog->labelText().startsWith(u"Waiting for another Vellmark"_s);
            if (cancel)
                dialog->cancel();
            else
                ::close(other);
            meanwhile.stop();
        });
        meanwhile.start(50);
        form_->Rename1Click();
        QVERIFY(waitForJobs(*form_));
        // When cancelling, the lock is held until the job is over, so it was the cancel that ended
        // the wait and not a lock that came free.
        if (cancel)
            ::close(other);
        QVERIFY(sawDialog);
        QVERIFY(sawMessage);
        QVERIFY(!form_->findChild<QProgressDialog *>(u"waitingDialog"_s));
        if (cancel) {
            QCOMPARE(tree_->list(), QByteArrayList{"a"});
            QCOMPARE(form_->filePairs()->count(), 1);
            QVERIFY(form_->statusBar()->currentMessage().contains(u"cancelled"_s));
        } else {
            QCOMPARE(tree_->list(), QByteArrayList{"b"});
            QCOMPARE(form_->filePairs()->count(), 0);
        }
    }
}

// A search, a Rename or an Undo that took long and ends while the user is in another window is
// told to the desktop; in front of the window, or quickly done, it is not.
void TestRenameWindow::longWorkTold()
{
    QVERIFY(tree_->files({"a_b.mp3"}));
    RenameSettings settings;
    settings.extensions = u"*.mp3"_s;
    form_->setSettingsSource(&settings);
    QStringList told;
    DesktopNotice *notice = form_->notice();
    // Collects the notices here in place of sending them to the desktop.
    notice->setSender([&told](const QString &summary, const QString &body) {
        told << summary + u" / "_s + body;
    });
    // With a bound of zero every job counts as long, so just the active window decides.
    notice->setAfter(std::chrono::milliseconds(0));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!form_->isActiveWindow());

    form_->searchFolder(tree_->root());
    QVERIFY(waitForJobs(*form_));
    // No space characters are set, so a_b.mp3 is proposed as it is and counts as unchanged.
    QTRY_COMPARE(told, QStringList{u"The search has ended / 1 file: 0 to rename, 1 unchanged, 0 "
                                   u"with problems"_s});
    // The row from the search has nothing to rename, so it is replaced by a pair that has.
    form_->ClearList1Click();
    list({u"a_b.mp3>a b.mp3"_s});
    form_->Rename1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(told.size(), 2);
    QVERIFY2(told.last().startsWith(u"Rename has ended / Renamed 1"_s), qPrintable(told.last()));
    form_->UndoRename1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(told.size(), 3);
    QVERIFY2(told.last().startsWith(u"Undo Rename has ended / "_s), qPrintable(told.last()));

    // Work that ends quicker than the bound, or in front of the user, is not told.
    notice->setAfter(std::chrono::hours(1));
    // The other window is still active here, so the bound of an hour is the one thing that holds
    // the notice back.
    form_->searchFolder(tree_->root());
    QVERIFY(waitForJobs(*form_));
    QCoreApplication::processEvents();
    // Now the other way round: any duration would do, and the notice is held back because the
    // window is in front.
    notice->setAfter(std::chrono::milliseconds(0));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    form_->searchFolder(tree_->root());
    QVERIFY(waitForJobs(*form_));
    // A notice may come from the event loop after the job has ended, so pending events run before
    // the count is taken.
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 3);
}

// The call reaches a notifications service on the session bus, here one of the test's own.
void TestRenameWindow::noticeOverTheBus()
{
    QProcess daemon;
    // Without forking the daemon stays a child of the test and can be ended below, and its address
    // arrives on standard output.
    daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000))
        QSKIP("dbus-daemon cannot be started here.");
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // Two connections with names of their own, so the call really crosses the bus. The inner
        // block ends the objects before the names are disconnected, since a connection stays open
        // while copies of it exist.
        QDBusConnection service = QDBusConnection::connectToBus(address, u"service"_s);
        QDBusConnection client = QDBusConnection::connectToBus(address, u"client"_s);
        QVERIFY(service.isConnected() && client.isConnected());
        FakeNotifications fake;
        QVERIFY(service.registerObject(u"/org/freedesktop/Notifications"_s, &fake,
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so whoever finds the service finds
        // the object too.
        QVERIFY(service.registerService(u"org.freedesktop.Notifications"_s));
        DesktopNotice::busSender(client)(u"Rename has ended"_s, u"Renamed 3 files."_s);
        // The sender puts the program's name in front. The fake service lives in this thread and
        // gets the call when the event loop runs, so the result is waited for.
        QTRY_COMPARE(fake.shown, QStringList{u"Vellmark: Rename has ended / Renamed 3 files."_s});
    }
    QDBusConnection::disconnectFromBus(u"service"_s);
    QDBusConnection::disconnectFromBus(u"client"_s);
    daemon.terminate();
    daemon.waitForFinished();
}

// The window and its dialogs are widgets, so a full application object is needed, and with it a
// display platform.
QTEST_MAIN(TestRenameWindow)
#include "tst_renamewindow.moc"
