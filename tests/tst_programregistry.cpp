/*
 * Checks how a program start enters the program's own path, under a key made from its file name,
 * into the [Orbenfeld] section of Orbenfeld.ini in the documents folder. The tests prepare that
 * folder through a StartupFixture, call initLocations with the fixture's environment and compare
 * the file byte for byte. Other entries must survive, and a file that cannot be read, written or
 * rewritten whole must stay as it was. Since a failed entry is not reported, these tests judge it
 * by what is left on disk.
 */
#include "startup/programregistry.h"
#include "startupfixture.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Qt Test runs a slot once for each row of the _data slot that shares its name. The tests that
// touch files make a fixture of their own, so no registry file carries over from one row to the
// next.
class TestProgramRegistry final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultTitle_data();
    void defaultTitle();
    void firstStartCreatesFile();
    void keepsOtherEntries();
    void renamedProgramAddsKey();
    void failuresAreSilent_data();
    void failuresAreSilent();
    void readOnlyFileUnchanged();
    void neverThroughALink_data();
    void neverThroughALink();
    void oversizedFileUntouched();
    void unstableTitleNotRegistered_data();
    void unstableTitleNotRegistered();
};

// The title is the file name up to its first dot, with the first letter kept as it is and the rest
// in lower case: MYTOOL.EXE gives Mytool, mytool.exe gives mytool, and My.Tool.exe gives only My.
// The dotted folder row makes sure that a dot in the path before the name does not cut it.
void TestProgramRegistry::defaultTitle_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("vellmark") << u"/usr/bin/vellmark"_s << u"vellmark"_s;
    QTest::newRow("MyTool.exe") << u"/x/MyTool.exe"_s << u"Mytool"_s;
    QTest::newRow("MYTOOL.EXE") << u"/x/MYTOOL.EXE"_s << u"Mytool"_s;
    QTest::newRow("mytool.exe") << u"/x/mytool.exe"_s << u"mytool"_s;
    QTest::newRow("My.Tool.exe") << u"/x/My.Tool.exe"_s << u"My"_s;
    QTest::newRow("vell.mark") << u"/x/vell.mark"_s << u"vell"_s;
    QTest::newRow("dotted folder") << u"/x.y/VELLMARK"_s << u"Vellmark"_s;
    QTest::newRow("non-ASCII") << u"/x/ÄÖÜ"_s << u"Äöü"_s;
}

void TestProgramRegistry::defaultTitle()
{
    QFETCH(QString, program);
    QFETCH(QString, title);
    // The leading :: is needed because the test slot of the same name hides the free function
    // here.
    QCOMPARE(::defaultTitle(program), title);
}

void TestProgramRegistry::firstStartCreatesFile()
{
    StartupFixture fixture;
    initLocations(fixture.environment);
    // Pins the whole format: CRLF line ends, and an empty line that closes the section.
    QCOMPARE(StartupFixture::read(fixture.path(u"docs/Orbenfeld.ini")),
             "[Orbenfeld]\r\nvellmark="_ba + fixture.environment.programFile.toUtf8() +
                 "\r\n\r\n"_ba);
}

// An existing key is found whatever its case and replaced where it stands, so VELLMARK becomes
// vellmark between Sometool and Last instead of being added at the end.
void TestProgramRegistry::keepsOtherEntries()
{
    StartupFixture fixture;
    const QString registry = fixture.path(u"docs/Orbenfeld.ini");
    QVERIFY(StartupFixture::write(registry, "lost=above the first section\r\n"
                                            "[Other]\r\n"
                                            "; a comment that goes\r\n"
                                            "x=1\r\n"
                                            "\r\n"
                                            "[Orbenfeld]\r\n"
                                            "Sometool=C:\\Tools\\Sometool.exe\r\n"
                                            "VELLMARK=/old/place/vellmark\r\n"
                                            "Last=/x/last\r\n"_ba));
    initLocations(fixture.environment);
    // Lines before the first section and comment lines are not carried over. The backslashes in
    // the Sometool path must come back single, as values are neither escaped nor unescaped.
    QCOMPARE(StartupFixture::read(registry), "[Other]\r\n"
                                             "x=1\r\n"
                                             "\r\n"
                                             "[Orbenfeld]\r\n"
                                             "Sometool=C:\\Tools\\Sometool.exe\r\n"
                                             "vellmark="_ba +
                                                 fixture.environment.programFile.toUtf8() +
                                                 "\r\n"
                                                 "Last=/x/last\r\n"
                                                 "\r\n"_ba);
}

void TestProgramRegistry::renamedProgramAddsKey()
{
    StartupFixture fixture;
    initLocations(fixture.environment);
    // Cut at its dot, the new name gives the key Tidy. The entry for the earlier name stays, and
    // the new one goes before the empty line that ends the section.
    fixture.environment.programFile = fixture.path(u"bin/Tidy.Names");
    initLocations(fixture.environment);
    QCOMPARE(StartupFixture::read(fixture.path(u"docs/Orbenfeld.ini")),
             "[Orbenfeld]\r\nvellmark="_ba + fixture.path(u"bin/vellmark").toUtf8() +
                 "\r\nTidy="_ba + fixture.environment.programFile.toUtf8() + "\r\n\r\n"_ba);
}

void TestProgramRegistry::failuresAreSilent_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("no documents folder") << u"missing"_s;
    QTest::newRow("documents path is a file") << u"file"_s;
    QTest::newRow("registry is a folder") << u"folder"_s;
}

