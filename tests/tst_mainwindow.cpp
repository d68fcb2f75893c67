#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMainWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void captionAndMenu();
    void widthRule_data();
    void widthRule();
    void selectionFollowsOtherList();
    void pathAddedTwiceShowsTwice();
    void cancelShortcutFromList();

private:
    void fill(int rows);

    Tvellmarkmainform *form_ = nullptr;
};

void TestMainWindow::init()
{
    form_ = new Tvellmarkmainform;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void TestMainWindow::cleanup()
{
    delete form_;
}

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
        menus << menu->menu()->objectName() + u'=' + menu->text() + u':' + items.join(u',');
    }
    QCOMPARE(menus, QStringList({
                        u"File1=&File:AddFolder1=&Add Folder,ClearList1=&Clear List,"
                        "CancelFileSearch1=Cancel File Search"_s,
                        u"Edit1=&Edit:Settings1=&Settings,Rename1=&Rename,"
                        "UndoRename1=&Undo Rename,NextProblem1=&Next Problem,"
                        "PreviousProblem1=&Previous Problem"_s,
                    }));
    auto *cancel = form_->findChild<QAction *>(u"CancelFileSearch1"_s);
    QCOMPARE(cancel->shortcut(), QKeySequence(u"Ctrl+C"_s));
}

void TestMainWindow::widthRule_data()
{
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("left");

    QTest::newRow("900") << 900 << 600;
    QTest::newRow("643") << 643 << 428;
    QTest::newRow("1000") << 1000 << 666;
    QTest::newRow("100") << 100 << 66;
}

void TestMainWindow::widthRule()
{
    QFETCH(int, outer);
    QFETCH(int, left);
    QCOMPARE(Tvellmarkmainform::linksWidth(outer), left);

    // Offscreen windows have no frame, so outer and client width agree. Shrinking must work as
    // well as growing.
    for (const int width : {outer, 1200, outer}) {
        form_->resize(width, 300);
        QTRY_COMPARE(form_->width(), width);
        const int expected = Tvellmarkmainform::linksWidth(form_->frameGeometry().width());
        QCOMPARE(form_->links()->width(), expected);
        QCOMPARE(form_->rechts()->x(), expected);
        QCOMPARE(form_->rechts()->width(), width - expected);
        QCOMPARE(form_->rechts()->height(), form_->links()->height());
    }
}

void TestMainWindow::selectionFollowsOtherList()
{
    fill(6);
    QListView *links = form_->links();
    QListView *rechts = form_->rechts();
    QSignalSpy linksChanged(links->selectionModel(), &QItemSelectionModel::currentChanged);
    QSignalSpy rechtsChanged(rechts->selectionModel(), &QItemSelectionModel::currentChanged);

    const QModelIndex fourth = form_->filePairs()->index(3, FilePairList::ProposalColumn);
    QTest::mouseClick(rechts->viewport(), Qt::LeftButton, {}, rechts->visualRect(fourth).center());
    QCOMPARE(rechts->currentIndex().row(), 3);
    QCOMPARE(links->currentIndex().row(), 3);
    QCOMPARE(links->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(links->selectionModel()->selectedIndexes().first().row(), 3);

    const QModelIndex second = form_->filePairs()->index(1, FilePairList::PathColumn);
    QTest::mouseClick(links->viewport(), Qt::LeftButton, {}, links->visualRect(second).center());
    QCOMPARE(rechts->currentIndex().row(), 1);
    QCOMPARE(rechts->selectionModel()->selectedIndexes().first().row(), 1);

    // Keyboard selection follows too.
    links->setFocus();
    QTest::keyClick(links, Qt::Key_Down);
    QCOMPARE(rechts->currentIndex().row(), 2);

    // Each user selection changed each list once: no echo.
    QCOMPARE(linksChanged.count(), 3);
    QCOMPARE(rechtsChanged.count(), 3);
}

void TestMainWindow::pathAddedTwiceShowsTwice()
{
    form_->filePairs()->appendPair("/m/a_b.mp3"_ba, u"a b.mp3"_s);
    form_->filePairs()->appendPair("/m/a_b.mp3"_ba, u"a b.mp3"_s);
    QCOMPARE(form_->links()->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(form_->filePairs()->index(row, 0).data().toString(), u"/m/a_b.mp3"_s);
        QCOMPARE(form_->filePairs()->index(row, 1).data().toString(), u"a b.mp3"_s);
    }
}

void TestMainWindow::cancelShortcutFromList()
{
    fill(3);
    auto *cancel = form_->findChild<QAction *>(u"CancelFileSearch1"_s);
    QSignalSpy triggered(cancel, &QAction::triggered);
    form_->activateWindow();
    form_->links()->setFocus();
    QTRY_VERIFY(form_->links()->hasFocus());
    QTest::keyClick(form_->links(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
