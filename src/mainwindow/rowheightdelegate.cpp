#include "mainwindow/rowheightdelegate.h"

#include <QApplication>
#include <QStyle>

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem withIcon = option;
    initStyleOption(&withIcon, index);
    withIcon.features |= QStyleOptionViewItem::HasDecoration;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QSize measured = style->sizeFromContents(QStyle::CT_ItemViewItem, &withIcon, {}, widget);
    size.setHeight(qMax(size.height(), measured.height()));
    if (width_ == FitToWidth)
        size.setWidth(0);
    return size;
}
