#pragma once

#include "mainwindow/filepairlist.h"

#include <QAbstractProxyModel>
#include <QItemSelection>

#include <vector>

// The rows that the View menu lets through, one proxy under both lists so that their selection
// and scrolling stay row for row. It follows insertions and removals as they come and lays the
// rows out again only when a change of the states moves rows in or out.
class FilePairFilter final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilePairFilter)

public:
    enum Show
    {
        AllFiles,
        ProblemsOnly,
        ToRenameOnly,
        UnchangedOnly
    };

    explicit FilePairFilter(FilePairList *pairs, QObject *parent = nullptr);

    Show show() const { return show_; }
    void setShow(Show show);
    bool isFiltered() const { return show_ != AllFiles; }
    bool shows(RowState state) const;

    // The source row behind a shown row, and the shown row of a source row (-1: hidden).
    int sourceRow(int row) const { return isFiltered() ? rows_[size_t(row)] : row; }
    int rowOf(int sourceRow) const;
    // The next shown row with a problem after row (before it when backwards), wrapping; -1 if
    // none is shown.
    int nextProblem(int row, bool backwards) const;
    // The source rows of a selection of shown rows, as ascending runs that do not touch.
    std::vector<RowRun> sourceRuns(const QItemSelection &selection) const;
    // The shown rows of a selection, as ascending runs that do not touch.
    static std::vector<RowRun> selectedRuns(const QItemSelection &selection);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    // The columns' headers as the list's, also while no row is shown.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    static bool passes(Show show, RowState state);
    std::vector<int> shownRows(Show show) const;
    // Moves every persistent index to where its source row is shown under rows.
    void relayout(std::vector<int> rows, Show show);

    void sourceRowsAboutToBeInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);

    FilePairList *pairs_;
    Show show_ = AllFiles;
    std::vector<int> rows_; // the shown source rows, ascending; only while filtered
    bool removing_ = false; // a removal of shown rows is under way
};
