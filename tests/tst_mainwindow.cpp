/*
 * Drives the main window with synthetic clicks, keys, drags and resizes and checks what its
 * widgets then show, from the two lists and their shared selection to the menus, help windows and
 * file manager entries. Qt Test calls init before and cleanup after each data row of a test, so
 * each run gets a newly shown window in form_ with no rows or selection left from the last. A slot
 * ending in _data fills a table, and the slot of the same name fetches its columns by name. The
 * list tests put pairs into the model, act in one list, and read the result from the selection
 * model, the other list or the painted pixels.
 */
#include "mainwindow/filepairlist.h"
#include "mainwindow/manualwindow.h"
#include "mainwindow/recentfolders.h"
#include "mainwindow/shortcutswindow.h"
#include "mainwindow/vellmarkmainform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>

using namespace Qt::StringLiterals;

// Qt Test finds the tests through the meta-object and runs the private slots in the order they are
// declared. A void helper without parameters would run as a test if it were declared among them.
class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void captionAndMenu();
    void widthRule_data();
    void widthRule();
    void splitterBetweenResizes();
    void selectionFollowsOtherList();
    void pathAddedTwiceShowsTwice();
    void changedCharactersMarked();
    void marksInTheTextsOrder_data();
    void marksInTheTextsOrder();
    void outcomeWrapsLongPaths();
    void keysFromList_data();
    void keysFromList();
    void helpWindows();
    void addToFileManagerMenus();
    void manualLanguage_data();
    void manualLanguage();

private:
    void fill(int rows);
    QList<int> selectedRows() const;
    void click(QListView *list, int row, Qt::KeyboardModifiers keys = {});

    // Valid only from init to cleanup. Widgets got through findChild belong to this window and are
    // gone once it is deleted.
    Tvellmarkmainform *form_ = nullptr;
};

