#include "mainwindow/filepairlist.h"
#include "mainwindow/hintlistview.h"
#include "mainwindow/vellmarkmainform.h"

#include "testtree.h"

#include <QDir>
#include <QListView>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// How the two lists behave for the user: long paths, scrolling, the hint, Delete, and the paths
// that the command line hands over.
class TestMainWindowLists final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void longPathLosesItsMiddle();
    void listsScrollTogether_data();
    void listsScrollTogether();
    void hintOnlyWhileEmpty();
    void deleteTakesPairOffTheList();
    void chooserStartFolder();
    void openPaths();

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
    rechts->setCurrentIndex(form_->filePairs()->index(0, FilePairList::ProposalColumn));

    QTest::keyClick(rechts, Qt::Key_Delete);
    QCOMPARE(paths(), QByteArrayList({"/m/track_0.mp3", "/m/track_1.mp3"}));
    QVERIFY(tree_->exists("a.mp3"));
    // The next pair is selected on both sides, so Delete goes on down the list.
    QCOMPARE(form_->links()->currentIndex().row(), 0);
    QTest::keyClick(form_->links(), Qt::Key_Delete);
    QCOMPARE(paths(), QByteArrayList({"/m/track_1.mp3"}));
    QTest::keyClick(form_->links(), Qt::Key_Delete);
    QTest::keyClick(form_->links(), Qt::Key_Delete);
    QCOMPARE(form_->filePairs()->count(), 0);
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
    QCOMPARE(paths(), QByteArrayList({tree_->path("one.mp3"), tree_->path("d/b.mp3"),
                                      tree_->path("d/c.ogg"), tree_->path("two\xe9.txt")}));
    QVERIFY2(form_->statusBar()->currentMessage().contains(u"gone.mp3"_s),
             qPrintable(form_->statusBar()->currentMessage()));
}

QTEST_MAIN(TestMainWindowLists)
#include "tst_mainwindowlists.moc"
