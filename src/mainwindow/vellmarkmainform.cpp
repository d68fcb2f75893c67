#include "mainwindow/vellmarkmainform.h"

#include "base/fanout.h"
#include "check/rowchecker.h"
#include "desktop/filemanagermenus.h"
#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "mainwindow/dropfiletarget.h"
#include "mainwindow/elidedlabel.h"
#include "mainwindow/filemanagerlink.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/hintlistview.h"
#include "mainwindow/journalwatch.h"
#include "mainwindow/manualwindow.h"
#include "mainwindow/offguithread.h"
#include "mainwindow/outcomebar.h"
#include "mainwindow/proposaldelegate.h"
#include "mainwindow/renamecommands.h"
#include "mainwindow/resultwindow.h"
#include "mainwindow/scrolllink.h"
#include "mainwindow/shortcutswindow.h"
#include "report/batchreport.h"
#include "report/rowtexts.h"
#include "rules/namerules.h"
#include "rules/pathproposal.h"
#include "rules/searchpattern.h"
#include "scan/dirscan.h"
#include "scan/namedpath.h"
#include "search/parallelscan.h"
#include "tags/tagreaders.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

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

QString chooseFolder(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, Tvellmarkmainform::tr("Select Dir"), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
}

// How often the status bar shows the count of what the search has found so far.
constexpr std::chrono::milliseconds searchCountInterval{50};
// How long a short note (no problems, no file manager) stays in the status bar.
constexpr int noteTimeoutMs = 6000;

QString searchCountText(qint64 files, qint64 folders)
{
    return Tvellmarkmainform::tr("Searching\u2026 %1 found in %2. Escape or Ctrl+C stops the "
                                 "search.")
        .arg(Tvellmarkmainform::tr("%1 file(s)", nullptr, int(files)).arg(groupedNumber(files)),
             Tvellmarkmainform::tr("%1 folder(s)", nullptr, int(folders))
                 .arg(groupedNumber(folders)));
}

// The settings that proposals depend on; the masks do not.
bool sameRules(const RenameSettings &a, const RenameSettings &b)
{
    return a.spaces == b.spaces && a.delnumbers == b.delnumbers && a.choice == b.choice &&
           a.ersetze == b.ersetze && a.durch == b.durch && a.tagnames == b.tagnames &&
           (!a.tagnames || a.tagpattern == b.tagpattern) && a.regex == b.regex &&
           a.worddashes == b.worddashes && a.stemtrim == b.stemtrim && a.portable == b.portable &&
           a.ascii == b.ascii && a.compose == b.compose && a.everyword == b.everyword;
}

// Proposals that read the files or run a regular expression, which take long enough on a long
// list to be made off the GUI thread and to be told about.
bool slowRules(const RenameSettings &rules)
{
    return rules.tagnames || (rules.regex && !rules.ersetze.isEmpty());
}

// Notes of the rows of a batch that have one.
FilePairList::Notes notesOf(const PairStore &rows, const std::vector<ProposalNote> &notes)
{
    FilePairList::Notes byPath;
    for (size_t row = 0; row < notes.size(); ++row) {
        if (!notes[row].isEmpty())
            byPath.insert(rows.path(qsizetype(row)), notes[row]);
    }
    return byPath;
}

// Proposals anew by other rules, on any thread.
void reproposeAll(PairStore &pairs, const RenameSettings &rules, int threads,
                  FilePairList::Notes &notes, TagReaders *tags)
{
    std::vector<std::optional<QString>> proposals;
    std::vector<ProposalNote> rowNotes;
    const std::atomic<bool> never{false};
    std::atomic<qint64> done{0};
    proposeForPaths(
        size_t(pairs.size()), [&](size_t row) { return pairs.path(qsizetype(row)); }, rules,
        slowRules(rules) ? threads : 1, proposals, &rowNotes, never, done, tags);
    for (qsizetype row = 0; row < pairs.size(); ++row)
        pairs.setProposal(row, *proposals[size_t(row)]);
    pairs.compactIfWasteful();
    notes = notesOf(pairs, rowNotes);
}

QString withoutAccessKey(QString text)
{
    return text.remove(u'&');
}
// What the search's workers note about the proposals they make, from any of them.
struct NoteCollector
{
    std::mutex mutex;
    FilePairList::Notes notes;

    void add(QByteArrayView path, ProposalNote note)
    {
        const std::lock_guard lock(mutex);
        notes.insert(path.toByteArray(), std::move(note));
    }
};

} // namespace

