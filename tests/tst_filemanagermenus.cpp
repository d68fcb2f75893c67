/*
 * Tests how menu entries for the program get into two file managers: an action added to Thunar's
 * XML list, and a script in a Nautilus folder. Some tests call withThunarAction and shellQuoted
 * directly on bytes and text; the others run addFileManagerMenus on folders of a test tree, laid
 * out like a user's and a system's. XML results are compared through elements(), which flattens a
 * document into lines, so layout and comments play no part. Where a file has to stay as it is, its
 * bytes are compared instead.
 */
#include "desktop/filemanagermenus.h"

#include "startupfixture.h"
#include "testtree.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Thunar's system-wide actions as Debian ships them, cut down: a DTD of its own, names in several
// languages, an entity, a comment.
const QByteArray kSystemActions = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE actions [
  <!ELEMENT actions (action)+>
  <!ELEMENT name (#PCDATA)>
  <!ATTLIST name xml:lang CDATA #IMPLIED>
]>
<actions>
  <!-- the first one -->
  <action>
    <icon>utilities-terminal</icon>
    <patterns>*</patterns>
    <name>Open Terminal Here</name>
    <name xml:lang="de">Terminal hier öffnen</name>
    <unique-id>1390239093-1</unique-id>
    <command>exo-open --working-directory %f --launch TerminalEmulator &amp;&amp; true</command>
    <description>Example for a custom action</description>
    <startup-notify/>
    <directories/>
  </action>
</actions>
)";

// Every element of a document as "path [attributes]: text", in order: what Thunar reads of it.
QStringList elements(const QByteArray &xml)
{
    // path holds the names of the elements open at the moment, found the finished lines. For
    // <actions><action><name xml:lang="de">X, the lines are "actions:", "actions/action:" and
    // "actions/action/name [xml:lang=de]:X".
    QStringList found;
    QStringList path;
    QXmlStreamReader in(xml);
    while (!in.atEnd()) {
        // The DTD, comments and the start and end of the document fall through to default, so they
        // make no lines.
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement: {
            path << in.name().toString();
            QString line = path.join(u'/');
            for (const QXmlStreamAttribute &attribute : in.attributes())
                line += u" [%1=%2]"_s.arg(attribute.qualifiedName(), attribute.value());
            found << line + u':';
            break;
        }
        // Text joins the line of the element opened last. It may arrive in several pieces, hence
        // the appending, and with entities resolved: &amp;&amp; is compared as &&. Text of white
        // space alone is the indentation between elements and is left out.
        case QXmlStreamReader::Characters:
            if (!in.isWhitespace())
                found.last() += in.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            path.removeLast();
            break;
        default:
            break;
        }
    }
    // A parse error adds a line of its own, so a document that breaks off doesn't pass for a
    // shorter one that is intact.
    if (in.hasError())
        found << u"error: "_s + in.errorString();
    return found;
}

// The elements of our action, as the user's list holds it after the others.
QStringList ourAction(const QString &command)
{
    // The order counts, as the lists are compared line by line. An element without text ends in a
    // bare colon. The command is expected as it reads after XML unescaping, with its field code
    // already appended by the caller.
    return {u"actions/action:"_s,
            u"actions/action/icon:vellmark"_s,
            u"actions/action/name:Tidy Names with Vellmark"_s,
            u"actions/action/name [xml:lang=de]:Namen mit Vellmark aufräumen"_s,
            u"actions/action/submenu:"_s,
            u"actions/action/unique-id:vellmark-tidy-names"_s,
            u"actions/action/command:"_s + command,
            u"actions/action/description:Show the names that Vellmark proposes for the selected "
            u"folders and music files, and rename them"_s,
            u"actions/action/description [xml:lang=de]:Die Namen zeigen, die Vellmark für die "
            u"gewählten Ordner und Musikdateien vorschlägt, und sie umbenennen"_s,
            u"actions/action/range:"_s,
            u"actions/action/patterns:*"_s,
            u"actions/action/startup-notify:"_s,
            u"actions/action/directories:"_s,
            u"actions/action/audio-files:"_s};
}

} // namespace

// Qt Test runs a test once for each row that its _data slot adds; nothingReplaced has none and
// runs once. The class has no members, so no row depends on what an earlier one left.
class TestFileManagerMenus final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thunarActions_data();
    void thunarActions();
    void notThunarActions_data();
    void notThunarActions();
    void shellQuoting_data();
    void shellQuoting();
    void addedOnce_data();
    void addedOnce();
    void nothingReplaced();
};

void TestFileManagerMenus::thunarActions_data()
{
    QTest::addColumn<QByteArray>("uca");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("others"); // the elements of the actions that stay

    // Empty bytes are no error: the action then goes into a new list, of which only the root's
    // line "actions:" comes before ours.
    QTest::newRow("no actions yet") << QByteArray() << u"vellmark"_s << QStringList{u"actions:"_s};
    QTest::newRow("the system's actions")
        << kSystemActions << u"vellmark"_s << elements(kSystemActions);
    // Thunar starts the command through the shell and expands its own fields first.
    QTest::newRow("a path with a percent sign and a quote")
        << QByteArray("<actions/>") << shellQuoted(u"/opt/100% it's/vellmark"_s)
        << QStringList{u"actions:"_s};
}

