#include "rename/batchrenamer.h"
#include "rename/renamejournal.h"
#include "spawnprocess.h"
#include "startupfixture.h"
#include "taggedfiles.h"
#include "tags/tagreaders.h"
#include "testtree.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Settings in the window's format: "b" becomes "x/y", which is no usable name.
const QByteArray kSlashSettings = "[settingsform]\nSektionVorhanden=1\nersetze=b\ndurch=x/y\n"
                                  "[Check]\nWroteSuccesful=1\n";
// "q" is dropped: "xq" and "qx" both want "x", "zq" wants the name of "z".
const QByteArray kDropQ = "[settingsform]\nSektionVorhanden=1\nersetze=q\ndurch=\n"
                          "[Check]\nWroteSuccesful=1\n";
// "q" becomes "qq": "q" wants the name of "qq", which moves on to "qqqq", a chain.
const QByteArray kDoubleQ = "[settingsform]\nSektionVorhanden=1\nersetze=q\ndurch=qq\n"
                            "[Check]\nWroteSuccesful=1\n";
const QByteArray kCutShort = "[settingsform]\nSektionVorhanden=1\nersetze=b\ndurch=x";
// Names from tags, and a search text that is no valid regular expression.
const QByteArray kTags = "[settingsform]\nSektionVorhanden=1\nspaces=_\nersetze=a(b\ndurch=x\n"
                         "tagnames=1\ntagpattern=%track% - %title%\nregex=1\n"
                         "[Check]\nWroteSuccesful=1\n";

} // namespace

// The built program in a child process, as a shell runs it: arguments as bytes, no display and
// no platform plugin named, HOME and the XDG folders in a temporary folder.
class TestHeadless final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void preview_data();
    void preview();
    void renameThenUndo();
    void renameChain();
    void renameFailureExitsOne();
    void unwritableJournal();
    void sharedJournal_data();
    void sharedJournal();
    void undoLeavesATakenName();
    void undoStops_data();
    void undoStops();
    void waitsForAnotherRun();
    void fileSizeLimit();
    void badUsage_data();
    void badUsage();
    void damagedSettingsStop();
    void windowSettingsAreUsed();
    void namesFromTags();
    void hostileTagsAreNamed();
    void tagHelperWritesNothing();

    void inTheUsersLanguage_data();
    void inTheUsersLanguage();

private:
    // LANG=C.UTF-8 unless language names another locale, made in the build tree.
    SpawnResult run(const QByteArrayList &arguments, const QByteArray &program = {},
                    const QByteArray &language = {}) const;
    SpawnResult runLimited(const QByteArray &limit, const QByteArrayList &arguments) const;
    QByteArray records(const QByteArrayList &lines, char end = '\n') const;
    QString settingsFile() const { return home_ + u"/.config/Orbenfeld/vellmark.ini"_s; }
    // Where the program keeps its journal, which the window's Undo reads as well.
    QString journalFile() const { return home_ + u"/.local/state/Orbenfeld/vellmark.journal"_s; }

    std::unique_ptr<TestTree> tree_;
    QString home_;
};

void TestHeadless::init()
{
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
    QVERIFY(tree_->folder("home"));
    home_ = QFile::decodeName(tree_->path("home"));
}

void TestHeadless::cleanup()
{
    tree_.reset();
}

// The program under a resource limit (prlimit's option, e.g. "--fsize=1000").
SpawnResult TestHeadless::runLimited(const QByteArray &limit, const QByteArrayList &arguments) const
{
    return run(QByteArrayList{limit, VELLMARK_PROGRAM} + arguments, "/usr/bin/prlimit");
}

