#include "mainwindow/filepairlist.h"

#include "scan/nativepath.h"

FilePairList::FilePairList(QObject *parent)
    : QAbstractTableModel(parent)
{}

int FilePairList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int FilePairList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant FilePairList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const FilePair &pair = pairs_[size_t(index.row())];
    return index.column() == PathColumn ? displayText(pair.path) : pair.proposal;
}

QString FilePairList::displayPath(int row) const
{
    return displayText(at(row).path);
}

void FilePairList::appendPair(QByteArray path, QString proposal)
{
    const int row = count();
    beginInsertRows({}, row, row);
    pairs_.push_back({std::move(path), std::move(proposal)});
    endInsertRows();
}

void FilePairList::appendPair(std::vector<FilePair> pairs)
{
    if (pairs.empty())
        return;
    const int first = count();
    beginInsertRows({}, first, first + int(pairs.size()) - 1);
    if (pairs_.empty()) {
        pairs_ = std::move(pairs);
    } else {
        pairs_.insert(pairs_.end(), std::make_move_iterator(pairs.begin()),
                      std::make_move_iterator(pairs.end()));
    }
    endInsertRows();
}

void FilePairList::rebuildProposals(const std::function<QString(const QString &)> &propose)
{
    if (pairs_.empty())
        return;
    for (FilePair &pair : pairs_) {
        const QByteArrayView path(pair.path);
        pair.proposal = propose(displayText(path.sliced(fileNameOffset(path))));
    }
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn),
                       {Qt::DisplayRole});
}

void FilePairList::clearPairs()
{
    if (pairs_.empty())
        return;
    beginResetModel();
    pairs_ = {};
    endResetModel();
}

void FilePairList::removePair(int row, int count)
{
    if (row < 0 || count <= 0 || row > this->count() - count)
        return;
    beginRemoveRows({}, row, row + count - 1);
    pairs_.erase(pairs_.begin() + row, pairs_.begin() + row + count);
    endRemoveRows();
}
