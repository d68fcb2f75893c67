#pragma once

#include <QObject>

class MainMenu;
class QAction;
class QMainWindow;
class QToolBar;

// The commands used most, from the menus' own actions, over the lists: icons from the theme, the
// style's own where the theme has none, and a Rename button of its own that counts the files it
// would rename. The View menu shows or hides it and puts the texts under the icons.
class MainToolBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainToolBar)

public:
    MainToolBar(QMainWindow *window, MainMenu *menu);

    QToolBar *bar() const { return bar_; }
    QAction *renameButton() const { return renameButton_; }
    // Disabled while no row would get a new name, or while enabled is false.
    void showRenameCount(qint64 toRename, bool enabled);
    bool textUnderIcons() const;
    void setTextUnderIcons(bool under);

Q_SIGNALS:
    // The user chose to show the texts under the icons, or beside them.
    void textUnderIconsChosen(bool under);

private:
    QToolBar *bar_;
    QAction *renameButton_ = nullptr;
    QAction *textUnderIcons_ = nullptr;
};