void TestMainWindow::init()
{
    form_ = new Tvellmarkmainform;
    form_->show();
    // The tests read geometry and click at positions taken from visualRect, which need a window
    // that is already shown.
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TestMainWindow::cleanup()
{
    // A failed check leaves its test early, so a help window or message box may still be open
    // here. As children of the window they are deleted with it.
    delete form_;
}

// Appends all rows in one call, with the paths /m/track_0.mp3, /m/track_1.mp3 and so on and the
// proposals p0, p1 and so on. No files are created, so tests using it can rely on the lists'
// contents but not on the disk.
void TestMainWindow::fill(int rows)
{
    std::vector<FilePair> pairs;
    for (int i = 0; i < rows; ++i)
        pairs.push_back({"/m/track_"_ba + QByteArray::number(i) + ".mp3"_ba, u"p%1"_s.arg(i)});
    form_->filePairs()->appendPair(std::move(pairs));
}

void TestMainWindow::captionAndMenu()
{
    QCOMPARE(form_->windowTitle(), u"Vellmark"_s);
    QCOMPARE(form_->objectName(), u"vellmarkmainform"_s);

    QStringList menus;
    for (QAction *menu : form_->menuBar()->actions()) {
        QStringList items;
        for (QAction *item : menu->menu()->actions())
            items << item->objectName() + u'=' + item->text();
        // Gives one string per menu, name=text:item,item. A separator has neither name nor text
        // and appears as a bare "=", while the Open Recent entry has a text but no object name and
        // so starts with "=".
        menus << menu->menu()->objectName() + u'=' + menu->text() + u':' + items.join(u',');
    }
    // The comparison covers order, separators and mnemonics as well as names. Other tests find the
    // actions by these object names, so a renamed action breaks them too.
    QCOMPARE(menus,
             QStringList({
                 u"File1=&File:AddFolder1=&Add Folder,AddFiles1=Add &Files\u2026,"
                 "=Open &Recent,ClearList1=&Clear List,"
                 "CancelFileSearch1=Cancel File Search,=,"
                 "AddToFileManagerMenus1=Add to File &Manager Menus,=,Quit1=&Quit"_s,
                 u"Edit1=&Edit:Settings1=&Settings,Rename1=&Rename,UndoRename1=&Undo Rename,=,"
                 "EditProposal1=&Edit Proposal,RevertToProposal1=Re&vert to Proposal,"
                 "RemoveFromList1=Remove from &List,CopyPath1=&Copy Path,"
                 "OpenContainingFolder1=&Open Containing Folder,"
                 "ShowInFileManager1=Show in &File Manager,=,"
                 "NextProblem1=&Next Problem,PreviousProblem1=&Previous Problem"_s,
                 u"View1=&View:AllFiles1=&All Files,ProblemsOnly1=&Problems Only,"
                 "ToRenameOnly1=&To Rename Only,UnchangedOnly1=&Unchanged Only,=,"
                 "ShowToolBar1=Tool &Bar,TextUnderIcons1=Te&xt Under Icons"_s,
                 u"Help1=&Help:Manual1=&Manual,KeyboardShortcuts1=&Keyboard Shortcuts,"
                 "AboutVellmark1=&About Vellmark"_s,
             }));
    // Joins all shortcuts of one action in their order, so two of them give "Ctrl+C, Esc".
    // toString uses the portable form by default, which does not change with the language. The
    // name must be that of an existing action, since the result of findChild is used at once.
    const auto keys = [this](const char *name) {
        QStringList keys;
        for (const QKeySequence &key :
             form_->findChild<QAction *>(QString::fromLatin1(name))->shortcuts())
            keys << key.toString();
        return keys.join(u", "_s);
    };
    QCOMPARE(keys("AddFolder1"), u"Ctrl+O"_s);
    QCOMPARE(keys("AddFiles1"), u"Ctrl+Shift+O"_s);
    QCOMPARE(keys("Rename1"), u"Ctrl+R"_s);
    QCOMPARE(keys("CancelFileSearch1"), u"Ctrl+C, Esc"_s);
    QCOMPARE(keys("Quit1"), u"Ctrl+Q"_s);
    QCOMPARE(keys("EditProposal1"), u"F2"_s);
    QCOMPARE(keys("RemoveFromList1"), u"Del"_s);
    QCOMPARE(keys("AllFiles1"), u"Ctrl+1"_s);
    QCOMPARE(keys("UnchangedOnly1"), u"Ctrl+4"_s);
}

void TestMainWindow::widthRule_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("left");

    // The expected values are two thirds of the outer width, rounded down: 643 * 2 / 3 is 428.67
    // and gives 428, and 1000 gives 666, not 667.
    QTest::newRow("900") << 900 << 600;
    QTest::newRow("643") << 643 << 428;
    QTest::newRow("1000") << 1000 << 666;
    QTest::newRow("100") << 100 << 66;
}

void TestMainWindow::widthRule()
{
    QFETCH(int, outer);
    QFETCH(int, left);
    // The rule is first checked as plain arithmetic, because a width such as 100 may be less than
    // the window can take and is then not reached by the resizes below.
    QCOMPARE(Tvellmarkmainform::linksWidth(outer), left);

    // Offscreen windows have no frame, so outer and client width agree. Shrinking must work as
    // well as growing, down to the narrowest the tool bar allows.
    for (const int width : {std::max(outer, form_->minimumSizeHint().width()), 1200, outer}) {
        form_->resize(width, 300);
        // The window stops at its minimum when asked for less, hence the larger of the two. The
        // new size may arrive only when events run, so this waits for it.
        QTRY_COMPARE(form_->width(), std::max(width, form_->minimumSizeHint().width()));
        // Taken from the width the window really has, not from the one asked for, so that it also
        // holds where the minimum stopped the resize.
        const int expected = Tvellmarkmainform::linksWidth(form_->frameGeometry().width());
        QCOMPARE(form_->links()->width(), expected);
        // The splitter's handle lies between the lists; the right list takes the rest.
        QVERIFY(form_->rechts()->x() >= expected);
        // Ten pixels are the room left for the handle. At a width of 900 the right list must start
        // between 600 and 610 and end at 900.
        QVERIFY(form_->rechts()->x() <= expected + 10);
        QCOMPARE(form_->rechts()->x() + form_->rechts()->width(), form_->width());
        QCOMPARE(form_->rechts()->height(), form_->links()->height());
    }
}

