#include "mainwindow/filepairlist.h"
#include "mainwindow/hintlistview.h"
#include "mainwindow/vellmarkmainform.h"
#include "startup/translations.h"

#include "testtree.h"
#include "waitforjobs.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's file manager.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// How the two lists behave for the user: long paths, scrolling, the hint, Delete, and the paths
// that the command line hands over.
class TestMainWindowLists final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installTranslations(); }
    void init();
    void cleanup();
    void longPathLosesItsMiddle();
    void listsScrollTogether_data();
    void listsScrollTogether();
    void rowsSideBySide_data();
    void rowsSideBySide();
    void hintOnlyWhileEmpty();
    void deleteTakesPairOffTheList();
    void deleteSeveralRows_data();
    void deleteSeveralRows();
    void filterShowsRowsInBothLists();
    void reasonOfCurrentRow();
    void listMenu();
    void chooserStartFolder();
    void openPaths();
    void addFiles();

private:
    void fill(int rows, const QByteArray &folder = "/m");
    QByteArrayList paths() const;

    RenameSettings settings_{u"*.mp3;*.ogg;"_s, u"_"_s, false, 0, {}, {}, false, {}, false};
    std::unique_ptr<TestTree> tree_;
    std::unique_ptr<Tvellmarkmainform> form_;
};

void TestMainWindowLists::init()
{
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
    form_ = std::make_unique<Tvellmarkmainform>();
    form_->setSettingsSource(&settings_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestMainWindowLists::cleanup()
{
    form_.reset();
    tree_.reset();
}

void TestMainWindowLists::fill(int rows, const QByteArray &folder)
{
    std::vector<FilePair> pairs;
    for (int i = 0; i < rows; ++i)
        pairs.push_back({folder + "/track_" + QByteArray::number(i) + ".mp3", u"p%1"_s.arg(i)});
    form_->filePairs()->appendPair(std::move(pairs));
}

QByteArrayList TestMainWindowLists::paths() const
{
    QByteArrayList all;
    for (int row = 0; row < form_->filePairs()->count(); ++row)
        all << form_->filePairs()->at(row).path;
    return all;
}

// Each row is no wider than the list, so the view elides it, and it does so in the middle.
void TestMainWindowLists::longPathLosesItsMiddle()
{
    fill(3, "/music/" + QByteArray(300, 'x'));
    QListView *links = form_->links();
    QCOMPARE(links->textElideMode(), Qt::ElideMiddle);
    QVERIFY(!links->horizontalScrollBar()->isVisible());
    const QRect row = links->visualRect(form_->filePairs()->index(0, FilePairList::PathColumn));
    QVERIFY2(row.width() <= links->viewport()->width(),
             qPrintable(u"%1 > %2"_s.arg(row.width()).arg(links->viewport()->width())));
}

void TestMainWindowLists::listsScrollTogether_data()
{
    QTest::addColumn<bool>("fromLeft");
    QTest::addColumn<int>("how"); // 0 scroll bar, 1 wheel, 2 keys
    for (const bool left : {true, false}) {
        const char *side = left ? "left" : "right";
        QTest::addRow("%s scroll bar", side) << left << 0;
        QTest::addRow("%s wheel", side) << left << 1;
        QTest::addRow("%s keys", side) << left << 2;
    }
}

void TestMainWindowLists::listsScrollTogether()
{
    QFETCH(bool, fromLeft);
    QFETCH(int, how);
    fill(2000);
    QListView *moved = fromLeft ? form_->links() : form_->rechts();
    QListView *other = fromLeft ? form_->rechts() : form_->links();
    // The views lay out their rows when events run.
    QTRY_VERIFY(moved->verticalScrollBar()->maximum() > 500);
    QCOMPARE(moved->verticalScrollBar()->value(), 0);

    if (how == 0) {
        moved->verticalScrollBar()->setValue(500);
    } else if (how == 1) {
        const QPoint at = moved->viewport()->rect().center();
        QWheelEvent wheel(at, moved->viewport()->mapToGlobal(at), {}, {0, -120 * 5}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(moved->viewport(), &wheel);
    } else {
        moved->setFocus();
        moved->setCurrentIndex(moved->model()->index(0, moved->modelColumn()));
        QTest::keyClick(moved, Qt::Key_End);
    }
    QVERIFY(moved->verticalScrollBar()->value() > 0);
    QCOMPARE(other->verticalScrollBar()->value(), moved->verticalScrollBar()->value());
}

// Each list lays its rows out on one row's height; a row whose text is taller than others (a
// script from a fallback font, a line break in a name) must not give its list another height.
void TestMainWindowLists::rowsSideBySide_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addRow("tall script") << QByteArray(
        "\xe6\x9d\xb1\xe4\xba\xac \xe0\xb8\x81\xe0\xb8\xb3.mp3");
    QTest::addRow("line break") << QByteArray("two\nlines.mp3");
}

void TestMainWindowLists::rowsSideBySide()
{
    QFETCH(QByteArray, name);
    std::vector<FilePair> pairs;
    for (int i = 0; i < 200; ++i)
        pairs.push_back({"/m/" + QByteArray::number(i) + name, u"p%1.mp3"_s.arg(i)});
    form_->filePairs()->appendPair(std::move(pairs));
    QListView *links = form_->links();
    QListView *rechts = form_->rechts();
    QTRY_VERIFY(links->verticalScrollBar()->maximum() > 0);
    QCOMPARE(links->verticalScrollBar()->maximum(), rechts->verticalScrollBar()->maximum());
    links->verticalScrollBar()->setValue(links->verticalScrollBar()->maximum());
    QCOMPARE(rechts->verticalScrollBar()->value(), links->verticalScrollBar()->value());
    for (const int row : {0, 1, 100, 199}) {
        const QRect left = links->visualRect(links->model()->index(row, links->modelColumn()));
        const QRect right = rechts->visualRect(rechts->model()->index(row, rechts->modelColumn()));
        QCOMPARE(left.top(), right.top());
        QCOMPARE(left.height(), right.height());
    }
}

void TestMainWindowLists::hintOnlyWhileEmpty()
{
    auto *links = qobject_cast<HintListView *>(form_->links());
    QVERIFY(links);
    QVERIFY(links->hint().contains(u"Drop"_s));
    QVERIFY(links->hint().contains(u"Add Folder"_s));

    // The hint is drawn on the empty list only: compare with the same list without a hint.
    const QString hint = links->hint();
    const auto changedPixels = [&] {
        links->setHint(hint);
        const QImage with = links->viewport()->grab().toImage();
        links->setHint(QString());
        const QImage without = links->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x)
                count += with.pixel(x, y) != without.pixel(x, y);
        }
        return count;
    };
    QVERIFY(changedPixels() > 20);
    fill(1);
    QCOMPARE(changedPixels(), 0);
}