SpawnResult TestHeadless::run(const QByteArrayList &arguments, const QByteArray &program,
                              const QByteArray &language) const
{
    const QByteArray home = QFile::encodeName(home_);
    // Neither DISPLAY, WAYLAND_DISPLAY nor QT_QPA_PLATFORM, and no platform plugin to be found:
    // a window could not open here.
    const QByteArrayList environment{"PATH=/usr/bin:/bin",
                                     "QT_QPA_PLATFORM_PLUGIN_PATH=" + home + "/no-plugins",
                                     "QT_PLUGIN_PATH=" + home + "/no-plugins",
                                     "LANG=" + (language.isEmpty() ? "C.UTF-8" : language),
                                     "LOCPATH=" VELLMARK_LOCALES,
                                     "HOME=" + home,
                                     "XDG_CONFIG_HOME=" + home + "/.config",
                                     "XDG_STATE_HOME=" + home + "/.local/state",
                                     "XDG_DATA_HOME=" + home + "/.local/share",
                                     "XDG_CACHE_HOME=" + home + "/.cache"};
    return spawnProcess(program.isEmpty() ? QByteArray(VELLMARK_PROGRAM) : program, arguments,
                        environment);
}

// "ROOT" in a line stands for the tree's folder.
QByteArray TestHeadless::records(const QByteArrayList &lines, char end) const
{
    QByteArray all;
    for (QByteArray line : lines)
        all += line.replace("ROOT", tree_->root()) + end;
    return all;
}

void TestHeadless::preview_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("folder and file")
        << QByteArrayList{"--preview", "ROOT/m", "ROOT/x/d_e.flac"}
        // Mask by mask, as Add Folder lists them.
        << QByteArrayList{"rename\tROOT/m/01 A_b.mp3\t01 A b.mp3",
                          "rename\tROOT/m/sub/caf\xe9_x.mp3\tcaf\xc3\xa9 x.mp3",
                          "unchanged\tROOT/m/zz.ogg\tzz.ogg", "rename\tROOT/x/d_e.flac\td e.flac"}
        << 0;
    // Folders and names that are not UTF-8, searched by the workers: found and checked by bytes.
    QTest::newRow("folders and names not UTF-8")
        << QByteArrayList{"--preview", "ROOT/\xe9t\xe9", "ROOT/m"}
        << QByteArrayList{"rename\tROOT/\xe9t\xe9/b_c.mp3\tb c.mp3",
                          "unchanged\tROOT/\xe9t\xe9/caf\xc3\xa9 x.mp3\tcaf\xc3\xa9 x.mp3",
                          "taken\tROOT/\xe9t\xe9/caf\xe9_x.mp3\tcaf\xc3\xa9 x.mp3",
                          "rename\tROOT/\xe9t\xe9/D_\xc9.mp3\tD \xc3\x89.mp3",
                          "duplicate\tROOT/\xe9t\xe9/x \xe9.mp3\tx \xc3\xa9.mp3",
                          "rename\tROOT/\xe9t\xe9/x_\xe9.mp3\tx \xc3\xa9.mp3",
                          "rename\tROOT/\xe9t\xe9/d\xe9j\xe0/Z_q.MP3\tZ q.MP3",
                          "rename\tROOT/\xe9t\xe9/\xff_y.ogg\t\xc3\xbf y.ogg",
                          "rename\tROOT/m/01 A_b.mp3\t01 A b.mp3",
                          "rename\tROOT/m/sub/caf\xe9_x.mp3\tcaf\xc3\xa9 x.mp3",
                          "unchanged\tROOT/m/zz.ogg\tzz.ogg"}
        << 1;
    QTest::newRow("a name that is not UTF-8, named itself")
        << QByteArrayList{"--preview", "ROOT/m/sub/caf\xe9_x.mp3"}
        << QByteArrayList{"rename\tROOT/m/sub/caf\xe9_x.mp3\tcaf\xc3\xa9 x.mp3"} << 0;
    // Without a settings file nothing is searched for: "va" once made "Nirvana" into "Nirna".
    QTest::newRow("first-run settings")
        << QByteArrayList{"--preview", "ROOT/v/Nirvana - Lithium.mp3"}
        << QByteArrayList{"unchanged\tROOT/v/Nirvana - Lithium.mp3\tNirvana - Lithium.mp3"} << 0;
    QTest::newRow("relative path, named twice")
        << QByteArrayList{"--preview", "m/zz.ogg", "./m//zz.ogg"}
        << QByteArrayList{"unchanged\tROOT/m/zz.ogg\tzz.ogg"} << 0;
    QTest::newRow("duplicate and taken")
        << QByteArrayList{"--preview",     "--settings",    "ROOT/dropq.ini", "ROOT/c/xq.mp3",
                          "ROOT/c/qx.mp3", "ROOT/c/zq.mp3", "ROOT/c/z.mp3"}
        // Rename goes last row first, so the later of two rows wins a name.
        << QByteArrayList{"duplicate\tROOT/c/xq.mp3\tx.mp3", "rename\tROOT/c/qx.mp3\tx.mp3",
                          "taken\tROOT/c/zq.mp3\tz.mp3", "unchanged\tROOT/c/z.mp3\tz.mp3"}
        << 1;
    QTest::newRow("a proposal that is no name")
        << QByteArrayList{"--preview", "--settings", "ROOT/slash.ini", "ROOT/m/01 A_b.mp3",
                          "ROOT/m/zz.ogg"}
        << QByteArrayList{"unusable\tROOT/m/01 A_b.mp3\t01 A x/y.mp3",
                          "unchanged\tROOT/m/zz.ogg\tzz.ogg"}
        << 1;
}

