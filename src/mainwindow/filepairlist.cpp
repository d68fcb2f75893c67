/*
 * Backs two side-by-side lists with one table model: each row of the pair store gives a path and a
 * proposed name, and texts, tool tips and icons are made when a view asks for them. Rows and names
 * change through edits, appended batches, removals or results worked out elsewhere from a copy.
 * Such changes raise a revision counter, by which a late result learns whether its row numbers
 * still hold; if not, proposals are matched by path. The checker writes each row's state into the
 * store, while notes on how a name arose sit beside it in a hash keyed by path.
 */
#include "mainwindow/filepairlist.h"

#include "check/destinations.h"
#include "check/folderlistings.h"
#include "check/rowchecker.h"
#include "fs/nativepath.h"
#include "mainwindow/stateicons.h"
#include "report/rowtexts.h"
#include "rules/tagnames.h"
#include "scan/urilist.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>

#include <algorithm>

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
    // Reached only by a value that no case names; the proposal is then spoken without a remark.
    return proposal;
}

// Above this many runs, one pass over the rows beats a removal per run.
constexpr size_t manyRuns = 64;

} // namespace

// The checker exists from the start and is used without a null test throughout, so appendChecked()
// and adoptRows() must be given a real one.
FilePairList::FilePairList(QObject *parent)
    : QAbstractTableModel(parent)
    , checker_(std::make_unique<RowChecker>())
{}

// Defined here because the header only forward-declares RowChecker, and deleting it through the
// unique_ptr needs the full type.
FilePairList::~FilePairList() = default;

int FilePairList::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to count; Qt expects this of table models.
    return parent.isValid() ? 0 : count();
}

int FilePairList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant FilePairList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == PathColumn)
        return tr("File");
    if (section == ProposalColumn)
        return tr("New Name");
    return {};
}

QVariant FilePairList::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are invalid, out of range or of another model, so the row can be
    // used below without further tests.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    // Finds the row's note by its path, or null. The pointer leads into notes_ and holds only
    // until that hash changes.
    const auto note = [&]() -> const ProposalNote * {
        if (notes_.isEmpty())
            return nullptr;
        const auto found = notes_.constFind(pairs_.path(row));
        return found == notes_.constEnd() ? nullptr : &*found;
    };
    if (index.column() == PathColumn) {
        if (role == Qt::DisplayRole)
            return displayText(pairs_.path(row));
        // The left list read aloud says what becomes of the file, as the right one does.
        if (role == Qt::AccessibleDescriptionRole)
            return describeRow(pairs_, row);
        if (role == Qt::ToolTipRole) {
            // Tags are added only where a note says they were readable; otherwise the tool tip is
            // the path alone.
            const ProposalNote *read = note();
            return read && read->tags.readable
                       ? displayText(pairs_.path(row)) + u"\n\n"_s + describeTags(read->tags)
                       : displayText(pairs_.path(row));
        }
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return pairs_.proposalText(row);
    case Qt::AccessibleTextRole:
        return spokenProposal(pairs_.proposalText(row), pairs_.state(row));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        // Built in up to three parts: what describeRow() says, the reason kept in the note, and
        // for an edited row how the edit is kept or undone.
        QString tip = describeRow(pairs_, row);
        if (const ProposalNote *why = note(); why && !why->reason.isEmpty())
            tip += u'\n' + why->reason;
        if (pairs_.isEdited(row)) {
            return tr("%1\nEdited by hand: Settings OK keeps this name, and Revert to Proposal "
                      "gives back the name the rules propose.")
                .arg(tip);
        }
        return tip;
    }
    case Qt::FontRole:
        if (pairs_.isEdited(row)) {
            // Only the italic attribute is set, so Qt's styled delegates take family and size from
            // the view's own font.
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case EditedRole:
        return pairs_.isEdited(row);
    case NameRole:
        return displayText(pairs_.name(row));
    case Qt::DecorationRole:
        return icon(pairs_.state(row));
    // Against the program's palette; the right list's delegate fits it to the view it paints in.
    case Qt::ForegroundRole:
        if (isProblem(pairs_.state(row)))
            return stateColor(pairs_.state(row), QGuiApplication::palette().color(QPalette::Base));
        // No colour at all leaves rows without a problem in the view's normal text colour.
        return {};
    case StateRole:
        return int(pairs_.state(row));
    default:
        return {};
    }
}

