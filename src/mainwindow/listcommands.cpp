/*
 * Carries out the commands on listed files for two views that share one filter and one selection
 * model. The constructor binds menu actions, found by name, to the command methods and keeps their
 * enabled state in step with the selection. Selections and current rows are counted in filter
 * rows, while the pair list is addressed by source rows, so a command maps rows through the filter
 * before it reads or changes a pair. Commands that edit, revert or remove also ask batchRunning()
 * themselves, besides having their actions disabled. Removing and reverting end in rowsChanged(),
 * which for a revert in the background comes only when its result lands.
 */
#include "mainwindow/listcommands.h"

#include "fs/nativepath.h"
#include "jobs/listjobs.h"
#include "mainwindow/filemanagerlink.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/mainmenu.h"
#include "mainwindow/pairlistview.h"
#include "rules/pathproposal.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// How long a short note (no problems, no file manager) stays in the status bar.
constexpr int noteTimeoutMs = 6000;

} // namespace

// The menu must be fully built by now, since its actions are looked up here by name. lastFocused_
// starts at the left list, so activeList() has a list to give before either one has had the focus.
ListCommands::ListCommands(const Lists &lists, MainMenu *menu, ListJobs *jobs,
                           QStatusBar *statusBar, QObject *parent)
    : QObject(parent)
    , lists_(lists)
    , menu_(menu)
    , jobs_(jobs)
    , statusBar_(statusBar)
    , fileManager_(new FileManagerLink(this))
    , lastFocused_(lists.links)
{
    connect(fileManager_, &FileManagerLink::failed, this,
            [this](const QString &message) { statusBar_->showMessage(message, noteTimeoutMs); });
    for (PairListView *list : {lists_.links, lists_.rechts}) {
        connect(list, &PairListView::focusEntered, this, [this, list] { lastFocused_ = list; });
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { openMenu(list, at); });
    }
    connect(lists_.selection, &QItemSelectionModel::selectionChanged, this,
            [this] { updateActions(); });
    // Second half of a revert that RevertToProposal1Click handed to the jobs. After a failure the
    // proposals stay as they are, yet rowsChanged() is still sent, and the failure is passed on
    // last so that it cannot keep the signal back.
    connect(jobs_, &ListJobs::revertLanded, this, [this](ListJobs::Revert *revert) {
        const ProposalJob::Result &result = revert->result;
        if (!result.failure)
            lists_.pairs->revertProposals(result.revision, revert->rows, result.rows,
                                          result.proposals);
        Q_EMIT rowsChanged();
        JobRunner::throwLater(this, result.failure);
    });
    connectActions(menu);
    followLayoutChanges();
    updateActions();
}

// The names must match the object names MainMenu gives its actions. For a name that matches none,
// action() returns null and the connection is not made, which shows only as a warning at run time.
void ListCommands::connectActions(MainMenu *menu)
{
    const struct
    {
        const char *name;
        void (ListCommands::*command)();
    } commands[] = {
        {"EditProposal1", &ListCommands::EditProposal1Click},
        {"RevertToProposal1", &ListCommands::RevertToProposal1Click},
        {"RemoveFromList1", &ListCommands::RemoveFromList1Click},
        {"CopyPath1", &ListCommands::CopyPath1Click},
        {"OpenContainingFolder1", &ListCommands::OpenContainingFolder1Click},
        {"ShowInFileManager1", &ListCommands::ShowInFileManager1Click},
        {"NextProblem1", &ListCommands::NextProblem1Click},
        {"PreviousProblem1", &ListCommands::PreviousProblem1Click},
    };
    for (const auto &[name, command] : commands)
        connect(menu->action(QString::fromLatin1(name)), &QAction::triggered, this, command);
    connect(menu, &MainMenu::showChosen, this, &ListCommands::setShow);
    // Passing true makes the state of Revert exact just before the menu is seen.
    connect(menu, &MainMenu::editMenuShown, this, [this] { updateActions(true); });
}