// The user's actions stay as Thunar reads them, and ours follows them; adding it again changes
// no byte.
void TestFileManagerMenus::thunarActions()
{
    QFETCH(QByteArray, uca);
    QFETCH(QString, command);
    QFETCH(QStringList, others);

    // Starts as true so that the check for false below proves that the call sets it.
    bool there = true;
    QString error;
    const std::optional<QByteArray> added = withThunarAction(uca, command, &there, &error);
    QVERIFY2(added, qPrintable(error));
    QVERIFY(!there);
    // Each percent sign of the command is doubled, and only then is the field code appended, so
    // its own sign stays single: '/opt/100% it'\''s/vellmark' becomes '/opt/100%%
    // it'\''s/vellmark' %F.
    QString expected = command;
    QCOMPARE(elements(*added), others + ourAction(expected.replace(u'%', u"%%"_s) + u" %F"_s));

    // The second call passes another command on purpose: our action counts as there whatever its
    // command is, and the one added first stays.
    const std::optional<QByteArray> again = withThunarAction(*added, u"other"_s, &there, &error);
    QVERIFY(again);
    QVERIFY(there);
    QCOMPARE(*again, *added);
}

void TestFileManagerMenus::notThunarActions_data()
{
    QTest::addColumn<QByteArray>("uca");
    // Half the bytes end while <actions> and <action> are still open, so the parser meets the end
    // too early.
    QTest::newRow("cut short") << kSystemActions.first(kSystemActions.size() / 2);
    QTest::newRow("no XML") << QByteArray("actions = none\n");
    // Well-formed XML is not enough: the root element has to be the one of Thunar's list.
    QTest::newRow("another list") << QByteArray("<?xml version=\"1.0\"?><menus><action/></menus>");
}

// A file that is no list of Thunar's actions is never written over.
void TestFileManagerMenus::notThunarActions()
{
    QFETCH(QByteArray, uca);
    bool there = true;
    QString error;
    QVERIFY(!withThunarAction(uca, u"vellmark"_s, &there, &error));
    QVERIFY(!error.isEmpty());
}

void TestFileManagerMenus::shellQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    // A word that means nothing special to the shell stays without quotes.
    QTest::newRow("plain") << u"/usr/bin/vellmark"_s << u"/usr/bin/vellmark"_s;
    QTest::newRow("a space") << u"/opt/my apps/vellmark"_s << u"'/opt/my apps/vellmark'"_s;
    // A single quote can't stand inside single quotes, so the quoted text is closed, an escaped
    // quote follows, and it is opened again: '/opt/it' then \' then 's'. The doubled backslash is
    // C++ spelling for one.
    QTest::newRow("a quote") << u"/opt/it's"_s << u"'/opt/it'\\''s'"_s;
    QTest::newRow("the shell's own") << u"/opt/$(x);`y`"_s << u"'/opt/$(x);`y`'"_s;
}

void TestFileManagerMenus::shellQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(shellQuoted(text), quoted);
    // The shell reads it back as the one word it was.
    QProcess shell;
    // printf %s adds no line break, so the output can be compared as it is. Were the text split at
    // a space, printf would use its format again for each word and print them joined: /opt/my
    // apps/vellmark would come back as /opt/myapps/vellmark.
    shell.start(u"/bin/sh"_s, {u"-c"_s, u"printf %s "_s + quoted});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), text);
}

void TestFileManagerMenus::addedOnce_data()
{
    QTest::addColumn<QByteArray>("userActions"); // empty: the user has no file of actions
    QTest::addColumn<QStringList>("others");

    // Without a file of the user's, the new one starts from the system's actions, which would
    // otherwise be missing from it.
    QTest::newRow("Thunar's own actions become the user's")
        << QByteArray() << elements(kSystemActions);
    // The system's list exists in this row too, but its actions must not be mixed into a list that
    // the user already has.
    const QByteArray own = "<?xml version=\"1.0\"?>\n<actions>\n<action><name>Mine</name>"
                           "<unique-id>1-1</unique-id><command>true %f</command></action>\n"
                           "</actions>\n";
    QTest::newRow("the user's actions stay") << own << elements(own);
}