// Between resizes the user may give the proposals more room; the next resize places the lists
// by the rule again.
void TestMainWindow::splitterBetweenResizes()
{
    form_->resize(900, 300);
    QTRY_COMPARE(form_->width(), 900);
    auto *splitter = form_->findChild<QSplitter *>();
    QVERIFY(splitter);
    const int ruled = form_->links()->width();
    // The splitter counts a hidden handle 0 before its first widget, so the one between the two
    // lists is number 1.
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The move counts as a drag only while the button is down, so the press has to come first.
    // Positions are relative to the handle, and 200 to the left narrows the left list.
    QTest::mouseMove(handle, grip - QPoint(200, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(200, 0));
    // From 600 a full drag leaves the left list near 400. Asking only for less than 500 leaves
    // slack for minimum widths and the handle.
    QTRY_VERIFY(form_->links()->width() < ruled - 100);
    QVERIFY(form_->rechts()->width() > 400);

    // The size must differ from the present one: a resize to the same size sends no resize event,
    // and the dragged widths would stay.
    form_->resize(1000, 300);
    QTRY_COMPARE(form_->links()->width(),
                 Tvellmarkmainform::linksWidth(form_->frameGeometry().width()));
}

// selectedRows of the selection model returns only rows selected in all their columns, so a single
// selected cell would be missing from the result.
QList<int> TestMainWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : form_->links()->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model returns rows in the order of its ranges, not by number, so they are
    // sorted to compare with a plain list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Clicks the middle of a row, counted in the list's own model, with the given modifier keys held.
// The row must be scrolled into view. The event goes to the viewport, because item views take
// mouse events there and visualRect uses its coordinates.
void TestMainWindow::click(QListView *list, int row, Qt::KeyboardModifiers keys)
{
    // A list view shows one column of its model and returns an empty rectangle for an index of
    // another, so the column must be the list's own.
    const QModelIndex index = list->model()->index(row, list->modelColumn());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualRect(index).center());
}

// Both lists select the same rows whichever of them the mouse or the keys work in: the rows,
// not single cells, and several at once.
void TestMainWindow::selectionFollowsOtherList()
{
    fill(8);
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QListView *links = form_->links();
    QListView *rechts = form_->rechts();
    // The lists share one selection model, so a row selected or made current in one is so in the
    // other without any copying between them.
    QCOMPARE(links->selectionModel(), rechts->selectionModel());

    click(rechts, 3);
    QCOMPARE(links->currentIndex().row(), 3);
    QCOMPARE(selectedRows(), QList<int>{3});
    // Each selected row is selected on both sides.
    QCOMPARE(links->selectionModel()->selectedIndexes().size(), 2);

    click(links, 1);
    QCOMPARE(selectedRows(), QList<int>{1});
    // Down moves from row 1 to row 2 and selects it alone. The two Shift+Down that follow extend
    // from there, giving 2, 3 and 4.
    QTest::keyClick(links, Qt::Key_Down);
    QCOMPARE(rechts->currentIndex().row(), 2);
    QTest::keyClick(links, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(links, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selectedRows(), QList<int>({2, 3, 4}));

    // Ctrl adds a row in the other list; the keys there move from the current row.
    click(rechts, 6, Qt::ControlModifier);
    QCOMPARE(selectedRows(), QList<int>({2, 3, 4, 6}));
    // The Ctrl click made row 6 current, so Up goes to 5. A key without modifiers replaces the
    // selection, and rows 2, 3, 4 and 6 drop out.
    QTest::keyClick(rechts, Qt::Key_Up);
    QCOMPARE(selectedRows(), QList<int>{5});

    // A Shift click in one list after a click in the other spans from that row.
    click(links, 1);
    click(rechts, 3, Qt::ShiftModifier);
    QCOMPARE(selectedRows(), QList<int>({1, 2, 3}));

    QTest::keyClick(rechts, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectedRows().size(), 8);
}

void TestMainWindow::pathAddedTwiceShowsTwice()
{
    form_->filePairs()->appendPair("/m/a_b.mp3"_ba, u"a b.mp3"_s);
    form_->filePairs()->appendPair("/m/a_b.mp3"_ba, u"a b.mp3"_s);
    QCOMPARE(form_->links()->model()->rowCount(), 2);
    // Equal paths are not merged: each call adds its own row, with the path in column 0 and the
    // proposal in column 1.
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(form_->filePairs()->index(row, 0).data().toString(), u"/m/a_b.mp3"_s);
        QCOMPARE(form_->filePairs()->index(row, 1).data().toString(), u"a b.mp3"_s);
    }
}