// A row fixed in Problems Only leaves the view; the one that takes its place is selected, so the
// user goes on with the next problem. A change of filter leaves the selection as it is.
void ListCommands::followLayoutChanges()
{
    FilePairFilter *filter = lists_.filter;
    connect(filter, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // The place must be noted before the layout changes, because afterwards a row that was
        // filtered out has no index left to ask. It is -1 when there is no current row, and also
        // while setShow() is at work, which turns the follow-up below off.
        placeBeforeLayout_ = changingShow_ ? -1 : lists_.selection->currentIndex().row();
    });
    connect(filter, &QAbstractItemModel::layoutChanged, this, [this] {
        const int rows = lists_.filter->rowCount();
        // A current index that is still valid means the row stayed, so nothing is moved. Otherwise
        // the same place is taken again, or the last row: with ten rows, losing row 4 selects the
        // new row 4, and losing row 9 selects row 8.
        if (placeBeforeLayout_ >= 0 && rows > 0 && !lists_.selection->currentIndex().isValid()) {
            activeList()->goTo(qMin(placeBeforeLayout_, rows - 1),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        placeBeforeLayout_ = -1;
    });
}

bool ListCommands::batchRunning() const
{
    return jobs_->batch() != nullptr;
}

// Writes the runs out as single rows: a run with first 3 and count 2 gives 3 and 4. The runs are
// already in source rows, so the result can go straight to the pair list.
std::vector<int> ListCommands::selectedSourceRows() const
{
    std::vector<int> rows;
    for (const RowRun &run : lists_.filter->sourceRuns(lists_.selection->selection())) {
        for (int row = run.first; row < run.first + run.count; ++row)
            rows.push_back(row);
    }
    return rows;
}

// Without forMenu a selection alone enables Revert, which spares a look at the selected rows on
// each selection change. That does no harm, as the command itself leaves out rows that were not
// edited.
void ListCommands::updateActions(bool forMenu)
{
    const bool current = lists_.selection->currentIndex().isValid();
    const bool selected = lists_.selection->hasSelection();
    bool edited = selected;
    if (selected && forMenu) {
        edited = false;
        for (const int row : selectedSourceRows()) {
            // The assignment is meant: the loop stops at the first edited row, and edited keeps
            // the answer.
            if ((edited = lists_.pairs->isEdited(row)))
                break;
        }
    }
    // While a Rename or an Undo runs the rows stay as it found them.
    const bool free = !batchRunning();
    // Current and selected are separate conditions, since a row can be current without being
    // selected. The last three actions only read paths, so they stay available during a Rename or
    // an Undo.
    menu_->action(u"EditProposal1"_s)->setEnabled(current && free);
    menu_->action(u"RevertToProposal1"_s)->setEnabled(edited && free);
    menu_->action(u"RemoveFromList1"_s)->setEnabled(selected && free);
    menu_->action(u"CopyPath1"_s)->setEnabled(selected);
    menu_->action(u"OpenContainingFolder1"_s)->setEnabled(current);
    menu_->action(u"ShowInFileManager1"_s)->setEnabled(current);
}

// The point is in viewport coordinates, as indexAt() expects. On a row already selected only the
// current row moves, with NoUpdate, so a selection of several rows survives the click; on empty
// space neither changes.
void ListCommands::openMenu(PairListView *list, const QPoint &at)
{
    // A right click beside the selection selects the row under it, as file managers do.
    const QModelIndex under = list->indexAt(at);
    if (under.isValid() && !lists_.selection->isRowSelected(under.row()))
        list->goTo(under.row(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (under.isValid())
        list->goTo(under.row(), QItemSelectionModel::NoUpdate);
    updateActions(true);
    menu_->listMenu()->popup(list->viewport()->mapToGlobal(at));
}

void ListCommands::openMenuAtCurrent()
{
    PairListView *list = activeList();
    const QModelIndex current = lists_.selection->currentIndex();
    // The current index may lie in the other list's column, so the index is made anew with this
    // list's own column before its rectangle is asked for.
    const QRect row =
        current.isValid()
            ? list->visualRect(lists_.filter->index(current.row(), list->modelColumn()))
            : QRect();
    // Without a current row the menu opens in the middle of the viewport. openMenu() treats that
    // like a click, so a row lying there gets selected.
    openMenu(list, row.isValid() ? row.center() : list->viewport()->rect().center());
}

// The row after the removed ones is selected, so Delete can go on down the list.
void ListCommands::RemoveFromList1Click()
{
    if (batchRunning())
        return;
    // The selection is copied first, because removing rows changes the model's own. The runs in
    // shown are filter rows, for finding the place to go on; the removal needs source rows.
    const QItemSelection selected = lists_.selection->selection();
    const std::vector<RowRun> shown = FilePairFilter::selectedRuns(selected);
    if (shown.empty())
        return;
    lists_.pairs->removeRuns(lists_.filter->sourceRuns(selected));
    Q_EMIT rowsChanged();
    // Counted only after the removal. Taking rows 3 and 4 out of eight leaves six and selects row
    // 3; taking 6 and 7 leaves row 5, the last one. An emptied list gets no selection.
    const int rows = lists_.filter->rowCount();
    if (rows > 0)
        activeList()->goTo(qMin(shown.front().first, rows - 1),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListCommands::EditProposal1Click()
{
    const QModelIndex current = lists_.selection->currentIndex();
    if (!current.isValid() || batchRunning())
        return;
    // NoUpdate keeps the selection while the current row is carried over to the right list, the
    // only one whose proposal column is edited here.
    lists_.rechts->goTo(current.row(), QItemSelectionModel::NoUpdate);
    lists_.rechts->setFocus(Qt::ShortcutFocusReason);
    lists_.rechts->edit(lists_.filter->index(current.row(), FilePairList::ProposalColumn));
}

// By the whole path: with names from tags the file's tags are read again, off this thread.
void ListCommands::RevertToProposal1Click()
{
    if (batchRunning())
        return;
    std::vector<int> edited;
    for (const int row : selectedSourceRows()) {
        if (lists_.pairs->isEdited(row))
            edited.push_back(row);
    }
    // A true return means the jobs took the work over, and the rest happens when revertLanded
    // arrives. Otherwise the proposals are worked out below, before this method returns.
    if (edited.empty() || jobs_->revert(edited))
        return;
    // Declared outside the lambda, which holds it by reference, so one string serves all the
    // paths.
    QString buffer;
    lists_.pairs->revertProposals(edited, [this, &buffer](const QByteArray &path) {
        return proposeForPath(path, jobs_->rules(), buffer);
    });
    Q_EMIT rowsChanged();
}

// The paths are joined as display text with no newline after the last. With nothing selected the
// clipboard keeps what it had.
void ListCommands::CopyPath1Click()
{
    QStringList paths;
    for (const int row : selectedSourceRows())
        paths << lists_.pairs->displayPath(row);
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setText(paths.join(u'\n'));
}

void ListCommands::OpenContainingFolder1Click()
{
    const QModelIndex current = lists_.selection->currentIndex();
    if (!current.isValid())
        return;
    const QByteArray path = lists_.pairs->path(lists_.filter->sourceRow(current.row()));
    const qsizetype slash = path.lastIndexOf('/');
    // For /music/a.mp3 the slash is at 6 and the folder is /music. For /a.mp3 it is at 0, where
    // cutting would leave nothing, so the root is named outright.
    const QByteArray folder = slash > 0 ? path.first(slash) : "/"_ba;
    // Encoded by its bytes, so a folder whose name is not UTF-8 is still the one opened.
    const QUrl url = QUrl::fromEncoded("file://" + folder.toPercentEncoding("/"));
    if (!QDesktopServices::openUrl(url)) {
        statusBar_->showMessage(
            tr("No file manager could open the folder %1.").arg(displayText(folder)),
            noteTimeoutMs);
    }
}

void ListCommands::ShowInFileManager1Click()
{
    std::vector<int> rows = selectedSourceRows();
    const QModelIndex current = lists_.selection->currentIndex();
    // The current row stands in only when nothing is selected.
    if (rows.empty() && current.isValid())
        rows.push_back(lists_.filter->sourceRow(current.row()));
    QByteArrayList paths;
    for (const int row : rows)
        paths << lists_.pairs->path(row);
    fileManager_->showItems(paths);
}

void ListCommands::NextProblem1Click()
{
    selectProblem(false);
}

void ListCommands::PreviousProblem1Click()
{
    selectProblem(true);
}

// The search starts from the current row, or from -1 when there is none, and works on the rows
// shown.
void ListCommands::selectProblem(bool backwards)
{
    const int row = lists_.filter->nextProblem(lists_.selection->currentIndex().row(), backwards);
    if (row < 0) {
        // The whole list is searched only when the filter hides rows, so that the note does not
        // deny problems that exist among the hidden ones.
        const bool hidden =
            lists_.filter->isFiltered() && lists_.pairs->nextProblem(-1, false) >= 0;
        statusBar_->showMessage(
            hidden ? tr("No problems among the files shown.") : tr("No problems"), noteTimeoutMs);
        return;
    }
    PairListView *list = activeList();
    list->goTo(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(lists_.filter->index(row, list->modelColumn()));
}

void ListCommands::setShow(FilePairFilter::Show show)
{
    {
        // The flag holds just for this block. followLayoutChanges() sees it while the filter
        // rearranges its rows and leaves the selection alone; leaving the block restores it even
        // if setShow() throws.
        const QScopedValueRollback changing(changingShow_, true);
        lists_.filter->setShow(show);
    }
    // This slot can also be called from outside the menu, so the check mark is set here and not
    // left to the click.
    menu_->checkShow(show);
    const QModelIndex current = lists_.selection->currentIndex();
    if (current.isValid())
        activeList()->scrollTo(lists_.filter->index(current.row(), activeList()->modelColumn()));
}
