#pragma once

#include "mainwindow/fixedrowlistview.h"

#include <QItemSelectionModel>
#include <QPointer>

#include <optional>

class QHeaderView;

// One side of the file pairs, with a selection model that both sides share, so they select the
// same rows. The current index belongs to the list with the focus, where keys and Shift ranges
// start; that list is framed in the highlight colour, the other shows the selection muted.
class PairListView : public FixedRowListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PairListView)

public:
    explicit PairListView(QWidget *parent = nullptr);

    // Makes the row of index current in this list, changes the selection as command says, and
    // starts the next Shift range there.
    void goTo(int row, QItemSelectionModel::SelectionFlags command);
    // A heading over the rows: the model's header of the column shown.
    void showHeading();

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
    void updateGeometries() override;

private:
    std::optional<QItemSelectionModel::SelectionFlags> command_;
    QHeaderView *heading_ = nullptr;
    bool placingHeading_ = false;
};