Tvellmarkmainform::Tvellmarkmainform(QWidget *parent)
    : QMainWindow(parent)
    , pairs_(new FilePairList(this))
    , filter_(new FilePairFilter(pairs_, this))
    , chooseFolder_([this](QWidget *parent) { return chooseFolder(parent, chooserStartFolder()); })
    , searchThreads_(ParallelScan::defaultThreads())
{
    setObjectName(u"vellmarkmainform"_s);
    setWindowTitle(u"Vellmark"_s);
    createLists();

    dropFileTarget_ = new DropFileTarget(links_, this);
    dropFileTarget_->setObjectName(u"DropFileTarget1"_s);
    connect(dropFileTarget_, &DropFileTarget::drop, this, &Tvellmarkmainform::DropFileTarget1Drop);
    connect(pairs_, &FilePairList::proposalEdited, this, &Tvellmarkmainform::updateStates);

    fileManager_ = new FileManagerLink(this);
    connect(fileManager_, &FileManagerLink::failed, this,
            [this](const QString &message) { statusBar()->showMessage(message, noteTimeoutMs); });
    renameCommands_ = new RenameCommands(pairs_, statusBar(), this);
    connect(renameCommands_, &RenameCommands::finished, this,
            [this](const QString &summary, const QStringList &notDone) {
                showOutcome(summary, notDone);
            });
    // A Rename or an Undo in a terminal changes what Undo Rename can do here.
    journalWatch_ = new JournalWatch(this);
    journalWatch_->setPath(renameCommands_->journalPath());
    connect(journalWatch_, &JournalWatch::changed, this, &Tvellmarkmainform::updateUndo);

    createMenu();
    createStatusBar();
    updateHint();
    resize(643, 343 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

Tvellmarkmainform::~Tvellmarkmainform()
{
    if (searchFreeing_.joinable())
        searchFreeing_.join();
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
    lastFocused_ = links_;
    // Assistive technology lists a widget's children in their stacking order: the left list first.
    links_->lower();

    selection_ = new QItemSelectionModel(filter_, this);
    for (PairListView *list : {static_cast<PairListView *>(links_), rechts_}) {
        QItemSelectionModel *own = list->selectionModel();
        list->setSelectionModel(selection_);
        delete own;
        connect(list, &PairListView::focusEntered, this, [this, list] { lastFocused_ = list; });
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { listMenuRequested(list, at); });
    }
    setTabOrder(links_, rechts_);
    // The menu key opens the lists' menu by itself; Shift+F10 does so on other desktops.
    auto *menuKey = new QAction(central);
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    central->addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        PairListView *list = activeList();
        const QModelIndex current = selection_->currentIndex();
        const QRect row = current.isValid()
                              ? list->visualRect(filter_->index(current.row(), list->modelColumn()))
                              : QRect();
        listMenuRequested(list, row.isValid() ? row.center() : list->viewport()->rect().center());
    });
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
    connect(outcomeBar_, &OutcomeBar::detailsRequested, this, &Tvellmarkmainform::showResult);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter_, 1);
    layout->addWidget(outcomeBar_);
    setCentralWidget(central);

    connect(selection_, &QItemSelectionModel::currentChanged, this,
            &Tvellmarkmainform::updateReason);
    connect(selection_, &QItemSelectionModel::selectionChanged, this, [this] {
        updateReason();
        updateListActions();
    });
    const auto shownRowsChanged = [this] {
        updateReason();
        updateHint();
        showStateSums();
    };
    connect(filter_, &QAbstractItemModel::rowsInserted, this, shownRowsChanged);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, shownRowsChanged);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, shownRowsChanged);
    connect(filter_, &QAbstractItemModel::modelReset, this, shownRowsChanged);
    connect(filter_, &QAbstractItemModel::dataChanged, this, &Tvellmarkmainform::updateReason);
    // A row fixed in Problems Only leaves the view; the one that takes its place is selected, so
    // the user goes on with the next problem. A change of filter leaves the selection as it is.
    connect(filter_, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { placeBeforeLayout_ = changingShow_ ? -1 : selection_->currentIndex().row(); });
    connect(filter_, &QAbstractItemModel::layoutChanged, this, [this] {
        const int rows = filter_->rowCount();
        if (placeBeforeLayout_ >= 0 && rows > 0 && !selection_->currentIndex().isValid()) {
            activeList()->goTo(qMin(placeBeforeLayout_, rows - 1),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        placeBeforeLayout_ = -1;
    });
}

QAction *Tvellmarkmainform::addMenuItem(QMenu *menu, const QString &name, const QString &caption,
                                        void (Tvellmarkmainform::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void Tvellmarkmainform::createMenu()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(u"File1"_s);
    addMenuItem(file, u"AddFolder1"_s, tr("&Add Folder"), &Tvellmarkmainform::AddFolder1Click);
    addMenuItem(file, u"ClearList1"_s, tr("&Clear List"), &Tvellmarkmainform::ClearList1Click);
    QAction *cancel = addMenuItem(file, u"CancelFileSearch1"_s, tr("Cancel File Search"),
                                  &Tvellmarkmainform::CancelFileSearch1Click);
    cancel->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::Key_Escape)});
    file->addSeparator();
    addMenuItem(file, u"AddToFileManagerMenus1"_s, tr("Add to File &Manager Menus"),
                &Tvellmarkmainform::AddToFileManagerMenus1Click);
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"));
    quit->setObjectName(u"Quit1"_s);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(u"Edit1"_s);
    addMenuItem(edit, u"Settings1"_s, tr("&Settings"), &Tvellmarkmainform::Settings1Click);
    addMenuItem(edit, u"Rename1"_s, tr("&Rename"), &Tvellmarkmainform::Rename1Click);
    undoRename_ = addMenuItem(edit, u"UndoRename1"_s, tr("&Undo Rename"),
                              &Tvellmarkmainform::UndoRename1Click);
    undoRename_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit->addSeparator();
    editProposal_ = addMenuItem(edit, u"EditProposal1"_s, tr("&Edit Proposal"),
                                &Tvellmarkmainform::EditProposal1Click);
    editProposal_->setShortcut(QKeySequence(Qt::Key_F2));
    revertProposal_ = addMenuItem(edit, u"RevertToProposal1"_s, tr("Re&vert to Proposal"),
                                  &Tvellmarkmainform::RevertToProposal1Click);
    removeFromList_ = addMenuItem(edit, u"RemoveFromList1"_s, tr("Remove from &List"),
                                  &Tvellmarkmainform::RemoveFromList1Click);
    removeFromList_->setShortcut(QKeySequence::Delete);
    copyPath_ =
        addMenuItem(edit, u"CopyPath1"_s, tr("&Copy Path"), &Tvellmarkmainform::CopyPath1Click);
    copyPath_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    openFolder_ = addMenuItem(edit, u"OpenContainingFolder1"_s, tr("&Open Containing Folder"),
                              &Tvellmarkmainform::OpenContainingFolder1Click);
    showInFileManager_ = addMenuItem(edit, u"ShowInFileManager1"_s, tr("Show in &File Manager"),
                                     &Tvellmarkmainform::ShowInFileManager1Click);
    edit->addSeparator();
    QAction *next = addMenuItem(edit, u"NextProblem1"_s, tr("&Next Problem"),
                                &Tvellmarkmainform::NextProblem1Click);
    next->setShortcut(QKeySequence(Qt::Key_F8));
    QAction *previous = addMenuItem(edit, u"PreviousProblem1"_s, tr("&Previous Problem"),
                                    &Tvellmarkmainform::PreviousProblem1Click);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // Whether Revert has anything to do is looked up only when a menu shows.
    connect(edit, &QMenu::aboutToShow, this, [this] { updateListActions(true); });

    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(u"View1"_s);
    showGroup_ = new QActionGroup(this);
    const struct
    {
        const char *name;
        QString caption;
        FilePairFilter::Show show;
    } shows[] = {
        {"AllFiles1", tr("&All Files"), FilePairFilter::AllFiles},
        {"ProblemsOnly1", tr("&Problems Only"), FilePairFilter::ProblemsOnly},
        {"ToRenameOnly1", tr("&To Rename Only"), FilePairFilter::ToRenameOnly},
        {"UnchangedOnly1", tr("&Unchanged Only"), FilePairFilter::UnchangedOnly},
    };
    for (const auto &[name, caption, show] : shows) {
        QAction *action = view->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setChecked(show == FilePairFilter::AllFiles);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(show))));
        action->setData(int(show));
        showGroup_->addAction(action);
        connect(action, &QAction::triggered, this, [this, show] { setShow(show); });
    }

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(u"Help1"_s);
    QAction *manual =
        addMenuItem(help, u"Manual1"_s, tr("&Manual"), &Tvellmarkmainform::Manual1Click);
    manual->setShortcut(QKeySequence::HelpContents);
    addMenuItem(help, u"KeyboardShortcuts1"_s, tr("&Keyboard Shortcuts"),
                &Tvellmarkmainform::KeyboardShortcuts1Click);
    QAction *about = addMenuItem(help, u"AboutVellmark1"_s, tr("&About Vellmark"),
                                 &Tvellmarkmainform::AboutVellmark1Click);
    about->setMenuRole(QAction::AboutRole);

    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(u"ListMenu"_s);
    listMenu_->addActions({editProposal_, revertProposal_, removeFromList_});
    listMenu_->addSeparator();
    listMenu_->addActions({copyPath_, openFolder_, showInFileManager_});
    updateUndo();
    updateListActions();
}

