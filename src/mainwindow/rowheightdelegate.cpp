#include "mainwindow/rowheightdelegate.h"

#include <QApplication>
#include <QStyle>

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // Measured on a stand-in text: a row whose script needs a taller fallback font, or whose name
    // holds a line break, would otherwise set the height of every row of its list alone.
    QStyleOptionViewItem measure = option;
    initStyleOption(&measure, index);
    measure.features |= QStyleOptionViewItem::HasDecoration;
    measure.features &= ~QStyleOptionViewItem::WrapText;
    measure.text = QStringLiteral("Xg");
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int height =
        style->sizeFromContents(QStyle::CT_ItemViewItem, &measure, {}, widget).height();
    if (width_ == FitToWidth)
        return {0, height};
    return {QStyledItemDelegate::sizeHint(option, index).width(), height};
}
