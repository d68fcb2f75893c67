#pragma once

#include "mainwindow/fixedrowlistview.h"

#include <QItemSelectionModel>

#include <optional>

// One side of the file pairs: one column of the pairs' model, with a selection model that both
// sides share, so they select the same rows. The current index belongs to the list that has the
// focus: the keys move from it, and a Shift range starts at it. The list with the focus is framed
// in the highlight colour and shows the selection in it; the other shows the same rows muted.
class PairListView : public FixedRowListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PairListView)

public:
    explicit PairListView(QWidget *parent = nullptr);

    // Makes the row of index current in this list, changes the selection as command says, and
    // starts the next Shift range there.
    void goTo(int row, QItemSelectionModel::SelectionFlags command);

Q_SIGNALS:
    void focusEntered();

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;

private:
    std::optional<QItemSelectionModel::SelectionFlags> command_;
};