namespace {

constexpr QStringView kOwnRows = u"application/x-vellmark-rows";

// The process id in decimal digits: process 4321 marks its drags "4321", so a second running
// instance does not take them for its own.
QByteArray ownMark()
{
    return QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

QStringList FilePairList::mimeTypes() const
{
    // Names only the public format; isOwnDrag() reads the extra mark straight from the data.
    return {u"text/uri-list"_s};
}

QMimeData *FilePairList::mimeData(const QModelIndexList &indexes) const
{
    // A row may come once per column; the rows go in list order.
    std::vector<int> rows;
    rows.reserve(size_t(indexes.size()));
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.row() < count())
            rows.push_back(index.row());
    }
    // std::unique drops only equal neighbours, so the sort must come first: rows 4, 2, 4 become 2,
    // 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QByteArrayList paths;
    paths.reserve(qsizetype(rows.size()));
    for (const int row : rows)
        paths << pairs_.path(row);
    // The caller takes ownership, as Qt prescribes for mimeData().
    auto *data = new QMimeData;
    data->setData(u"text/uri-list"_s, uriListFromLocalPaths(paths));
    data->setData(kOwnRows.toString(), ownMark());
    return data;
}

bool FilePairList::isOwnDrag(const QMimeData *data)
{
    // A format that is absent reads as an empty array, which cannot equal the digits of a process
    // id.
    return data && data->data(kOwnRows.toString()) == ownMark();
}

Qt::ItemFlags FilePairList::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDragEnabled;
    // setEditable() sends no signal, so an editor may still be open when editing is switched off;
    // setData() therefore tests the same switch.
    if (editable_ && index.isValid() && index.column() == ProposalColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool FilePairList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!editable_ || role != Qt::EditRole || index.column() != ProposalColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Text equal to the present proposal counts as success but changes nothing. In particular it
    // does not mark the row as edited, so a row that follows the rules goes on doing so.
    const QString proposal = value.toString();
    const int row = index.row();
    // Compared as Rename would see the two.
    if (proposal.toUtf8() == pairs_.proposal(row))
        return true;
    pairs_.setProposal(row, proposal);
    pairs_.setEdited(row, true);
    // The proposal is the user's now, whatever made the one before.
    if (!notes_.isEmpty()) {
        // Only the reason goes; the tags stay for the path's tool tip. The note belongs to the
        // path, so a second row of the same file loses the reason too.
        if (const auto found = notes_.find(pairs_.path(row)); found != notes_.end())
            found->reason.clear();
    }
    ++revision_;
    Q_EMIT dataChanged(index, index, editRoles);
    // Sent last, when text, edited mark and revision are all in place, because the row's new state
    // is not worked out here but left to the receiver.
    Q_EMIT proposalEdited(row);
    return true;
}

// A check does not raise the revision, so proposals under way elsewhere can still land by row
// number afterwards.
void FilePairList::refreshStates()
{
    if (pairs_.isEmpty())
        checker_->forget();
    checker_->check(pairs_);
    emitStatesChanged();
}

void FilePairList::setComposedNames(bool composed)
{
    // Touches no row and emits nothing; the states shown follow the setting after the next
    // refreshStates().
    checker_->setComposed(composed);
}

void FilePairList::setDestinations(const Destinations &where)
{
    // The setting lives in the checker, so a checker brought in by appendChecked() or adoptRows()
    // comes with its own.
    checker_->setDestinations(where);
}

