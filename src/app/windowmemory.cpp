/*
 * Carries window places, recent folders and the tool bar's text setting between the live windows
 * and a state file. restore() reads the file into state_ and hands its values to the windows;
 * save() gathers the current values into the same state_ and writes it out. The "placedBeside"
 * property, shared with showBeside(), tells both whether the settings window has a place of its
 * own yet.
 */
#include "app/windowmemory.h"

#include "mainwindow/maintoolbar.h"
#include "mainwindow/recentfolders.h"
#include "mainwindow/vellmarkmainform.h"
#include "rename/renamejournal.h"
#include "settingsfile/inifile.h"
#include "settingswindow/settingsform.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

WindowMemory::WindowMemory(Tvellmarkmainform &mainform, Tsettingsform &settingsform, QString path,
                           QObject *parent)
    : QObject(parent)
    , mainform_(mainform)
    , settingsform_(settingsform)
    , path_(std::move(path))
{
    connect(mainform_.recentFolders(), &RecentFolders::changed, this, &WindowMemory::save);
    connect(mainform_.toolBar(), &MainToolBar::textUnderIconsChosen, this, &WindowMemory::save);
}

QString WindowMemory::defaultPath()
{
    const QFileInfo journal(RenameJournal::defaultPath());
    // completeBaseName() drops only the last suffix, so a journal "a.b.journal" gives "a.b.state".
    return journal.absolutePath() + u'/' + journal.completeBaseName() + u".state"_s;
}

void WindowMemory::restore()
{
    state_ = ProgramState::read(path_);
    const QList<QRect> screens = screenAreas();
    if (state_.mainWindow) {
        // Set before maximizing, so that leaving the maximized state has this place to go back to.
        mainform_.setGeometry(fitOnScreens(*state_.mainWindow, screens));
        if (state_.maximized)
            mainform_.setWindowState(mainform_.windowState() | Qt::WindowMaximized);
    }
    if (state_.settingsWindow) {
        // Its frame is not known before it shows; the main window's is a fair guess.
        const QSize frame =
            settingsform_.size() + (mainform_.frameGeometry().size() - mainform_.geometry().size());
        settingsform_.move(fitOnScreens(QRect(*state_.settingsWindow, frame), screens).topLeft());
        // Without this mark the first showBeside() would move the window next to the main window
        // and lose the restored place.
        settingsform_.setProperty("placedBeside", true);
    }
    mainform_.recentFolders()->setFolders(state_.recentFolders);
    mainform_.toolBar()->setTextUnderIcons(state_.textUnderIcons);
}

// A state that cannot be written costs the places of the next start only, never a message box.
void WindowMemory::save()
{
    state_.maximized = mainform_.isMaximized();
    // A maximized window's geometry() is the area it fills now, so the place it returns to is kept
    // instead.
    state_.mainWindow = state_.maximized ? mainform_.normalGeometry() : mainform_.geometry();
    // Until the window is placed, its pos() is no place worth restoring, and state_.settingsWindow
    // stays as it was.
    if (settingsform_.property("placedBeside").toBool())
        state_.settingsWindow = settingsform_.pos();
    state_.recentFolders = mainform_.recentFolders()->folders();
    state_.textUnderIcons = mainform_.toolBar()->textUnderIcons();
    try {
        state_.write(path_);
    } catch (const IniFileError &error) {
        std::fprintf(stderr, "vellmark: %s\n", error.what());
    }
}
