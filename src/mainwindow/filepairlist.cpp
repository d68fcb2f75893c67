#include "mainwindow/filepairlist.h"

#include "fs/nativepath.h"
#include "mainwindow/stateicons.h"
#include "rename/rowchecker.h"
#include "rules/tagnames.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

// What a change of the rows' states changes in the right list.
const QList<int> stateRoles{Qt::DecorationRole,
                            Qt::ToolTipRole,
                            Qt::ForegroundRole,
                            Qt::AccessibleTextRole,
                            Qt::AccessibleDescriptionRole,
                            FilePairList::StateRole};
// What an edit, or taking one back, changes in the right list.
const QList<int> editRoles{
    Qt::DisplayRole,         Qt::EditRole,           Qt::FontRole,
    Qt::ToolTipRole,         Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole,
    FilePairList::EditedRole};

// What a screen reader says for a proposal: the name and, in words, what Rename does with it.
QString spokenProposal(const QString &proposal, RowState state)
{
    switch (state) {
    case RowState::Rename:
        return FilePairList::tr("%1, to be renamed").arg(proposal);
    case RowState::Unchanged:
        return FilePairList::tr("%1, unchanged").arg(proposal);
    case RowState::Duplicate:
        return FilePairList::tr("%1, duplicate").arg(proposal);
    case RowState::Taken:
        return FilePairList::tr("%1, name taken").arg(proposal);
    case RowState::Unusable:
        return FilePairList::tr("%1, unusable").arg(proposal);
    case RowState::Missing:
        return FilePairList::tr("%1, file missing").arg(proposal);
    }
    return proposal;
}

// Above this many runs, one pass over the rows beats a removal per run.
constexpr size_t manyRuns = 64;

} // namespace

FilePairList::FilePairList(QObject *parent)
    : QAbstractTableModel(parent)
    , checker_(std::make_unique<RowChecker>())
{}

FilePairList::~FilePairList() = default;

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
    const size_t row = size_t(index.row());
    const FilePair &pair = pairs_[row];
    const auto note = [&]() -> const ProposalNote * {
        if (notes_.isEmpty())
            return nullptr;
        const auto found = notes_.constFind(pair.path);
        return found == notes_.constEnd() ? nullptr : &*found;
    };
    if (index.column() == PathColumn) {
        if (role == Qt::DisplayRole)
            return displayText(pair.path);
        // The left list read aloud says what becomes of the file, as the right one does.
        if (role == Qt::AccessibleDescriptionRole)
            return describeRow(pairs_, checks_, int(row));
        if (role == Qt::ToolTipRole) {
            const ProposalNote *read = note();
            return read && read->tags.readable
                       ? displayText(pair.path) + u"\n\n"_s + describeTags(read->tags)
                       : displayText(pair.path);
        }
        return {};
    }
    const RowCheck &check = checks_[row];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return pair.proposal;
    case Qt::AccessibleTextRole:
        return spokenProposal(pair.proposal, check.state);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        QString tip = describeRow(pairs_, checks_, int(row));
        if (const ProposalNote *why = note(); why && !why->reason.isEmpty())
            tip += u'\n' + why->reason;
        if (edited_[row]) {
            return tr("%1\nEdited by hand: Settings OK keeps this name, and Revert to Proposal "
                      "gives back the name the rules propose.")
                .arg(tip);
        }
        return tip;
    }
    case Qt::FontRole:
        if (edited_[row]) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case EditedRole:
        return bool(edited_[row]);
    case Qt::DecorationRole:
        return icon(check.state);
    // Against the program's palette; the right list's delegate fits it to the view it paints in.
    case Qt::ForegroundRole:
        if (isProblem(check.state))
            return stateColor(check.state, QGuiApplication::palette().color(QPalette::Base));
        return {};
    case StateRole:
        return int(check.state);
    default:
        return {};
    }
}