FolderListings *FilePairList::folderListings()
{
    // Ask again after appendChecked() or adoptRows(), since both replace the checker this comes
    // from.
    return &checker_->listings();
}

void FilePairList::emitStatesChanged()
{
    // Without rows, count() - 1 would be -1 and the range below would have no valid index.
    if (pairs_.isEmpty())
        return;
    // Across folders, the check gives companions the proposals of their folders' music files.
    static const QList<int> stateAndTextRoles =
        stateRoles + QList<int>{Qt::DisplayRole, Qt::EditRole};
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn),
                       checker_->listings().destinations().organize ? stateAndTextRoles
                                                                    : stateRoles);
}

int FilePairList::nextProblem(int row, bool backwards) const
{
    // The starting row is tried last: with 5 rows and row 3 the order is 4, 0, 1, 2, 3, or 2, 1,
    // 0, 4, 3 backwards. A lone problem is thus found again from its own row.
    return nextRowWhere(count(), row, backwards,
                        [this](int at) { return isProblem(pairs_.state(at)); });
}

// Looked up once per state: the views ask for every visible row at every paint.
const QIcon &FilePairList::icon(RowState state) const
{
    // The state's number is the slot, and the array has six, so states must have values from 0 to
    // 5. A new state needs a larger array.
    QIcon &icon = icons_[size_t(state)];
    if (icon.isNull())
        icon = stateIcon(state);
    return icon;
}

QString FilePairList::displayPath(int row) const
{
    return displayText(pairs_.path(row));
}

std::unique_ptr<RowChecker> FilePairList::copyChecker() const
{
    return checker_->copy();
}

void FilePairList::appendChecked(PairStore whole, std::unique_ptr<RowChecker> checker)
{
    // The store is replaced as a whole, but the views hear only of rows past the old count. The
    // first rows of whole must therefore be the present ones in the same order: with 100 rows and
    // a whole of 130, rows 100 to 129 are announced.
    const int first = count();
    Q_ASSERT(whole.size() >= pairs_.size());
    checker_ = std::move(checker);
    if (whole.size() > pairs_.size()) {
        // The views see the new rows with their states from the start.
        beginInsertRows({}, first, int(whole.size()) - 1);
        ++revision_;
        pairs_ = std::move(whole);
        // Reads the paths of the new rows, so it must follow the move above; the batch's own notes
        // may be added only after this method returns.
        dropNotesFrom(first);
        endInsertRows();
    } else {
        // Nothing joins, so the revision stays, but the present rows take over the states worked
        // out elsewhere.
        pairs_ = std::move(whole);
    }
    // The new rows are shown with their states anyway; the old ones may have changed.
    if (first > 0)
        Q_EMIT dataChanged(index(0, ProposalColumn), index(first - 1, ProposalColumn), stateRoles);
}

void FilePairList::adoptRows(PairStore rows, std::unique_ptr<RowChecker> checker, Notes notes)
{
    // A result of another length cannot be this list's rows, and is dropped together with its
    // checker and notes.
    if (rows.size() != pairs_.size())
        return;
    std::swap(pairs_, rows);
    checker_ = std::move(checker);
    notes_ = std::move(notes);
    ++revision_;
    // No roles are named, which tells the views that anything may have changed; the path column is
    // included because its tool tips come from the notes.
    if (!pairs_.isEmpty())
        Q_EMIT dataChanged(index(0, PathColumn), index(count() - 1, ProposalColumn));
}

void FilePairList::appendPair(QByteArray path, QString proposal)
{
    // Must throw before beginInsertRows(): an exception between begin and end would leave the
    // views waiting for the end of an insertion.
    if (!pairs_.makeRoomFor(path))
        throw FolderLimitError();
    if (!notes_.isEmpty())
        notes_.remove(path);
    const int row = count();
    beginInsertRows({}, row, row);
    ++revision_;
    pairs_.append(path, proposal);
    endInsertRows();
}

