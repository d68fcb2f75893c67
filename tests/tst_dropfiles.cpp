/*
 * Checks dragging files into and out of the form's left list by sending Qt drag events straight to
 * the widgets, without a real mouse or another program. QTest calls init() and cleanup() around
 * each test and each data row, so every run starts with a new form and an empty list. Most tests
 * build a URI list, pass it to drag() and compare both the effect returned and the number of rows
 * in filePairs(), since a refused drag must add nothing.
 */
#include "mainwindow/dropfiletarget.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"
#include "scan/urilist.h"

#include "testtree.h"

#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestDropFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dropsFilesAndAFolder();
    void dropEffect_data();
    void dropEffect();
    void refusedOnRechts();
    void refusedWithoutLocalFiles();
    void dragsRowsOut();

private:
    // Sends a drag's enter and, when it was accepted, its move and drop; returns the effect, or
    // IgnoreAction when the target refused it.
    Qt::DropAction drag(QWidget *target, const QMimeData &data, Qt::DropActions possible,
                        Qt::KeyboardModifiers keys = {});
    static std::unique_ptr<QMimeData> uriList(const QByteArray &list);

    // The form is given a pointer to this, so it is a member that outlives the form deleted in
    // cleanup().
    RenameSettings settings_{u"*.mp3"_s, u"_"_s, false, 0, {}, {}, false, {}, false};
    Tvellmarkmainform *form_ = nullptr;
};

