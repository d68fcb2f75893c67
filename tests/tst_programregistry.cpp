#include "startup/programregistry.h"
#include "startupfixture.h"

#include <unistd.h>

using namespace Qt::StringLiterals;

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
};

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
    QCOMPARE(::defaultTitle(program), title);
}

void TestProgramRegistry::firstStartCreatesFile()
{
    StartupFixture fixture;
    initLocations(fixture.environment);
    QCOMPARE(StartupFixture::read(fixture.path(u"docs/Orbenfeld.ini")),
             "[Orbenfeld]\r\nvellmark="_ba + fixture.environment.programFile.toUtf8() +
                 "\r\n\r\n"_ba);
}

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
    QVERIFY(QDir(docs).removeRecursively());
    if (failure == u"file")
        QVERIFY(StartupFixture::write(docs, "x"));
    if (failure == u"folder")
        QVERIFY(QDir().mkpath(docs + u"/Orbenfeld.ini"_s));

    initLocations(fixture.environment);
    QCOMPARE(settingsFilePath(), fixture.makerFolder() + u"vellmark.ini"_s);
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
    for (const QFile::Permissions permissions : {QFile::ReadOwner, QFile::WriteOwner}) {
        QVERIFY(StartupFixture::write(registry, content));
        QVERIFY(QFile::setPermissions(registry, permissions));
        initLocations(fixture.environment);
        QVERIFY(QFile::setPermissions(registry, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(StartupFixture::read(registry), content);
    }
}

QTEST_GUILESS_MAIN(TestProgramRegistry)
#include "tst_programregistry.moc"