// The right list marks what a proposal changes in the name: the same text is painted otherwise
// where it is new, and read out as it stands.
void TestMainWindow::changedCharactersMarked()
{
    form_->resize(900, 300);
    // All three rows have the same proposal and differ only in the present name: nothing changes
    // in the first, one character in the second, and both letters in the third. Differences
    // between their images therefore do not come from the text.
    form_->filePairs()->appendPair("/m/a b.mp3"_ba, u"a b.mp3"_s);
    form_->filePairs()->appendPair("/m/a_b.mp3"_ba, u"a b.mp3"_s);
    form_->filePairs()->appendPair("/m/c d.mp3"_ba, u"a b.mp3"_s);
    QListView *rechts = form_->rechts();
    const QImage shot = rechts->viewport()->grab().toImage();
    const auto row = [&](int at) {
        return shot.copy(rechts->visualRect(rechts->model()->index(at, rechts->modelColumn())));
    };
    QCOMPARE(row(0), row(0).copy());
    QVERIFY(row(1) != row(0));
    QVERIFY(row(2) != row(0));
    QVERIFY(row(2) != row(1));
    // The marks belong to the painting only. The model still returns the bare proposal, with no
    // markup in it.
    QCOMPARE(form_->filePairs()->index(1, FilePairList::ProposalColumn).data().toString(),
             u"a b.mp3"_s);
}

void TestMainWindow::marksInTheTextsOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<bool>("markFirst"); // whether the marks start where the text starts
    // The proposal puts " def" after "abc", so the text starts unmarked and the marks follow
    // further right.
    QTest::newRow("Latin") << u"abc.mp3"_s << u"abc def.mp3"_s << false;
    // Right to left, the word put after the first one stands to its left, where the text begins.
    QTest::newRow("Hebrew") << u"\u05E9\u05DC\u05D5\u05DD.mp3"_s
                            << u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.mp3"_s << true;
    QTest::newRow("Arabic") << u"\u0633\u0644\u0627\u0645.mp3"_s
                            << u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645.mp3"_s
                            << true;
}

// The marks go with the characters they mark wherever the text's own direction puts them, so a
// marked name reads as it does unmarked.
void TestMainWindow::marksInTheTextsOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, proposal);
    QFETCH(bool, markFirst);
    form_->resize(900, 300);
    form_->filePairs()->appendPair("/m/" + name.toUtf8(), proposal);
    QListView *rechts = form_->rechts();
    // Text in one colour without shades, so that the marks' faint background stands apart.
    QFont font = rechts->font();
    // Without smoothing the glyphs are pure black, so a pixel that is neither black nor white
    // cannot be the edge of a letter.
    font.setStyleStrategy(QFont::NoAntialias);
    rechts->setFont(font);
    QPalette palette = rechts->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    rechts->setPalette(palette);
    // In this format pixels come back fully opaque, so they can be compared directly with qRgb
    // values.
    const QImage shot =
        rechts->viewport()
            ->grab(rechts->visualRect(rechts->model()->index(0, rechts->modelColumn())))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // Both start at the image's width, one past its last column, which stands for "not found".
    int firstInk = shot.width();
    int firstMark = shot.width();
    // Past the state's icon, which the row paints first.
    for (int x = rechts->iconSize().width() + 4; x < shot.width(); ++x) {
        // Looks through the whole height of each column. Black counts as text, and another colour
        // than white counts as a mark if its red and green are equal.
        for (int y = 0; y < shot.height(); ++y) {
            const QRgb pixel = shot.pixel(x, y);
            if (pixel == qRgb(0, 0, 0))
                firstInk = std::min(firstInk, x);
            else if (pixel != qRgb(255, 255, 255) && qRed(pixel) == qGreen(pixel))
                firstMark = std::min(firstMark, x);
        }
    }
    // If no mark were found, firstMark would still be the image's width, and the Latin case would
    // pass without any marks, since it expects them not to come first.
    QVERIFY(firstMark < shot.width());
    // Two pixels of tolerance: with the text starting at 30, a mark starting at 32 still counts as
    // starting with it, and one at 33 does not.
    QVERIFY2((firstMark <= firstInk + 2) == markFirst,
             qPrintable(u"mark at %1, text at %2"_s.arg(firstMark).arg(firstInk)));
}

