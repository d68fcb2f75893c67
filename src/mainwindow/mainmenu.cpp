/*
 * Builds the menu bar and the lists' context menu once, in the constructor, and hands out their
 * actions by object name. Most actions are created without a handler, for other classes to look up
 * and connect; quitting, the Help menu and the file manager entry are handled here. The View items
 * and the opening of the Edit menu are passed on as signals. The context menu reuses actions of
 * the Edit menu, so it has to be built after it. The table of keys is read from the finished
 * menus, which keeps it in step with the shortcuts set here.
 */
#include "mainwindow/mainmenu.h"

#include "desktop/filemanagermenus.h"
#include "mainwindow/manualwindow.h"
#include "mainwindow/shortcutswindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

// Turns "&Add Folder" into "Add Folder". The text is taken by value, so the caption of the action
// itself is untouched.
QString withoutAccessKey(QString text)
{
    return text.remove(u'&');
}

// Shows a window of its own beside the main one, made at first use.
template<typename Window>
void showWindow(QPointer<Window> &window, const std::function<Window *()> &make)
{
    // The QPointer turns null by itself when its window is destroyed, so a window deleted on
    // closing is made anew, and one that was merely hidden is shown again.
    if (!window)
        window = make();
    window->show();
    // show() does nothing for a window that is already open, perhaps behind another, so it is also
    // raised and given the focus.
    window->raise();
    window->activateWindow();
}

} // namespace

MainMenu::MainMenu(QMainWindow *window)
    : QObject(window)
    , window_(window)
{
    createFileMenu();
    createEditMenu();
    createViewMenu();
    createHelpMenu();
    createListMenu();
}

// The object name is what action() searches for, so it must be unique within the menu bar and stay
// the same in every language, unlike the caption. The action is returned so that callers can add
// shortcuts or connections.
QAction *MainMenu::addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The search goes down through the menus, which are children of the menu bar and own their
// actions. An unknown name gives null, and callers use the result unchecked, so renaming an item
// means changing its users too.
QAction *MainMenu::action(const QString &name) const
{
    return window_->menuBar()->findChild<QAction *>(name);
}

