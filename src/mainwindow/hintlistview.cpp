#include "mainwindow/hintlistview.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Asks for no width of its own, so the row takes the list's width and elides what is beyond.
class FitToWidthDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

} // namespace

HintListView::HintListView(QWidget *parent)
    : QListView(parent)
{
    setItemDelegate(new FitToWidthDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void HintListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The hint is centred and wrapped to the new width.
    viewport()->update();
}

void HintListView::setHint(const QString &hint)
{
    hint_ = hint;
    viewport()->update();
}

void HintListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (hint_.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const int margin = fontMetrics().averageCharWidth() * 2;
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, hint_);
}
