/*
 * Checks where the program looks for its settings and documents at startup. The tests that use a
 * fixture change its environment or write files, then call initLocations() and read the outcome
 * back through settingsFolder(), settingsFilePath() and documentsFolder(). Those getters take no
 * argument and show what the last initLocations() call left, so the environment has to be ready
 * before it. Together the tests pin an order: the developer folder wins, then the Dir entry of
 * usethis.ini beside the program, then the maker folder. The last test checks
 * StartupEnvironment::system() against the real variables of the process instead.
 */
#include "startupfixture.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Qt Test runs a slot that has a _data partner once for each row of its table, so a new case
// usually needs just a new row.
class TestLocations final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultFolder();
    void specialFolderSlash_data();
    void specialFolderSlash();
    void redirect_data();
    void redirect();
    void redirectOnlyBesideProgram();
    void developerOverride_data();
    void developerOverride();
    void fileNames_data();
    void fileNames();
    void noConfigHome();
    void startupGoesOn();
    void unreadableRedirect();
    void systemFolders_data();
    void systemFolders();
};

void TestLocations::defaultFolder()
{
    StartupFixture fixture;
    initLocations(fixture.environment);
    QCOMPARE(settingsFolder(), fixture.makerFolder());
    QCOMPARE(settingsFilePath(), fixture.makerFolder() + u"vellmark.ini"_s);
    QCOMPARE(documentsFolder(), fixture.path(u"docs/"));
    QVERIFY(QFileInfo(fixture.makerFolder()).isDir());
    // Settings are written only when the settings window closes.
    QVERIFY(!QFile::exists(settingsFilePath()));
}

void TestLocations::specialFolderSlash_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("without slash") << u"/home/u/.config"_s << u"/home/u/.config/"_s;
    QTest::newRow("with slash") << u"/home/u/.config/"_s << u"/home/u/.config/"_s;
    QTest::newRow("root") << u"/"_s << u"/"_s;
    // An unset folder stays empty; a slash added to it would name the root of the file system.
    QTest::newRow("none") << QString() << QString();
}

void TestLocations::specialFolderSlash()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    StartupEnvironment environment;
    // Both kinds of folder get the same text, so one table proves the slash rule for each.
    environment.configHome = folder;
    environment.documentsFolder = folder;
    QCOMPARE(specialFolder(SpecialFolder::AppData, environment), expected);
    QCOMPARE(specialFolder(SpecialFolder::Personal, environment), expected);
}

void TestLocations::redirect_data()
{
    QTest::addColumn<QByteArray>("usethis");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute") << "[Settingsdir]\r\nDir=/srv/cfg\r\n"_ba << u"/srv/cfg/"_s;
    QTest::newRow("absolute with slash")
        << "[Settingsdir]\r\nDir=/srv/cfg/\r\n"_ba << u"/srv/cfg/"_s;
    // A relative folder gets its slash but is not resolved against the program's folder.
    QTest::newRow("relative") << "[Settingsdir]\r\nDir=cfg\r\n"_ba << u"cfg/"_s;
    // An entry without a value still redirects: the settings folder becomes empty, not the maker
    // folder, and the file path is the bare "vellmark.ini".
    QTest::newRow("empty") << "[Settingsdir]\r\nDir=\r\n"_ba << QString();
    // A missing key or section counts like an empty value, so the redirect file switches the maker
    // folder off by merely being there.
    QTest::newRow("key missing") << "[Settingsdir]\r\nOther=/srv\r\n"_ba << QString();
    QTest::newRow("section missing") << "[Other]\r\nDir=/srv\r\n"_ba << QString();
    // Section and key match in any letter case, blanks around names and value are dropped, and
    // plain line feeds work as well as CR LF.
    QTest::newRow("blanks and letter case")
        << "[ settingsDIR ]\n  dIR =  /srv/cfg  \n"_ba << u"/srv/cfg/"_s;
    QTest::newRow("no expansion") << "[Settingsdir]\r\nDir=~/$HOME\r\n"_ba << u"~/$HOME/"_s;
}

void TestLocations::redirect()
{
    QFETCH(QByteArray, usethis);
    QFETCH(QString, expected);
    StartupFixture fixture;
    // The redirect has to lie beside the program before initLocations() runs.
    QVERIFY(StartupFixture::write(fixture.path(u"bin/usethis.ini"), usethis));

    initLocations(fixture.environment);
    QCOMPARE(settingsFolder(), expected);
    QCOMPARE(settingsFilePath(), expected + u"vellmark.ini"_s);
    // The maker folder is made all the same; the named folder is not.
    QVERIFY(QFileInfo(fixture.makerFolder()).isDir());
    QVERIFY(expected.isEmpty() || !QFileInfo::exists(expected));
}

