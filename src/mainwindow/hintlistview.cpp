#include "mainwindow/hintlistview.h"

#include "mainwindow/rowheightdelegate.h"

#include <QPainter>

HintListView::HintListView(QWidget *parent)
    : PairListView(parent)
{
    // Rows ask for no width of their own, so they take the list's width and elide what is beyond.
    setItemDelegate(new RowHeightDelegate(RowHeightDelegate::FitToWidth, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void HintListView::resizeEvent(QResizeEvent *event)
{
    PairListView::resizeEvent(event);
    // The hint is centred and wrapped to the new width.
    viewport()->update();
}

void HintListView::setHint(const QString &hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    // Read out as well as painted.
    setAccessibleDescription(hint);
    viewport()->update();
}

void HintListView::paintEvent(QPaintEvent *event)
{
    PairListView::paintEvent(event);
    if (hint_.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const int margin = fontMetrics().averageCharWidth() * 2;
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, hint_);
}