void TestHeadless::preview()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArrayList, expected);
    QFETCH(int, exitCode);

    QVERIFY(tree_->files({"m/01 A_b.mp3", "m/zz.ogg", "m/notes.txt", "m/sub/caf\xe9_x.mp3",
                          "x/d_e.flac", "c/xq.mp3", "c/qx.mp3", "c/zq.mp3", "c/z.mp3",
                          "v/Nirvana - Lithium.mp3", "\xe9t\xe9/b_c.mp3", "\xe9t\xe9/caf\xe9_x.mp3",
                          "\xe9t\xe9/caf\xc3\xa9 x.mp3", "\xe9t\xe9/\xff_y.ogg",
                          "\xe9t\xe9/x_\xe9.mp3", "\xe9t\xe9/x \xe9.mp3",
                          "\xe9t\xe9/d\xe9j\xe0/Z_q.MP3", "\xe9t\xe9/D_\xc9.mp3"}));
    QVERIFY(StartupFixture::write(QFile::decodeName(tree_->path("slash.ini")), kSlashSettings));
    QVERIFY(StartupFixture::write(QFile::decodeName(tree_->path("dropq.ini")), kDropQ));
    for (QByteArray &argument : arguments)
        argument.replace("ROOT", tree_->root());
    QVERIFY(QDir::setCurrent(QFile::decodeName(tree_->root())));

    const SpawnResult result = run(arguments);
    QCOMPARE(result.out, records(expected));
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(" to rename, "), result.err.constData());
    // A preview changes nothing.
    QVERIFY(tree_->exists("m/01 A_b.mp3"));
    QVERIFY(tree_->exists("c/xq.mp3"));
    QVERIFY(!QFile::exists(journalFile()));

    // The same records, each ended by NUL.
    arguments.insert(1, "--null");
    QCOMPARE(run(arguments).out, records(expected, '\0'));
}