void TestProgramRegistry::failuresAreSilent()
{
    QFETCH(QString, failure);
    StartupFixture fixture;
    const QString docs = fixture.environment.documentsFolder;
    // For the "missing" row this removal is the whole setup; the other two rows put something
    // unusable in the folder's or the registry's place.
    QVERIFY(QDir(docs).removeRecursively());
    if (failure == u"file")
        QVERIFY(StartupFixture::write(docs, "x"));
    if (failure == u"folder")
        QVERIFY(QDir().mkpath(docs + u"/Orbenfeld.ini"_s));

    initLocations(fixture.environment);
    // A registry that cannot be written must not keep the settings path from being worked out.
    QCOMPARE(settingsFilePath(), fixture.makerFolder() + u"vellmark.ini"_s);
    // A missing documents folder must not be created just to hold the registry.
    QCOMPARE(QFileInfo::exists(docs), failure != u"missing");
    QCOMPARE(QFileInfo(docs + u"/Orbenfeld.ini"_s).isDir(), failure == u"folder");
}

void TestProgramRegistry::readOnlyFileUnchanged()
{
    if (geteuid() == 0)
        QSKIP("file permissions do not bind root");
    StartupFixture fixture;
    const QString registry = fixture.path(u"docs/Orbenfeld.ini");
    const QByteArray content = "[Orbenfeld]\r\nOther=/x\r\n"_ba;
    // The first mode allows reading but no writing. The second allows writing but no reading,
    // where writing a new file blindly would lose the Other entry.
    for (const QFile::Permissions permissions : {QFile::ReadOwner, QFile::WriteOwner}) {
        QVERIFY(StartupFixture::write(registry, content));
        QVERIFY(QFile::setPermissions(registry, permissions));
        initLocations(fixture.environment);
        // Needed before the comparison, which has to read the file, and before the next round
        // writes it again.
        QVERIFY(QFile::setPermissions(registry, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(StartupFixture::read(registry), content);
    }
}

void TestProgramRegistry::neverThroughALink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << u"link"_s;
    QTest::newRow("link to nothing") << u"dangling"_s;
    QTest::newRow("pipe") << u"pipe"_s;
}

// A shared folder may hold a link planted in the registry file's place: the user's file it
// points to stays as it is, and the entry is passed over like any other failure.
void TestProgramRegistry::neverThroughALink()
{
    QFETCH(QString, kind);
    StartupFixture fixture;
    const QString registry = fixture.path(u"docs/Orbenfeld.ini");
    const QString other = fixture.path(u"letter.txt");
    const QByteArray content = "Dear diary\n"_ba;
    if (kind == u"link") {
        QVERIFY(StartupFixture::write(other, content));
        QVERIFY(QFile::link(other, registry));
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(other, registry));
    } else {
        // Nobody holds the other end of this pipe, so a plain blocking open would wait forever and
        // hang the test here.
        QCOMPARE(mkfifo(QFile::encodeName(registry).constData(), 0600), 0);
    }

    initLocations(fixture.environment);

    QCOMPARE(QFileInfo(registry).isSymLink(), kind != u"pipe");
    // For the dangling link this proves that nothing was created at the place it points to.
    QCOMPARE(QFileInfo::exists(other), kind == u"link");
    if (kind == u"link")
        QCOMPARE(StartupFixture::read(other), content);
    // QDir::System is needed to have pipes and dangling links listed. The single name also shows
    // that no temporary file was left beside the registry.
    QCOMPARE(QDir(fixture.path(u"docs"_s)).entryList(QDir::Files | QDir::System | QDir::Hidden),
             QStringList{u"Orbenfeld.ini"_s});
}

// A file above the size limit is never rewritten from a partial read.
void TestProgramRegistry::oversizedFileUntouched()
{
    StartupFixture fixture;
    const QString registry = fixture.path(u"docs/Orbenfeld.ini");
    const QByteArray head = "[Orbenfeld]\r\nOther=/x\r\n"_ba;
    QVERIFY(StartupFixture::write(registry, head));
    // Grows the file to 64 MiB with zero bytes after the real entries, so its start still looks
    // like a registry worth updating.
    QVERIFY(QFile::resize(registry, qint64(64) << 20));
    initLocations(fixture.environment);
    QCOMPARE(QFileInfo(registry).size(), qint64(64) << 20);
    // The size alone would not show an entry written over the start, so the first bytes are
    // compared too, without loading the rest.
    QFile file(registry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(head.size()), head);
}

void TestProgramRegistry::unstableTitleNotRegistered_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("equals sign") << u"a=b"_s;
    QTest::newRow("leading blank") << u" vellmark"_s;
    QTest::newRow("trailing blank") << u"vellmark "_s;
    QTest::newRow("line break") << u"vell\nmark"_s;
    QTest::newRow("comment") << u";vellmark"_s;
    QTest::newRow("section") << u"[vellmark]"_s;
}

// A title that would not read back as the same key would add a line at every start.
void TestProgramRegistry::unstableTitleNotRegistered()
{
    QFETCH(QString, program);
    StartupFixture fixture;
    const QString registry = fixture.path(u"docs/Orbenfeld.ini");
    // Already in the form the registry is written in, closing empty line included, so a rewrite
    // that adds no entry would also pass.
    const QByteArray content = "[Orbenfeld]\r\nOther=/x\r\n\r\n"_ba;
    QVERIFY(StartupFixture::write(registry, content));
    fixture.environment.programFile = fixture.path(u"bin/"_s) + program;
    initLocations(fixture.environment);
    // The second start is the one that would show a key not recognised from the first, as a
    // further line.
    initLocations(fixture.environment);
    QCOMPARE(StartupFixture::read(registry), content);
}

QTEST_GUILESS_MAIN(TestProgramRegistry)
#include "tst_programregistry.moc"