Qt::ItemFlags FilePairList::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid() && index.column() == ProposalColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FilePairList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!editable_ || role != Qt::EditRole || index.column() != ProposalColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    QString proposal = value.toString();
    FilePair &pair = pairs_[size_t(index.row())];
    if (proposal == pair.proposal)
        return true;
    pair.proposal = std::move(proposal);
    edited_[size_t(index.row())] = true;
    // The proposal is the user's now, whatever made the one before.
    if (const auto found = notes_.find(pair.path); found != notes_.end())
        found->reason.clear();
    ++revision_;
    Q_EMIT dataChanged(index, index, editRoles);
    Q_EMIT proposalEdited(index.row());
    return true;
}

void FilePairList::refreshStates()
{
    if (pairs_.empty())
        checker_->forget();
    checks_ = checker_->check(pairs_);
    emitStatesChanged();
}

FolderListings *FilePairList::folderListings()
{
    return &checker_->listings();
}

void FilePairList::emitStatesChanged()
{
    if (pairs_.empty())
        return;
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn), stateRoles);
}

int FilePairList::nextProblem(int row, bool backwards) const
{
    const int rows = count();
    if (rows == 0)
        return -1;
    const int step = backwards ? rows - 1 : 1;
    int at = row < 0 || row >= rows ? (backwards ? 0 : rows - 1) : row;
    for (int i = 0; i < rows; ++i) {
        at = (at + step) % rows;
        if (isProblem(checks_[size_t(at)].state))
            return at;
    }
    return -1;
}

// Looked up once per state: the views ask for every visible row at every paint.
const QIcon &FilePairList::icon(RowState state) const
{
    QIcon &icon = icons_[size_t(state)];
    if (icon.isNull())
        icon = stateIcon(state);
    return icon;
}

QString FilePairList::displayPath(int row) const
{
    return displayText(at(row).path);
}

std::unique_ptr<RowChecker> FilePairList::copyChecker() const
{
    return checker_->copy();
}

void FilePairList::appendChecked(std::vector<FilePair> pairs, std::vector<RowCheck> checks,
                                 std::unique_ptr<RowChecker> checker)
{
    const int first = count();
    Q_ASSERT(checks.size() == pairs_.size() + pairs.size());
    checker_ = std::move(checker);
    if (!pairs.empty()) {
        // The views see the new rows with their states from the start.
        beginInsertRows({}, first, first + int(pairs.size()) - 1);
        moveIn(pairs);
        checks_ = std::move(checks);
        edited_.resize(pairs_.size());
        endInsertRows();
    } else {
        checks_ = std::move(checks);
    }
    // The new rows are shown with their states anyway; the old ones may have changed.
    if (first > 0)
        Q_EMIT dataChanged(index(0, ProposalColumn), index(first - 1, ProposalColumn), stateRoles);
}

void FilePairList::appendPair(QByteArray path, QString proposal)
{
    if (!notes_.isEmpty())
        notes_.remove(path);
    const int row = count();
    beginInsertRows({}, row, row);
    ++revision_;
    pairs_.push_back({std::move(path), std::move(proposal)});
    checks_.emplace_back();
    edited_.push_back(false);
    endInsertRows();
}

void FilePairList::appendPair(std::vector<FilePair> pairs)
{
    if (pairs.empty())
        return;
    const int first = count();
    beginInsertRows({}, first, first + int(pairs.size()) - 1);
    moveIn(pairs);
    checks_.resize(pairs_.size());
    edited_.resize(pairs_.size());
    endInsertRows();
}

void FilePairList::moveIn(std::vector<FilePair> &pairs)
{
    ++revision_;
    // A file listed again comes with a proposal of its own; its note, if any, follows.
    if (!notes_.isEmpty()) {
        for (const FilePair &pair : pairs)
            notes_.remove(pair.path);
    }
    if (pairs_.empty())
        pairs_ = std::move(pairs);
    else
        pairs_.insert(pairs_.end(), std::make_move_iterator(pairs.begin()),
                      std::make_move_iterator(pairs.end()));
}

void FilePairList::rebuildProposals(const std::function<QString(const QString &)> &propose)
{
    if (pairs_.empty())
        return;
    ++revision_;
    for (size_t row = 0; row < pairs_.size(); ++row) {
        if (edited_[row])
            continue;
        const QByteArrayView path(pairs_[row].path);
        pairs_[row].proposal = propose(displayText(path.sliced(fileNameOffset(path))));
    }
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn),
                       {Qt::DisplayRole});
}