void TestHeadless::renameThenUndo()
{
    QVERIFY(tree_->file("m/a_b.mp3"));
    QVERIFY(tree_->file("m/caf\xe9_x.ogg"));
    QVERIFY(tree_->file("m/c d.mp3"));
    const SpawnResult renamed = run({"--rename", tree_->path("m")});
    QCOMPARE(renamed.out,
             records({"renamed\tROOT/m/a_b.mp3\ta b.mp3", "unchanged\tROOT/m/c d.mp3\tc d.mp3",
                      "renamed\tROOT/m/caf\xe9_x.ogg\tcaf\xc3\xa9 x.ogg"}));
    QCOMPARE(renamed.exitCode, 0);
    QVERIFY2(renamed.err.startsWith("Renamed 2 files"), renamed.err.constData());
    QVERIFY(tree_->exists("m/a b.mp3"));
    QVERIFY(tree_->exists("m/caf\xc3\xa9 x.ogg"));
    QVERIFY(!tree_->exists("m/a_b.mp3"));

    // Undo takes the batch back and names its files as Rename did, here ended by NUL.
    const SpawnResult undone = run({"--undo", "--null"});
    QCOMPARE(undone.out, records({"renamed\tROOT/m/a_b.mp3\ta b.mp3",
                                  "renamed\tROOT/m/caf\xe9_x.ogg\tcaf\xc3\xa9 x.ogg"},
                                 '\0'));
    QCOMPARE(undone.exitCode, 0);
    QVERIFY2(undone.err.startsWith("Undo Rename: moved 2 files back."), undone.err.constData());
    QCOMPARE(tree_->list("m"), (QByteArrayList{"a_b.mp3", "c d.mp3", "caf\xe9_x.ogg"}));
}

// The list names the chain's free end first, so going last row first would stop at "qq";
// Rename plans the chain and moves its free end first.
void TestHeadless::renameChain()
{
    QVERIFY(tree_->files({"q.mp3", "qq.mp3"}));
    QVERIFY(StartupFixture::write(QFile::decodeName(tree_->path("double.ini")), kDoubleQ));
    const SpawnResult result = run({"--rename", "--settings", tree_->path("double.ini"),
                                    tree_->path("qq.mp3"), tree_->path("q.mp3")});
    QCOMPARE(result.out,
             records({"renamed\tROOT/qq.mp3\tqqqq.mp3", "renamed\tROOT/q.mp3\tqq.mp3"}));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(tree_->content("qq.mp3"), QByteArray("q.mp3"));
    QCOMPARE(tree_->content("qqqq.mp3"), QByteArray("qq.mp3"));
    QVERIFY(!tree_->exists("q.mp3"));
}

void TestHeadless::renameFailureExitsOne()
{
    QVERIFY(tree_->file("m/a_b.mp3"));
    QVERIFY(tree_->file("m/a b.mp3")); // the proposal is taken: never replaced
    const SpawnResult result = run({"--rename", tree_->path("m/a_b.mp3")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.out.startsWith(records({"failed: "}).chopped(1)), result.out.constData());
    QVERIFY(result.out.endsWith(records({"\tROOT/m/a_b.mp3\ta b.mp3"})));
    QCOMPARE(tree_->content("m/a b.mp3"), QByteArray("m/a b.mp3"));
    QCOMPARE(tree_->content("m/a_b.mp3"), QByteArray("m/a_b.mp3"));
}

// Rename still runs when the journal cannot be written, and says that it cannot be undone.
void TestHeadless::unwritableJournal()
{
    QVERIFY(tree_->file("m/a_b.mp3"));
    // A file where the journal's folder belongs: no journal, even for root.
    QVERIFY(QDir().mkpath(home_ + u"/.local/state"_s));
    QVERIFY(StartupFixture::write(QFileInfo(journalFile()).path(), "not a folder"));

    const SpawnResult result = run({"--rename", tree_->path("m")});
    QCOMPARE(result.out, records({"renamed\tROOT/m/a_b.mp3\ta b.mp3"}));
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.contains("cannot be undone"), result.err.constData());
    QVERIFY2(result.err.contains(journalFile().toUtf8()), result.err.constData());
    QVERIFY(tree_->exists("m/a b.mp3"));
}

void TestHeadless::sharedJournal_data()
{
    QTest::addColumn<bool>("fromCommandLine"); // which side renames; the other one undoes

    QTest::newRow("--rename, undone by the window's Undo") << true;
    QTest::newRow("the window's Rename, undone by --undo") << false;
}

