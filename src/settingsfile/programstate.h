#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// What the windows keep between runs in a small file of their own beside the journal
// (vellmark.state), never in the settings file: the main window's place and size, the settings
// window's place, how the tool bar shows its buttons, and the folders added last.
struct ProgramState
{
    static constexpr qsizetype kRecentFolders = 10;

    std::optional<QRect> mainWindow; // its normal geometry, frame not included
    bool maximized = false;
    std::optional<QPoint> settingsWindow; // its frame's top left corner
    bool textUnderIcons = false;
    QByteArrayList recentFolders; // native bytes, the newest first

    // Puts folder first in folders, once, and keeps the newest kRecentFolders.
    static void addRecent(QByteArrayList &folders, const QByteArray &folder);

    // What a file holds; nothing where it is missing or cannot be read, since none of it is
    // worth an error at start-up.
    static ProgramState read(const QString &path);
    // Written to a new file that takes the old one's place, the folder made on the way for the
    // user alone; throws IniFileError where it cannot be.
    void write(const QString &path) const;
};

// rect moved onto the screen it overlaps most (the first where it overlaps none) and made to fit
// in it whole.
QRect fitOnScreens(const QRect &rect, const QList<QRect> &screens);
