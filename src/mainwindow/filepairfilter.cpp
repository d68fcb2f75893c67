/*
 * Stands between the list and its views and passes on only the rows whose state fits the chosen
 * filter. While filtered, rows_ holds the source row of each shown row in ascending order, and the
 * lookups in both directions rest on that order; unfiltered, rows map one to one and rows_ is not
 * consulted. Insertions and removals in the source shift and patch rows_, while a new filter or
 * changed states rebuild it and go through relayout. Views must be told before and after each
 * change of the shown rows, so the source's signals are handled in pairs.
 */
#include "mainwindow/filepairfilter.h"

#include <algorithm>

FilePairFilter::FilePairFilter(FilePairList *pairs, QObject *parent)
    : QAbstractProxyModel(parent)
    , pairs_(pairs)
{
    // Connected before the proxy's own handlers, which already ask about the rows.
    connect(pairs, &QAbstractItemModel::rowsAboutToBeInserted, this,
            &FilePairFilter::sourceRowsAboutToBeInserted);
    connect(pairs, &QAbstractItemModel::rowsInserted, this, &FilePairFilter::sourceRowsInserted);
    connect(pairs, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &FilePairFilter::sourceRowsAboutToBeRemoved);
    connect(pairs, &QAbstractItemModel::rowsRemoved, this, &FilePairFilter::sourceRowsRemoved);
    connect(pairs, &QAbstractItemModel::dataChanged, this, &FilePairFilter::sourceDataChanged);
    connect(pairs, &QAbstractItemModel::modelAboutToBeReset, this,
            &FilePairFilter::beginResetModel);
    connect(pairs, &QAbstractItemModel::modelReset, this, [this] {
        // Worked out between the two halves of the reset, when the source has its new rows and the
        // views do not ask yet.
        rows_ = shownRows(show_);
        endResetModel();
    });
    // The list never moves its rows; should it ever, everything is worked out anew.
    connect(pairs, &QAbstractItemModel::layoutChanged, this,
            [this] { relayout(shownRows(show_), show_); });
    setSourceModel(pairs);
}

bool FilePairFilter::shows(RowState state) const
{
    return passes(show_, state);
}

bool FilePairFilter::passes(Show show, RowState state)
{
    switch (show) {
    case AllFiles:
        return true;
    case ProblemsOnly:
        return isProblem(state);
    case ToRenameOnly:
        return state == RowState::Rename;
    case UnchangedOnly:
        return state == RowState::Unchanged;
    }
    return true;
}

std::vector<int> FilePairFilter::shownRows(Show show) const
{
    std::vector<int> rows;
    // Empty here means that no mapping is needed, not that no row is shown.
    if (show == AllFiles)
        return rows;
    const PairStore &pairs = pairs_->pairs();
    for (qsizetype row = 0; row < pairs.size(); ++row) {
        if (passes(show, pairs.state(row)))
            rows.push_back(int(row));
    }
    return rows;
}

void FilePairFilter::setShow(Show show)
{
    if (show == show_)
        return;
    // The rows are computed for the new filter while show_ still holds the old one, which relayout
    // needs to read the old positions.
    relayout(shownRows(show), show);
}

// Rows move in and out in one step: a change of filter, or new states, can touch thousands of
// scattered rows, which would be thousands of insertions and removals for the views.
void FilePairFilter::relayout(std::vector<int> rows, Show show)
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList from = persistentIndexList();
    QList<int> sources;
    sources.reserve(from.size());
    // Source rows are taken down before rows_ and show_ change, since sourceRow() reads both. With
    // rows_ {2, 5, 7}, an index at row 1 stands for source row 5; under new rows {5, 9} it moves
    // to row 0, and under {2, 7} it becomes invalid.
    for (const QModelIndex &index : from)
        sources << sourceRow(index.row());
    rows_ = std::move(rows);
    show_ = show;
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        const int row = rowOf(sources[i]);
        to << (row < 0 ? QModelIndex() : createIndex(row, from[i].column()));
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged();
}

int FilePairFilter::rowOf(int sourceRow) const
{
    if (!isFiltered())
        return sourceRow >= 0 && sourceRow < pairs_->count() ? sourceRow : -1;
    // The search finds the first entry not below sourceRow, which may be a different row. In {2,
    // 5, 9}, source row 5 gives 1, while 6 lands on the 9 and gives -1.
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), sourceRow);
    return at != rows_.end() && *at == sourceRow ? int(at - rows_.begin()) : -1;
}

int FilePairFilter::nextProblem(int row, bool backwards) const
{
    if (!isFiltered())
        return pairs_->nextProblem(row, backwards);
    // The search runs over shown rows, so hidden problems are passed over; each state is looked up
    // through the source row.
    return FilePairList::nextRowWhere(rowCount(), row, backwards, [this](int at) {
        return isProblem(pairs_->state(sourceRow(at)));
    });
}

std::vector<RowRun> FilePairFilter::selectedRuns(const QItemSelection &selection)
{
    std::vector<RowRun> runs;
    runs.reserve(size_t(selection.size()));
    for (const QItemSelectionRange &range : selection) {
        if (range.isValid())
            runs.push_back({range.top(), range.bottom() - range.top() + 1});
    }
    // Ordered by first row, so that each run needs comparing only with the last merged one.
    std::sort(runs.begin(), runs.end(),
              [](const RowRun &a, const RowRun &b) { return a.first < b.first; });
    // A row selected in both columns, or in two ranges, counts once.
    std::vector<RowRun> merged;
    for (const RowRun &run : runs) {
        // Runs that overlap or just touch are joined. Rows 2 to 4 as {2, 3} and rows 5 to 6 as {5,
        // 2} become {2, 5}; the maximum keeps the longer end where one run lies inside the other.
        if (!merged.empty() && run.first <= merged.back().first + merged.back().count) {
            RowRun &last = merged.back();
            last.count = std::max(last.count, run.first + run.count - last.first);
        } else {
            merged.push_back(run);
        }
    }
    return merged;
}