void TestMainWindowLists::deleteTakesPairOffTheList()
{
    QVERIFY(tree_->file("a.mp3"));
    form_->filePairs()->appendPair(tree_->path("a.mp3"), u"A.mp3"_s);
    fill(2);
    QListView *rechts = form_->rechts();
    rechts->setFocus();
    rechts->setCurrentIndex(rechts->model()->index(0, FilePairList::ProposalColumn));

    QTest::keyClick(rechts, Qt::Key_Delete);
    QCOMPARE(paths(), QByteArrayList({"/m/track_0.mp3", "/m/track_1.mp3"}));
    QVERIFY(tree_->exists("a.mp3"));
    // The next pair is selected on both sides, so Delete goes on down the list.
    QCOMPARE(form_->links()->currentIndex().row(), 0);
    QVERIFY(form_->links()->selectionModel()->isRowSelected(0));
    QTest::keyClick(form_->links(), Qt::Key_Delete);
    QCOMPARE(paths(), QByteArrayList({"/m/track_1.mp3"}));
    QTest::keyClick(form_->links(), Qt::Key_Delete);
    QTest::keyClick(form_->links(), Qt::Key_Delete);
    QCOMPARE(form_->filePairs()->count(), 0);
}

// Shift+Down selects rows in one list, and Delete takes every selected pair off, whichever list
// has the focus; Ctrl+A then Delete empties what is shown.
void TestMainWindowLists::deleteSeveralRows_data()
{
    QTest::addColumn<bool>("fromLinks");
    QTest::newRow("left list") << true;
    QTest::newRow("right list") << false;
}

void TestMainWindowLists::deleteSeveralRows()
{
    QFETCH(bool, fromLinks);
    fill(8);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QListView *list = fromLinks ? form_->links() : form_->rechts();
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, list->modelColumn())).center());
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(form_->rowReason().left(17), u"3 files selected."_s);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(paths(), QByteArrayList({"/m/track_0.mp3", "/m/track_1.mp3", "/m/track_5.mp3",
                                      "/m/track_6.mp3", "/m/track_7.mp3"}));
    QCOMPARE(list->currentIndex().row(), 2);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);

    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(form_->filePairs()->count(), 0);
}

