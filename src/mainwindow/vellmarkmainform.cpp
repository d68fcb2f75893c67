#include "mainwindow/vellmarkmainform.h"

#include "check/destinations.h"
#include "check/rowchecker.h"
#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "jobs/listjobs.h"
#include "mainwindow/desktopnotice.h"
#include "mainwindow/dropfiletarget.h"
#include "mainwindow/dropintake.h"
#include "mainwindow/filepairfilter.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/hintlistview.h"
#include "mainwindow/jobreports.h"
#include "mainwindow/journalwatch.h"
#include "mainwindow/listcommands.h"
#include "mainwindow/mainmenu.h"
#include "mainwindow/maintoolbar.h"
#include "mainwindow/outcomebar.h"
#include "mainwindow/proposaldelegate.h"
#include "mainwindow/recentfolders.h"
#include "mainwindow/renamecommands.h"
#include "mainwindow/resultwindow.h"
#include "mainwindow/scrolllink.h"
#include "mainwindow/statusline.h"
#include "report/batchreport.h"
#include "report/rowtexts.h"
#include "rules/namerules.h"
#include "scan/namedpath.h"
#include "tags/tagreaders.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Up to this many rows, proposals that need no tags and no regular expression are made at once,
// faster than a thread starts; a longer list is proposed as a preview is, off the GUI thread.
constexpr int kQuickRebuildRows = 20'000;

