#include "mainwindow/vellmarkmainform.h"

#include "fs/nativepath.h"
#include "mainwindow/dropfiletarget.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/hintlistview.h"
#include "mainwindow/offguithread.h"
#include "mainwindow/renamecommands.h"
#include "mainwindow/rowheightdelegate.h"
#include "mainwindow/scrolllink.h"
#include "rename/rowchecker.h"
#include "rules/namerules.h"
#include "rules/pathproposal.h"
#include "scan/dirscan.h"
#include "scan/namedpath.h"
#include "search/parallelscan.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QListView *createList(QListView *view, const QString &name, FilePairList *model, int column)
{
    view->setObjectName(name);
    view->setModel(model);
    view->setModelColumn(column);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the first row is measured, so 100,000 rows lay out at once.
    view->setUniformItemSizes(true);
    view->setLayoutMode(QListView::SinglePass);
    return view;
}

QString chooseFolder(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, u"Select Dir"_s, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
}

// How often the status bar shows the count of what the search has found so far.
constexpr std::chrono::milliseconds searchCountInterval{50};

// The settings that proposals depend on; the masks do not.
bool sameRules(const RenameSettings &a, const RenameSettings &b)
{
    return a.spaces == b.spaces && a.delnumbers == b.delnumbers && a.choice == b.choice &&
           a.ersetze == b.ersetze && a.durch == b.durch;
}

// Proposals anew by other rules, on any thread.
void reproposeAll(std::vector<FilePair> &pairs, const RenameSettings &rules)
{
    QString name;
    for (FilePair &pair : pairs)
        pair.proposal = proposeForPath(pair.path, rules, name);
}

} // namespace

