#include "mainwindow/elidedlabel.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/vellmarkmainform.h"
#include "startup/translations.h"

#include "testtree.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// What assistive technology reads of the two lists: one item per row in each, the lists' names,
// a proposal's state in words with its reason, and the row that a focus change lands on.
class TestAccessibility final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installTranslations(); }
    void init();
    void cleanup();
    void oneItemPerRow_data();
    void oneItemPerRow();
    void duplicateReadAloud();
    void focusAfterNextProblem();
    void selectThroughList();
    void elidedTextReadWhole();

private:
    // "old>new" pairs of the tree's top folder, listed and checked as the window does.
    void listRows(const QStringList &moves);
    QAccessibleInterface *listOf(QListView *view) const;
    QString quotedPath(const QByteArray &relative) const;

    std::unique_ptr<TestTree> tree_;
    std::unique_ptr<Tvellmarkmainform> form_;
};

void TestAccessibility::init()
{
    // Qt's own list interface warns of rows it cannot place ("Fix my children", "Invalid index").
    QTest::failOnWarning(QRegularExpression(u"QAccessible"_s));
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
    form_ = std::make_unique<Tvellmarkmainform>();
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestAccessibility::cleanup()
{
    form_.reset();
    tree_.reset();
}

void TestAccessibility::listRows(const QStringList &moves)
{
    for (const QString &move : moves) {
        const qsizetype arrow = move.indexOf(u'>');
        form_->filePairs()->appendPair(tree_->path(move.first(arrow).toUtf8()),
                                       move.sliced(arrow + 1));
    }
    form_->updateStates();
}

// A label cut short for want of room is read out whole.
void TestAccessibility::elidedTextReadWhole()
{
    auto *label = form_->findChild<ElidedLabel *>(u"RowReason"_s);
    QVERIFY(label);
    const QString text = u"/music/"_s + QString(200, u'x') + u"/last words.mp3"_s;
    label->setFullText(text);
    QTRY_VERIFY(label->text() != text);
    QCOMPARE(label->accessibleName(), text);
    QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), text);
}

QAccessibleInterface *TestAccessibility::listOf(QListView *view) const
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    return list && list->role() == QAccessible::List ? list : nullptr;
}

QString TestAccessibility::quotedPath(const QByteArray &relative) const
{
    return u"\u201c"_s + QFile::decodeName(tree_->path(relative)) + u"\u201d"_s;
}

void TestAccessibility::oneItemPerRow_data()
{
    QTest::addColumn<bool>("proposals");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("heading");
    QTest::newRow("left") << false << u"Files"_s << u"File"_s;
    QTest::newRow("right") << true << u"Proposed Names"_s << u"New Name"_s;
}

void TestAccessibility::oneItemPerRow()
{
    QFETCH(bool, proposals);
    QFETCH(QString, name);
    QFETCH(QString, heading);
    QListView *view = proposals ? form_->rechts() : form_->links();
    // The heading over the rows names the column; the list keeps its own name.
    auto *header = view->findChild<QHeaderView *>();
    QVERIFY(header && header->isVisible());
    QCOMPARE(header->model()->headerData(view->modelColumn(), Qt::Horizontal).toString(), heading);
    QVERIFY(header->geometry().bottom() < view->viewport()->geometry().top());
    QAccessibleInterface *list = listOf(view);
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), name);
    QCOMPARE(list->childCount(), 0);
    // The hint that the empty list paints is read out too.
    if (!proposals) {
        QCOMPARE(list->text(QAccessible::Description),
                 u"Drop music files here, or choose File \u2192 Add Folder."_s);
    }

    const QByteArrayList names{"a", "b", "c", "d", "e", "f", "g", "h"};
    QVERIFY(tree_->files(names));
    QStringList moves;
    for (const QByteArray &file : names)
        moves << QString::fromUtf8(file + '>' + file + ".mp3");
    listRows(moves);
    QCOMPARE(list->childCount(), names.size());
    QVERIFY(list->tableInterface());
    QCOMPARE(list->tableInterface()->columnCount(), 1);
    QCOMPARE(list->tableInterface()->rowCount(), names.size());
    for (int row = 0; row < names.size(); ++row) {
        QAccessibleInterface *item = list->child(row);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->indexOfChild(item), row);
        QCOMPARE(item->tableCellInterface()->rowIndex(), row);
        QCOMPARE(item->text(QAccessible::Name),
                 proposals ? QString::fromUtf8(names[row] + ".mp3, to be renamed")
                           : QFile::decodeName(tree_->path(names[row])));
        // Asked again, the same item.
        QCOMPARE(list->child(row), item);
    }
    QVERIFY(!list->child(names.size()));

    // Rows that leave the list leave the tree as well; the others follow their rows.
    form_->filePairs()->removePair(0, 3);
    QCOMPARE(list->childCount(), names.size() - 3);
    QCOMPARE(list->child(0)->text(QAccessible::Name),
             proposals ? u"d.mp3, to be renamed"_s : QFile::decodeName(tree_->path("d")));
    QVERIFY(list->text(QAccessible::Description).isEmpty());
}