void TestDropFiles::init()
{
    form_ = new Tvellmarkmainform;
    form_->setSettingsSource(&settings_);
    form_->show();
    // If the window does not appear in time, init() fails and QTest does not run the test
    // function.
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TestDropFiles::cleanup()
{
    delete form_;
}

Qt::DropAction TestDropFiles::drag(QWidget *target, const QMimeData &data, Qt::DropActions possible,
                                   Qt::KeyboardModifiers keys)
{
    const QPoint point(5, 5);
    QDragEnterEvent enter(point, possible, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(target, &enter);
    // Stops as a real drag would: a target that refused the enter event gets neither move nor
    // drop.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(point, possible, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(target, &move);
    // A target that changes its effect between enter and move also counts as refusing, so a test
    // cannot pass with an effect that was not steady.
    if (!move.isAccepted() || move.dropAction() != enter.dropAction())
        return Qt::IgnoreAction;
    QDropEvent drop(point, possible, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

std::unique_ptr<QMimeData> TestDropFiles::uriList(const QByteArray &list)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(u"text/uri-list"_s, list);
    return data;
}

// In the source's order, nothing filtered, exact bytes, a folder as one entry of its own.
void TestDropFiles::dropsFilesAndAFolder()
{
    TestTree tree;
    // The lone byte E9 is not valid UTF-8, so this name shows whether paths survive as exact
    // bytes.
    QVERIFY(tree.files({"b_1.mp3", "notes_1.txt", "Album_One/a.mp3", "caf\xe9.mp3"}));
    form_->filePairs()->appendPair("/earlier/x.mp3"_ba, u"x.mp3"_s);
    const QByteArrayList dropped =
        tree.paths({"notes_1.txt", "b_1.mp3", "Album_One", "caf\xe9.mp3"});
    QByteArray list;
    // Slashes are left as they are and other special bytes are escaped: E9 travels as %E9. Each
    // entry ends in CR LF, as the text/uri-list format asks.
    for (const QByteArray &path : dropped)
        list += "file://" + path.toPercentEncoding("/") + "\r\n";

    // The temporary QMimeData lives until the end of the whole expression, so the pointer held by
    // the events stays valid for all of drag().
    QCOMPARE(drag(form_->links()->viewport(), *uriList(list), Qt::CopyAction | Qt::MoveAction),
             Qt::CopyAction);

    // One row was there before and four are dropped. The folder counts as one row, and the file
    // inside it is not listed.
    QCOMPARE(form_->filePairs()->count(), 5);
    QStringList proposals;
    for (int row = 1; row < 5; ++row) {
        // Row 0 is the earlier pair, so row 1 belongs to dropped[0], and so on.
        QCOMPARE(form_->filePairs()->at(row).path, dropped.at(row - 1));
        proposals << form_->filePairs()->at(row).proposal;
    }
    QCOMPARE(proposals,
             QStringList({u"notes 1.txt"_s, u"b 1.mp3"_s, u"Album One"_s, u"café.mp3"_s}));
    QCOMPARE(form_->filePairs()->at(0).path, "/earlier/x.mp3"_ba);
}

void TestDropFiles::dropEffect_data()
{
    QTest::addColumn<Qt::DropActions>("possible");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<Qt::DropAction>("effect");

    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("plain") << all << Qt::KeyboardModifiers() << Qt::CopyAction;
    // A single key has to be wrapped in KeyboardModifiers to match the column's type, while two
    // keys joined with | already have that type.
    QTest::newRow("ctrl") << all << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::CopyAction;
    QTest::newRow("shift") << all << Qt::KeyboardModifiers(Qt::ShiftModifier) << Qt::CopyAction;
    QTest::newRow("ctrl+shift") << all << (Qt::ControlModifier | Qt::ShiftModifier)
                                << Qt::LinkAction;
    QTest::newRow("link only, plain")
        << Qt::DropActions(Qt::LinkAction) << Qt::KeyboardModifiers() << Qt::LinkAction;
    // Ctrl+Shift asks for a link, but the source offers only a copy, so copy is the effect.
    QTest::newRow("copy only, ctrl+shift")
        << Qt::DropActions(Qt::CopyAction) << (Qt::ControlModifier | Qt::ShiftModifier)
        << Qt::CopyAction;
    // A move is not accepted even when it is all the source offers, since it would let the source
    // remove its files.
    QTest::newRow("move only") << Qt::DropActions(Qt::MoveAction) << Qt::KeyboardModifiers()
                               << Qt::IgnoreAction;
}

void TestDropFiles::dropEffect()
{
    QFETCH(Qt::DropActions, possible);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(Qt::DropAction, effect);

    // The rule is asked for directly first and then through the events, so a difference between
    // dropAction() and the widget's handling shows up.
    QCOMPARE(DropFileTarget::dropAction(possible, keys), effect);
    QCOMPARE(drag(form_->links()->viewport(), *uriList("file:///m/a.mp3\r\n"), possible, keys),
             effect);
    QCOMPARE(form_->filePairs()->count(), effect == Qt::IgnoreAction ? 0 : 1);
}

void TestDropFiles::refusedOnRechts()
{
    QVERIFY(form_->links()->viewport()->acceptDrops());
    // Both the viewport and the list around it are checked, because Qt can pass a drag on to a
    // parent widget that accepts drops.
    QVERIFY(!form_->rechts()->viewport()->acceptDrops());
    QVERIFY(!form_->rechts()->acceptDrops());
    QCOMPARE(drag(form_->rechts()->viewport(), *uriList("file:///m/a.mp3\r\n"),
                  Qt::CopyAction | Qt::LinkAction),
             Qt::IgnoreAction);
    QCOMPARE(form_->filePairs()->count(), 0);
}

void TestDropFiles::refusedWithoutLocalFiles()
{
    QMimeData text;
    // A path as plain text is not a URI list, so it is refused although it looks like a file.
    text.setText(u"/m/a.mp3"_s);
    QCOMPARE(drag(form_->links()->viewport(), text, Qt::CopyAction), Qt::IgnoreAction);
    QCOMPARE(drag(form_->links()->viewport(),
                  *uriList("https://example.com/a.mp3\r\nfile://nas/m/a.mp3\r\n"), Qt::CopyAction),
             Qt::IgnoreAction);
    QCOMPARE(form_->filePairs()->count(), 0);
}

// Selected rows of the left list go to other programs as their files, to be copied; let go over
// the list again, they are not listed twice.
void TestDropFiles::dragsRowsOut()
{
    const QByteArrayList paths{"/m/a b.mp3", "/m/caf\xe9#1.mp3", "/m/c.mp3"};
    for (const QByteArray &path : paths)
        form_->filePairs()->appendPair(path, u"x.mp3"_s);
    QVERIFY(form_->links()->dragEnabled());
    QVERIFY(!form_->rechts()->dragEnabled());
    QAbstractItemModel *model = form_->links()->model();
    QCOMPARE(model->supportedDragActions(), Qt::DropActions(Qt::CopyAction));
    QItemSelectionModel *selection = form_->links()->selectionModel();
    // Row 2 is selected before row 1 on purpose: the files must still come out in list order, as
    // the comparison with paths.sliced(1) shows.
    selection->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // mimeData() hands its new object to the caller, so the unique_ptr has to delete it.
    const std::unique_ptr<QMimeData> dragged(model->mimeData(selection->selectedIndexes()));
    QVERIFY(dragged);
    QCOMPARE(localPathsFromUriList(dragged->data(u"text/uri-list"_s)), paths.sliced(1));
    QCOMPARE(drag(form_->links()->viewport(), *dragged, Qt::CopyAction), Qt::IgnoreAction);
    QCOMPARE(form_->filePairs()->count(), 3);

    // The same files from another program do join the list.
    QCOMPARE(drag(form_->links()->viewport(), *uriList(dragged->data(u"text/uri-list"_s)),
                  Qt::CopyAction),
             Qt::CopyAction);
    QCOMPARE(form_->filePairs()->count(), 5);
}

// The tests show real widgets, so they need a full QApplication.
QTEST_MAIN(TestDropFiles)
#include "tst_dropfiles.moc"