// Both entries are added once: a second run writes nothing and says that they are there.
void TestFileManagerMenus::addedOnce()
{
    QFETCH(QByteArray, userActions);
    QFETCH(QStringList, others);
    TestTree tree;
    // The folder data/nautilus/scripts is not made here, so adding the script has to create it.
    QVERIFY(tree.folder("config/Thunar"));
    QVERIFY(tree.folder("system/Thunar"));
    QVERIFY(StartupFixture::write(QFile::decodeName(tree.path("system/Thunar/uca.xml")),
                                  kSystemActions));
    const QString uca = QFile::decodeName(tree.path("config/Thunar/uca.xml"));
    if (!userActions.isEmpty())
        QVERIFY(StartupFixture::write(uca, userActions));
    // The first of configDirs doesn't exist, so the search for the system's list has to go on to
    // the second. The command contains a space, so its quotes have to come through both the XML
    // and the script.
    FileManagerPlaces places;
    places.configHome = QFile::decodeName(tree.path("config"));
    places.configDirs = {QFile::decodeName(tree.path("none")),
                         QFile::decodeName(tree.path("system"))};
    places.dataHome = QFile::decodeName(tree.path("data"));
    places.command = shellQuoted(u"/opt/my apps/vellmark"_s);

    const FileManagerMenus first = addFileManagerMenus(places);
    QVERIFY2(first.allWell(), qPrintable(first.report()));
    QCOMPARE(first.thunar.kind, MenuEntryOutcome::Added);
    QCOMPARE(first.nautilus.kind, MenuEntryOutcome::Added);
    QCOMPARE(first.thunar.file, uca);
    QCOMPARE(elements(StartupFixture::read(uca)),
             others + ourAction(u"'/opt/my apps/vellmark' %F"_s));
    const QString script =
        QFile::decodeName(tree.path("data/nautilus/scripts/")) + u"Tidy Names with Vellmark"_s;
    QCOMPARE(first.nautilus.file, script);
    // Nautilus offers only scripts that are executable.
    QVERIFY(QFileInfo(script).isExecutable());
    // The line break before exec makes sure that it begins a line. "$@" in double quotes hands
    // over each argument as one word, even with spaces in it.
    QVERIFY2(StartupFixture::read(script).contains("\nexec '/opt/my apps/vellmark' \"$@\"\n"),
             StartupFixture::read(script).constData());
    // The system's list is only a source and keeps its bytes.
    QCOMPARE(StartupFixture::read(QFile::decodeName(tree.path("system/Thunar/uca.xml"))),
             kSystemActions);

    // Taken after the first run, so that the second can be held against it byte by byte.
    const QByteArray actions = StartupFixture::read(uca);
    const FileManagerMenus second = addFileManagerMenus(places);
    QCOMPARE(second.thunar.kind, MenuEntryOutcome::AlreadyThere);
    QCOMPARE(second.nautilus.kind, MenuEntryOutcome::AlreadyThere);
    QCOMPARE(StartupFixture::read(uca), actions);
    // The whole folder is compared, so a second script under a changed name would show.
    QCOMPARE(tree.list("data/nautilus/scripts"), QByteArrayList{"Tidy Names with Vellmark"});
    QVERIFY2(second.report().contains(u"is there already"_s), qPrintable(second.report()));
}

// A file of actions that cannot be read and a script of the user's under our name stay as they
// are; each failure is named.
void TestFileManagerMenus::nothingReplaced()
{
    TestTree tree;
    // Neither element is closed, so the list can't be parsed and there is no sound place for
    // another action.
    const QByteArray broken = "<actions><action>";
    QVERIFY(tree.folder("config/Thunar"));
    QVERIFY(StartupFixture::write(QFile::decodeName(tree.path("config/Thunar/uca.xml")), broken));
    QVERIFY(tree.folder("data/nautilus/scripts"));
    const QString script =
        QFile::decodeName(tree.path("data/nautilus/scripts/Tidy Names with Vellmark"));
    // The name is the one our script would get, but the content is not ours, so the outcome has to
    // be Failed and not AlreadyThere.
    QVERIFY(StartupFixture::write(script, "#!/bin/sh\necho mine\n"));
    FileManagerPlaces places;
    places.configHome = QFile::decodeName(tree.path("config"));
    places.dataHome = QFile::decodeName(tree.path("data"));
    places.command = u"vellmark"_s;

    const FileManagerMenus menus = addFileManagerMenus(places);
    // Both outcomes are checked: the failure for Thunar comes first here and must not keep the one
    // for Nautilus from being reported.
    QVERIFY(!menus.allWell());
    QCOMPARE(menus.thunar.kind, MenuEntryOutcome::Failed);
    QCOMPARE(menus.nautilus.kind, MenuEntryOutcome::Failed);
    QCOMPARE(StartupFixture::read(QFile::decodeName(tree.path("config/Thunar/uca.xml"))), broken);
    QCOMPARE(StartupFixture::read(script), QByteArray("#!/bin/sh\necho mine\n"));
    QCOMPARE(tree.list("data/nautilus/scripts"), QByteArrayList{"Tidy Names with Vellmark"});
    // Comparing the whole folder also shows that no backup or half-written file is left beside the
    // list.
    QCOMPARE(tree.list("config/Thunar"), QByteArrayList{"uca.xml"});
    QVERIFY2(menus.report().contains(u"was not added"_s), qPrintable(menus.report()));
}

QTEST_GUILESS_MAIN(TestFileManagerMenus)
#include "tst_filemanagermenus.moc"