// The state and reason of the current row on the left, the search's count and the sums on the
// right; Rename and Undo tell what they did on the line under the lists.
void Tvellmarkmainform::createStatusBar()
{
    statusBar()->setObjectName(u"StatusBar1"_s);
    reason_ = new ElidedLabel(statusBar());
    reason_->setObjectName(u"RowReason"_s);
    statusBar()->addWidget(reason_, 1);
    searchCount_ = new QLabel(statusBar());
    searchCount_->setObjectName(u"SearchCount"_s);
    searchCount_->hide();
    statusBar()->addPermanentWidget(searchCount_);
    stateSums_ = new QLabel(statusBar());
    stateSums_->setObjectName(u"StateSums"_s);
    statusBar()->addPermanentWidget(stateSums_);
    // A long note is cut at the window's edge; the tool tip shows it whole.
    connect(statusBar(), &QStatusBar::messageChanged, statusBar(), &QWidget::setToolTip);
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

PairListView *Tvellmarkmainform::activeList() const
{
    return lastFocused_;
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
    ++rebuildCount_;
    // One that is still under way was made for settings that no longer hold.
    if (rebuildStop_)
        *rebuildStop_ = true;
    if (slowRules(renameSettings()) && pairs_->count() > 0) {
        // Once the settings window has closed: reading the tags of a long list takes a while.
        QMetaObject::invokeMethod(
            this, [this, rebuild = rebuildCount_] { rebuildOffGuiThread(rebuild); },
            Qt::QueuedConnection);
        return;
    }
    pairs_->clearNotes();
    pairs_->rebuildProposals([this](const QString &name) { return proposeName(name); });
    updateStates();
    showProposalProblems({});
}

void Tvellmarkmainform::setTagHelper(const QByteArray &program)
{
    tagReaders_ = std::make_shared<TagReaders>(program);
}

void Tvellmarkmainform::rebuildOffGuiThread(quint64 rebuild)
{
    if (rebuild != rebuildCount_ || closed_)
        return;
    const RenameSettings settings = renameSettings();
    const quint64 revision = pairs_->revision();
    const PairStore rows = pairs_->pairs().copy();
    std::vector<std::optional<QString>> proposals;
    std::vector<ProposalNote> notes;
    std::atomic<bool> stop{false};
    bool complete = false;
    {
        const QScopedValueRollback current(rebuildStop_, &stop);
        complete = proposeOffGuiThread(rows, settings, proposals, notes, stop);
    }
    if (closed_ || rebuild != rebuildCount_)
        return;
    pairs_->setProposals(revision, rows, proposals, notes);
    updateStates();
    showProposalProblems(countNotes(notes));
    if (!complete)
        showOutcome(tr("Cancelled: the files not reached keep their names as their proposals."));
}

bool Tvellmarkmainform::proposeOffGuiThread(const PairStore &rows, const RenameSettings &settings,
                                            std::vector<std::optional<QString>> &proposals,
                                            std::vector<ProposalNote> &notes,
                                            std::atomic<bool> &stop)
{
    runningProposals_.append(&stop);
    const auto forget = qScopeGuard([&] { runningProposals_.removeOne(&stop); });
    std::atomic<qint64> done{0};
    const int total = int(rows.size());
    const auto showCount = [&] {
        const QString count = groupedNumber(done.load(std::memory_order_relaxed));
        // In the search's place, so it never wipes what a command reported.
        searchCount_->setText(
            settings.tagnames
                ? tr("Reading tags: %1 of %Ln files (Ctrl+C cancels)", nullptr, total).arg(count)
                : tr("Making proposals: %1 of %Ln files (Ctrl+C cancels)", nullptr, total)
                      .arg(count));
        searchCount_->show();
    };
    QTimer counter;
    connect(&counter, &QTimer::timeout, this, showCount);
    counter.start(searchCountInterval);
    showCount();
    // Reading tags waits on the disk, so it takes as many reads in flight as the search.
    const int threads = settings.tagnames ? searchThreads_ : QThread::idealThreadCount();
    const std::shared_ptr<TagReaders> tags = tagReaders_;
    runOffGuiThread([&] {
        proposeForPaths(
            size_t(rows.size()), [&](size_t row) { return rows.path(qsizetype(row)); }, settings,
            threads, proposals, &notes, stop, done, tags.get());
    });
    counter.stop();
    searchCount_->hide();
    bool complete = true;
    for (size_t row = 0; row < proposals.size(); ++row) {
        if (proposals[row])
            continue;
        complete = false;
        proposals[row] = displayText(rows.name(qsizetype(row)));
        notes[row] = ProposalNote();
        notes[row].reason = tr("Cancelled before a proposal was made: the file keeps its name.");
    }
    return complete;
}

void Tvellmarkmainform::showProposalProblems(const NoteCounts &counts)
{
    if (const QString problems = proposalProblems(counts); !problems.isEmpty())
        showOutcome(problems);
}

QString Tvellmarkmainform::proposalProblems(const NoteCounts &counts) const
{
    QString lost;
    if (counts.tagsLost > 0)
        lost = tr("The tags of %Ln file(s) could not be read (the tag reader crashed on them or "
                  "took too long); they are named from their file names.",
                  nullptr, int(counts.tagsLost));
    const auto with = [&lost](const QString &problem) {
        return lost.isEmpty() ? problem : lost + u' ' + problem;
    };
    const RenameSettings &settings = renameSettings();
    if (settings.regex && !settings.ersetze.isEmpty()) {
        if (const std::optional<PatternError> error = patternError(settings.ersetze)) {
            return with(tr("Ersetze is no valid regular expression (%1 at character %2): nothing "
                           "is replaced until it is mended in the settings.")
                            .arg(error->message)
                            .arg(error->offset + 1));
        }
    }
    if (counts.regexGaveUp > 0)
        return with(tr("The regular expression gave up on %Ln names (it backtracks too much); "
                       "nothing was replaced in them.",
                       nullptr, int(counts.regexGaveUp)));
    return lost;
}

QString Tvellmarkmainform::stateSums() const
{
    return stateSums_->text();
}

QString Tvellmarkmainform::outcome() const
{
    return outcomeBar_->text();
}

QString Tvellmarkmainform::rowReason() const
{
    return reason_->fullText();
}

void Tvellmarkmainform::updateStates()
{
    pairs_->setComposedNames(renameSettings().compose);
    pairs_->refreshStates();
    counts_ = countStates(pairs_->pairs());
    showStateSums();
}

void Tvellmarkmainform::showStateSums()
{
    if (pairs_->count() == 0) {
        stateSums_->clear();
        return;
    }
    const QString sums = summaryText(counts_);
    if (!filter_->isFiltered()) {
        stateSums_->setText(sums);
        return;
    }
    stateSums_->setText(
        tr("%1; showing %2 of %3")
            .arg(sums, groupedNumber(filter_->rowCount()), groupedNumber(pairs_->count())));
}

// What the current row will do, in words, wherever the selection moves; with several rows
// selected, how many.
void Tvellmarkmainform::updateReason()
{
    const QModelIndex current = selection_->currentIndex();
    QString reason;
    if (current.isValid() && current.row() < filter_->rowCount()) {
        const int row = filter_->sourceRow(current.row());
        reason = describeRow(pairs_->pairs(), row);
        if (pairs_->isEdited(row))
            reason = tr("%1 The proposal was edited by hand.").arg(reason);
    }
    qint64 selected = 0;
    for (const RowRun &run : FilePairFilter::selectedRuns(selection_->selection()))
        selected += run.count;
    if (selected > 1) {
        reason = tr("%1 file(s) selected. %2", nullptr, int(selected))
                     .arg(groupedNumber(selected), reason)
                     .trimmed();
    }
    reason_->setFullText(reason);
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

// Shortcuts of disabled actions do nothing, so the state is kept up with every selection;
// whether a selected proposal was edited is looked up only for a menu.
void Tvellmarkmainform::updateListActions(bool forMenu)
{
    const bool current = selection_->currentIndex().isValid();
    const bool selected = selection_->hasSelection();
    bool edited = selected;
    if (selected && forMenu) {
        edited = false;
        for (const int row : selectedSourceRows()) {
            if ((edited = pairs_->isEdited(row)))
                break;
        }
    }
    editProposal_->setEnabled(current);
    revertProposal_->setEnabled(edited);
    removeFromList_->setEnabled(selected);
    copyPath_->setEnabled(selected);
    openFolder_->setEnabled(current);
    showInFileManager_->setEnabled(current);
}

void Tvellmarkmainform::showOutcome(const QString &summary, const QStringList &notDone)
{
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
    undoRename_->setEnabled(!renameCommands_->isBusy() && renameCommands_->canUndo());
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

// A search lets events run, so the user can close the window meanwhile: the search then stops,
// and the program ends once this handler has returned to the event loop.
void Tvellmarkmainform::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        closed_ = true;
        CancelFileSearch1Click();
    }
}

void Tvellmarkmainform::showEvent(QShowEvent *event)
{
    closed_ = false;
    QMainWindow::showEvent(event);
}

// Files deleted or renamed elsewhere, by another program or a Vellmark in a terminal, show as
// they are once the user comes back to the window.
void Tvellmarkmainform::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() ||
        renameCommands_->isBusy() || !runningSearches_.isEmpty())
        return;
    updateUndo();
    if (pairs_->count() > 0)
        updateStates();
}