Tvellmarkmainform::Tvellmarkmainform(QWidget *parent)
    : QMainWindow(parent)
    , pairs_(new FilePairList(this))
    , chooseFolder_([this](QWidget *parent) { return chooseFolder(parent, chooserStartFolder()); })
    , searchThreads_(ParallelScan::defaultThreads())
{
    setObjectName(u"vellmarkmainform"_s);
    setWindowTitle(u"Vellmark"_s);

    // No layout: the lists are placed by the width rule, which a layout's minimum sizes would
    // fight when the window shrinks.
    auto *central = new QWidget(this);
    auto *links = new HintListView(central);
    links->setHint(u"Drop music files here, or choose File \u2192 Add Folder."_s);
    links_ = createList(links, u"links"_s, pairs_, FilePairList::PathColumn);
    rechts_ = createList(new QListView(central), u"rechts"_s, pairs_, FilePairList::ProposalColumn);
    // A long path loses its middle, not the file name at its end.
    links_->setTextElideMode(Qt::ElideMiddle);
    setCentralWidget(central);
    setTabOrder(links_, rechts_);
    // With thousands of rows the two sides must not drift apart on screen.
    linkVerticalScrolling(links_, rechts_);

    // Takes the selected pair off the list; the file stays as it is.
    auto *deleteFromList = new QAction(u"Delete from List"_s, central);
    deleteFromList->setObjectName(u"DeleteFromList"_s);
    deleteFromList->setShortcut(QKeySequence::Delete);
    deleteFromList->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    central->addAction(deleteFromList);
    connect(deleteFromList, &QAction::triggered, this, &Tvellmarkmainform::deleteSelectedPair);

    connect(links_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tvellmarkmainform::linksClick);
    connect(rechts_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tvellmarkmainform::rechtsClick);

    dropFileTarget_ = new DropFileTarget(links_, this);
    dropFileTarget_->setObjectName(u"DropFileTarget1"_s);
    connect(dropFileTarget_, &DropFileTarget::drop, this, &Tvellmarkmainform::DropFileTarget1Drop);

    // Proposals are edited in place with F2 or a double-click; Enter keeps, Escape drops.
    rechts_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    // The state icons stay within a line of text, and rows of both lists are equally high, so
    // they scroll side by side.
    const int iconSide = rechts_->fontMetrics().height();
    links_->setIconSize(QSize(iconSide, iconSide));
    rechts_->setIconSize(QSize(iconSide, iconSide));
    rechts_->setItemDelegate(new RowHeightDelegate(RowHeightDelegate::NaturalWidth, rechts_));
    connect(pairs_, &FilePairList::proposalEdited, this, &Tvellmarkmainform::updateStates);

    renameCommands_ = new RenameCommands(pairs_, statusBar(), this);
    createMenu();
    // Rename tells here how many files it renamed and how many it could not; the sums of the
    // rows' states stay at the right.
    statusBar()->setObjectName(u"StatusBar1"_s);
    stateSums_ = new QLabel(statusBar());
    stateSums_->setObjectName(u"StateSums"_s);
    statusBar()->addPermanentWidget(stateSums_);
    // A long message is cut at the window's edge; the tool tip shows it whole.
    connect(statusBar(), &QStatusBar::messageChanged, statusBar(), &QWidget::setToolTip);
    resize(643, 343 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

Tvellmarkmainform::~Tvellmarkmainform()
{
    if (searchFreeing_.joinable())
        searchFreeing_.join();
}

void Tvellmarkmainform::createMenu()
{
    auto addItem = [this](QMenu *menu, const QString &name, const QString &caption,
                          void (Tvellmarkmainform::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu *file = menuBar()->addMenu(u"&File"_s);
    file->setObjectName(u"File1"_s);
    addItem(file, u"AddFolder1"_s, u"&Add Folder"_s, &Tvellmarkmainform::AddFolder1Click);
    addItem(file, u"ClearList1"_s, u"&Clear List"_s, &Tvellmarkmainform::ClearList1Click);
    QAction *cancel = addItem(file, u"CancelFileSearch1"_s, u"Cancel File Search"_s,
                              &Tvellmarkmainform::CancelFileSearch1Click);
    cancel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));

    QMenu *edit = menuBar()->addMenu(u"&Edit"_s);
    edit->setObjectName(u"Edit1"_s);
    addItem(edit, u"Settings1"_s, u"&Settings"_s, &Tvellmarkmainform::Settings1Click);
    addItem(edit, u"Rename1"_s, u"&Rename"_s, &Tvellmarkmainform::Rename1Click);
    undoRename_ =
        addItem(edit, u"UndoRename1"_s, u"&Undo Rename"_s, &Tvellmarkmainform::UndoRename1Click);
    undoRename_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction *next =
        addItem(edit, u"NextProblem1"_s, u"&Next Problem"_s, &Tvellmarkmainform::NextProblem1Click);
    next->setShortcut(QKeySequence(Qt::Key_F8));
    QAction *previous = addItem(edit, u"PreviousProblem1"_s, u"&Previous Problem"_s,
                                &Tvellmarkmainform::PreviousProblem1Click);
    previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    updateUndo();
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
    pairs_->rebuildProposals([this](const QString &name) { return proposeName(name); });
    updateStates();
}

QString Tvellmarkmainform::stateSums() const
{
    return stateSums_->text();
}

void Tvellmarkmainform::updateStates()
{
    pairs_->refreshStates();
    showStateSums();
}

void Tvellmarkmainform::showStateSums()
{
    stateSums_->setText(pairs_->count() == 0 ? QString()
                                             : summaryText(countStates(pairs_->checks())));
}

void Tvellmarkmainform::setJournalPath(const QString &path)
{
    renameCommands_->setJournalPath(path);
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
    const QSize area = centralWidget()->size();
    const int left = linksWidth(event->size().width() + frame);
    links_->setGeometry(0, 0, left, area.height());
    rechts_->setGeometry(left, 0, qMax(0, area.width() - left), area.height());
}

// Setting the other list's current row from code must not bounce back.
void Tvellmarkmainform::linksClick(const QModelIndex &current)
{
    if (syncingSelection_)
        return;
    const QScopedValueRollback guard(syncingSelection_, true);
    rechts_->setCurrentIndex(pairs_->index(current.row(), FilePairList::ProposalColumn));
}

void Tvellmarkmainform::rechtsClick(const QModelIndex &current)
{
    if (syncingSelection_)
        return;
    const QScopedValueRollback guard(syncingSelection_, true);
    links_->setCurrentIndex(pairs_->index(current.row(), FilePairList::PathColumn));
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
    // The dialog gives text; a folder whose path is not UTF-8 is found again by its bytes.
    const QByteArrayList native = nativePathsFor(folder);
    if (native.size() > 1) {
        statusBar()->showMessage(
            u"Several folders match \u201c%1\u201d: their names differ only in characters "
            "that cannot be shown. Rename one of them, or drop its files onto the list."_s.arg(
                folder));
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
    // Folders that could not be read are counted once the search is over, and named in the tool
    // tip; their files are not listed.
    QString unreadNote;
    QString unreadList;
    const auto restore = qScopeGuard([&] {
        unsetCursor();
        setWindowTitle(u"Vellmark"_s);
        if (unreadNote.isEmpty()) {
            statusBar()->clearMessage();
            return;
        }
        statusBar()->showMessage(unreadNote);
        statusBar()->setToolTip(unreadList);
    });
    setCursor(Qt::WaitCursor);
    setWindowTitle(u"Search Files ..."_s);

    scanCancelled = false;
    QEventLoop searching;
    const QString masks = renameSettings().extensions; // a change meanwhile does not reach it
    // The workers make the proposals as they find the files, and check the rows of each folder
    // against the names they just read there; settings applied meanwhile are caught up with
    // below. The checks count for a list that holds nothing else.
    const RenameSettings settings = renameSettings();
    const bool listWasEmpty = pairs_->count() == 0;
    auto search = std::make_unique<ParallelScan>(
        folder, masks, searchThreads_,
        [&searching] {
            QMetaObject::invokeMethod(&searching, &QEventLoop::quit, Qt::QueuedConnection);
        },
        [settings](QByteArrayView fileName) {
            thread_local QString name; // one buffer per worker for the file-name parts
            return proposeForPath(fileName, settings, name);
        },
        listWasEmpty ? ParallelScan::Keep::NamesAndChecks : ParallelScan::Keep::Names);
    {
        runningSearches_.append(search.get());
        const auto forget = qScopeGuard([&] { runningSearches_.removeOne(search.get()); });
        const auto showCount = [&] {
            const ParallelScan::Progress progress = search->progress();
            const QLocale locale;
            statusBar()->showMessage(u"Searching... %1 files in %2 folders"_s.arg(
                locale.toString(progress.files), locale.toString(progress.folders)));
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

    setWindowTitle(u"Parse Filenames ..."_s);
    // The states of the whole list after the append are worked out off this thread too, from
    // the names the workers read, so no folder of the search is read twice; they count if the
    // list and the rules stay as they are meanwhile.
    const quint64 revision = pairs_->revision();
    const RenameSettings rules = renameSettings();
    std::vector<FilePair> listed = pairs_->pairs();
    std::unique_ptr<RowChecker> checker = pairs_->copyChecker();
    std::vector<FilePair> batch;
    std::vector<RowCheck> checks;
    std::unique_ptr<ParallelScan> finished;
    QByteArrayList unread;
    runOffGuiThread([&] {
        const bool checked = listWasEmpty && listed.empty() && sameRules(settings, rules);
        search->takeResult(batch, checked ? &checks : nullptr);
        unread = search->unreadableFolders();
        for (auto &[folderPart, names] : search->takeFolderNames())
            checker->adopt(folderPart, std::move(names));
        // What the search held is freed once the list is shown.
        finished = std::move(search);
        if (checked)
            return;
        if (!sameRules(settings, rules))
            reproposeAll(batch, rules);
        if (listed.empty()) {
            checks = checker->check(batch);
        } else {
            listed.insert(listed.end(), batch.begin(), batch.end());
            checks = checker->check(listed);
        }
        listed = {};
    });
    if (closed_)
        return;
    if (!unread.isEmpty()) {
        unreadNote = tr("%n folder(s) could not be read.", nullptr, int(unread.size()));
        QStringList lines;
        for (const QByteArray &path : std::as_const(unread).first(qMin(unread.size(), 40)))
            lines << displayText(path);
        if (unread.size() > 40)
            lines << tr("and %n more", nullptr, int(unread.size() - 40));
        unreadList = lines.join(u'\n');
    }
    if (pairs_->revision() == revision && sameRules(rules, renameSettings())) {
        pairs_->appendChecked(std::move(batch), std::move(checks), std::move(checker));
        showStateSums();
        freeOffGuiThread(std::move(finished));
        return;
    }
    // Settings applied meanwhile count for these pairs too.
    if (!sameRules(rules, renameSettings()))
        reproposeAll(batch, renameSettings());
    pairs_->appendPair(std::move(batch));
    freeOffGuiThread(std::move(finished));
    updateStates();
}

// A search of 100,000 files leaves hundreds of thousands of small blocks, which take long enough
// to free to be seen.
void Tvellmarkmainform::freeOffGuiThread(std::unique_ptr<ParallelScan> search)
{
    if (searchFreeing_.joinable())
        searchFreeing_.join();
    searchFreeing_ = std::thread([doomed = std::move(search)]() mutable { doomed.reset(); });
}

void Tvellmarkmainform::appendWithProposals(QByteArrayList paths)
{
    std::vector<FilePair> batch;
    batch.reserve(size_t(paths.size()));
    const RenameSettings &settings = renameSettings();
    QString name; // one buffer for every file-name part; the proposals get strings of their own
    for (QByteArray &path : paths) {
        QString proposal = proposeForPath(path, settings, name);
        batch.push_back({std::move(path), std::move(proposal)});
    }
    pairs_->appendPair(std::move(batch));
    updateStates();
}

void Tvellmarkmainform::ClearList1Click()
{
    if (renameCommands_->isBusy())
        return;
    pairs_->clearPairs();
    statusBar()->clearMessage();
    updateStates();
}

void Tvellmarkmainform::CancelFileSearch1Click()
{
    scanCancelled = true;
    for (ParallelScan *search : std::as_const(runningSearches_))
        search->cancel();
}

void Tvellmarkmainform::DropFileTarget1Drop(const QByteArrayList &paths)
{
    if (!renameCommands_->isBusy())
        appendWithProposals(paths);
}

void Tvellmarkmainform::openPaths(const QByteArrayList &paths)
{
    QByteArrayList files;
    QStringList missing;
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
        statusBar()->showMessage(u"Not found: %1"_s.arg(missing.join(u", "_s)));
}

void Tvellmarkmainform::deleteSelectedPair()
{
    const QModelIndex current = links_->currentIndex();
    if (!current.isValid() || !links_->selectionModel()->isSelected(current))
        return;
    const int row = current.row();
    pairs_->removePair(row);
    updateStates();
    // The next pair is selected, so Delete can go on down the list.
    if (pairs_->count() > 0)
        links_->setCurrentIndex(
            pairs_->index(qMin(row, pairs_->count() - 1), FilePairList::PathColumn));
}

void Tvellmarkmainform::Settings1Click()
{
    Q_EMIT settingsRequested();
}

void Tvellmarkmainform::Rename1Click()
{
    if (renameCommands_->isBusy())
        return;
    setWindowTitle(u"Rename Files..."_s);
    const auto restore = qScopeGuard([this] { setWindowTitle(u"Vellmark"_s); });
    if (pairs_->count() == 0)
        return;
    renameCommands_->rename();
    updateStates();
    updateUndo();
}

void Tvellmarkmainform::UndoRename1Click()
{
    if (renameCommands_->isBusy())
        return;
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
    const int row = pairs_->nextProblem(rechts_->currentIndex().row(), backwards);
    if (row < 0)
        return;
    rechts_->setCurrentIndex(pairs_->index(row, FilePairList::ProposalColumn));
    rechts_->scrollTo(rechts_->currentIndex());
}
