#include "mainwindow/vellmarkmainform.h"

#include "mainwindow/dropfiletarget.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/renamecommands.h"
#include "rules/namerules.h"
#include "scan/dirscan.h"
#include "scan/nativepath.h"
#include "settingswindow/settingsform.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

QListView *createList(const QString &name, FilePairList *model, int column, QWidget *parent)
{
    auto *view = new QListView(parent);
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

QString chooseFolder(QWidget *parent)
{
    return QFileDialog::getExistingDirectory(parent, u"Select Dir"_s, QString(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
}

} // namespace

Tvellmarkmainform::Tvellmarkmainform(QWidget *parent)
    : QMainWindow(parent)
    , pairs_(new FilePairList(this))
    , chooseFolder_(chooseFolder)
    , scanYieldInterval_(scanYieldInterval)
{
    setObjectName(u"vellmarkmainform"_s);
    setWindowTitle(u"Vellmark"_s);

    // No layout: the lists are placed by the width rule, which a layout's minimum sizes would
    // fight when the window shrinks.
    auto *central = new QWidget(this);
    links_ = createList(u"links"_s, pairs_, FilePairList::PathColumn, central);
    rechts_ = createList(u"rechts"_s, pairs_, FilePairList::ProposalColumn, central);
    setCentralWidget(central);
    setTabOrder(links_, rechts_);

    connect(links_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tvellmarkmainform::linksClick);
    connect(rechts_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tvellmarkmainform::rechtsClick);

    dropFileTarget_ = new DropFileTarget(links_, this);
    dropFileTarget_->setObjectName(u"DropFileTarget1"_s);
    connect(dropFileTarget_, &DropFileTarget::drop, this, &Tvellmarkmainform::DropFileTarget1Drop);

    // Proposals are edited in place with F2 or a double-click; Enter keeps, Escape drops.
    rechts_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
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

Tvellmarkmainform::~Tvellmarkmainform() = default;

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

void Tvellmarkmainform::setSettingsForm(Tsettingsform *settingsform)
{
    settingsform_ = settingsform;
    settingsSource_ = settingsform ? &settingsform->renameSettings() : nullptr;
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
        scanCancelled = true;
    }
}

void Tvellmarkmainform::showEvent(QShowEvent *event)
{
    closed_ = false;
    QMainWindow::showEvent(event);
}

void Tvellmarkmainform::AddFolder1Click()
{
    if (renameCommands_->isBusy())
        return;
    const QString folder = chooseFolder_(this);
    if (folder.isEmpty())
        return;

    const auto restore = qScopeGuard([this] {
        unsetCursor();
        setWindowTitle(u"Vellmark"_s);
    });
    statusBar()->clearMessage();
    setCursor(Qt::WaitCursor);
    setWindowTitle(u"Search Files ..."_s);
    // Repaints where the dialog was and shows the caption before the search begins.
    QCoreApplication::processEvents();

    QByteArrayList found;
    const QString masks = renameSettings().extensions; // a change meanwhile does not reach it
    scanFolder(QFile::encodeName(folder), masks, found, true, {}, scanYieldInterval_);
    if (closed_)
        return;

    setWindowTitle(u"Parse Filenames ..."_s);
    appendWithProposals(std::move(found));
}

void Tvellmarkmainform::appendWithProposals(QByteArrayList paths)
{
    std::vector<FilePair> batch;
    batch.reserve(size_t(paths.size()));
    QString name; // one buffer for every file-name part; the proposals get strings of their own
    for (QByteArray &path : paths) {
        const QByteArrayView bytes(path);
        name.truncate(0);
        appendDisplayText(bytes.sliced(fileNameOffset(bytes)), name);
        QString proposal = proposeName(name);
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
}

void Tvellmarkmainform::DropFileTarget1Drop(const QByteArrayList &paths)
{
    if (!renameCommands_->isBusy())
        appendWithProposals(paths);
}

void Tvellmarkmainform::Settings1Click()
{
    if (!settingsform_)
        return;
    settingsform_->show();
    settingsform_->raise();
    settingsform_->activateWindow();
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