// The window's Rename and Undo run the same core on the same journal as the command line.
void TestHeadless::sharedJournal()
{
    QFETCH(bool, fromCommandLine);
    QVERIFY(tree_->files({"m/a_b.mp3", "m/x.mp3"}));
    RenameJournal journal(journalFile());
    if (fromCommandLine) {
        QCOMPARE(run({"--rename", tree_->path("m/a_b.mp3")}).exitCode, 0);
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(journalFile()).path()));
        BatchOptions options;
        options.journal = &journal;
        const BatchResult result = renameBatch({{tree_->path("m/a_b.mp3"), u"a b.mp3"_s}}, options);
        QVERIFY2(result.journaled, qPrintable(result.journalError));
    }
    QCOMPARE(tree_->list("m"), (QByteArrayList{"a b.mp3", "x.mp3"}));

    if (fromCommandLine) {
        const UndoResult undo = undoLastBatch(journal);
        QCOMPARE(undo.kind, UndoResult::Undone);
        QCOMPARE(undo.restored.size(), size_t(1));
    } else {
        const SpawnResult undone = run({"--undo"});
        QCOMPARE(undone.out, records({"renamed\tROOT/m/a_b.mp3\ta b.mp3"}));
        QCOMPARE(undone.exitCode, 0);
    }
    QCOMPARE(tree_->list("m"), (QByteArrayList{"a_b.mp3", "x.mp3"}));
}

// A file whose old name was taken meanwhile stays where it is; nothing is replaced.
void TestHeadless::undoLeavesATakenName()
{
    QVERIFY(tree_->files({"m/a_b.mp3", "m/c_d.mp3"}));
    QCOMPARE(run({"--rename", tree_->path("m")}).exitCode, 0);
    QVERIFY(tree_->file("m/a_b.mp3"));

    const SpawnResult undone = run({"--undo"});
    QCOMPARE(undone.out, records({"renamed\tROOT/m/c_d.mp3\tc d.mp3",
                                  "failed: " + qt_error_string(EEXIST).toUtf8() +
                                      "\tROOT/m/a_b.mp3\ta b.mp3"}));
    QCOMPARE(undone.exitCode, 1);
    QVERIFY2(undone.err.contains("could not be moved back"), undone.err.constData());
    QCOMPARE(tree_->content("m/a b.mp3"), QByteArray("m/a_b.mp3"));
    QCOMPARE(tree_->content("m/a_b.mp3"), QByteArray("m/a_b.mp3"));
    QVERIFY(tree_->exists("m/c_d.mp3"));
}

void TestHeadless::undoStops_data()
{
    QTest::addColumn<int>("journal"); // 0: no batch was ever renamed, 1: damaged, 2: a folder
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("nothing to undo") << 0 << QByteArray("There is no Rename to undo.");
    QTest::newRow("a damaged journal") << 1 << QByteArray("is damaged");
    QTest::newRow("a journal that cannot be read") << 2 << QByteArray("cannot be read");
}

// Undo that cannot act says why, moves nothing and exits 1.
void TestHeadless::undoStops()
{
    QFETCH(int, journal);
    QFETCH(QByteArray, message);
    QVERIFY(tree_->file("m/a_b.mp3"));
    if (journal == 2)
        QVERIFY(QDir().mkpath(journalFile()));
    if (journal == 1) {
        QCOMPARE(run({"--rename", tree_->path("m")}).exitCode, 0);
        QByteArray journal = StartupFixture::read(journalFile());
        const qsizetype name = journal.indexOf("a b.mp3");
        QVERIFY(name > 0);
        journal[name] = 'z';
        QVERIFY(StartupFixture::write(journalFile(), journal));
    }
    const QByteArrayList before = tree_->list("m");

    const SpawnResult result = run({"--undo"});
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), result.err.constData());
    QCOMPARE(tree_->list("m"), before);
}

