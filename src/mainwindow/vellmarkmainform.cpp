#include "mainwindow/vellmarkmainform.h"

#include "mainwindow/filepairlist.h"
#include "rules/namerules.h"
#include "settings/settingsform.h"

#include <QAction>
#include <QListView>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScopedValueRollback>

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

} // namespace

Tvellmarkmainform::Tvellmarkmainform(QWidget *parent)
    : QMainWindow(parent)
    , pairs_(new FilePairList(this))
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

    createMenu();
    resize(643, 343 + menuBar()->sizeHint().height());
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
}

const RenameSettings &Tvellmarkmainform::renameSettings() const
{
    static const RenameSettings beforeSettingsWindow;
    return settingsform_ ? settingsform_->renameSettings() : beforeSettingsWindow;
}

QString Tvellmarkmainform::proposeName(const QString &fileName) const
{
    return ::proposeName(fileName, renameSettings());
}

void Tvellmarkmainform::rebuildProposals()
{
    pairs_->rebuildProposals([this](const QString &name) { return proposeName(name); });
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

void Tvellmarkmainform::AddFolder1Click() {}

void Tvellmarkmainform::ClearList1Click()
{
    pairs_->clearPairs();
}

void Tvellmarkmainform::CancelFileSearch1Click() {}

void Tvellmarkmainform::Settings1Click()
{
    if (!settingsform_)
        return;
    settingsform_->show();
    settingsform_->raise();
    settingsform_->activateWindow();
}

void Tvellmarkmainform::Rename1Click() {}