void TestLocations::redirectOnlyBesideProgram()
{
    StartupFixture fixture;
    const QString previous = QDir::currentPath();
    // A failed QVERIFY leaves the function at once, so a guard puts the current folder back. It is
    // declared after the fixture and therefore runs before the fixture is destroyed.
    auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(fixture.root.path()));
    // Were this file read from the current folder, the settings folder would come out as "cfg/".
    QVERIFY(StartupFixture::write(fixture.path(u"usethis.ini"), "[Settingsdir]\r\nDir=cfg\r\n"));

    initLocations(fixture.environment);
    QCOMPARE(settingsFolder(), fixture.makerFolder());
}

void TestLocations::developerOverride_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("redirected");
    QTest::addColumn<bool>("overridden");

    QTest::newRow("upper case") << u"USERDOMAIN"_s << u"ORBENFELD-DEV"_s << true << false << true;
    QTest::newRow("lower case") << u"userdomain"_s << u"orbenfeld-dev"_s << true << false << true;
    // Letter case is ignored in the name of the variable as well as in its value.
    QTest::newRow("mixed case") << u"UserDomain"_s << u"Orbenfeld-Dev"_s << true << false << true;
    QTest::newRow("wins over redirect")
        << u"USERDOMAIN"_s << u"ORBENFELD-DEV"_s << true << true << true;
    // A matching domain is not enough: without the folder on disk the normal choice applies.
    QTest::newRow("folder missing")
        << u"USERDOMAIN"_s << u"ORBENFELD-DEV"_s << false << false << false;
    QTest::newRow("other domain") << u"USERDOMAIN"_s << u"WORKGROUP"_s << true << false << false;
    // The whole value has to match, not just its beginning.
    QTest::newRow("longer domain")
        << u"USERDOMAIN"_s << u"ORBENFELD-DEV2"_s << true << false << false;
    QTest::newRow("not set") << u"OTHER"_s << u"ORBENFELD-DEV"_s << true << false << false;
}

void TestLocations::developerOverride()
{
    QFETCH(QString, name);
    QFETCH(QString, domain);
    QFETCH(bool, folderExists);
    QFETCH(bool, redirected);
    QFETCH(bool, overridden);

    StartupFixture fixture;
    fixture.environment.variables.insert(name, domain);
    if (folderExists)
        QVERIFY(QDir().mkpath(fixture.environment.developerFolder));
    if (redirected) {
        QVERIFY(StartupFixture::write(fixture.path(u"bin/usethis.ini"),
                                      "[Settingsdir]\r\nDir=/srv/cfg\r\n"));
    }

    initLocations(fixture.environment);
    // The order of the conditions is the order of precedence. The row "wins over redirect" sets
    // both flags and so expects the developer folder, not "/srv/cfg/". The file name is joined
    // without a separator, so each folder has to bring its own slash.
    const QString expected = overridden ? fixture.environment.developerFolder
                                        : (redirected ? u"/srv/cfg/"_s : fixture.makerFolder());
    QCOMPARE(settingsFolder(), expected);
    QCOMPARE(settingsFilePath(), expected + u"vellmark.ini"_s);
}

void TestLocations::fileNames_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("vellmark") << u"/usr/bin/vellmark"_s << u"vellmark.ini"_s;
    // ".ini" is appended to the full file name and nothing after a dot is cut off: "vell.mark"
    // gives "vell.mark.ini", not "vell.ini".
    QTest::newRow("dotted") << u"/opt/x/vell.mark"_s << u"vell.mark.ini"_s;
    QTest::newRow("capitals kept") << u"/opt/x/Vellmark"_s << u"Vellmark.ini"_s;
    QTest::newRow("dotted folder") << u"/opt/x.y/vellmark"_s << u"vellmark.ini"_s;
}

void TestLocations::fileNames()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    QCOMPARE(settingsFileName(program), expected);

    StartupFixture fixture;
    // Only the file name follows the program path; the maker folder stays the same.
    fixture.environment.programFile = program;
    initLocations(fixture.environment);
    QCOMPARE(settingsFilePath(), fixture.makerFolder() + expected);
}

void TestLocations::noConfigHome()
{
    StartupFixture fixture;
    const QString previous = QDir::currentPath();
    auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    // The fallback is a relative path, so the current folder is moved to the fixture's root, where
    // a folder made by mistake would show up in the last check.
    QVERIFY(QDir::setCurrent(fixture.root.path()));

    fixture.environment.configHome.clear();
    initLocations(fixture.environment);
    QCOMPARE(settingsFolder(), u"Orbenfeld/"_s);
    QCOMPARE(settingsFilePath(), u"Orbenfeld/vellmark.ini"_s);
    // No folder appears in whatever folder the program was started from.
    QVERIFY(!QFileInfo::exists(fixture.path(u"Orbenfeld")));
}

