#include "mainwindow/pairlistview.h"

#include "mainwindow/pairlistaccessible.h"

#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionViewItem>

PairListView::PairListView(QWidget *parent)
    : FixedRowListView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    PairListAccessible::install();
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
    viewport()->update();
    Q_EMIT focusEntered();
}

void PairListView::focusOutEvent(QFocusEvent *event)
{
    FixedRowListView::focusOutEvent(event);
    viewport()->update();
}

void PairListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    FixedRowListView::initViewItemOption(option);
    if (hasFocus())
        return;
    // Drawn in the inactive colours; where the style makes those the active ones, the highlight
    // is mixed into the background, with the text as on any row.
    option->state &= ~QStyle::State_Active;
    QPalette &palette = option->palette;
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    if (palette.color(QPalette::Inactive, QPalette::Highlight) != highlight)
        return;
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const auto mix = [&](float h, float b) { return h * 0.35f + b * 0.65f; };
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     QColor::fromRgbF(mix(highlight.redF(), base.redF()),
                                      mix(highlight.greenF(), base.greenF()),
                                      mix(highlight.blueF(), base.blueF())));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::Text));
}

void PairListView::paintEvent(QPaintEvent *event)
{
    FixedRowListView::paintEvent(event);
    if (!hasFocus())
        return;
    // A frame wide enough to be seen at a glance.
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

// Scrolling moves the pixels, the frame with them: it is drawn anew in its place.
void PairListView::scrollContentsBy(int dx, int dy)
{
    FixedRowListView::scrollContentsBy(dx, dy);
    if (hasFocus())
        viewport()->update();
}

void PairListView::showHeading()
{
    if (heading_ || !model())
        return;
    heading_ = new QHeaderView(Qt::Horizontal, this);
    heading_->setObjectName(QStringLiteral("Heading"));
    heading_->setModel(model());
    heading_->setSectionsClickable(false);
    heading_->setHighlightSections(false);
    heading_->setFocusPolicy(Qt::NoFocus);
    heading_->setStretchLastSection(true);
    for (int column = 0; column < model()->columnCount(rootIndex()); ++column)
        heading_->setSectionHidden(column, column != modelColumn());
    heading_->show();
    updateGeometries();
}

// The heading stands in the margin above the rows, as a table's does.
void PairListView::updateGeometries()
{
    FixedRowListView::updateGeometries();
    if (!heading_ || placingHeading_)
        return;
    const QScopedValueRollback placing(placingHeading_, true);
    const int height = heading_->sizeHint().height();
    setViewportMargins(0, height, 0, 0);
    const QRect rows = viewport()->geometry();
    heading_->setGeometry(rows.left(), rows.top() - height, rows.width(), height);
}
