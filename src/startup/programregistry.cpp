#include "startup/programregistry.h"

#include "settingsfile/inifile.h"

#include <QFile>

#include <exception>

#include <sys/stat.h>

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

namespace {

const QString kSection = u"Orbenfeld"_s;

// A title with "=" in it, blanks at its ends, a line break or the look of a comment or a section
// would be read back as another key, or as none, and so be added again at every start.
bool readsBack(const QString &title, const QString &programFile)
{
    IniFile entry;
    entry.writeString(kSection, title, programFile);
    const QString missing = programFile + u'\0';
    return IniFile::fromBytes(entry.toBytes()).readString(kSection, title, missing) == programFile;
}

} // namespace

void registerProgram(const QString &programFile, const QString &documentsFolder)
{
    const QString path = documentsFolder + u"Orbenfeld.ini"_s;
    const QString title = defaultTitle(programFile);
    if (!readsBack(title, programFile))
        return;
    // The shared folder may be synced or shared: a link in the file's place is not followed.
    struct stat status;
    if (lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return;
    try {
        IniFile registry = IniFile::load(path, IniFile::Links::Refuse);
        registry.writeString(kSection, title, programFile);
        registry.save(path, IniFile::Links::Refuse);
    } catch (const std::exception &) {
        // Whether the entry was written is never shown.
    }
}
