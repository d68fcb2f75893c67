/*
 * Feeds argument lists to CommandLine::parse and checks what it makes of them, without a display.
 * parse_data fills a table whose rows pair the arguments with the expected mode, paths, null flag
 * and settings file, and Qt Test then runs parse once per row. Arguments stay bytes from the table
 * to the comparison, so a path that is not UTF-8 must come out unchanged.
 */
#include "cli/commandline.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The table keeps its cells by meta type, so the enum needs one to be a column.
Q_DECLARE_METATYPE(CommandLine::Mode)

class TestCommandLine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QByteArrayList>("paths");
    QTest::addColumn<bool>("nullTerminated");
    QTest::addColumn<QString>("settingsFile");

    const QByteArrayList none;
    // The escape ends at the dot, which is no hex digit. In UTF-8 the byte E9 needs two
    // continuation bytes after it, and a dot is not one.
    const QByteArray latin1Name("/m/caf\xe9.mp3"); // not UTF-8
    QTest::newRow("nothing") << none << CommandLine::Window << none << false << QString();
    QTest::newRow("window with paths") << QByteArrayList{"a.mp3", latin1Name} << CommandLine::Window
                                       << QByteArrayList{"a.mp3", latin1Name} << false << QString();
    QTest::newRow("Qt's own options are left to Qt")
        << QByteArrayList{"-platform", "offscreen", "dir"} << CommandLine::Window
        << QByteArrayList{"dir"} << false << QString();
    // A session manager restarts the program with these; the user may add the others.
    for (const QByteArrayList &qtOption :
         {QByteArrayList{"-session", "1abc"}, QByteArrayList{"-name", "vm"},
          QByteArrayList{"-geometry", "640x480+0+0"}, QByteArrayList{"-platformtheme", "gtk3"},
          QByteArrayList{"-style", "fusion"}, QByteArrayList{"-style=fusion"},
          QByteArrayList{"-display", ":1"}, QByteArrayList{"-reverse"}}) {
        // Options with a value must take it along: "1abc" may not turn up as a path. "-reverse"
        // has none, so "d" must survive it.
        QTest::addRow("Qt's own %s", qtOption.constFirst().constData())
            << qtOption + QByteArrayList{"d"} << CommandLine::Window << QByteArrayList{"d"} << false
            << QString();
    }
    QTest::newRow("preview") << QByteArrayList{"--preview", latin1Name, "b"} << CommandLine::Preview
                             << QByteArrayList{latin1Name, "b"} << false << QString();
    QTest::newRow("rename, null, settings")
        << QByteArrayList{"--rename", "--null", "--settings", "s.ini", "d"} << CommandLine::Rename
        << QByteArrayList{"d"} << true << u"s.ini"_s;
    QTest::newRow("settings with =")
        << QByteArrayList{"--settings=s.ini", "--preview", "d"} << CommandLine::Preview
        << QByteArrayList{"d"} << false << u"s.ini"_s;
    QTest::newRow("names after -- are no options")
        << QByteArrayList{"--preview", "--", "--undo", "-x\xff"} << CommandLine::Preview
        << QByteArrayList{"--undo", "-x\xff"} << false << QString();
    QTest::newRow("undo") << QByteArrayList{"--undo"} << CommandLine::Undo << none << false
                          << QString();
    QTest::newRow("help") << QByteArrayList{"--help"} << CommandLine::Help << none << false
                          << QString();
    // The path is dropped: "x" is given, yet none is expected.
    QTest::newRow("-h") << QByteArrayList{"-h", "x"} << CommandLine::Help << none << false
                        << QString();
    QTest::newRow("version") << QByteArrayList{"--version"} << CommandLine::Version << none << false
                             << QString();

    // A refused row expects nothing half-read beside the error: "--preview d --settings" names a
    // path first, and paths must still be empty.
    const auto bad = [&](const char *name, const QByteArrayList &arguments) {
        QTest::newRow(name) << arguments << CommandLine::BadUsage << none << false << QString();
    };
    bad("unknown option", {"--bogus", "d"});
    bad("no PATH", {"--preview"});
    bad("two modes", {"--preview", "--rename", "d"});
    bad("undo with a PATH", {"--undo", "d"});
    bad("null without a mode", {"--null", "d"});
    bad("settings without its FILE", {"--preview", "d", "--settings"});
    bad("json without a mode", {"--json", "d"});
    bad("json and null", {"--preview", "--json", "--null", "d"});
    bad("a letter case it does not know", {"--preview", "--case", "loud", "d"});
    bad("--with without --replace", {"--rename", "--with", "x", "d"});
    bad("a rule option without a mode", {"--case", "upper", "d"});
    bad("a rule option with --undo", {"--undo", "--spaces", "_"});
}

void TestCommandLine::parse()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QByteArrayList, paths);
    QFETCH(bool, nullTerminated);
    QFETCH(QString, settingsFile);

    QByteArrayList all{"vellmark"};
    all << arguments;
    // Holds bare pointers into the byte arrays of all, which must outlive it. Unlike the argv of
    // main, it has no null pointer at its end, so only the count marks where the arguments stop.
    QList<const char *> argv;
    for (const QByteArray &argument : all)
        argv << argument.constData();
    const CommandLine command = CommandLine::parse(int(argv.size()), argv.constData());

    QCOMPARE(command.mode, mode);
    QCOMPARE(command.paths, paths);
    QCOMPARE(command.nullTerminated, nullTerminated);
    QCOMPARE(command.settingsFile, settingsFile);
    // An error text must be there for bad usage and for no other mode.
    QCOMPARE(command.error.isEmpty(), mode != CommandLine::BadUsage);
    // Bad usage counts as headless too, so "--bogus d" must not lead to a window.
    QCOMPARE(command.headless(), mode != CommandLine::Window);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