void setUpList(PairListView *view, const QString &name, QAbstractItemModel *model, int column)
{
    view->setObjectName(name);
    view->setModel(model);
    view->setModelColumn(column);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The width rule places the lists at every resize, down to the narrowest window.
    view->setMinimumSize(1, 1);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace

Tvellmarkmainform::Tvellmarkmainform(QWidget *parent)
    : QMainWindow(parent)
    , pairs_(new FilePairList(this))
    , filter_(new FilePairFilter(pairs_, this))
    , jobs_(new ListJobs(*this, this))
{
    setObjectName(u"vellmarkmainform"_s);
    setWindowTitle(u"Vellmark"_s);
    createLists();
    menu_ = new MainMenu(this);
    toolBar_ = new MainToolBar(this, menu_);
    recent_ = new RecentFolders(menu_->recentMenu(), this);
    listCommands_ = new ListCommands({pairs_, filter_, selection_, links_, rechts_}, menu_, jobs_,
                                     statusBar(), this);
    dropFileTarget_ = new DropFileTarget(links_, this);
    dropFileTarget_->setObjectName(u"DropFileTarget1"_s);
    intake_ = new DropIntake(pairs_, jobs_, this);
    renameCommands_ = new RenameCommands(pairs_, statusBar(), jobs_, this);
    // A Rename or an Undo in a terminal changes what Undo Rename can do here.
    journalWatch_ = new JournalWatch(this);
    journalWatch_->setPath(renameCommands_->journalPath());
    status_ = new StatusLine(statusBar(), pairs_, filter_, selection_, this);
    reports_ = new JobReports(this, pairs_, status_->workCount(), jobs_, this);
    notice_ = new DesktopNotice(this);
    connectCommands();
    connectReports();
    updateUndo();
    updateHint();
    resize(643, 343 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

Tvellmarkmainform::~Tvellmarkmainform()
{
    jobs_->stopAll();
}

// One model and one selection under both lists, so they show and select the same rows whatever
// the filter; the splitter lets the user give the proposals more room between resizes.
void Tvellmarkmainform::createLists()
{
    auto *central = new QWidget(this);
    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setObjectName(u"ListSplitter"_s);
    splitter_->setChildrenCollapsible(false);

    links_ = new HintListView(splitter_);
    setUpList(links_, u"links"_s, filter_, FilePairList::PathColumn);
    // A long path loses its middle, not the file name at its end.
    links_->setTextElideMode(Qt::ElideMiddle);
    // Selected rows drag out as their files, to be copied by another program.
    links_->setDragEnabled(true);
    rechts_ = new PairListView(splitter_);
    setUpList(rechts_, u"rechts"_s, filter_, FilePairList::ProposalColumn);
    links_->setAccessibleName(tr("Files"));
    rechts_->setAccessibleName(tr("Proposed Names"));
    links_->showHeading();
    rechts_->showHeading();
    // Assistive technology lists a widget's children in their stacking order: the left list first.
    links_->lower();

    selection_ = new QItemSelectionModel(filter_, this);
    for (PairListView *list : {static_cast<PairListView *>(links_), rechts_}) {
        QItemSelectionModel *own = list->selectionModel();
        list->setSelectionModel(selection_);
        delete own;
    }
    setTabOrder(links_, rechts_);
    // With thousands of rows the two sides must not drift apart on screen.
    linkVerticalScrolling(links_, rechts_);

    // Proposals are edited in place with F2 or a double-click; Enter keeps, Escape drops.
    rechts_->setEditTriggers(QAbstractItemView::DoubleClicked);
    // The state icons stay within a line of text, and rows of both lists are equally high, so
    // they scroll side by side.
    const int iconSide = rechts_->fontMetrics().height();
    links_->setIconSize(QSize(iconSide, iconSide));
    rechts_->setIconSize(QSize(iconSide, iconSide));
    rechts_->setItemDelegate(new ProposalDelegate(rechts_));

    outcomeBar_ = new OutcomeBar(central);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter_, 1);
    layout->addWidget(outcomeBar_);
    setCentralWidget(central);
}

void Tvellmarkmainform::connectCommands()
{
    const struct
    {
        const char *name;
        void (Tvellmarkmainform::*command)();
    } commands[] = {
        {"AddFolder1", &Tvellmarkmainform::AddFolder1Click},
        {"AddFiles1", &Tvellmarkmainform::AddFiles1Click},
        {"ClearList1", &Tvellmarkmainform::ClearList1Click},
        {"CancelFileSearch1", &Tvellmarkmainform::CancelFileSearch1Click},
        {"Settings1", &Tvellmarkmainform::Settings1Click},
        {"Rename1", &Tvellmarkmainform::Rename1Click},
        {"UndoRename1", &Tvellmarkmainform::UndoRename1Click},
    };
    for (const auto &[name, command] : commands)
        connect(menu_->action(QString::fromLatin1(name)), &QAction::triggered, this, command);
    // The menu key opens the lists' menu by itself; Shift+F10 does so on other desktops.
    auto *menuKey = new QAction(centralWidget());
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    centralWidget()->addAction(menuKey);
    connect(menuKey, &QAction::triggered, listCommands_, &ListCommands::openMenuAtCurrent);
    connect(dropFileTarget_, &DropFileTarget::drop, this, &Tvellmarkmainform::DropFileTarget1Drop);
    connect(pairs_, &FilePairList::proposalEdited, this, &Tvellmarkmainform::updateStates);
    connect(listCommands_, &ListCommands::rowsChanged, this, &Tvellmarkmainform::updateStates);
    connect(journalWatch_, &JournalWatch::changed, this, &Tvellmarkmainform::updateUndo);
    connect(outcomeBar_, &OutcomeBar::detailsRequested, this, &Tvellmarkmainform::showResult);
    connect(recent_, &RecentFolders::chosen, this, &Tvellmarkmainform::openRecent);
}

void Tvellmarkmainform::connectReports()
{
    connect(jobs_, &ListJobs::workChanged, this, &Tvellmarkmainform::updateCommands);
    notice_->followSearches(jobs_, [this] { return summaryText(countStates(pairs_->pairs())); });
    connect(status_, &StatusLine::sumsShown, this, [this](const StateCounts &counts) {
        toolBar_->showRenameCount(counts.toRename, !jobs_->batch());
    });
    connect(reports_, &JobReports::outcome, this, &Tvellmarkmainform::showOutcome);
    connect(reports_, &JobReports::rowsChanged, this, &Tvellmarkmainform::updateStates);
    connect(reports_, &JobReports::rowsChecked, this,
            [this] { status_->showSums(countStates(pairs_->pairs())); });
    connect(reports_, &JobReports::previewProblems, this, &Tvellmarkmainform::showPreviewProblems);
    connect(intake_, &DropIntake::started, this, &Tvellmarkmainform::clearOutcome);
    connect(intake_, &DropIntake::outcome, this,
            [this](const QString &summary) { showOutcome(summary); });
    connect(intake_, &DropIntake::rowsChanged, this, &Tvellmarkmainform::updateStates);
    connect(renameCommands_, &RenameCommands::finished, this,
            [this](const QString &summary, const QStringList &notDone) {
                showOutcome(summary, notDone);
                notice_->endBatch(summary);
            });
    connect(renameCommands_, &RenameCommands::ended, this, [this] {
        updateStates();
        updateUndo();
    });
    connect(filter_, &QAbstractItemModel::rowsInserted, this, &Tvellmarkmainform::updateHint);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &Tvellmarkmainform::updateHint);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &Tvellmarkmainform::updateHint);
    connect(filter_, &QAbstractItemModel::modelReset, this, &Tvellmarkmainform::updateHint);
}

