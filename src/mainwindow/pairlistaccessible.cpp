/*
 * Gives assistive technology one item per row of a list view, reading the view and its model at
 * each call. install registers a factory through which Qt gets the list's interface; child then
 * makes row items on demand, registers them with QAccessible and keeps their ids in rows_. The
 * lookups by point, focus, cell and selection go through child as well. A row item holds a
 * persistent index and finds its list again through parent, which its action needs to toggle the
 * selection.
 */
#include "mainwindow/pairlistaccessible.h"

#include <QItemSelectionModel>
#include <QListView>

using namespace Qt::StringLiterals;

namespace {

// Qt asks with the name of the object's class and then with those of its base classes, so a
// HintListView is matched here too, under its base's name. A null answer lets Qt go on looking.
QAccessibleInterface *pairListFactory(const QString &className, QObject *object)
{
    if (className != u"PairListView"_s)
        return nullptr;
    auto *view = qobject_cast<QListView *>(object);
    return view ? new PairListAccessible(view) : nullptr;
}

// The cell of a row in the view's own column, or an invalid index without a model or outside 0 to
// rowCount - 1: of 3 rows, row 3 gives an invalid one. Callers can therefore pass on row numbers
// from outside unchecked.
QModelIndex rowIndex(const QListView *view, int row)
{
    const QAbstractItemModel *model = view->model();
    if (!model || row < 0 || row >= model->rowCount(view->rootIndex()))
        return {};
    return model->index(row, view->modelColumn(), view->rootIndex());
}

} // namespace

PairListAccessible::PairListAccessible(QListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{}

PairListAccessible::~PairListAccessible()
{
    // QAccessible holds the registered items and would keep them after the list is gone.
    forgetRows();
}

void PairListAccessible::install()
{
    // A static's initialiser runs once, so the factory is added a single time though each
    // PairListView constructor calls this.
    static const bool installed = [] {
        QAccessible::installFactory(pairListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QListView *PairListAccessible::view() const
{
    return static_cast<QListView *>(widget());
}

// Pointers to row items handed out earlier dangle after this. It is const, with rows_ mutable,
// like child, which fills the same table.
void PairListAccessible::forgetRows() const
{
    for (const QAccessible::Id id : std::as_const(rows_))
        QAccessible::deleteAccessibleInterface(id);
    rows_.clear();
}

int PairListAccessible::childCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface *PairListAccessible::child(int index) const
{
    const QModelIndex row = rowIndex(view(), index);
    if (!row.isValid())
        return nullptr;
    // The key is the row at the time of asking, while the item's persistent index moves with its
    // row. After an insertion above row 2, the item kept under 2 stands for row 3, fails the
    // comparison and is replaced.
    if (const auto known = rows_.constFind(index); known != rows_.constEnd()) {
        auto *item = static_cast<PairRowAccessible *>(QAccessible::accessibleInterface(*known));
        // Rows moved or went since, while no one listened for the model's changes.
        if (item && item->index() == row)
            return item;
        QAccessible::deleteAccessibleInterface(*known);
        rows_.erase(known);
    }
    auto *item = new PairRowAccessible(view(), row);
    // Registering hands the item over to QAccessible, so it is later deleted by its id and not
    // through this pointer.
    rows_.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int PairListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Role and parent are checked before the cast, which would be undefined for an item of another
    // type.
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
        return -1;
    return static_cast<const PairRowAccessible *>(child)->rowIndex();
}

QAccessibleInterface *PairListAccessible::childAt(int x, int y) const
{
    // indexAt expects viewport coordinates, while x and y are on the screen. A point below the
    // last row gives null.
    const QPoint inViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(inViewport);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *PairListAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    // Only the row is used: the current index may lie in the other list's column, as both lists
    // share a selection model, and child picks this list's own column.
    return current.isValid() ? child(current.row()) : nullptr;
}

void *PairListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *PairListAccessible::cellAt(int row, int column) const
{
    return column == 0 ? child(row) : nullptr;
}

int PairListAccessible::selectedCellCount() const
{
    return selectedRowCount();
}

QList<QAccessibleInterface *> PairListAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const int row : selectedRows()) {
        if (QAccessibleInterface *cell = child(row))
            cells << cell;
    }
    return cells;
}

int PairListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> PairListAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = view()->selectionModel()) {
        // Yields the rows that are selected across all columns, in the order of the selection's
        // ranges, which need not be from top to bottom.
        for (const QModelIndex &index : selection->selectedRows(view()->modelColumn()))
            rows << index.row();
    }
    return rows;
}

