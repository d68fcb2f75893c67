#include "settingsfile/backupfile.h"

#include "settingsfile/inifile.h"

using namespace Qt::StringLiterals;

QString backupFilePath(const QString &settingsFile)
{
    const qsizetype nameStart = settingsFile.lastIndexOf(u'/') + 1;
    const qsizetype dot = settingsFile.lastIndexOf(u'.');
    const QString stem = dot >= nameStart ? settingsFile.first(dot) : settingsFile;
    return stem + u".bak"_s;
}

// Both files are reached as the settings file is (IniFile::Links::Own); a pipe or a device as
// source, or one above the INI size limit, is refused by the read.
bool copyFileReplacing(const QString &from, const QString &to)
{
    try {
        const std::optional<QByteArray> bytes = IniFile::readBytes(from);
        if (!bytes)
            return false;
        IniFile::writeBytes(to, *bytes);
        return true;
    } catch (const IniFileError &) {
        return false;
    }
}