// The View menu shows some rows in both lists at once; the selection stays row for row and the
// sums still count the whole list.
void TestMainWindowLists::filterShowsRowsInBothLists()
{
    QVERIFY(tree_->files({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    FilePairList *pairs = form_->filePairs();
    pairs->appendPair(tree_->path("a.mp3"), u"A.mp3"_s); // rename
    pairs->appendPair(tree_->path("b.mp3"), u"c.mp3"_s); // taken
    pairs->appendPair(tree_->path("c.mp3"), u"c.mp3"_s); // unchanged
    pairs->appendPair(tree_->path("x.mp3"), u"X.mp3"_s); // missing
    pairs->appendPair(tree_->path("d.mp3"), u"D.mp3"_s); // rename
    form_->updateStates();
    QListView *links = form_->links();
    QListView *rechts = form_->rechts();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    links->setFocus();

    const auto shown = [&](QListView *list) {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QString text = list->model()->index(row, list->modelColumn()).data().toString();
            names << text.sliced(text.lastIndexOf(u'/') + 1);
        }
        return names.join(u' ');
    };
    QTest::keyClick(links, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(shown(links), u"b.mp3 x.mp3"_s);
    QCOMPARE(shown(rechts), u"c.mp3 X.mp3"_s);
    QVERIFY2(form_->stateSums().endsWith(u"; showing 2 of 5"_s), qPrintable(form_->stateSums()));
    QVERIFY(form_->findChild<QAction *>(u"ProblemsOnly1"_s)->isChecked());

    QTest::keyClick(links, Qt::Key_Down);
    QTest::keyClick(links, Qt::Key_Down);
    QCOMPARE(rechts->selectionModel()->selectedRows(),
             QModelIndexList{links->model()->index(1, 0)});
    QVERIFY(form_->rowReason().startsWith(u"Missing"_s));

    // The problem fixed leaves the view, and the next problem takes its place and the selection.
    QTest::keyClick(links, Qt::Key_Up);
    QVERIFY(pairs->setData(pairs->index(1, FilePairList::ProposalColumn), u"B.mp3"_s));
    QCOMPARE(shown(links), u"x.mp3"_s);
    QCOMPARE(links->currentIndex().row(), 0);
    QVERIFY(form_->rowReason().startsWith(u"Missing"_s));
    QVERIFY(pairs->setData(pairs->index(1, FilePairList::ProposalColumn), u"c.mp3"_s));

    QTest::keyClick(links, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(shown(rechts), u"A.mp3 D.mp3"_s);
    QTest::keyClick(links, Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(shown(links), u"c.mp3"_s);
    // Rows that change state move in and out as they change.
    QVERIFY(pairs->setData(pairs->index(0, FilePairList::ProposalColumn), u"a.mp3"_s));
    QCOMPARE(shown(links), u"a.mp3 c.mp3"_s);
    QTest::keyClick(links, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(links->model()->rowCount(), 5);
    QCOMPARE(form_->stateSums(), u"5 files: 1 to rename, 2 unchanged, 2 with problems"_s);

    // A filter that shows nothing says why the list is empty.
    QTest::keyClick(links, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(links, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(links, Qt::Key_Delete);
    QCOMPARE(paths(), tree_->paths({"a.mp3", "b.mp3", "c.mp3", "x.mp3"}));
    QVERIFY(qobject_cast<HintListView *>(links)->hint().contains(u"All Files"_s));
}

// Whenever the current row moves, the status bar says what Rename will do with it and why.
void TestMainWindowLists::reasonOfCurrentRow()
{
    QVERIFY(tree_->files({"a_b.mp3", "a b.mp3"}));
    FilePairList *pairs = form_->filePairs();
    pairs->appendPair(tree_->path("a_b.mp3"), u"a b.mp3"_s);
    pairs->appendPair(tree_->path("gone.mp3"), u"x.mp3"_s);
    form_->updateStates();
    QCOMPARE(form_->rowReason(), QString());
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_->rechts()->setFocus();
    QTest::keyClick(form_->rechts(), Qt::Key_Home);
    QCOMPARE(form_->rowReason(),
             u"Taken: a file named “a b.mp3” is already in the folder; this file keeps "
             "its name."_s);
    QTest::keyClick(form_->rechts(), Qt::Key_Down);
    QCOMPARE(form_->rowReason(), u"Missing: the file is no longer there."_s);
    // Visible in the status bar, not only in a tool tip.
    auto *shown = form_->statusBar()->findChild<QLabel *>(u"RowReason"_s);
    QVERIFY(shown && shown->isVisible());
}

// The lists' menu: its commands, and the path and folder of the selected rows.
void TestMainWindowLists::listMenu()
{
    QStringList names;
    for (QAction *action : form_->listMenu()->actions())
        names << action->objectName();
    QCOMPARE(names, QStringList({u"EditProposal1"_s, u"RevertToProposal1"_s, u"RemoveFromList1"_s,
                                 QString(), u"CopyPath1"_s, u"OpenContainingFolder1"_s,
                                 u"ShowInFileManager1"_s}));

    fill(3, "/music/café");
    QItemSelectionModel *selection = form_->links()->selectionModel();
    QAbstractItemModel *model = form_->links()->model();
    selection->setCurrentIndex(model->index(2, 0), QItemSelectionModel::NoUpdate);
    selection->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form_->findChild<QAction *>(u"CopyPath1"_s)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"/music/café/track_0.mp3\n/music/café/track_2.mp3"_s);

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    form_->findChild<QAction *>(u"OpenContainingFolder1"_s)->trigger();
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().toEncoded(), "file:///music/caf%C3%A9"_ba);
}

void TestMainWindowLists::chooserStartFolder()
{
    // HOME is a temporary folder of this test; without a music folder the chooser opens there.
    const QString home = QDir::homePath();
    const QString music = home + u"/Music"_s;
    QDir(music).removeRecursively();
    QCOMPARE(form_->chooserStartFolder(), home);

    QVERIFY(QDir().mkpath(music));
    QCOMPARE(form_->chooserStartFolder(), music);

    const QString chosen = QFile::decodeName(tree_->root());
    form_->setFolderChooser([&](QWidget *) { return chosen; });
    form_->AddFolder1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(form_->chooserStartFolder(), chosen);
    QDir(music).removeRecursively();
}

// Files join as dropped ones do, folders are searched as by Add Folder, in the order named.
void TestMainWindowLists::openPaths()
{
    for (const char *file : {"one.mp3", "d/b.mp3", "d/c.ogg", "d/x.txt", "two\xe9.txt"})
        QVERIFY(tree_->file(file));
    QVERIFY(QDir::setCurrent(QFile::decodeName(tree_->root())));
    form_->openPaths({"one.mp3", tree_->path("d"), "gone.mp3", tree_->path("two\xe9.txt")});
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(paths(), QByteArrayList({tree_->path("one.mp3"), tree_->path("d/b.mp3"),
                                      tree_->path("d/c.ogg"), tree_->path("two\xe9.txt")}));
    QVERIFY2(form_->outcome().contains(u"gone.mp3"_s), qPrintable(form_->outcome()));
}

// Add Files offers the files of the masks first; the files chosen join as dropped ones do, and the
// next chooser opens in their folder.
void TestMainWindowLists::addFiles()
{
    QVERIFY(tree_->file("d/b.mp3") && tree_->file("d/c.ogg"));
    QString offered;
    form_->setFilesChooser([&](QWidget *, const QString &filter) {
        offered = filter;
        return QStringList{QFile::decodeName(tree_->path("d/b.mp3")),
                           QFile::decodeName(tree_->path("d/c.ogg"))};
    });
    form_->findChild<QAction *>(u"AddFiles1"_s)->trigger();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(offered, u"Music files (*.mp3 *.ogg);;All files (*)"_s);
    QCOMPARE(paths(), QByteArrayList({tree_->path("d/b.mp3"), tree_->path("d/c.ogg")}));
    QCOMPARE(form_->chooserStartFolder(), QFile::decodeName(tree_->path("d")));

    // Cancelled, nothing changes.
    form_->setFilesChooser([](QWidget *, const QString &) { return QStringList(); });
    form_->AddFiles1Click();
    QVERIFY(waitForJobs(*form_));
    QCOMPARE(paths(), QByteArrayList({tree_->path("d/b.mp3"), tree_->path("d/c.ogg")}));
}

QTEST_MAIN(TestMainWindowLists)
#include "tst_mainwindowlists.moc"