// While another run holds the journal's lock, --rename says so and waits for it.
void TestHeadless::waitsForAnotherRun()
{
    QVERIFY(tree_->file("m/a_b.mp3"));
    QVERIFY(QDir().mkpath(QFileInfo(journalFile()).path()));
    const QString ready = QFile::decodeName(tree_->path("ready"));
    QProcess other;
    other.start(u"flock"_s,
                {journalFile() + u".lock"_s, u"-c"_s, u"touch '%1' && sleep 1.5"_s.arg(ready)});
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY(QFile::exists(ready));
    const SpawnResult result = run({"--rename", tree_->path("m")});
    QVERIFY(other.waitForFinished());
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.contains("Waiting for another Vellmark to finish renaming"),
             result.err.constData());
    QCOMPARE(tree_->list("m"), QByteArrayList{"a b.mp3"});
    QCOMPARE(run({"--undo"}).exitCode, 0);
}

// A file-size limit makes a write fail like any other: the program is not killed, says that
// the batch cannot be undone, and leaves no half-written file behind, also at start-up when the
// shared registry file is bigger than the limit.
void TestHeadless::fileSizeLimit()
{
    QVERIFY(tree_->files({"m/a_b.mp3", "n/c_d.mp3"}));
    QCOMPARE(run({"--rename", tree_->path("m")}).exitCode, 0);
    const qint64 limit = QFileInfo(journalFile()).size() + 10;
    const QString documents = home_ + u"/Documents"_s;
    QVERIFY(QDir().mkpath(documents));
    QByteArray registry = "[Orbenfeld]\n";
    for (int i = 0; registry.size() < 3 * limit; ++i)
        registry +=
            "Program" + QByteArray::number(i) + "=/opt/program/" + QByteArray::number(i) + '\n';
    QVERIFY(StartupFixture::write(documents + u"/Orbenfeld.ini"_s, registry));

    const SpawnResult result =
        runLimited("--fsize=" + QByteArray::number(limit), {"--rename", tree_->path("n")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.contains("cannot be undone"), result.err.constData());
    QCOMPARE(tree_->list("n"), QByteArrayList{"c d.mp3"});
    QCOMPARE(StartupFixture::read(documents + u"/Orbenfeld.ini"_s), registry);
    QCOMPARE(QDir(documents).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"Orbenfeld.ini"_s});
    // The batch before is still the one to undo.
    QCOMPARE(run({"--undo"}).out, records({"renamed\tROOT/m/a_b.mp3\ta b.mp3"}));
}

void TestHeadless::badUsage_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("unknown option") << QByteArrayList{"--bogus", "ROOT/m"} << QByteArray("bogus");
    QTest::newRow("no PATH") << QByteArrayList{"--rename"} << QByteArray("PATH");
    QTest::newRow("a path that is not there")
        << QByteArrayList{"--rename", "ROOT/m", "ROOT/gone\xe9"} << QByteArray("ROOT/gone\xc3\xa9");
    QTest::newRow("a settings file that is not there")
        << QByteArrayList{"--rename", "--settings", "ROOT/none.ini", "ROOT/m"}
        << QByteArray("ROOT/none.ini");
}

void TestHeadless::badUsage()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, message);
    QVERIFY(tree_->file("m/a_b.mp3"));
    for (QByteArray &argument : arguments)
        argument.replace("ROOT", tree_->root());

    const SpawnResult result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.contains(message.replace("ROOT", tree_->root())), result.err.constData());
    QVERIFY(tree_->exists("m/a_b.mp3"));
}

void TestHeadless::damagedSettingsStop()
{
    QVERIFY(tree_->file("m/a_b.mp3"));
    QVERIFY(QDir().mkpath(home_ + u"/.config/Orbenfeld"_s));
    const QString backup = home_ + u"/.config/Orbenfeld/vellmark.bak"_s;
    QVERIFY(StartupFixture::write(settingsFile(), kCutShort));
    QVERIFY(StartupFixture::write(backup, kCutShort + "y"));

    for (const char *mode : {"--preview", "--rename"}) {
        const SpawnResult result = run({mode, tree_->path("m")});
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QVERIFY2(result.err.contains(settingsFile().toUtf8()), result.err.constData());
        QVERIFY2(result.err.contains(backup.toUtf8()), result.err.constData());
    }
    QCOMPARE(StartupFixture::read(settingsFile()), kCutShort);
    QCOMPARE(StartupFixture::read(backup), kCutShort + "y");
    QVERIFY(tree_->exists("m/a_b.mp3"));
}

