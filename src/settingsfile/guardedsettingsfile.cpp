#include "settingsfile/guardedsettingsfile.h"

#include "settingsfile/backupfile.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(GuardedSettingsFile)
};

const QString kPresentKey = u"SektionVorhanden"_s;
const QString kCheckSection = u"Check"_s;
const QString kMarkerKey = u"WroteSuccesful"_s;

} // namespace

void markWritten(IniFile &ini, const QString &section)
{
    ini.writeBool(section, kPresentKey, true);
    ini.writeInteger(kCheckSection, kMarkerKey, 1);
}

bool hasCompletionMark(const IniFile &ini)
{
    return ini.readInteger(kCheckSection, kMarkerKey, 0) != 0;
}

bool sectionWritten(const IniFile &ini, const QString &section)
{
    return ini.readBool(section, kPresentKey, false);
}

IniFile loadRestoring(const QString &filePath)
{
    IniFile ini = IniFile::load(filePath);
    const QString backup = backupFilePath(filePath);
    // The mark stands after the window's section, so a file cut short has lost it. The mark is
    // tested once: a restored copy is taken as it is.
    if (hasCompletionMark(ini)) {
        copyFileReplacing(filePath, backup);
        return ini;
    }
    copyFileReplacing(backup, filePath);
    return IniFile::load(filePath);
}

IniFile loadWithoutWriting(const QString &filePath)
{
    QString fileProblem;
    try {
        IniFile ini = IniFile::load(filePath);
        if (hasCompletionMark(ini))
            return ini;
        // With no backup to restore, the window reads this very copy again.
        if (!QFileInfo::exists(backupFilePath(filePath)))
            return ini;
        fileProblem = QFileInfo::exists(filePath)
                          ? Text::tr("%1 was not completely written").arg(filePath)
                          : Text::tr("there is no %1").arg(filePath);
    } catch (const IniFileError &error) {
        fileProblem = QString::fromUtf8(error.what());
    }

    const QString backup = backupFilePath(filePath);
    QString backupProblem;
    try {
        IniFile ini = IniFile::load(backup);
        // A backup is only ever a copy of a complete file; one without the mark is damaged too.
        if (hasCompletionMark(ini))
            return ini;
        backupProblem = QFileInfo::exists(backup)
                            ? Text::tr("its backup %1 was not completely written").arg(backup)
                            : Text::tr("it has no backup %1").arg(backup);
    } catch (const IniFileError &error) {
        backupProblem = QString::fromUtf8(error.what());
    }
    throw IniFileError(
        Text::tr("The settings cannot be read: %1; %2.").arg(fileProblem, backupProblem));
}