// The line under the lists breaks a path too long for it where it must, so that all of it is
// in sight.
void TestMainWindow::outcomeWrapsLongPaths()
{
    form_->resize(640, 400);
    // A name of 720 characters without a space, so breaking between words alone could not fit it
    // into the line.
    form_->recentFolders()->setFolders({'/' + QByteArray("verylongfoldername").repeated(40)});
    form_->findChild<QMenu *>(u"OpenRecent1"_s)->actions().first()->trigger();
    QTRY_VERIFY(form_->outcome().contains(u"verylongfoldername"_s));
    const QWidget *message = form_->findChild<QWidget *>(u"Outcome"_s);
    // The integer division rounds down and the 1 adds the last, partly filled line: 6000 pixels of
    // text in a width of 620 need 9 + 1 = 10 lines.
    const QFontMetrics metrics(message->font());
    // Each line holds at most the message's width of it.
    const int lines = metrics.horizontalAdvance(form_->outcome()) / message->width() + 1;
    QTRY_VERIFY2(message->height() >= lines * metrics.lineSpacing(),
                 qPrintable(u"%1 lines in %2 pixels"_s.arg(lines).arg(message->height())));
}

void TestMainWindow::keysFromList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");

    // An item view handles Ctrl+C itself by copying the current item, so this row shows that the
    // window's shortcut wins while a list has the focus.
    QTest::newRow("Ctrl+C cancels the search")
        << int(Qt::Key_C) << int(Qt::ControlModifier) << u"CancelFileSearch1"_s;
    QTest::newRow("Escape cancels the search")
        << int(Qt::Key_Escape) << int(Qt::NoModifier) << u"CancelFileSearch1"_s;
    QTest::newRow("Ctrl+Q quits") << int(Qt::Key_Q) << int(Qt::ControlModifier) << u"Quit1"_s;
    QTest::newRow("Ctrl+2 shows the problems")
        << int(Qt::Key_2) << int(Qt::ControlModifier) << u"ProblemsOnly1"_s;
}