// Said in words, what the icon and the colour show and the tool tip explains.
void TestAccessibility::duplicateReadAloud()
{
    QVERIFY(tree_->files({"d1", "d2", "c"}));
    listRows({u"d1>y"_s, u"d2>y"_s, u"c>c"_s});
    const QString reason =
        u"Duplicate: %1 gets the name \u201cy\u201d as well and wins it; this file keeps its name."_s
            .arg(quotedPath("d2"));

    QAccessibleInterface *proposal = listOf(form_->rechts())->child(0);
    QCOMPARE(proposal->text(QAccessible::Name), u"y, duplicate"_s);
    QCOMPARE(proposal->text(QAccessible::Description), reason);
    QCOMPARE(proposal->text(QAccessible::Description),
             form_->filePairs()->index(0, FilePairList::ProposalColumn).data(Qt::ToolTipRole));
    QCOMPARE(listOf(form_->rechts())->child(2)->text(QAccessible::Name), u"c, unchanged"_s);

    QAccessibleInterface *path = listOf(form_->links())->child(0);
    QCOMPARE(path->text(QAccessible::Name), QFile::decodeName(tree_->path("d1")));
    QCOMPARE(path->text(QAccessible::Description), reason);
}

// Qt names the row of a focus change by its index among the list's items; that index must lead
// to the row that F8 selected, in whichever list has the focus.
void TestAccessibility::focusAfterNextProblem()
{
    QVERIFY(tree_->files({"a", "b", "d1", "d2", "e"}));
    listRows({u"a>a1"_s, u"b>b1"_s, u"d1>y"_s, u"d2>y"_s, u"e>e"_s});
    for (QListView *view : {form_->rechts(), form_->links()}) {
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        // From the top row, above the problem.
        QTest::keyClick(view, Qt::Key_Home);
        QTest::keyClick(form_.get(), Qt::Key_F8);
        const int row = view->currentIndex().row();
        QCOMPARE(row, 2);

        QAccessibleInterface *list = listOf(view);
        QAccessibleInterface *focused = list->focusChild();
        QVERIFY(focused);
        QCOMPARE(list->child(row), focused);
        QCOMPARE(focused->text(QAccessible::Name), view == form_->rechts()
                                                       ? u"y, duplicate"_s
                                                       : QFile::decodeName(tree_->path("d1")));
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().selected);
        QVERIFY(!list->child(0)->state().selected);
        // The other list shows the same row selected, without the focus.
        QListView *other = view == form_->rechts() ? form_->links() : form_->rechts();
        QAccessibleInterface *same = listOf(other)->child(row);
        QVERIFY(same->state().selected);
        QVERIFY(!same->state().focused);
    }
}

// A screen reader's select action selects the row in both lists, which share one selection.
void TestAccessibility::selectThroughList()
{
    QVERIFY(tree_->files({"a", "b", "c"}));
    listRows({u"a>a1"_s, u"b>b1"_s, u"c>c1"_s});
    QAccessibleInterface *right = listOf(form_->rechts());
    QVERIFY(right->tableInterface()->selectRow(1));
    QCOMPARE(right->tableInterface()->selectedRows(), QList<int>{1});
    QCOMPARE(right->tableInterface()->selectedCellCount(), 1);
    QVERIFY(listOf(form_->links())->child(1)->state().selected);
    QVERIFY(form_->links()->selectionModel()->isRowSelected(1, {}));

    QAccessibleActionInterface *action = right->child(2)->actionInterface();
    QVERIFY(action);
    action->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(listOf(form_->links())->tableInterface()->selectedRows(), QList<int>({1, 2}));
    action->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(right->tableInterface()->selectedRows(), QList<int>{1});
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
