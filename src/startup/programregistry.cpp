#include "startup/programregistry.h"

#include "settingsfile/inifile.h"
#include "startup/locations.h"

#include <exception>

using namespace Qt::StringLiterals;

QString defaultTitle(const QString &programFile)
{
    QString title = programFile.sliced(programFile.lastIndexOf(u'/') + 1);
    const qsizetype dot = title.indexOf(u'.');
    if (dot >= 0)
        title.truncate(dot);
    if (title.size() > 1)
        title = title.first(1) + title.sliced(1).toLower();
    return title;
}

void registerProgram(const QString &programFile)
{
    const QString path = documentsFolder() + u"Orbenfeld.ini"_s;
    try {
        IniFile registry = IniFile::load(path);
        registry.writeString(u"Orbenfeld"_s, defaultTitle(programFile), programFile);
        registry.save(path);
    } catch (const std::exception &) {
        // Whether the entry was written is never shown.
    }
}
