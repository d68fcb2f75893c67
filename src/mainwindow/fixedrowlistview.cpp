/*
 * Keeps one measured row size and the two scroll bar values, and derives the whole geometry of the
 * list from them by multiplying and dividing. A layout drops the cached size and the base class
 * then comes to updateGeometries, which measures again and sets the bar ranges. From there
 * verticalOffset turns the bar value into pixels, visualRect goes from row to rectangle and
 * indexAt from point to row; painting, selecting and scrolling build on these. The vertical bar
 * counts rows or pixels depending on the scroll mode, so code that uses its value directly must
 * handle both. Pixel positions are worked out in 64 bits, since rows times height can outgrow an
 * int.
 */
#include "mainwindow/fixedrowlistview.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

FixedRowListView::FixedRowListView(QWidget *parent)
    : QListView(parent)
{
    setUniformItemSizes(true);
}

int FixedRowListView::rowCount() const
{
    // A model without columns counts as empty, because no valid index could be made for its rows.
    return model() && model()->columnCount(rootIndex()) > 0 ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex FixedRowListView::indexOfRow(int row) const
{
    // Any row out of range gives an invalid index, so callers may pass -1, as itemSize does for an
    // empty list.
    return row >= 0 && row < rowCount() ? model()->index(row, modelColumn(), rootIndex())
                                        : QModelIndex();
}

// The last row stands for all, as in QListView with uniform item sizes.
QSize FixedRowListView::itemSize() const
{
    // The size is measured once and then reused until doItemsLayout resets it; a changed font or
    // delegate has no effect here before the next layout.
    if (itemSize_.isValid())
        return itemSize_;
    const int rows = rowCount();
    const QModelIndex sample = indexOfRow(rows - 1);
    // With no row to measure, a line of text sets the height. This is not cached, so the first row
    // to arrive is still measured.
    if (!sample.isValid())
        return {0, fontMetrics().height()};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    itemSize_ = itemDelegateForIndex(sample)->sizeHint(option, sample);
    return itemSize_;
}

int FixedRowListView::rowWidth() const
{
    // Without a horizontal bar there is no way to reach text beyond the edge, so rows are exactly
    // as wide as the viewport.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return viewport()->width();
    return qMax(itemSize().width(), viewport()->width());
}

int FixedRowListView::visibleRows() const
{
    // A row that is cut off does not count: a viewport 105 pixels high with rows of 20 gives 5.
    return qMax(1, viewport()->height() / rowHeight());
}

int FixedRowListView::horizontalOffset() const
{
    const QScrollBar *bar = horizontalScrollBar();
    // The bar runs the other way in right-to-left layouts: with a maximum of 300, a value of 300
    // is offset 0.
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

int FixedRowListView::verticalOffset() const
{
    const qint64 value = verticalScrollBar()->value();
    return int(scrollsPerRow() ? value * rowHeight() : value);
}

QRect FixedRowListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn() ||
        index.row() >= rowCount())
        return {};
    // Row 7 with rows of 20 pixels and an offset of 100 starts at 140 - 100 = 40 in the viewport.
    const qint64 top = qint64(index.row()) * rowHeight() - verticalOffset();
    // Half the int range leaves room to add the row height or join two rectangles without
    // overflow.
    if (top < std::numeric_limits<int>::min() / 2 || top > std::numeric_limits<int>::max() / 2)
        return {}; // far out of sight
    return {-horizontalOffset(), int(top), rowWidth(), rowHeight()};
}

