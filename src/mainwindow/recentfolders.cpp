#include "mainwindow/recentfolders.h"

#include "fs/nativepath.h"
#include "settingsfile/programstate.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

RecentFolders::RecentFolders(QMenu *menu, QObject *parent)
    : QObject(parent)
    , menu_(menu)
{
    fillMenu();
}

void RecentFolders::setFolders(const QByteArrayList &folders)
{
    folders_ = folders.mid(0, ProgramState::kRecentFolders);
    fillMenu();
}

void RecentFolders::add(const QByteArray &folder)
{
    QByteArrayList folders = folders_;
    ProgramState::addRecent(folders, folder);
    change(folders);
}

void RecentFolders::change(const QByteArrayList &folders)
{
    if (folders == folders_)
        return;
    folders_ = folders;
    fillMenu();
    Q_EMIT changed();
}

void RecentFolders::fillMenu()
{
    menu_->clear();
    for (qsizetype i = 0; i < folders_.size(); ++i) {
        // A number to choose it by; an ampersand in a folder's name is no access key.
        const QString number = i < 9 ? u"&%1"_s.arg(i + 1) : u"1&0"_s;
        QString shown = displayText(folders_[i]);
        shown.replace(u'&', u"&&"_s);
        const QByteArray folder = folders_[i];
        // Queued, as the menu is filled anew from what it starts and its actions go.
        connect(
            menu_->addAction(number + u"  "_s + shown), &QAction::triggered, this,
            [this, folder] { Q_EMIT chosen(folder); }, Qt::QueuedConnection);
    }
    if (!folders_.isEmpty())
        menu_->addSeparator();
    QAction *clear = menu_->addAction(tr("&Clear Menu"));
    clear->setObjectName(u"ClearRecent1"_s);
    clear->setEnabled(!folders_.isEmpty());
    connect(
        clear, &QAction::triggered, this, [this] { change({}); }, Qt::QueuedConnection);
}
