#pragma once

#include <QStyledItemDelegate>

// Gives every row one height, as if it had an icon and one line of plain text, so the paths
// beside the state icons are just as high and the two lists stay row for row side by side as
// they scroll, whatever a row holds.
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