QModelIndex FixedRowListView::indexAt(const QPoint &point) const
{
    // The row stays 64 bits wide until it is compared with the row count, so narrowing it cannot
    // turn a far one into a valid one. Above the contents it is -1, which indexOfRow rejects.
    const qint64 row = rowAtY(qint64(point.y()) + verticalOffset());
    const QModelIndex index = row < rowCount() ? indexOfRow(int(row)) : QModelIndex();
    return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

void FixedRowListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return;
    const int row = index.row();
    const int height = rowHeight();
    QScrollBar *bar = verticalScrollBar();
    if (scrollsPerRow()) {
        const int top = bar->value();
        const int shown = visibleRows();
        // A row already wholly in sight is only repainted; the list does not move.
        if (hint == EnsureVisible && row >= top && row < top + shown) {
            viewport()->update(visualRect(index));
            return;
        }
        // The bar counts rows here. With top 10 and 5 rows shown, making row 17 visible gives 17 -
        // 5 + 1 = 13, so rows 13 to 17 show. A result below 0 or past the end is bounded by the
        // bar itself.
        int value = top;
        if (hint == PositionAtTop || (hint == EnsureVisible && row < top))
            value = row;
        else if (hint == PositionAtBottom || hint == EnsureVisible)
            value = row - shown + 1;
        else if (hint == PositionAtCenter)
            value = row - shown / 2;
        bar->setValue(value);
        return;
    }
    // The same choices in pixels: the row's bottom edge must also lie within the area to count as
    // visible.
    const qint64 y = qint64(row) * height;
    const qint64 top = bar->value();
    const qint64 area = viewport()->height();
    if (hint == EnsureVisible && y >= top && y + height <= top + area) {
        viewport()->update(visualRect(index));
        return;
    }
    qint64 value = top;
    if (hint == PositionAtTop || (hint == EnsureVisible && y < top))
        value = y;
    else if (hint == PositionAtBottom || hint == EnsureVisible)
        value = y + height - area;
    else if (hint == PositionAtCenter)
        value = y - (area - height) / 2;
    // Clamped before narrowing to int; the bar then applies its own maximum.
    bar->setValue(int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max())));
}

void FixedRowListView::doItemsLayout()
{
    // QListView's own layout would visit every row.
    itemSize_ = QSize();
    // Skips QListView on purpose and must follow the reset, since the base class updates the
    // geometries and so measures the rows again.
    QAbstractItemView::doItemsLayout();
}

void FixedRowListView::updateGeometries()
{
    const int rows = rowCount();
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    // Empty ranges also pull both bar values back to 0, so no old offset outlives the rows.
    if (rows == 0 || geometry().isEmpty()) {
        vertical->setRange(0, 0);
        horizontal->setRange(0, 0);
    } else {
        const int height = rowHeight();
        if (scrollsPerRow()) {
            const int shown = visibleRows();
            vertical->setSingleStep(1);
            vertical->setPageStep(shown);
            // The maximum is the top row at which the last one is still wholly visible: 100 rows
            // with 5 shown give 95.
            vertical->setRange(0, qMax(0, rows - shown));
        } else {
            const qint64 contents = qint64(rows) * height;
            vertical->setSingleStep(height);
            vertical->setPageStep(viewport()->height());
            vertical->setRange(0, int(std::clamp<qint64>(contents - viewport()->height(), 0,
                                                         std::numeric_limits<int>::max())));
        }
        // A width of 0 makes the horizontal range empty, which agrees with rowWidth when the bar
        // is off.
        const int width =
            horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : itemSize().width();
        horizontal->setSingleStep(qMax(1, fontMetrics().averageCharWidth() * 2));
        horizontal->setPageStep(viewport()->width());
        horizontal->setRange(0, qMax(0, width - viewport()->width()));
    }
    // Comes after the ranges are set, because open editors are placed by visualRect, which reads
    // the bar values.
    QAbstractItemView::updateGeometries();
}

void FixedRowListView::scrollContentsBy(int dx, int dy)
{
    // The change arrives in units of the bar: 3 rows of 20 pixels must move the viewport by 60.
    if (scrollsPerRow())
        dy *= rowHeight();
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

QModelIndex FixedRowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return indexOfRow(0);
    const int row = current.row();
    // One row less than fits, so a row of the old page stays in sight: with 5 visible, Page Down
    // goes from row 10 to row 14.
    const int page = qMax(1, visibleRows() - 1);
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return indexOfRow(qMax(0, row - 1));
    case MoveDown:
    case MoveNext:
        return indexOfRow(qMin(rows - 1, row + 1));
    case MovePageUp:
        return indexOfRow(qMax(0, row - page));
    case MovePageDown:
        return indexOfRow(qMin(rows - 1, row + page));
    case MoveHome:
        return indexOfRow(0);
    case MoveEnd:
        return indexOfRow(rows - 1);
    case MoveLeft:
    case MoveRight:
        break;
    }
    return indexOfRow(row);
}