void FilePairList::appendPair(std::vector<FilePair> pairs)
{
    appendPairs(PairStore(pairs));
}

void FilePairList::appendPairs(PairStore pairs)
{
    if (pairs.isEmpty())
        return;
    // Refused before the views hear of rows.
    if (!pairs_.makeRoomFor(pairs))
        throw FolderLimitError();
    const int first = count();
    // The last row is inclusive: 3 pairs added to 10 rows are rows 10 to 12.
    beginInsertRows({}, first, first + int(pairs.size()) - 1);
    ++revision_;
    // They come unchecked.
    for (qsizetype row = 0; row < pairs.size(); ++row) {
        // Any check result or edited mark the batch brings is wiped, so the rows need a
        // refreshStates(), and the next rebuild may replace their proposals.
        pairs.setCheck(row, RowCheck());
        pairs.setEdited(row, false);
    }
    pairs_.append(std::move(pairs));
    dropNotesFrom(first);
    endInsertRows();
}

void FilePairList::dropNotesFrom(int first)
{
    // A file listed again comes with a proposal of its own; its note, if any, follows.
    if (notes_.isEmpty())
        return;
    for (int row = first; row < count(); ++row)
        notes_.remove(pairs_.path(row));
}

void FilePairList::rebuildProposals(const std::function<QString(const QString &)> &propose)
{
    if (pairs_.isEmpty())
        return;
    // States and notes are not renewed here; the states fit the new names only after a
    // refreshStates().
    ++revision_;
    QString name;
    for (int row = 0; row < count(); ++row) {
        if (pairs_.isEdited(row))
            continue;
        // The text is appended next, so the string must be emptied first or the names would run
        // together; truncating lets one buffer serve for all rows.
        name.truncate(0);
        appendDisplayText(pairs_.name(row), name);
        pairs_.setProposal(row, propose(name));
    }
    pairs_.compactIfWasteful();
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn),
                       {Qt::DisplayRole});
}

void FilePairList::revertProposals(const std::vector<int> &rows,
                                   const std::function<QString(const QByteArray &)> &propose)
{
    // The signal below needs a first and a last row.
    if (rows.empty())
        return;
    ++revision_;
    for (const int row : rows) {
        pairs_.setProposal(row, propose(pairs_.path(row)));
        pairs_.setEdited(row, false);
    }
    // One range covers all of them, which is why rows must be ascending: for 3, 8 and 20 the views
    // refresh 3 to 20, untouched rows included.
    Q_EMIT dataChanged(index(rows.front(), ProposalColumn), index(rows.back(), ProposalColumn),
                       editRoles);
}

void FilePairList::setProposals(quint64 revision, const PairStore &rowsThen,
                                const std::vector<QString> &proposals,
                                const std::vector<ProposalNote> &notes)
{
    // The three run in parallel, one entry per row as it stood then; a result whose lengths differ
    // is dropped whole.
    if (pairs_.isEmpty() || size_t(rowsThen.size()) != proposals.size() ||
        size_t(rowsThen.size()) != notes.size())
        return;
    // Here row counts in the present list and from in the result. An empty note removes the older
    // one, so the tool tip does not go on explaining a name that was replaced.
    const auto take = [&](int row, size_t from) {
        pairs_.setProposal(row, proposals[from]);
        if (notes[from].isEmpty())
            notes_.remove(pairs_.path(row));
        else
            notes_.insert(pairs_.path(row), notes[from]);
    };
    // An unchanged revision means that row numbers still agree, which spares building the hash.
    if (revision == revision_ && rowsThen.size() == pairs_.size()) {
        for (int row = 0; row < count(); ++row) {
            if (!pairs_.isEdited(row))
                take(row, size_t(row));
        }
    } else {
        // For a path listed twice, the later entry overwrites the earlier: with rows 2 and 7
        // alike, both take the proposal of row 7. Rows whose path is not in the result keep what
        // they have.
        QHash<QByteArray, size_t> byPath;
        byPath.reserve(rowsThen.size());
        for (qsizetype row = 0; row < rowsThen.size(); ++row)
            byPath.insert(rowsThen.path(row), size_t(row));
        for (int row = 0; row < count(); ++row) {
            if (const auto found = byPath.constFind(pairs_.path(row));
                found != byPath.constEnd() && !pairs_.isEdited(row))
                take(row, *found);
        }
    }
    pairs_.compactIfWasteful();
    ++revision_;
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn),
                       {Qt::DisplayRole});
}