QString Tvellmarkmainform::chooserStartFolder() const
{
    if (!lastFolder_.isEmpty())
        return lastFolder_;
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return !music.isEmpty() && QFileInfo(music).isDir() ? music : QDir::homePath();
}

void Tvellmarkmainform::AddFolder1Click()
{
    if (renameCommands_->isBusy())
        return;
    const QString folder = chooseFolder_(this);
    if (folder.isEmpty())
        return;
    clearOutcome();
    // The dialog gives text; a folder whose path is not UTF-8 is found again by its bytes.
    int readError = 0;
    const QByteArrayList native = nativePathsFor(folder, 2, &readError);
    // A folder on the way read in part may hide the folder, or another one of the same text.
    if (readError != 0) {
        showOutcome(tr("%1 cannot be found: a folder on its way could not be read (%2).")
                        .arg(quoted(folder), folderReadError(readError)));
        return;
    }
    if (native.size() > 1) {
        showOutcome(tr("Several folders match %1: their names differ only in characters that "
                       "cannot be shown. Rename one of them, or drop its files onto the list.")
                        .arg(quoted(folder)));
        return;
    }
    lastFolder_ = folder;
    searchFolder(native.isEmpty() ? QFile::encodeName(folder) : native.first());
}

// The folders are read by worker threads, and the proposals made by another, while the window
// runs its own event loop, so every command, a drop or the settings window works during the
// search without delay. Only this thread touches the list.
void Tvellmarkmainform::searchFolder(const QByteArray &folder)
{
    NoteCounts noted;
    // Folders that could not be read are counted once the search is over, and named in the
    // result window; their files are not listed.
    QString unreadNote;
    QStringList unreadList;
    const auto restore = qScopeGuard([&] {
        unsetCursor();
        setWindowTitle(u"Vellmark"_s);
        searchCount_->hide();
        if (closed_)
            return;
        const QString problems = proposalProblems(noted);
        if (!unreadNote.isEmpty()) {
            resultTitle_ = tr("Search Result");
            showOutcome(problems.isEmpty() ? unreadNote : unreadNote + u' ' + problems, unreadList);
        } else if (!problems.isEmpty()) {
            showOutcome(problems);
        }
    });
    setCursor(Qt::WaitCursor);
    setWindowTitle(tr("Search Files ..."));

    scanCancelled = false;
    QEventLoop searching;
    const QString masks = renameSettings().extensions; // a change meanwhile does not reach it
    // The workers make the proposals as they find the files, and check the rows of each folder
    // against the names they just read there; settings applied meanwhile are caught up with
    // below. The checks count for a list that holds nothing else and has not changed meanwhile
    // (a drop and a Rename during the search may leave it empty, with the files renamed away).
    const RenameSettings settings = renameSettings();
    const bool listWasEmpty = pairs_->count() == 0;
    const quint64 startRevision = pairs_->revision();
    // Tags are read, and notes kept, only when the settings ask for it.
    const bool slow = slowRules(settings);
    const auto collected = std::make_shared<NoteCollector>();
    auto search = std::make_unique<ParallelScan>(
        folder, masks, searchThreads_,
        [&searching] {
            QMetaObject::invokeMethod(&searching, &QEventLoop::quit, Qt::QueuedConnection);
        },
        [settings, slow, collected,
         tags = tagReaders_](QByteArrayView folder, std::span<const std::string_view> names,
                             std::vector<QString> &proposals, const std::atomic<bool> &stop) {
            if (!slow)
                return proposeForFolder(folder, names, settings, proposals, nullptr, stop, nullptr);
            thread_local std::vector<ProposalNote> notes;
            const bool complete =
                proposeForFolder(folder, names, settings, proposals, &notes, stop, tags.get());
            for (size_t i = 0; complete && i < names.size(); ++i) {
                if (!notes[i].isEmpty())
                    collected->add(
                        folder.toByteArray().append(names[i].data(), qsizetype(names[i].size())),
                        std::move(notes[i]));
            }
            return complete;
        },
        !listWasEmpty      ? ParallelScan::Keep::Names
        : settings.compose ? ParallelScan::Keep::NamesAndComposedChecks
                           : ParallelScan::Keep::NamesAndChecks);
    {
        runningSearches_.append(search.get());
        const auto forget = qScopeGuard([&] { runningSearches_.removeOne(search.get()); });
        // The count has a place of its own, so it never wipes what a command reported.
        const auto showCount = [&] {
            const ParallelScan::Progress progress = search->progress();
            searchCount_->setText(searchCountText(progress.files, progress.folders));
            searchCount_->show();
        };
        QTimer counter;
        connect(&counter, &QTimer::timeout, this, showCount);
        counter.start(searchCountInterval);
        showCount();
        // Also ends when the program quits; the search then stops here.
        searching.exec();
        if (!search->isFinished())
            search->cancel();
    }
    if (closed_)
        return;

    setWindowTitle(tr("Parse Filenames ..."));
    // The workers' checks count for a list that held nothing else and has not changed, under
    // the same rules. Otherwise the states of the whole list after the append are worked out off
    // this thread, on a copy, from the names the workers read, so no folder of the search is read
    // twice; they count if the list and the rules stay as they are meanwhile.
    const quint64 revision = pairs_->revision();
    const RenameSettings rules = renameSettings();
    const bool checked = listWasEmpty && revision == startRevision && sameRules(settings, rules);
    PairStore whole = checked ? PairStore() : pairs_->pairs().copy();
    std::unique_ptr<RowChecker> checker = pairs_->copyChecker();
    checker->setComposed(rules.compose);
    PairStore batch;
    std::unique_ptr<ParallelScan> finished;
    std::exception_ptr failure; // on a worker: shown once what was found is listed
    FilePairList::Notes notes;
    const int threads = searchThreads_;
    const std::shared_ptr<TagReaders> tags = tagReaders_;
    std::vector<ParallelScan::UnreadFolder> unread;
    QByteArray limitAt;
    runOffGuiThread([&] {
        batch = search->takeResult();
        failure = search->failure();
        unread = search->unreadableFolders();
        limitAt = search->folderLimitReachedAt();
        ParallelScan::KeptNames kept = search->takeFolderNames();
        checker->reserveFolders(qsizetype(kept.size()));
        for (auto &[folderPart, names] : kept)
            checker->adopt(std::move(names));
        // What the search held is freed once the list is shown.
        finished = std::move(search);
        notes = std::move(collected->notes);
        if (checked)
            return;
        if (!sameRules(settings, rules))
            reproposeAll(batch, rules, threads, notes, tags.get());
        whole.append(batch.copy());
        checker->check(whole);
    });
    if (closed_)
        return;
    if (!unread.empty()) {
        unreadNote = tr("%Ln folder(s) could not be read.", nullptr, int(unread.size()));
        for (const ParallelScan::UnreadFolder &folder : unread)
            unreadList << tr("%1: %2").arg(displayText(folder.path), folderReadError(folder.error));
    }
    if (!limitAt.isEmpty()) {
        const QString limit = folderLimitText(limitAt);
        unreadNote = unreadNote.isEmpty() ? limit : limit + u' ' + unreadNote;
    }
    if (pairs_->revision() == revision && sameRules(rules, renameSettings())) {
        noted = countNotes(notes);
        // The rows join as the workers left them: their bytes change hands, not places.
        pairs_->appendChecked(checked ? std::move(batch) : std::move(whole), std::move(checker));
        pairs_->addNotes(std::move(notes));
        counts_ = countStates(pairs_->pairs());
        showStateSums();
        freeOffGuiThread(std::move(finished));
    } else {
        whole.clear();
        // Settings applied meanwhile count for these pairs too.
        if (!sameRules(rules, renameSettings())) {
            const RenameSettings now = renameSettings();
            if (slowRules(now)) {
                std::vector<std::optional<QString>> proposals;
                std::vector<ProposalNote> rowNotes;
                std::atomic<bool> stop{false};
                proposeOffGuiThread(batch, now, proposals, rowNotes, stop);
                if (closed_)
                    return;
                for (qsizetype row = 0; row < batch.size(); ++row)
                    batch.setProposal(row, *proposals[size_t(row)]);
                notes = notesOf(batch, rowNotes);
            } else {
                reproposeAll(batch, now, threads, notes, tags.get());
            }
        }
        noted = countNotes(notes);
        pairs_->appendPairs(std::move(batch));
        pairs_->addNotes(std::move(notes));
        freeOffGuiThread(std::move(finished));
        updateStates();
    }
    // Reported as every failure of a command is, by the application's error box.
    if (failure)
        std::rethrow_exception(failure);
}

