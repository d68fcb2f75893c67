#pragma once

#include <QListView>

// A list view whose rows all have one size, laid out by arithmetic on it, so that a million rows
// cost what ten do; QListView's own layout visits every row, even with uniform item sizes. One
// column, top to bottom, no hidden rows, as the file lists use it.
class FixedRowListView : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FixedRowListView)

public:
    explicit FixedRowListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    int rowCount() const;
    // The rows' size as the delegate gives it for one of them, measured at each layout.
    QSize itemSize() const;
    int rowHeight() const { return qMax(1, itemSize().height()); }
    int rowWidth() const;
    bool scrollsPerRow() const { return verticalScrollMode() == ScrollPerItem; }
    // Rows wholly in the viewport, at least one.
    int visibleRows() const;
    // The row at a height in the contents, unbounded.
    qint64 rowAtY(qint64 y) const { return y < 0 ? -1 : y / rowHeight(); }
    QModelIndex indexOfRow(int row) const;

    mutable QSize itemSize_;
};