// The window's settings file, read and never written: no backup appears beside it.
void TestHeadless::windowSettingsAreUsed()
{
    QVERIFY(tree_->file("m/ab.mp3"));
    QVERIFY(QDir().mkpath(home_ + u"/.config/Orbenfeld"_s));
    QVERIFY(StartupFixture::write(settingsFile(), kSlashSettings));
    const SpawnResult result = run({"--preview", tree_->path("m")});
    QCOMPARE(result.out, records({"unusable\tROOT/m/ab.mp3\tax/y.mp3"}));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(StartupFixture::read(settingsFile()), kSlashSettings);
    QVERIFY(!QFile::exists(home_ + u"/.config/Orbenfeld/vellmark.bak"_s));
}

// --settings FILE takes names from tags and the regular expression too; a pattern that is not
// valid is named on standard error and replaces nothing.
void TestHeadless::namesFromTags()
{
    QVERIFY(tree_->folder("t"));
    TagValues values;
    values.title = "Song a(b";
    values.track = "5";
    QVERIFY(
        writeTaggedFile(tree_->path("t/TRACK_05.mp3").toStdString(), TaggedFormat::Mp3, values));
    QVERIFY(tree_->files({"t/no_tags.mp3"}));
    QVERIFY(StartupFixture::write(QFile::decodeName(tree_->path("tags.ini")), kTags));

    const SpawnResult result =
        run({"--preview", "--settings", tree_->path("tags.ini"), tree_->path("t")});
    QCOMPARE(result.out, records({"rename\tROOT/t/no_tags.mp3\tno tags.mp3",
                                  "rename\tROOT/t/TRACK_05.mp3\t05 - Song a(b.mp3"}));
    QVERIFY2(result.err.contains("no valid regular expression"), result.err.constData());
    QCOMPARE(result.exitCode, 0);
}

// Files that crash the tag reader keep the proposals of their file names; the files beside
// them are still named from their tags, and standard error names the others, exit status 1.
void TestHeadless::hostileTagsAreNamed()
{
    QVERIFY(tree_->folder("t"));
    TagValues values;
    values.title = "Song";
    values.track = "5";
    QVERIFY(
        writeTaggedFile(tree_->path("t/TRACK_05.mp3").toStdString(), TaggedFormat::Mp3, values));
    QVERIFY(
        writeHostileFile(tree_->path("t/chapters.mp3").toStdString(), HostileFile::NestedChapters));
    QVERIFY(writeHostileFile(tree_->path("t/contents_x.mp3").toStdString(),
                             HostileFile::NestedTablesOfContents));
    QVERIFY(StartupFixture::write(QFile::decodeName(tree_->path("tags.ini")), kTags));

    for (const QByteArray &mode : {"--preview"_ba, "--rename"_ba}) {
        const SpawnResult result =
            run({mode, "--settings", tree_->path("tags.ini"), tree_->path("t")});
        const QByteArray state = mode == "--preview" ? "rename" : "renamed";
        QCOMPARE(result.out, records({"unchanged\tROOT/t/chapters.mp3\tchapters.mp3",
                                      state + "\tROOT/t/contents_x.mp3\tcontents x.mp3",
                                      state + "\tROOT/t/TRACK_05.mp3\t05 - Song.mp3"}));
        for (const QByteArray &file : {"chapters.mp3"_ba, "contents_x.mp3"_ba}) {
            const QByteArray line = "vellmark: " + tree_->path("t/" + file) +
                                    ": Named from the file name: the tag reader crashed on it.";
            QVERIFY2(result.err.contains(line), result.err.constData());
        }
        QVERIFY2(result.err.contains("The tags of 2 files could not be read"),
                 result.err.constData());
        QCOMPARE(result.exitCode, 1);
        if (mode == "--preview")
            continue;
        QCOMPARE(tree_->list("t"),
                 QByteArrayList({"05 - Song.mp3", "chapters.mp3", "contents x.mp3"}));
    }
}

