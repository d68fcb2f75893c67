#pragma once

#include "mainwindow/filepairfilter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>

class ManualWindow;
class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class ShortcutsWindow;

// The main window's menu bar and the lists' menu: every command as an action named after its
// menu item, for the window to connect; the Help menu opens its windows by itself.
class MainMenu final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMenu)

public:
    explicit MainMenu(QMainWindow *window);

    // The action of the menu item of that name ("AddFolder1").
    QAction *action(const QString &name) const;
    QMenu *listMenu() const { return listMenu_; }
    void checkShow(FilePairFilter::Show show);
    // Every menu command with keys of its own, in menu order, and the keys of the lists.
    QList<std::pair<QString, QString>> keyTable() const;
    // File > Open Recent, filled by RecentFolders.
    QMenu *recentMenu() const { return recentMenu_; }

public Q_SLOTS:
    void Manual1Click();
    void KeyboardShortcuts1Click();
    void AboutVellmark1Click();
    // Adds "Tidy Names with Vellmark" to the menus of Thunar and Nautilus and says what it did.
    void AddToFileManagerMenus1Click();

Q_SIGNALS:
    void showChosen(FilePairFilter::Show show);
    // The Edit menu opens: what its commands can do is looked up now.
    void editMenuShown();

private:
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    void createFileMenu();
    void createEditMenu();
    void createViewMenu();
    void createHelpMenu();
    void createListMenu();

    QMainWindow *window_;
    QActionGroup *showGroup_ = nullptr;
    QMenu *listMenu_ = nullptr;
    QMenu *recentMenu_ = nullptr;
    QPointer<ShortcutsWindow> shortcutsWindow_;
    QPointer<ManualWindow> manualWindow_;
};