quint64 Tvellmarkmainform::revision() const
{
    return pairs_->revision();
}

qsizetype Tvellmarkmainform::count() const
{
    return pairs_->count();
}

QByteArray Tvellmarkmainform::path(int row) const
{
    return pairs_->path(row);
}

const RenameSettings &Tvellmarkmainform::rules() const
{
    return renameSettings();
}

PairStore Tvellmarkmainform::copyRows() const
{
    return pairs_->pairs().copy();
}

ProposalNotes Tvellmarkmainform::copyNotes() const
{
    return pairs_->notes();
}

std::unique_ptr<RowChecker> Tvellmarkmainform::copyChecker() const
{
    return pairs_->copyChecker();
}

QListView *Tvellmarkmainform::links() const
{
    return links_;
}

QListView *Tvellmarkmainform::rechts() const
{
    return rechts_;
}

ResultWindow *Tvellmarkmainform::resultWindow() const
{
    return resultWindow_;
}

QMenu *Tvellmarkmainform::listMenu() const
{
    return menu_->listMenu();
}

bool Tvellmarkmainform::isWorking() const
{
    return jobs_->isWorking();
}

void Tvellmarkmainform::setSearchThreads(int threads)
{
    jobs_->setSearchThreads(threads);
}

void Tvellmarkmainform::setTagHelper(const QByteArray &program)
{
    jobs_->setTagReaders(std::make_shared<TagReaders>(program));
}

const RenameSettings &Tvellmarkmainform::renameSettings() const
{
    static const RenameSettings beforeSettingsWindow;
    return settingsSource_ ? *settingsSource_ : beforeSettingsWindow;
}

QString Tvellmarkmainform::proposeName(const QString &fileName) const
{
    return ::proposeName(fileName, renameSettings());
}

void Tvellmarkmainform::rebuildProposals()
{
    if (jobs_->showsRules())
        return;
    // What a preview does, without stalling the window: a long list, or tags read already.
    if (pairs_->count() > kQuickRebuildRows || (jobs_->keepsTags() && renameSettings().tagnames)) {
        jobs_->preview();
        return;
    }
    if (jobs_->rebuild())
        return;
    pairs_->clearNotes();
    pairs_->rebuildProposals([this](const QString &name) { return proposeName(name); });
    updateStates();
    jobs_->noteShown();
}

void Tvellmarkmainform::beginPreview()
{
    jobs_->beginPreview();
}

void Tvellmarkmainform::previewProposals()
{
    if (!jobs_->showsRules())
        jobs_->preview();
}

void Tvellmarkmainform::endPreview()
{
    jobs_->endPreview();
}