// The helper mode is chosen before the program's start-up: it makes no settings folder, state
// folder or registry entry, whether it is used or started by hand.
void TestHeadless::tagHelperWritesNothing()
{
    QVERIFY(tree_->folder("music"));
    TagValues values;
    values.title = "Song";
    QVERIFY(writeTaggedFile(tree_->path("music/a.mp3").toStdString(), TaggedFormat::Mp3, values));

    const SpawnResult byHand = run({"--read-tags"});
    QCOMPARE(byHand.exitCode, 2);
    QVERIFY2(byHand.err.contains("helper mode"), byHand.err.constData());
    QCOMPARE(QDir(home_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());

    // The helpers get this process's environment.
    const QByteArray home = QFile::encodeName(home_);
    const QByteArrayList names{"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME",
                               "XDG_CACHE_HOME"};
    QByteArrayList before;
    for (const QByteArray &name : names)
        before << qgetenv(name.constData());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_STATE_HOME", home + "/.local/state");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    {
        TagReaders readers(VELLMARK_PROGRAM);
        QCOMPARE(readers.read(tree_->path("music/a.mp3"), false).title, u"Song"_s);
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        qputenv(names[i].constData(), before[i]);
    QCOMPARE(QDir(home_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestHeadless::inTheUsersLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArrayList>("said"); // on standard error, or standard output for help
    QTest::addColumn<int>("exitCode");
    QTest::newRow("German preview")
        << "de_DE.UTF-8"_ba << QByteArrayList{"--preview", "ROOT/m"}
        << QByteArrayList{"4 Dateien: 1 umzubenennen, 2 unverändert, 1 mit Problem"} << 1;
    QTest::newRow("English preview")
        << "en_US.UTF-8"_ba << QByteArrayList{"--preview", "ROOT/m"}
        << QByteArrayList{"4 files: 1 to rename, 2 unchanged, 1 with a problem"} << 1;
    QTest::newRow("German bad usage")
        << "de_DE.UTF-8"_ba << QByteArrayList{"--preview"}
        << QByteArrayList{"vellmark: --preview braucht mindestens einen PFAD.",
                          "Versuchen Sie \u201evellmark --help\u201c."}
        << 2;
    QTest::newRow("German unknown option")
        << "de_DE.UTF-8"_ba << QByteArrayList{"--frobnicate"}
        << QByteArrayList{"Unbekannte Option", "frobnicate"} << 2;
    QTest::newRow("German help") << "de_DE.UTF-8"_ba << QByteArrayList{"--help"}
                                 << QByteArrayList{"Aufruf: vellmark",
                                                   "Räumt die Namen von Musikdateien auf.",
                                                   "--preview", "Die Version anzeigen."}
                                 << 0;
}

// Summaries, help and errors speak the user's language; the records and the exit codes, which
// scripts read, are the same in every language.
void TestHeadless::inTheUsersLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArrayList, said);
    QFETCH(int, exitCode);
    if (!QFileInfo::exists(QStringLiteral(VELLMARK_LOCALES "/") + QString::fromLatin1(language)))
        QSKIP("The locale cannot be had here.");
    QVERIFY(tree_->files({"m/a_b.mp3", "m/c d.mp3", "m/t_x.mp3", "m/t x.mp3"}));
    for (QByteArray &argument : arguments)
        argument.replace("ROOT", tree_->root());

    const SpawnResult result = run(arguments, {}, language);
    const SpawnResult plain = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(plain.exitCode, exitCode);
    const bool help = arguments.contains("--help");
    if (!help)
        QCOMPARE(result.out, plain.out);
    for (const QByteArray &words : said) {
        const QByteArray &where = help ? result.out : result.err;
        QVERIFY2(where.contains(words), where.constData());
    }
}

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_headless.moc"