std::vector<RowRun> FilePairFilter::sourceRuns(const QItemSelection &selection) const
{
    std::vector<RowRun> shown = selectedRuns(selection);
    if (!isFiltered())
        return shown;
    // Neighbours on screen may have hidden rows between them, so a shown run can fall apart. With
    // rows_ {4, 5, 9}, the shown run {0, 3} becomes {4, 2} and {9, 1}.
    std::vector<RowRun> runs;
    for (const RowRun &run : shown) {
        for (int row = run.first; row < run.first + run.count; ++row) {
            const int source = rows_[size_t(row)];
            if (!runs.empty() && runs.back().first + runs.back().count == source)
                ++runs.back().count;
            else
                runs.push_back({source, 1});
        }
    }
    return runs;
}

QModelIndex FilePairFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex FilePairFilter::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex FilePairFilter::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int FilePairFilter::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return isFiltered() ? int(rows_.size()) : pairs_->count();
}

// The source may have rows that none of are shown.
bool FilePairFilter::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

int FilePairFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : pairs_->columnCount();
}

QModelIndex FilePairFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    // The row is checked first because sourceRow() indexes rows_ without a check of its own.
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= rowCount())
        return {};
    return pairs_->index(sourceRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex FilePairFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int row = rowOf(sourceIndex.row());
    return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

void FilePairFilter::sourceRowsAboutToBeInserted(const QModelIndex &parent, int first, int last)
{
    if (!parent.isValid() && !isFiltered())
        beginInsertRows({}, first, last);
}

// The new rows are known, with their states, only once they are in.
void FilePairFilter::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (!isFiltered()) {
        endInsertRows();
        return;
    }
    const int count = last - first + 1;
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), first);
    // Shown rows behind the insertion now have higher source numbers, and this must be put right
    // before the views are told anything. With two rows inserted at 3, {1, 3, 6} becomes {1, 5,
    // 8}; if only new row 4 passes the filter, it goes in at position 1, giving {1, 4, 5, 8}.
    for (auto later = at; later != rows_.end(); ++later)
        *later += count;
    std::vector<int> shown;
    for (int row = first; row <= last; ++row) {
        if (shows(pairs_->state(row)))
            shown.push_back(row);
    }
    // Shifted source numbers alone change no position in the views, so there is nothing to
    // announce.
    if (shown.empty())
        return;
    const int position = int(at - rows_.begin());
    beginInsertRows({}, position, position + int(shown.size()) - 1);
    rows_.insert(rows_.begin() + position, shown.begin(), shown.end());
    endInsertRows();
}

void FilePairFilter::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (!isFiltered()) {
        beginRemoveRows({}, first, last);
        return;
    }
    // Because rows_ ascends, the removed source rows fill one unbroken stretch of it, and a single
    // removal covers them.
    const auto from = std::lower_bound(rows_.begin(), rows_.end(), first);
    const auto to = std::lower_bound(from, rows_.end(), last + 1);
    // Remembered so that sourceRowsRemoved ends a removal only if one was begun here.
    removing_ = from != to;
    if (removing_)
        beginRemoveRows({}, int(from - rows_.begin()), int(to - rows_.begin()) - 1);
}

void FilePairFilter::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (!isFiltered()) {
        endRemoveRows();
        return;
    }
    const int count = last - first + 1;
    const auto from = std::lower_bound(rows_.begin(), rows_.end(), first);
    const auto to = std::lower_bound(from, rows_.end(), last + 1);
    // Rows behind the gap move up even when no shown row goes. Removing 4 to 6 from {1, 4, 5, 8}
    // turns the 8 into 5 and erases the two between, leaving {1, 5}.
    for (auto later = to; later != rows_.end(); ++later)
        *later -= count;
    rows_.erase(from, to);
    if (removing_) {
        removing_ = false;
        endRemoveRows();
    }
}

void FilePairFilter::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                       const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    if (!isFiltered()) {
        Q_EMIT dataChanged(index(topLeft.row(), topLeft.column()),
                           index(bottomRight.row(), bottomRight.column()), roles);
        return;
    }
    // An empty role list means that anything may have changed, the state included.
    if (roles.isEmpty() || roles.contains(FilePairList::StateRole)) {
        std::vector<int> rows = shownRows(show_);
        if (rows != rows_) {
            // A layout change makes the views read the rows afresh, so no dataChanged follows it.
            relayout(std::move(rows), show_);
            return;
        }
    }
    // Narrows the change to the shown rows within it: with rows_ {2, 5, 9}, a change of source
    // rows 3 to 9 is passed on as rows 1 to 2.
    const auto from = std::lower_bound(rows_.begin(), rows_.end(), topLeft.row());
    const auto to = std::lower_bound(from, rows_.end(), bottomRight.row() + 1);
    if (from == to)
        return;
    Q_EMIT dataChanged(index(int(from - rows_.begin()), topLeft.column()),
                       index(int(to - rows_.begin()) - 1, bottomRight.column()), roles);
}

QVariant FilePairFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class finds the source column through a cell of the first row, which does not exist
    // while no row is shown; the columns are the same in both models, so the list is asked
    // directly.
    if (orientation == Qt::Horizontal)
        return pairs_->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}