// The line under the lists follows the preview while it has something to say.
void Tvellmarkmainform::showPreviewProblems(const QString &problems)
{
    if (problems.isEmpty()) {
        if (!previewProblems_.isEmpty() && outcome() == previewProblems_)
            clearOutcome();
    } else if (problems != outcome()) {
        showOutcome(problems);
    }
    previewProblems_ = problems;
}

QString Tvellmarkmainform::stateSums() const
{
    return status_->sums();
}

QString Tvellmarkmainform::outcome() const
{
    return outcomeBar_->text();
}

QString Tvellmarkmainform::rowReason() const
{
    return status_->reason();
}

void Tvellmarkmainform::updateStates()
{
    const RenameSettings &rules = renameSettings();
    pairs_->setComposedNames(rules.compose);
    pairs_->setDestinations(Destinations::of(rules.organize, rules.organizeroot, rules.pruneempty));
    pairs_->refreshStates();
    status_->showSums(countStates(pairs_->pairs()));
}

void Tvellmarkmainform::updateHint()
{
    QString hint;
    if (pairs_->count() == 0) {
        hint = tr("Drop music files here, or choose File \u2192 Add Folder.");
    } else if (filter_->rowCount() == 0) {
        switch (filter_->show()) {
        case FilePairFilter::AllFiles:
            break;
        case FilePairFilter::ProblemsOnly:
            hint = tr("No listed file has a problem. View \u2192 All Files shows them all.");
            break;
        case FilePairFilter::ToRenameOnly:
            hint = tr("No listed file is to be renamed. View \u2192 All Files shows them all.");
            break;
        case FilePairFilter::UnchangedOnly:
            hint = tr("Every listed file gets a new name. View \u2192 All Files shows them all.");
            break;
        }
    }
    links_->setHint(hint);
}

// Only a second Rename or Undo is refused while one runs; the commands that change the rows
// wait for it too, so its outcome lands on the rows it was made for.
void Tvellmarkmainform::updateCommands()
{
    const bool running = jobs_->batch() != nullptr;
    if (running == batchRunning_)
        return;
    batchRunning_ = running;
    for (const QString &name :
         {u"AddFolder1"_s, u"AddFiles1"_s, u"ClearList1"_s, u"Rename1"_s, u"UndoRename1"_s})
        menu_->action(name)->setEnabled(!running);
    // A recent folder is added as Add Folder adds one.
    menu_->recentMenu()->menuAction()->setEnabled(!running);
    toolBar_->showRenameCount(countStates(pairs_->pairs()).toRename, !running);
    dropFileTarget_->setAccepting(!running);
    listCommands_->updateActions();
    if (!running)
        updateUndo();
}

void Tvellmarkmainform::showOutcome(const QString &summary, const QStringList &notDone,
                                    const QString &title)
{
    if (!title.isEmpty())
        resultTitle_ = title;
    resultSummary_ = summary;
    resultLines_ = notDone;
    outcomeBar_->showOutcome(summary, !notDone.isEmpty());
    if (resultWindow_ && resultWindow_->isVisible())
        resultWindow_->setResult(resultTitle_, resultSummary_, resultLines_);
}

void Tvellmarkmainform::clearOutcome()
{
    outcomeBar_->clear();
}

void Tvellmarkmainform::showResult()
{
    if (!resultWindow_)
        resultWindow_ = new ResultWindow(this);
    resultWindow_->setResult(resultTitle_, resultSummary_, resultLines_);
    resultWindow_->show();
    resultWindow_->raise();
    resultWindow_->activateWindow();
}

void Tvellmarkmainform::setJournalPath(const QString &path)
{
    renameCommands_->setJournalPath(path);
    journalWatch_->setPath(path);
    updateUndo();
}

void Tvellmarkmainform::updateUndo()
{
    menu_->action(u"UndoRename1"_s)
        ->setEnabled(!renameCommands_->isBusy() && renameCommands_->canUndo());
}

// The main window's layout has already fitted the central widget when this runs.
void Tvellmarkmainform::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const int frame = frameGeometry().width() - geometry().width();
    const int left = linksWidth(event->size().width() + frame);
    const int area = centralWidget()->width();
    splitter_->setSizes({left, qMax(0, area - left - splitter_->handleWidth())});
}