// A search of 100,000 files leaves hundreds of thousands of small blocks, which take long enough
// to free to be seen.
void Tvellmarkmainform::freeOffGuiThread(std::unique_ptr<ParallelScan> search)
{
    if (searchFreeing_.joinable())
        searchFreeing_.join();
    // Where no thread can be started it is freed here.
    auto doomed = std::make_shared<std::unique_ptr<ParallelScan>>(std::move(search));
    if (!startThread(searchFreeing_, [doomed] { doomed->reset(); }))
        doomed->reset();
}

void Tvellmarkmainform::appendWithProposals(QByteArrayList paths)
{
    PairStore batch;
    if (const RenameSettings settings = renameSettings(); slowRules(settings)) {
        for (const QByteArray &path : std::as_const(paths))
            batch.append(path, QString());
        std::vector<std::optional<QString>> proposals;
        std::vector<ProposalNote> rowNotes;
        std::atomic<bool> stop{false};
        const bool complete = proposeOffGuiThread(batch, settings, proposals, rowNotes, stop);
        if (closed_)
            return;
        for (qsizetype row = 0; row < batch.size(); ++row)
            batch.setProposal(row, *proposals[size_t(row)]);
        batch.compactIfWasteful();
        FilePairList::Notes notes = notesOf(batch, rowNotes);
        const NoteCounts counts = countNotes(notes);
        pairs_->appendPairs(std::move(batch));
        pairs_->addNotes(std::move(notes));
        updateStates();
        showProposalProblems(counts);
        if (!complete)
            showOutcome(
                tr("Cancelled: the files not reached keep their names as their proposals."));
        return;
    }
    const RenameSettings &settings = renameSettings();
    QString name; // one buffer for every file-name part
    for (const QByteArray &path : std::as_const(paths))
        batch.append(path, proposeForPath(path, settings, name));
    pairs_->appendPairs(std::move(batch));
    updateStates();
}

