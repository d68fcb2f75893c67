/*
 * Carries window placement, tool bar style and recent folders between a ProgramState and an INI
 * file, and fits a stored rectangle to the screens at hand. read and write mirror each other: they
 * share the section names above all, so a key changed in one must change in the other. Reading is
 * lenient, with a default for each missing value, while writing throws. The rectangle comes back
 * just as stored; fitOnScreens is a separate step for the caller.
 */
#include "settingsfile/programstate.h"

#include "fs/ownedpath.h"
#include "settingsfile/inifile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kMain = u"mainwindow";
constexpr QStringView kSettings = u"settingswindow";
constexpr QStringView kToolBar = u"toolbar";
constexpr QStringView kRecent = u"recent";

// A missing width or height reads as 0 and so counts as no rectangle, while a missing left or top
// just means 0. Negative positions pass, as a screen may lie left of or above the main one.
std::optional<QRect> readRect(const IniFile &ini, QStringView section)
{
    const QString name = section.toString();
    const int width = ini.readInteger(name, u"width"_s, 0);
    const int height = ini.readInteger(name, u"height"_s, 0);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QRect(ini.readInteger(name, u"left"_s, 0), ini.readInteger(name, u"top"_s, 0), width,
                 height);
}

} // namespace

void ProgramState::addRecent(QByteArrayList &folders, const QByteArray &folder)
{
    folders.removeAll(folder);
    folders.prepend(folder);
    // A loop, so that a list that came in too long is cut to size as well.
    while (folders.size() > kRecentFolders)
        folders.removeLast();
}

ProgramState ProgramState::read(const QString &path)
{
    ProgramState state;
    IniFile ini;
    try {
        ini = IniFile::load(path);
    } catch (const IniFileError &) {
        return state;
    }
    state.mainWindow = readRect(ini, kMain);
    state.maximized = ini.readBool(kMain.toString(), u"maximized"_s, false);
    const QString settings = kSettings.toString();
    // Looked at as text first, since readInteger with its default of 0 could not tell a missing
    // key from a window at 0.
    if (ini.readString(settings, u"left"_s, {}).size() > 0) {
        state.settingsWindow =
            QPoint(ini.readInteger(settings, u"left"_s, 0), ini.readInteger(settings, u"top"_s, 0));
    }
    state.textUnderIcons = ini.readBool(kToolBar.toString(), u"textundericons"_s, false);
    // Percent-encoded, so that a folder whose name is not UTF-8 comes back byte for byte.
    for (int i = 1; i <= kRecentFolders; ++i) {
        // A missing number gives an empty folder, which the test below drops; the later ones then
        // move up.
        const QByteArray folder = QByteArray::fromPercentEncoding(
            ini.readString(kRecent.toString(), QString::number(i), {}).toLatin1());
        // Only what was written: a path with a NUL would name the part before it.
        if (folder.startsWith('/') && !folder.contains('\0'))
            state.recentFolders << folder;
    }
    return state;
}

void ProgramState::write(const QString &path) const
{
    PathRefusal why;
    // Done before anything is gathered, so a refused folder ends the call with its reason in the
    // message.
    if (!OwnedFolder::open(QFile::encodeName(QFileInfo(path).absolutePath()), true, &why).isOpen())
        throw IniFileError(QCoreApplication::translate("IniFile", "Cannot create file \"%1\". %2")
                               .arg(path, why.text()));
    IniFile ini;
    const QString main = kMain.toString();
    if (mainWindow) {
        ini.writeInteger(main, u"left"_s, mainWindow->left());
        ini.writeInteger(main, u"top"_s, mainWindow->top());
        ini.writeInteger(main, u"width"_s, mainWindow->width());
        ini.writeInteger(main, u"height"_s, mainWindow->height());
        ini.writeBool(main, u"maximized"_s, maximized);
    }
    if (settingsWindow) {
        ini.writeInteger(kSettings.toString(), u"left"_s, settingsWindow->x());
        ini.writeInteger(kSettings.toString(), u"top"_s, settingsWindow->y());
    }
    ini.writeBool(kToolBar.toString(), u"textundericons"_s, textUnderIcons);
    for (qsizetype i = 0; i < recentFolders.size() && i < kRecentFolders; ++i) {
        // Keys count from 1, as read expects. Slashes stay readable: "/a b" is stored as "/a%20b".
        ini.writeString(kRecent.toString(), QString::number(i + 1),
                        QString::fromLatin1(recentFolders[i].toPercentEncoding("/")));
    }
    ini.save(path);
}

QRect fitOnScreens(const QRect &rect, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return rect;
    // The shared area, 0 for a screen that rect does not touch; 64 bits keep the product from
    // overflowing.
    const auto overlap = [&rect](const QRect &screen) {
        const QRect common = screen.intersected(rect);
        return qint64(common.width()) * common.height();
    };
    const QRect screen =
        *std::max_element(screens.begin(), screens.end(),
                          [&](const QRect &a, const QRect &b) { return overlap(a) < overlap(b); });
    QRect fitted = rect;
    // The size is cut before the move: std::clamp needs its upper bound not below its lower one,
    // which holds only once the rectangle is no larger than the screen.
    fitted.setWidth(std::min(rect.width(), screen.width()));
    fitted.setHeight(std::min(rect.height(), screen.height()));
    // right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a window 400
    // wide at 1800 moves to 1920 - 400 = 1520.
    fitted.moveLeft(std::clamp(fitted.left(), screen.left(), screen.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), screen.top(), screen.bottom() + 1 - fitted.height()));
    return fitted;
}