void FilePairList::revertProposals(const std::vector<int> &rows,
                                   const std::function<QString(const QByteArray &)> &propose)
{
    if (rows.empty())
        return;
    ++revision_;
    for (const int row : rows) {
        FilePair &pair = pairs_.at(size_t(row));
        pair.proposal = propose(pair.path);
        edited_[size_t(row)] = false;
    }
    Q_EMIT dataChanged(index(rows.front(), ProposalColumn), index(rows.back(), ProposalColumn),
                       editRoles);
}

void FilePairList::setProposals(quint64 revision, const std::vector<FilePair> &rowsThen,
                                const std::vector<std::optional<QString>> &proposals,
                                const std::vector<ProposalNote> &notes)
{
    if (pairs_.empty() || rowsThen.size() != proposals.size() || rowsThen.size() != notes.size())
        return;
    const auto take = [&](FilePair &pair, size_t from) {
        pair.proposal = *proposals[from];
        if (notes[from].isEmpty())
            notes_.remove(pair.path);
        else
            notes_.insert(pair.path, notes[from]);
    };
    if (revision == revision_ && rowsThen.size() == pairs_.size()) {
        for (size_t row = 0; row < pairs_.size(); ++row) {
            if (proposals[row] && !edited_[row])
                take(pairs_[row], row);
        }
    } else {
        QHash<QByteArray, size_t> byPath;
        byPath.reserve(qsizetype(rowsThen.size()));
        for (size_t row = 0; row < rowsThen.size(); ++row) {
            if (proposals[row])
                byPath.insert(rowsThen[row].path, row);
        }
        for (size_t row = 0; row < pairs_.size(); ++row) {
            FilePair &pair = pairs_[row];
            if (const auto found = byPath.constFind(pair.path);
                found != byPath.constEnd() && !edited_[row])
                take(pair, *found);
        }
    }
    ++revision_;
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn),
                       {Qt::DisplayRole});
}

void FilePairList::addNotes(Notes notes)
{
    if (notes_.isEmpty())
        notes_ = std::move(notes);
    else
        notes_.insert(notes);
}

void FilePairList::clearNotes()
{
    notes_ = {};
}

void FilePairList::clearPairs()
{
    notes_ = {};
    if (pairs_.empty())
        return;
    beginResetModel();
    ++revision_;
    pairs_ = {};
    checks_ = {};
    edited_ = {};
    endResetModel();
}

void FilePairList::removePair(int row, int count)
{
    if (row < 0 || count <= 0 || row > this->count() - count)
        return;
    beginRemoveRows({}, row, row + count - 1);
    ++revision_;
    pairs_.erase(pairs_.begin() + row, pairs_.begin() + row + count);
    checks_.erase(checks_.begin() + row, checks_.begin() + row + count);
    edited_.erase(edited_.begin() + row, edited_.begin() + row + count);
    endRemoveRows();
}

void FilePairList::removeRuns(const std::vector<RowRun> &runs)
{
    for (size_t i = 0; i < runs.size(); ++i) {
        const RowRun &run = runs[i];
        const int end = i + 1 < runs.size() ? runs[i + 1].first : count();
        if (run.first < 0 || run.count <= 0 || run.first + run.count > end)
            return;
    }
    if (runs.size() <= manyRuns) {
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            removePair(run->first, run->count);
        return;
    }
    // Thousands of scattered rows: one pass, and the views lay out once.
    beginResetModel();
    ++revision_;
    size_t kept = 0;
    size_t next = 0; // the first run that does not end before row
    for (size_t row = 0; row < pairs_.size(); ++row) {
        while (next < runs.size() && row >= size_t(runs[next].first + runs[next].count))
            ++next;
        if (next < runs.size() && row >= size_t(runs[next].first))
            continue;
        if (kept != row) {
            pairs_[kept] = std::move(pairs_[row]);
            checks_[kept] = checks_[row];
            edited_[kept] = edited_[row];
        }
        ++kept;
    }
    pairs_.resize(kept);
    checks_.resize(kept);
    edited_.resize(kept);
    endResetModel();
}