bool PairListAccessible::isRowSelected(int row) const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    return selection && selection->isRowSelected(row, view()->rootIndex());
}

bool PairListAccessible::selectRow(int row)
{
    const QModelIndex index = rowIndex(view(), row);
    if (!index.isValid() || !view()->selectionModel())
        return false;
    auto command = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // The selection model does not know the view's mode, so a single selection has to be cleared
    // here; in the other modes the row joins those already selected. The current index stays where
    // it is.
    if (view()->selectionMode() == QAbstractItemView::SingleSelection)
        command |= QItemSelectionModel::Clear;
    view()->selectionModel()->select(index, command);
    return true;
}

bool PairListAccessible::unselectRow(int row)
{
    const QModelIndex index = rowIndex(view(), row);
    if (!index.isValid() || !view()->selectionModel())
        return false;
    view()->selectionModel()->select(index,
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

// Row items follow their rows; after rows came or went, they are handed out anew.
void PairListAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Items read their data at each call, so changed data leaves them good. Other changes can
    // renumber rows, and the keys of rows_ would no longer fit.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        forgetRows();
}

PairRowAccessible::PairRowAccessible(QListView *view, const QModelIndex &index)
    : view_(view)
    , index_(index)
{}

// Turns false when the view is destroyed, its model is replaced or the row is removed, since the
// QPointer and the persistent index follow that by themselves. An item may outlive its row, so
// methods that use the index check this first.
bool PairRowAccessible::isValid() const
{
    return view_ && view_->model() && index_.isValid() && index_.model() == view_->model();
}

QAccessibleInterface *PairRowAccessible::parent() const
{
    // Asked for each time rather than stored, so the item keeps no pointer to a list interface
    // that may be gone.
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
}

QString PairRowAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        // A model that gives no accessible text has the row read out as it is displayed.
        const QString name = index_.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? index_.data(Qt::DisplayRole).toString() : name;
    }
    case QAccessible::Description:
        return index_.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

void PairRowAccessible::setText(QAccessible::Text t, const QString &text)
{
    // Written with setData's default edit role, as an editor would; whether the model accepts it
    // is not reported back.
    if (t == QAccessible::Value && isValid() && (index_.flags() & Qt::ItemIsEditable))
        view_->model()->setData(index_, text);
}

QRect PairRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect inViewport = view_->visualRect(index_);
    // A null rectangle is returned as such, since mapping it would give a place on the screen to a
    // row that has none.
    if (inViewport.isNull())
        return {};
    return QRect(view_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

QAccessible::State PairRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    if (!view_->viewport()->rect().intersects(view_->visualRect(index_)))
        state.offscreen = true;
    state.selectable = true;
    state.focusable = true;
    if (view_->selectionMode() == QAbstractItemView::ExtendedSelection)
        state.extSelectable = true;
    else if (view_->selectionMode() == QAbstractItemView::MultiSelection)
        state.multiSelectable = true;
    state.selected = isSelected();
    const QModelIndex current = view_->currentIndex();
    // Compared by row, as the current index may be in the other list's column; hasFocus keeps the
    // list without the focus from claiming it too.
    state.focused = view_->hasFocus() && current.isValid() && current.row() == index_.row();
    return state;
}

void *PairRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool PairRowAccessible::isSelected() const
{
    return isValid() && view_->selectionModel() &&
           view_->selectionModel()->isRowSelected(index_.row(), index_.parent());
}

QStringList PairRowAccessible::actionNames() const
{
    return {toggleAction()};
}

void PairRowAccessible::doAction(const QString &actionName)
{
    if (actionName != toggleAction() || !isValid())
        return;
    // Goes through the list's table interface, so that selectRow applies its rule for single
    // selection.
    QAccessibleTableInterface *list = table() ? table()->tableInterface() : nullptr;
    if (!list)
        return;
    if (isSelected())
        list->unselectRow(index_.row());
    else
        list->selectRow(index_.row());
}