void FilePairList::revertProposals(quint64 revision, const std::vector<int> &rows,
                                   const PairStore &rowsThen, const std::vector<QString> &proposals)
{
    // Unlike in setProposals(), rowsThen holds just the rows to revert, so that entry i of rows,
    // rowsThen and proposals belong together.
    if (pairs_.isEmpty() || rows.size() != proposals.size() ||
        size_t(rowsThen.size()) != proposals.size())
        return;
    const auto take = [&](int row, size_t from) {
        pairs_.setProposal(row, proposals[from]);
        pairs_.setEdited(row, false);
    };
    // The row numbers count only while the revision is the same; otherwise rows is ignored and the
    // paths decide.
    if (revision == revision_) {
        for (size_t i = 0; i < rows.size(); ++i)
            take(rows[i], i);
    } else {
        QHash<QByteArray, size_t> byPath;
        for (qsizetype i = 0; i < rowsThen.size(); ++i)
            byPath.insert(rowsThen.path(i), size_t(i));
        for (int row = 0; row < count(); ++row) {
            if (const auto found = byPath.constFind(pairs_.path(row));
                found != byPath.constEnd() && pairs_.isEdited(row))
                take(row, *found);
        }
    }
    ++revision_;
    Q_EMIT dataChanged(index(0, ProposalColumn), index(count() - 1, ProposalColumn), editRoles);
}

void FilePairList::addNotes(Notes notes)
{
    // The first batch is moved in whole; later ones are merged, a new note replacing an older one
    // of the same path.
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
    // Comes before the early return, so notes go even when no rows are left.
    notes_ = {};
    if (pairs_.isEmpty())
        return;
    beginResetModel();
    ++revision_;
    pairs_.clear();
    endResetModel();
}

void FilePairList::removePair(int row, int count)
{
    // Written as a subtraction because row + count could overflow an int for a huge count. The
    // parameter hides the method count(), hence this->.
    if (row < 0 || count <= 0 || row > this->count() - count)
        return;
    beginRemoveRows({}, row, row + count - 1);
    ++revision_;
    // The notes of removed rows stay, as another row may have the same path.
    pairs_.removeRuns({{row, count}});
    pairs_.compactIfWasteful();
    endRemoveRows();
}

void FilePairList::removeRuns(const std::vector<RowRun> &runs)
{
    // Checks all runs before the first row goes, so a bad list changes nothing. Each run must end
    // by the start of the next: {2, 3} before {6, 1} ends at 5 and passes, {2, 5} would end at 7
    // and is refused.
    for (size_t i = 0; i < runs.size(); ++i) {
        const RowRun &run = runs[i];
        const int end = i + 1 < runs.size() ? runs[i + 1].first : count();
        if (run.first < 0 || run.count <= 0 || run.first + run.count > end)
            return;
    }
    // Up to 64 runs are removed singly, which lets the views keep their selection of other rows; a
    // model reset clears it.
    if (runs.size() <= manyRuns) {
        // From the last run to the first, since each removal shifts the rows behind it and would
        // spoil the numbers of later runs.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            removePair(run->first, run->count);
        return;
    }
    // Thousands of scattered rows: one pass, and the views lay out once.
    beginResetModel();
    ++revision_;
    pairs_.removeRuns(runs);
    pairs_.compactIfWasteful();
    endResetModel();
}
