/*
 * Puts actions that the menus own on a tool bar, so that a button and its menu item share one
 * trigger and one enabled state. The constructor looks them up by name, so the menus must be
 * filled before it runs. Rename is the exception: its action forwards to the menu's, and
 * showRenameCount() gives it text and enabled state. The check mark of textUnderIcons_ holds the
 * chosen style, which textUnderIcons() reads back.
 */
#include "mainwindow/maintoolbar.h"

#include "mainwindow/mainmenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

MainToolBar::MainToolBar(QMainWindow *window, MainMenu *menu)
    : QObject(window)
    , bar_(new QToolBar(tr("Tool Bar"), window))
{
    bar_->setObjectName(u"ToolBar1"_s);
    bar_->setMovable(false);
    window->addToolBar(Qt::TopToolBarArea, bar_);
    const auto icon = [window](const char *name, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(name), window->style()->standardIcon(fallback));
    };
    const struct
    {
        const char *name;
        QString text;
        const char *icon;
        QStyle::StandardPixmap fallback;
    } buttons[] = {
        {"AddFolder1", tr("Add Folder\u2026"), "folder-open", QStyle::SP_DirOpenIcon},
        {"AddFiles1", tr("Add Files\u2026"), "document-open", QStyle::SP_FileIcon},
        {"Settings1", tr("Settings\u2026"), "preferences-system",
         QStyle::SP_FileDialogDetailedView},
    };
    for (const auto &[name, text, iconName, fallback] : buttons) {
        QAction *command = menu->action(QString::fromLatin1(name));
        // Only the button takes this shorter text; the menu item goes on showing the action's
        // text().
        command->setIconText(text);
        command->setIcon(icon(iconName, fallback));
        // Beside their icons, only the texts that say what changes the files stand, so that the
        // bar fits the window's first width; under the icons every text stands.
        command->setPriority(QAction::LowPriority);
        bar_->addAction(command);
    }
    bar_->addSeparator();
    // An action of its own: the menu item keeps its text, and stays for a list without changes.
    renameButton_ = new QAction(icon("edit-rename", QStyle::SP_DialogApplyButton), {}, bar_);
    renameButton_->setObjectName(u"RenameButton"_s);
    connect(renameButton_, &QAction::triggered, menu->action(u"Rename1"_s), &QAction::trigger);
    bar_->addAction(renameButton_);
    // The bar makes the button in addAction(), so it can be found, and its font set, only after
    // that.
    if (QWidget *button = bar_->widgetForAction(renameButton_)) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    QAction *undo = menu->action(u"UndoRename1"_s);
    undo->setIcon(icon("edit-undo", QStyle::SP_ArrowBack));
    bar_->addAction(undo);

    QMenu *view = window->menuBar()->findChild<QMenu *>(u"View1"_s);
    view->addSeparator();
    QAction *shown = bar_->toggleViewAction();
    shown->setObjectName(u"ShowToolBar1"_s);
    shown->setText(tr("Tool &Bar"));
    view->addAction(shown);
    textUnderIcons_ = view->addAction(tr("Te&xt Under Icons"));
    textUnderIcons_->setObjectName(u"TextUnderIcons1"_s);
    textUnderIcons_->setCheckable(true);
    // triggered, unlike toggled, is not sent by setChecked(), so a call of setTextUnderIcons()
    // from code emits no textUnderIconsChosen.
    connect(textUnderIcons_, &QAction::triggered, this, [this](bool under) {
        setTextUnderIcons(under);
        Q_EMIT textUnderIconsChosen(under);
    });
    setTextUnderIcons(false);
    // The action was made without a text; this gives it its first one, and leaves it disabled.
    showRenameCount(0, false);
}

void MainToolBar::showRenameCount(qint64 toRename, bool enabled)
{
    // tr() takes its count as an int, so a larger number is held at the maximum: 3000000000 shows
    // as 2147483647 rather than wrapping to a negative one. The tests below use the full value.
    const int count = int(std::min<qint64>(toRename, std::numeric_limits<int>::max()));
    renameButton_->setText(tr("Rename %Ln File(s)", nullptr, count));
    renameButton_->setToolTip(toRename > 0 ? tr("Renames every listed file to its proposal.")
                                           : tr("No listed file would get a new name."));
    renameButton_->setEnabled(enabled && toRename > 0);
}

bool MainToolBar::textUnderIcons() const
{
    return textUnderIcons_->isChecked();
}

// Sets the style and the check mark together, so that the menu shows what the bar does.
void MainToolBar::setTextUnderIcons(bool under)
{
    bar_->setToolButtonStyle(under ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    textUnderIcons_->setChecked(under);
}
