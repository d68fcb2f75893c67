#include "settingsfile/backupfile.h"

#include "settingsfile/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString backupFilePath(const QString &settingsFile)
{
    const qsizetype nameStart = settingsFile.lastIndexOf(u'/') + 1;
    const qsizetype dot = settingsFile.lastIndexOf(u'.');
    const QString stem = dot >= nameStart ? settingsFile.first(dot) : settingsFile;
    return stem + u".bak"_s;
}

bool copyFileReplacing(const QString &from, const QString &to)
{
    // A pipe or a device as source would block or never end; a file above the INI size limit
    // would only be refused when read.
    if (!QFileInfo(from).isFile() || QFileInfo(from).size() > IniFile::maxFileSize)
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = source.read(buffer, sizeof buffer);
        if (got < 0)
            return false; // QSaveFile drops its temporary file on destruction
        if (got == 0)
            break;
        if (target.write(buffer, got) != got)
            return false;
    }
    // commit() would rename the file into place even where writing out its buffer fails.
    return target.flush() && target.commit();
}
