#include "mainwindow/pairlistview.h"

PairListView::PairListView(QWidget *parent)
    : FixedRowListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

// The view's own setCurrentIndex is the one way to move where its Shift ranges start; the
// command is chosen here rather than from the keys held at that moment.
void PairListView::goTo(int row, QItemSelectionModel::SelectionFlags command)
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return;
    command_ = command;
    setCurrentIndex(model()->index(row, modelColumn(), rootIndex()));
    command_.reset();
}

QItemSelectionModel::SelectionFlags PairListView::selectionCommand(const QModelIndex &index,
                                                                   const QEvent *event) const
{
    return command_ ? *command_ : FixedRowListView::selectionCommand(index, event);
}

// The other list had the current index: its column is no row of this list to move from.
void PairListView::focusInEvent(QFocusEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.column() != modelColumn())
        goTo(current.row(), QItemSelectionModel::NoUpdate);
    FixedRowListView::focusInEvent(event);
    Q_EMIT focusEntered();
}
