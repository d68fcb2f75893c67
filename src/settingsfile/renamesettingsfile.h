#pragma once

#include "rules/renamesettings.h"

#include <QString>
#include <QStringView>

// Where the settings window keeps the rename settings: its section and its controls' keys.
namespace RenameSettingsKeys {
inline constexpr QStringView section = u"settingsform";
inline constexpr QStringView delnumbers = u"delnumbers";
inline constexpr QStringView choice = u"choice";
inline constexpr QStringView spaces = u"spaces";
inline constexpr QStringView extensions = u"extensions";
inline constexpr QStringView ersetze = u"ersetze";
inline constexpr QStringView durch = u"durch";
inline constexpr QStringView tagnames = u"tagnames";
inline constexpr QStringView tagpattern = u"tagpattern";
inline constexpr QStringView regex = u"regex";
inline constexpr QStringView worddashes = u"worddashes";
inline constexpr QStringView stemtrim = u"stemtrim";
inline constexpr QStringView portable = u"portable";
inline constexpr QStringView ascii = u"ascii";
inline constexpr QStringView compose = u"compose";
inline constexpr QStringView everyword = u"everyword";
inline constexpr QStringView organize = u"organize";
inline constexpr QStringView organizeroot = u"organizeroot";
inline constexpr QStringView companions = u"companions";
inline constexpr QStringView pruneempty = u"pruneempty";
} // namespace RenameSettingsKeys

// The number of case modes the window offers; a stored mode is kept within -1 and the last one.
inline constexpr int caseModeCount = 5;

// The settings window's designed values, in force until a settings file says otherwise.
RenameSettings designedRenameSettings();

// The rename settings as the settings window would restore them from filePath, writing nothing:
// the designed values where the file or its section is missing. Throws IniFileError when neither
// the file nor its backup can be read.
RenameSettings readRenameSettings(const QString &filePath);