void Tvellmarkmainform::ClearList1Click()
{
    if (renameCommands_->isBusy())
        return;
    pairs_->clearPairs();
    clearOutcome();
    statusBar()->clearMessage();
    updateStates();
}

void Tvellmarkmainform::CancelFileSearch1Click()
{
    scanCancelled = true;
    for (ParallelScan *search : std::as_const(runningSearches_))
        search->cancel();
    for (std::atomic<bool> *stop : std::as_const(runningProposals_))
        *stop = true;
}

void Tvellmarkmainform::DropFileTarget1Drop(const QByteArrayList &paths)
{
    if (renameCommands_->isBusy())
        return;
    clearOutcome();
    appendWithProposals(paths);
}

void Tvellmarkmainform::openPaths(const QByteArrayList &paths)
{
    QByteArrayList files;
    QStringList missing;
    clearOutcome();
    for (const QByteArray &argument : paths) {
        const NamedPath named = NamedPath::look(argument);
        if (named.kind == NamedPath::File) {
            files << named.path;
            continue;
        }
        // Files named before a folder come before its files, as on the command line.
        if (!files.isEmpty())
            DropFileTarget1Drop(std::exchange(files, {}));
        if (named.kind == NamedPath::Folder)
            searchFolder(named.path);
        else
            missing << displayText(argument);
        if (closed_)
            return;
    }
    if (!files.isEmpty())
        DropFileTarget1Drop(files);
    if (!missing.isEmpty())
        showOutcome(tr("Not found: %1").arg(missing.join(tr(", "))));
}