void MainMenu::createFileMenu()
{
    QMenu *file = window_->menuBar()->addMenu(tr("&File"));
    file->setObjectName(u"File1"_s);
    addItem(file, "AddFolder1", tr("&Add Folder"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addItem(file, "AddFiles1", tr("Add &Files\u2026"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    recentMenu_->setObjectName(u"OpenRecent1"_s);
    addItem(file, "ClearList1", tr("&Clear List"));
    // Ctrl+C belongs to cancelling here, which is why Copy Path in the Edit menu has Ctrl+Shift+C.
    addItem(file, "CancelFileSearch1", tr("Cancel File Search"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::Key_Escape)});
    file->addSeparator();
    connect(addItem(file, "AddToFileManagerMenus1", tr("Add to File &Manager Menus")),
            &QAction::triggered, this, &MainMenu::AddToFileManagerMenus1Click);
    file->addSeparator();
    QAction *quit = addItem(file, "Quit1", tr("&Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The role lets Qt move the item to the application menu on macOS, whatever its translated
    // caption says.
    quit->setMenuRole(QAction::QuitRole);
    // Closing the window, and not ending the application directly, sends it a close event, which
    // it may refuse.
    connect(quit, &QAction::triggered, window_, &QWidget::close);
}

void MainMenu::createEditMenu()
{
    QMenu *edit = window_->menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(u"Edit1"_s);
    addItem(edit, "Settings1", tr("&Settings"));
    addItem(edit, "Rename1", tr("&Rename"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addItem(edit, "UndoRename1", tr("&Undo Rename"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit->addSeparator();
    addItem(edit, "EditProposal1", tr("&Edit Proposal"))->setShortcut(QKeySequence(Qt::Key_F2));
    addItem(edit, "RevertToProposal1", tr("Re&vert to Proposal"));
    addItem(edit, "RemoveFromList1", tr("Remove from &List"))->setShortcut(QKeySequence::Delete);
    addItem(edit, "CopyPath1", tr("&Copy Path"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addItem(edit, "OpenContainingFolder1", tr("&Open Containing Folder"));
    addItem(edit, "ShowInFileManager1", tr("Show in &File Manager"));
    edit->addSeparator();
    addItem(edit, "NextProblem1", tr("&Next Problem"))->setShortcut(QKeySequence(Qt::Key_F8));
    addItem(edit, "PreviousProblem1", tr("&Previous Problem"))
        ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // aboutToShow comes before the menu is drawn, so a receiver can still enable or disable items
    // in time.
    connect(edit, &QMenu::aboutToShow, this, &MainMenu::editMenuShown);
}

void MainMenu::createViewMenu()
{
    QMenu *view = window_->menuBar()->addMenu(tr("&View"));
    view->setObjectName(u"View1"_s);
    // An action group is exclusive by default, so choosing one item takes the check mark off the
    // one before.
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
        QAction *action = addItem(view, name, caption);
        action->setCheckable(true);
        action->setChecked(show == FilePairFilter::AllFiles);
        // The key follows from the enumerator's value: 0 gives Ctrl+1 and 1 gives Ctrl+2.
        // Reordering the enumerators moves the shortcuts, and a value above 8 would run past the
        // digit keys.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(show))));
        // Kept with the action so that checkShow() can find the item for a given value.
        action->setData(int(show));
        showGroup_->addAction(action);
        // triggered comes from the user's choice and not from setChecked(), so checkShow() can set
        // the mark without sending showChosen again.
        connect(action, &QAction::triggered, this, [this, show] { Q_EMIT showChosen(show); });
    }
}

void MainMenu::createHelpMenu()
{
    QMenu *help = window_->menuBar()->addMenu(tr("&Help"));
    help->setObjectName(u"Help1"_s);
    QAction *manual = addItem(help, "Manual1", tr("&Manual"));
    manual->setShortcut(QKeySequence::HelpContents);
    connect(manual, &QAction::triggered, this, &MainMenu::Manual1Click);
    connect(addItem(help, "KeyboardShortcuts1", tr("&Keyboard Shortcuts")), &QAction::triggered,
            this, &MainMenu::KeyboardShortcuts1Click);
    QAction *about = addItem(help, "AboutVellmark1", tr("&About Vellmark"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MainMenu::AboutVellmark1Click);
}

// These are the same action objects as in the Edit menu, so caption, shortcut and enabled state
// are shared and need setting only once. The menu is a child of the window, outside the menu bar,
// so neither action() nor keyTable() goes through it.
void MainMenu::createListMenu()
{
    listMenu_ = new QMenu(window_);
    listMenu_->setObjectName(u"ListMenu"_s);
    for (const QString &name :
         {u"EditProposal1"_s, u"RevertToProposal1"_s, u"RemoveFromList1"_s, QString(),
          u"CopyPath1"_s, u"OpenContainingFolder1"_s, u"ShowInFileManager1"_s}) {
        // The entry without a name marks the place of the separator.
        if (name.isEmpty())
            listMenu_->addSeparator();
        else
            listMenu_->addAction(action(name));
    }
}

void MainMenu::checkShow(FilePairFilter::Show show)
{
    for (QAction *action : showGroup_->actions())
        action->setChecked(action->data().toInt() == int(show));
}

// Needs every entry of the menu bar to be a menu, as menu() is used unchecked. Only the direct
// items of a menu are read, not those of Open Recent, and items without shortcuts, separators
// among them, are left out.
QList<std::pair<QString, QString>> MainMenu::keyTable() const
{
    QList<std::pair<QString, QString>> keys;
    for (QAction *menu : window_->menuBar()->actions()) {
        for (QAction *action : menu->menu()->actions()) {
            QStringList sequences;
            for (const QKeySequence &sequence : action->shortcuts())
                sequences << sequence.toString(QKeySequence::NativeText);
            // An item with several shortcuts makes one entry: the two keys of Cancel File Search
            // are joined by "or" beside "File → Cancel File Search".
            if (!sequences.isEmpty()) {
                keys.append(
                    {sequences.join(tr(" or ")),
                     tr("%1 \u2192 %2")
                         .arg(withoutAccessKey(menu->text()), withoutAccessKey(action->text()))});
            }
        }
    }
    // No menu action carries these keys, so they are written out by hand and must be changed
    // together with the behaviour they describe.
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

void MainMenu::Manual1Click()
{
    showWindow<ManualWindow>(manualWindow_, [this] { return new ManualWindow(window_); });
}

void MainMenu::KeyboardShortcuts1Click()
{
    // The table is made only when the window is, so a window that still exists keeps showing the
    // keys as they were then.
    showWindow<ShortcutsWindow>(shortcutsWindow_,
                                [this] { return new ShortcutsWindow(keyTable(), window_); });
}

void MainMenu::AboutVellmark1Click()
{
    auto *box = new QMessageBox(
        QMessageBox::NoIcon, tr("About Vellmark"),
        tr("<p><b>Vellmark %1</b></p>"
           "<p>Tidies the names of music files: it shows the name its rules propose for each "
           "listed file and renames them all at once, never replacing another file.</p>"
           "<p>Vellmark is free software, licensed under the GNU General Public License, "
           "version 3 or later (GPL-3.0-or-later). It comes with no warranty.</p>")
            .arg(QStringLiteral(VELLMARK_VERSION)),
        QMessageBox::Close, window_);
    box->setObjectName(u"AboutBox"_s);
    // The box is made anew for each call and shown without waiting, so nothing here could delete
    // it afterwards; closing it does.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::RichText);
    box->setIconPixmap(window_->windowIcon().pixmap(64, 64));
    // Not modal, so the main window stays usable while the box is open.
    box->setModal(false);
    box->show();
}

void MainMenu::AddToFileManagerMenus1Click()
{
    // The path of the running program is passed along. The work is done before the box appears,
    // which then only reports it.
    const FileManagerMenus menus =
        addFileManagerMenus(FileManagerPlaces::system(QCoreApplication::applicationFilePath()));
    auto *box =
        new QMessageBox(menus.allWell() ? QMessageBox::Information : QMessageBox::Warning,
                        tr("Add to File Manager Menus"), menus.report(), QMessageBox::Ok, window_);
    box->setObjectName(u"FileManagerMenusResult"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() blocks the main window but returns at once, unlike exec(), so the box must outlive
    // this method and deletes itself on closing.
    box->open();
}
