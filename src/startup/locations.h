// startup/: where the settings and the state live, the registry entry, process-wide set-up and
// translations. On settingsfile/ and fs/.

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringView>

// On the maker's own machines the settings live in a fixed folder.
inline constexpr QStringView developerDomain = u"ORBENFELD-DEV";
inline constexpr QStringView developerFolder = u"/opt/orbenfeld/settings/";

// What the start-up step reads from the system. Tests hand in one of their own, so that nothing
// touches the real home folder.
struct StartupEnvironment
{
    QString configHome;      // the XDG config home; empty when unknown
    QString documentsFolder; // the XDG documents folder; empty when unknown
    QString programFile;     // the program file's full path
    QProcessEnvironment variables;
    QString developerFolder = ::developerFolder.toString();

    // The running system's values; usable before the application object exists.
    static StartupEnvironment system();
};

// The well-known folders, numbered as the original platform numbers them.
enum class SpecialFolder
{
    Personal = 0x05, // documents
    AppData = 0x1A,  // per-user configuration
};

// The folder's path with a trailing "/", or empty when there is none.
QString specialFolder(SpecialFolder id, const StartupEnvironment &environment);

// What the start-up step may change on disk: the window makes the settings folder and writes the
// registry entry; the command line changes nothing it does not name.
enum class StartupWrites
{
    Window,
    Nothing
};

// The settings folder before the developer override: the maker folder under the config home,
// unless a file "usethis.ini" beside the program file names another one. Made for the window.
QString locateSettingsFolder(const StartupEnvironment &environment,
                             StartupWrites writes = StartupWrites::Window);

// The settings file's name: the program file's name with ".ini" appended.
QString settingsFileName(const QString &programFile);

// The start-up step: sets the three locations below and then, for the window, writes the
// registry entry. Runs before the application object exists and never ends the program.
void initLocations(StartupWrites writes = StartupWrites::Window);
void initLocations(const StartupEnvironment &environment,
                   StartupWrites writes = StartupWrites::Window);

// Set by initLocations, read-only afterwards. Folders end in "/" or are empty.
const QString &settingsFolder();
const QString &settingsFilePath();
const QString &documentsFolder();
