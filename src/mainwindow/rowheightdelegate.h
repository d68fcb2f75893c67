#pragma once

#include <QStyledItemDelegate>

// Measures every row as if it had an icon, so the paths beside the state icons are just as high
// and the two lists stay row for row side by side as they scroll.
class RowHeightDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowHeightDelegate)

public:
    enum Width
    {
        NaturalWidth,
        FitToWidth // no width of its own: the row takes the list's width
    };

    explicit RowHeightDelegate(Width width, QObject *parent = nullptr)
        : QStyledItemDelegate(parent)
        , width_(width)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Width width_;
};