void TestMainWindow::keysFromList()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    fill(3);
    // Must be set up before the key is sent, because it records only signals emitted after it
    // connects.
    QSignalSpy triggered(form_->findChild<QAction *>(action), &QAction::triggered);
    form_->activateWindow();
    form_->links()->setFocus();
    // Waits until the list really has the focus, so that the key takes the same way as one typed
    // there.
    QTRY_VERIFY(form_->links()->hasFocus());
    QTest::keyClick(form_->links(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Zero would mean that the list took the key, that the action was disabled, or that two
    // actions share the shortcut, in which case Qt triggers neither. No search is started here, so
    // the cancel action must be enabled even when idle.
    QCOMPARE(triggered.count(), 1);
    if (action == u"Quit1")
        QTRY_VERIFY(!form_->isVisible());
}

// Help lists every key of the window, and says what the program is and under which licence.
void TestMainWindow::helpWindows()
{
    form_->findChild<QAction *>(u"KeyboardShortcuts1"_s)->trigger();
    auto *shortcuts = form_->findChild<ShortcutsWindow *>();
    QVERIFY(shortcuts);
    QVERIFY(QTest::qWaitForWindowExposed(shortcuts));
    QStringList keys;
    // Only the key texts are kept. They must match exactly, so the two shortcuts for cancelling
    // are expected as the single entry "Ctrl+C or Esc".
    for (const auto &[key, what] : shortcuts->keys())
        keys << key;
    for (const QString &key :
         {u"F2"_s, u"Del"_s, u"Ctrl+C or Esc"_s, u"Ctrl+Q"_s, u"Ctrl+Z"_s, u"F8"_s, u"Shift+F8"_s,
          u"Ctrl+1"_s, u"Ctrl+4"_s, u"Ctrl+A"_s, u"Ctrl+Shift+C"_s, u"F1"_s}) {
        QVERIFY2(keys.contains(key), qPrintable(key));
    }
    QTest::keyClick(shortcuts, Qt::Key_Escape);
    // Escape must not delete the window at once, as the pointer is still used here.
    QVERIFY(!shortcuts->isVisible());

    // F1 opens the manual, with the rule chain and the keys.
    form_->activateWindow();
    // The shortcuts window was in front until now, and the window's F1 shortcut works only while
    // the main window is active.
    QVERIFY(QTest::qWaitForWindowActive(form_));
    QTest::keyClick(form_, Qt::Key_F1);
    auto *manual = form_->findChild<ManualWindow *>();
    QVERIFY(manual);
    QVERIFY(QTest::qWaitForWindowExposed(manual));
    const QString text = manual->browser()->toPlainText();
    // The quotation marks may be rendered curly or straight, and either form is accepted.
    QVERIFY2(text.contains(u"replace the search text (\u201cSearch for\u201d)"_s) ||
                 text.contains(u"replace the search text (\"Search for\")"_s),
             qPrintable(text.left(2000)));
    QVERIFY(text.contains(u"Menus and keys"_s));
    QVERIFY(text.contains(u"Undo Rename"_s));
    QTest::keyClick(manual, Qt::Key_Escape);
    QVERIFY(!manual->isVisible());

    form_->findChild<QAction *>(u"AboutVellmark1"_s)->trigger();
    auto *about = form_->findChild<QMessageBox *>(u"AboutBox"_s);
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // A box run as a modal dialog would hold up the trigger call above until someone closed it.
    QCOMPARE(about->windowModality(), Qt::NonModal);
    // Only the start of the version is compared, so the text holds for any version beginning with
    // 0.
    QVERIFY(about->text().contains(u"Vellmark 0."_s));
    QVERIFY(about->text().contains(u"GPL-3.0-or-later"_s));
    QVERIFY(about->text().contains(u"music files"_s));
    about->close();
}

void TestMainWindow::manualLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("heading");
    QTest::newRow("German") << u"de_DE"_s << u"## Men\u00fcs und Tasten"_s;
    // The language decides, not the country, so Austria gets the same manual as Germany. Languages
    // without a manual of their own fall back to English, as the French row shows.
    QTest::newRow("Austrian German") << u"de_AT"_s << u"## Men\u00fcs und Tasten"_s;
    QTest::newRow("English") << u"en_GB"_s << u"## Menus and keys"_s;
    QTest::newRow("another language: English") << u"fr_FR"_s << u"## Menus and keys"_s;
    QTest::newRow("the C locale: English") << u"C"_s << u"## Menus and keys"_s;
}

void TestMainWindow::manualLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, heading);
    // Reads the manual's source rather than the rendered window, which is why the expected
    // headings carry their "##".
    QFile manual(ManualWindow::resourceFor(QLocale(locale)));
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(manual.readAll()).contains(heading));
}

// The window adds the entries as the command line does, in the test's own home, and says so.
void TestMainWindow::addToFileManagerMenus()
{
    const QString uca = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        u"/Thunar/uca.xml"_s;
    // Ends the test before anything is removed if the configuration folder lies outside the test's
    // own home. It has to stay ahead of the removal, which deletes the Thunar actions file found
    // there.
    QVERIFY(uca.contains(u"/home/tst_mainwindow/"_s));
    QFile::remove(uca);
    // The messages expected below say "was added", so both file managers must start without
    // entries from an earlier run.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         u"/nautilus/scripts"_s)
        .removeRecursively();

    form_->findChild<QAction *>(u"AddToFileManagerMenus1"_s)->trigger();
    auto *result = form_->findChild<QMessageBox *>(u"FileManagerMenusResult"_s);
    QVERIFY(result);
    QVERIFY(QTest::qWaitForWindowExposed(result));
    QVERIFY2(result->text().contains(u"Thunar: \u201cTidy Names with Vellmark\u201d was added"_s),
             qPrintable(result->text()));
    QVERIFY2(result->text().contains(u"Nautilus: \u201cTidy Names with Vellmark\u201d was added"_s),
             qPrintable(result->text()));
    // The file was removed above, and a missing file has size 0, so a larger size means that this
    // run wrote it.
    QVERIFY(QFile(uca).size() > 0);
    result->close();
}

// Supplies main with a QApplication and runs the slots. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