void TestLocations::startupGoesOn()
{
    StartupFixture fixture;
    // The config home is a file, so the maker folder cannot be made; the documents folder is
    // missing.
    QVERIFY(QDir(fixture.environment.configHome).removeRecursively());
    // The folder has to be gone first, as a file cannot take the name of an existing folder.
    QVERIFY(StartupFixture::write(fixture.environment.configHome, "not a folder"));
    QVERIFY(QDir(fixture.environment.documentsFolder).removeRecursively());

    initLocations(fixture.environment);
    // The paths are reported as if all had gone well; a folder that cannot be made does not change
    // the choice.
    QCOMPARE(settingsFolder(), fixture.makerFolder());
    QCOMPARE(documentsFolder(), fixture.path(u"docs/"));
    // The documents folder is only named, never created.
    QVERIFY(!QFileInfo::exists(fixture.path(u"docs")));
}

void TestLocations::unreadableRedirect()
{
    // Root may read a file whatever its permission bits say, so the redirect would take effect and
    // the expected warning would not come.
    if (geteuid() == 0)
        QSKIP("file permissions do not bind root");
    StartupFixture fixture;
    const QString usethis = fixture.path(u"bin/usethis.ini");
    QVERIFY(StartupFixture::write(usethis, "[Settingsdir]\r\nDir=/srv/cfg\r\n"));
    // With write permission alone the file exists but cannot be opened for reading, which differs
    // from having no redirect at all.
    QVERIFY(QFile::setPermissions(usethis, QFile::WriteOwner));

    // This has to precede the call that warns. Qt Test also fails the test if the message never
    // arrives, so the warning itself is checked here.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Vellmark: the redirect file was "
                                            "not read, settings stay in .*usethis"_s));
    initLocations(fixture.environment);
    QCOMPARE(settingsFolder(), fixture.makerFolder());
}

void TestLocations::systemFolders_data()
{
    // In the values, "T" stands for a temporary folder and "P" for the home folder that the
    // password database names; a null text leaves the variable unset.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("xdgConfig");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("documents");

    QTest::newRow("as given") << u"T"_s << u"T/cfg"_s << u"T/cfg"_s << u"T/Documents"_s;
    // A relative value is dropped, not resolved: "cfg" leads to ".config" under the home folder.
    QTest::newRow("relative config home ignored")
        << u"T"_s << u"cfg"_s << u"T/.config"_s << u"T/Documents"_s;
    QTest::newRow("dot config home ignored")
        << u"T"_s << u"./.config"_s << u"T/.config"_s << u"T/Documents"_s;
    QTest::newRow("empty home") << QString(u""_s) << u"T/cfg"_s << u"T/cfg"_s << u"P/Documents"_s;
    QTest::newRow("no home") << QString() << u"T/cfg"_s << u"T/cfg"_s << u"P/Documents"_s;
    // A relative HOME is passed over for the password database, while an absolute config home
    // still counts.
    QTest::newRow("relative home") << u"home"_s << u"T/cfg"_s << u"T/cfg"_s << u"P/Documents"_s;
}

// The XDG rules ignore a relative folder, and the home folder never falls back to "/".
void TestLocations::systemFolders()
{
    QFETCH(QString, home);
    QFETCH(QString, xdgConfig);
    const passwd *entry = getpwuid(getuid());
    // The "P" rows need an absolute home folder other than "/", so the test is skipped where the
    // database gives none.
    if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/' || entry->pw_dir[1] == 0)
        QSKIP("no home folder in the password database");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Only a leading letter is replaced: "T/cfg" becomes the temporary folder plus "/cfg", while
    // "cfg" and "home" pass through unchanged and stay relative.
    auto expand = [&](QString value) {
        if (value.startsWith(u'T'))
            value.replace(0, 1, root.path());
        else if (value.startsWith(u'P'))
            value.replace(0, 1, QFile::decodeName(entry->pw_dir));
        return value;
    };

    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString oldCurrent = QDir::currentPath();
    // Variables and current folder belong to the whole process and would leak into later rows. The
    // guard runs before root is destroyed, so the process has left the folder by the time it is
    // removed.
    auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QDir::setCurrent(oldCurrent);
    });
    QVERIFY(QDir::setCurrent(root.path()));
    if (home.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", QFile::encodeName(expand(home)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(expand(xdgConfig)));

    // The variables have to be set by now, since the result is built from them.
    const StartupEnvironment environment = StartupEnvironment::system();
    QFETCH(QString, configHome);
    QFETCH(QString, documents);
    QCOMPARE(environment.configHome, expand(configHome));
    QCOMPARE(environment.documentsFolder, expand(documents));
}

// No test here needs a window, so the macro that makes a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLocations)
#include "tst_locations.moc"
