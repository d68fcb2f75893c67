#include "startup/locations.h"

#include "fs/ownedpath.h"
#include "settingsfile/inifile.h"
#include "startup/programregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString g_settingsFolder;
QString g_settingsFilePath;
QString g_documentsFolder;

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The program file's folder, with its trailing "/".
QString programFolder(const QString &programFile)
{
    return programFile.first(programFile.lastIndexOf(u'/') + 1);
}

// Environment variable names on the original platform ignore case. Where several spellings are
// set, the first in sorted order wins, so the choice does not depend on the environment's order.
QString variable(const QProcessEnvironment &variables, QStringView name)
{
    QStringList names = variables.keys();
    names.sort();
    for (const QString &candidate : std::as_const(names)) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return variables.value(candidate);
    }
    return {};
}

QString asciiUpper(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

bool namesFolderBelowRoot(const QByteArray &path)
{
    return path.startsWith('/') && path != "/";
}

// The XDG rules say to ignore a relative folder, and without HOME Qt would put everything
// under "/". So, before anything asks for a folder, HOME comes from the password database where
// it names no folder, and relative XDG folders go.
void settleHomeVariables()
{
    if (!namesFolderBelowRoot(qgetenv("HOME"))) {
        const passwd *entry = getpwuid(getuid());
        if (entry && entry->pw_dir && namesFolderBelowRoot(entry->pw_dir))
            qputenv("HOME", entry->pw_dir);
        else
            qunsetenv("HOME");
    }
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        if (qEnvironmentVariableIsSet(name) && !qgetenv(name).startsWith('/'))
            qunsetenv(name);
    }
}

} // namespace

StartupEnvironment StartupEnvironment::system()
{
    settleHomeVariables();
    const bool home = qEnvironmentVariableIsSet("HOME");
    StartupEnvironment environment;
    if (home || qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        environment.configHome =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (home)
        environment.documentsFolder =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir::isAbsolutePath(environment.documentsFolder))
        environment.documentsFolder.clear();
    environment.programFile = QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
    environment.variables = QProcessEnvironment::systemEnvironment();
    return environment;
}

QString specialFolder(SpecialFolder id, const StartupEnvironment &environment)
{
    const QString &folder =
        id == SpecialFolder::AppData ? environment.configHome : environment.documentsFolder;
    return folder.isEmpty() ? QString() : withSlash(folder);
}

QString locateSettingsFolder(const StartupEnvironment &environment, StartupWrites writes)
{
    QString folder = specialFolder(SpecialFolder::AppData, environment) + u"Orbenfeld"_s;
    // Without a config home the name is relative; no folder is made in the current directory
    // then. Any other failure to create it, or a folder that is not the user's own, shows later,
    // when the settings file is read or written.
    if (writes == StartupWrites::Window && QDir::isAbsolutePath(folder))
        OwnedFolder::open(QFile::encodeName(folder), true, nullptr);
    folder = withSlash(folder);

    const QString redirect = programFolder(environment.programFile) + u"usethis.ini"_s;
    if (environment.programFile.isEmpty() || !QFileInfo(redirect).isFile())
        return folder;
    try {
        QString dir = IniFile::load(redirect, IniFile::Links::Refuse)
                          .readString(u"Settingsdir"_s, u"Dir"_s, {});
        return dir.isEmpty() ? dir : withSlash(dir);
    } catch (const IniFileError &error) {
        qWarning("Vellmark: the redirect file was not read, settings stay in %s: %s",
                 qUtf8Printable(folder), error.what());
        return folder;
    }
}

QString settingsFileName(const QString &programFile)
{
    return programFile.sliced(programFile.lastIndexOf(u'/') + 1) + u".ini"_s;
}

void initLocations(StartupWrites writes)
{
    initLocations(StartupEnvironment::system(), writes);
}

void initLocations(const StartupEnvironment &environment, StartupWrites writes)
{
    g_settingsFolder = locateSettingsFolder(environment, writes);

    const QString domain = variable(environment.variables, u"userdomain");
    if (asciiUpper(domain) == developerDomain && QFileInfo(environment.developerFolder).isDir())
        g_settingsFolder = environment.developerFolder;

    g_documentsFolder = specialFolder(SpecialFolder::Personal, environment);
    g_settingsFilePath = g_settingsFolder + settingsFileName(environment.programFile);

    if (writes == StartupWrites::Window)
        registerProgram(environment.programFile, g_documentsFolder);
}

const QString &settingsFolder()
{
    return g_settingsFolder;
}

const QString &settingsFilePath()
{
    return g_settingsFilePath;
}

const QString &documentsFolder()
{
    return g_documentsFolder;
}