// The rows the rectangle (in the viewport) touches: all of them when dragging, else the run
// from the row at its top to the row at its bottom, when both are rows.
void FixedRowListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const int rows = rowCount();
    const qint64 offset = verticalOffset();
    qint64 top = rowAtY(rect.top() + offset);
    qint64 bottom = rowAtY(rect.bottom() + offset);
    // A row spans from -horizontalOffset() for rowWidth() pixels; a rectangle wholly to one side
    // of that selects nothing.
    const bool horizontallyIn =
        rect.right() >= -horizontalOffset() && rect.left() < rowWidth() - horizontalOffset();
    QItemSelection selection;
    // A drag may run past either end and is cut to the rows there are. Otherwise an edge outside
    // the rows voids the whole rectangle, with -1 as the mark.
    if (state() == DragSelectingState) {
        top = qMax<qint64>(top, 0);
        bottom = qMin<qint64>(bottom, rows - 1);
    } else if (top < 0 || bottom >= rows) {
        top = bottom = -1;
    }
    if (horizontallyIn && top >= 0 && top <= bottom && top < rows)
        selection.select(indexOfRow(int(top)), indexOfRow(int(bottom)));
    // Applied even when the selection is empty, so a command that clears still takes effect on a
    // click in blank space.
    selectionModel()->select(selection, command);
}

QRegion FixedRowListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const QRect top = visualRect(indexOfRow(range.top()));
        const QRect bottom = visualRect(indexOfRow(range.bottom()));
        // Rows are contiguous and equally high, so the rectangles of the first and last row
        // enclose the whole range without visiting those between. An end too far away has no
        // rectangle, and the other then stands alone.
        const QRect rect = top.isValid() && bottom.isValid() ? top.united(bottom)
                           : top.isValid()                   ? top
                                                             : bottom;
        if (rect.isValid())
            region += rect.intersected(area.adjusted(0, -1, 0, 1));
    }
    return region;
}

void FixedRowListView::paintEvent(QPaintEvent *event)
{
    const int rows = rowCount();
    if (!itemDelegate() || rows == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const qint64 offset = verticalOffset();
    // Only rows touching the exposed strip are painted: with rows of 20 and an offset of 100, a
    // strip from 45 to 64 covers rows 7 and 8.
    const int first = int(qMax<qint64>(0, rowAtY(event->rect().top() + offset)));
    const int last = int(qMin<qint64>(rows - 1, rowAtY(event->rect().bottom() + offset)));
    const QModelIndex current = currentIndex();
    const QItemSelectionModel *selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const QPoint hover = viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex hovered =
        viewport()->rect().contains(hover) && underMouse() ? indexAt(hover) : QModelIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = indexOfRow(row);
        option.rect = visualRect(index);
        // Each row starts from the view's own state, or the selection and focus flags of the row
        // before would carry over.
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        // In a disabled view every row keeps the disabled look; only in an enabled one do the
        // model's flags decide row by row.
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            if (!itemEnabled)
                option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal
                                                            : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        if (index == hovered)
            option.state |= QStyle::State_MouseOver;
        else
            option.state &= ~QStyle::State_MouseOver;
        if (alternatingRowColors()) {
            // The features are not reset per row as the state is, so the flag must be cleared on
            // even rows too.
            if (row & 1)
                option.features |= QStyleOptionViewItem::Alternate;
            else
                option.features &= ~QStyleOptionViewItem::Alternate;
            // The stripe is drawn as for an unselected row; the flag is then restored so that the
            // delegate still sees the selection.
            const QStyle::State selected = option.state;
            option.state &= ~QStyle::State_Selected;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
            option.state = selected;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// As QListView tells assistive tools, with a row's place in the list as its visual index,
// which QListView would look up in its own layout. Only a list with the focus tells: lists that
// share a current row would otherwise read it out twice.
void FixedRowListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
    // Runs whether or not a tool was told, as the base class repaints both rows and scrolls to the
    // new one.
    QAbstractItemView::currentChanged(current, previous);
}

void FixedRowListView::selectionChanged(const QItemSelection &selected,
                                        const QItemSelection &deselected)
{
#if QT_CONFIG(accessibility)
    // Unlike a change of the current row, this is told without the focus. Moving a selection sends
    // two events, one for the added and one for the removed range; a range from row 3 to 7 is
    // reported as child 3.
    if (QAccessible::isActive()) {
        // The first row of each, as QListView does; the selections are ranges of rows.
        if (!selected.isEmpty() && selected.first().isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(selected.first().top());
            QAccessible::updateAccessibility(&event);
        }
        if (!deselected.isEmpty() && deselected.first().isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(deselected.first().top());
            QAccessible::updateAccessibility(&event);
        }
    }
#endif
    QAbstractItemView::selectionChanged(selected, deselected);
}