// The jobs stop and are waited for; the program ends once this handler has returned to the
// event loop.
void Tvellmarkmainform::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        jobs_->stopAll();
}

void Tvellmarkmainform::showEvent(QShowEvent *event)
{
    jobs_->resume();
    QMainWindow::showEvent(event);
}

// Files deleted or renamed elsewhere, by another program or a Vellmark in a terminal, show as
// they are once the user comes back to the window.
void Tvellmarkmainform::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || jobs_->batch() ||
        jobs_->isSearching() || jobs_->isJoining())
        return;
    updateUndo();
    if (pairs_->count() > 0)
        updateStates();
}

void Tvellmarkmainform::AddFolder1Click()
{
    if (jobs_->batch())
        return;
    QString problem;
    const std::optional<QByteArray> folder = choosers_.chooseFolder(this, &problem);
    if (!folder && problem.isEmpty())
        return;
    clearOutcome();
    if (!folder) {
        showOutcome(problem);
        return;
    }
    recent_->add(*folder);
    searchFolder(*folder);
}

// The files chosen join the list as dropped ones do.
void Tvellmarkmainform::AddFiles1Click()
{
    if (jobs_->batch())
        return;
    const QByteArrayList files = choosers_.chooseFiles(this, renameSettings().extensions);
    if (!files.isEmpty())
        DropFileTarget1Drop(files);
}

// A folder gone since is named and stays in the menu, as it may come back (a disk not mounted).
void Tvellmarkmainform::openRecent(const QByteArray &folder)
{
    if (jobs_->batch())
        return;
    clearOutcome();
    // By its bytes: a folder whose name is not UTF-8 has no text that leads back to it.
    if (NamedPath::look(folder).kind != NamedPath::Folder) {
        showOutcome(tr("The folder %1 is not there.").arg(quoted(displayText(folder))));
        return;
    }
    choosers_.setLastFolder(QFile::decodeName(folder));
    recent_->add(folder);
    searchFolder(folder);
}

// The folders are read, and the rows proposed and checked, off this thread while the window
// runs its own event loop, so every command, a drop or the settings window works meanwhile.
void Tvellmarkmainform::searchFolder(const QByteArray &folder)
{
    jobs_->search(folder);
}

void Tvellmarkmainform::openPaths(const QByteArrayList &paths)
{
    intake_->openPaths(paths);
}

void Tvellmarkmainform::ClearList1Click()
{
    if (jobs_->batch())
        return;
    pairs_->clearPairs();
    clearOutcome();
    statusBar()->clearMessage();
    updateStates();
}

void Tvellmarkmainform::CancelFileSearch1Click()
{
    jobs_->cancel();
}

void Tvellmarkmainform::DropFileTarget1Drop(const QByteArrayList &paths)
{
    intake_->drop(paths);
}

void Tvellmarkmainform::RemoveFromList1Click()
{
    listCommands_->RemoveFromList1Click();
}

void Tvellmarkmainform::NextProblem1Click()
{
    listCommands_->NextProblem1Click();
}

void Tvellmarkmainform::Settings1Click()
{
    Q_EMIT settingsRequested();
}

void Tvellmarkmainform::Rename1Click()
{
    if (jobs_->batch())
        return;
    clearOutcome();
    if (pairs_->count() == 0) {
        // Nothing to carry out; the caption tells of the command all the same.
        setWindowTitle(JobReports::renamingCaption());
        reports_->updateCaption();
        return;
    }
    resultTitle_ = tr("Rename Result");
    notice_->follow(DesktopNotice::Work::Rename, true);
    renameCommands_->rename();
}

void Tvellmarkmainform::UndoRename1Click()
{
    if (jobs_->batch())
        return;
    clearOutcome();
    resultTitle_ = tr("Undo Result");
    notice_->follow(DesktopNotice::Work::Undo, true);
    renameCommands_->undo();
}