std::vector<int> Tvellmarkmainform::selectedSourceRows() const
{
    std::vector<int> rows;
    for (const RowRun &run : filter_->sourceRuns(selection_->selection())) {
        for (int row = run.first; row < run.first + run.count; ++row)
            rows.push_back(row);
    }
    return rows;
}

// The row after the removed ones is selected, so Delete can go on down the list.
void Tvellmarkmainform::RemoveFromList1Click()
{
    if (renameCommands_->isBusy())
        return;
    const QItemSelection selected = selection_->selection();
    const std::vector<RowRun> shown = FilePairFilter::selectedRuns(selected);
    if (shown.empty())
        return;
    pairs_->removeRuns(filter_->sourceRuns(selected));
    updateStates();
    const int rows = filter_->rowCount();
    if (rows > 0)
        activeList()->goTo(qMin(shown.front().first, rows - 1),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Tvellmarkmainform::EditProposal1Click()
{
    const QModelIndex current = selection_->currentIndex();
    if (!current.isValid() || renameCommands_->isBusy())
        return;
    rechts_->goTo(current.row(), QItemSelectionModel::NoUpdate);
    rechts_->setFocus(Qt::ShortcutFocusReason);
    rechts_->edit(filter_->index(current.row(), FilePairList::ProposalColumn));
}

void Tvellmarkmainform::RevertToProposal1Click()
{
    if (renameCommands_->isBusy())
        return;
    std::vector<int> edited;
    for (const int row : selectedSourceRows()) {
        if (pairs_->isEdited(row))
            edited.push_back(row);
    }
    if (edited.empty())
        return;
    // By the whole path: with names from tags the file's tags are read again.
    QString buffer;
    pairs_->revertProposals(edited, [this, &buffer](const QByteArray &path) {
        return proposeForPath(path, renameSettings(), buffer, nullptr, tagReaders_.get());
    });
    updateStates();
}

void Tvellmarkmainform::CopyPath1Click()
{
    QStringList paths;
    for (const int row : selectedSourceRows())
        paths << pairs_->displayPath(row);
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setText(paths.join(u'\n'));
}

void Tvellmarkmainform::OpenContainingFolder1Click()
{
    const QModelIndex current = selection_->currentIndex();
    if (!current.isValid())
        return;
    const QByteArray path = pairs_->path(filter_->sourceRow(current.row()));
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.first(slash) : "/"_ba;
    // Encoded by its bytes, so a folder whose name is not UTF-8 is still the one opened.
    const QUrl url = QUrl::fromEncoded("file://" + folder.toPercentEncoding("/"));
    if (!QDesktopServices::openUrl(url)) {
        statusBar()->showMessage(
            tr("No file manager could open the folder %1.").arg(displayText(folder)),
            noteTimeoutMs);
    }
}

void Tvellmarkmainform::ShowInFileManager1Click()
{
    std::vector<int> rows = selectedSourceRows();
    const QModelIndex current = selection_->currentIndex();
    if (rows.empty() && current.isValid())
        rows.push_back(filter_->sourceRow(current.row()));
    QByteArrayList paths;
    for (const int row : rows)
        paths << pairs_->path(row);
    fileManager_->showItems(paths);
}

void Tvellmarkmainform::Manual1Click()
{
    if (!manualWindow_)
        manualWindow_ = new ManualWindow(this);
    manualWindow_->show();
    manualWindow_->raise();
    manualWindow_->activateWindow();
}

void Tvellmarkmainform::AddToFileManagerMenus1Click()
{
    const FileManagerMenus menus =
        addFileManagerMenus(FileManagerPlaces::system(QCoreApplication::applicationFilePath()));
    auto *box =
        new QMessageBox(menus.allWell() ? QMessageBox::Information : QMessageBox::Warning,
                        tr("Add to File Manager Menus"), menus.report(), QMessageBox::Ok, this);
    box->setObjectName(u"FileManagerMenusResult"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void Tvellmarkmainform::listMenuRequested(PairListView *list, const QPoint &at)
{
    // A right click beside the selection selects the row under it, as file managers do.
    const QModelIndex under = list->indexAt(at);
    if (under.isValid() && !selection_->isRowSelected(under.row()))
        list->goTo(under.row(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (under.isValid())
        list->goTo(under.row(), QItemSelectionModel::NoUpdate);
    updateListActions(true);
    listMenu_->popup(list->viewport()->mapToGlobal(at));
}

void Tvellmarkmainform::setShow(FilePairFilter::Show show)
{
    {
        const QScopedValueRollback changing(changingShow_, true);
        filter_->setShow(show);
    }
    for (QAction *action : showGroup_->actions())
        action->setChecked(action->data().toInt() == int(show));
    const QModelIndex current = selection_->currentIndex();
    if (current.isValid())
        activeList()->scrollTo(filter_->index(current.row(), activeList()->modelColumn()));
}

void Tvellmarkmainform::Settings1Click()
{
    Q_EMIT settingsRequested();
}

void Tvellmarkmainform::Rename1Click()
{
    if (renameCommands_->isBusy())
        return;
    clearOutcome();
    setWindowTitle(tr("Rename Files..."));
    const auto restore = qScopeGuard([this] { setWindowTitle(u"Vellmark"_s); });
    if (pairs_->count() == 0)
        return;
    resultTitle_ = tr("Rename Result");
    renameCommands_->rename();
    updateStates();
    updateUndo();
}

void Tvellmarkmainform::UndoRename1Click()
{
    if (renameCommands_->isBusy())
        return;
    clearOutcome();
    resultTitle_ = tr("Undo Result");
    renameCommands_->undo();
    updateStates();
    updateUndo();
}

void Tvellmarkmainform::NextProblem1Click()
{
    selectProblem(false);
}

void Tvellmarkmainform::PreviousProblem1Click()
{
    selectProblem(true);
}

void Tvellmarkmainform::selectProblem(bool backwards)
{
    const int row = filter_->nextProblem(selection_->currentIndex().row(), backwards);
    if (row < 0) {
        const bool hidden = filter_->isFiltered() && pairs_->nextProblem(-1, false) >= 0;
        statusBar()->showMessage(
            hidden ? tr("No problems among the files shown.") : tr("No problems"), noteTimeoutMs);
        return;
    }
    PairListView *list = activeList();
    list->goTo(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(filter_->index(row, list->modelColumn()));
}

QList<std::pair<QString, QString>> Tvellmarkmainform::keyTable() const
{
    QList<std::pair<QString, QString>> keys;
    // Every menu command with keys of its own, in menu order.
    for (QAction *menu : menuBar()->actions()) {
        for (QAction *action : menu->menu()->actions()) {
            QStringList sequences;
            for (const QKeySequence &sequence : action->shortcuts())
                sequences << sequence.toString(QKeySequence::NativeText);
            if (!sequences.isEmpty()) {
                keys.append(
                    {sequences.join(tr(" or ")),
                     tr("%1 \u2192 %2")
                         .arg(withoutAccessKey(menu->text()), withoutAccessKey(action->text()))});
            }
        }
    }
    keys.append(QList<std::pair<QString, QString>>{
        {tr("Alt+underlined letter"), tr("Opens a menu, or chooses a command in an open menu.")},
        {tr("Tab, Shift+Tab"), tr("Moves between the left and the right list.")},
        {tr("Up, Down, Page Up, Page Down, Home, End"), tr("Moves to another row.")},
        {tr("Shift+arrow keys, Shift+click"), tr("Selects every row from the current one.")},
        {tr("Ctrl+click, Ctrl+Space"), tr("Adds a row to the selection, or takes it out.")},
        {tr("Ctrl+A"), tr("Selects every row shown.")},
        {tr("Double-click on a proposal"), tr("Edits the proposal, as F2 does.")},
        {tr("Enter, Escape"), tr("While a proposal is edited: keeps the edit, or drops it.")},
        {tr("Menu key, Shift+F10, right click"),
         tr("Opens the menu of the list: edit, revert, remove, copy the path, open the "
            "folder.")},
    });
    return keys;
}

void Tvellmarkmainform::KeyboardShortcuts1Click()
{
    if (!shortcutsWindow_)
        shortcutsWindow_ = new ShortcutsWindow(keyTable(), this);
    shortcutsWindow_->show();
    shortcutsWindow_->raise();
    shortcutsWindow_->activateWindow();
}

void Tvellmarkmainform::AboutVellmark1Click()
{
    auto *box = new QMessageBox(
        QMessageBox::NoIcon, tr("About Vellmark"),
        tr("<p><b>Vellmark %1</b></p>"
           "<p>Tidies the names of music files: it shows the name its rules propose for each "
           "listed file and renames them all at once, never replacing another file.</p>"
           "<p>Vellmark is free software, licensed under the GNU General Public License, "
           "version 3 or later (GPL-3.0-or-later). It comes with no warranty.</p>")
            .arg(QStringLiteral(VELLMARK_VERSION)),
        QMessageBox::Close, this);
    box->setObjectName(u"AboutBox"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::RichText);
    box->setIconPixmap(windowIcon().pixmap(64, 64));
    box->setModal(false);
    box->show();
}
