#include "rename/batchrenamer.h"
#include "rename/renamejournal.h"
#include "spawnprocess.h"
#include "startupfixture.h"
#include "taggedfiles.h"
#include "tags/tagreaders.h"
#include "testtree.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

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
// A regular expression that backtracks without end on a long run of "a".
const QByteArray kRunaway = "[settingsform]\nSektionVorhanden=1\nersetze=(a+)+$\ndurch=x\nregex=1\n"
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
    void waitsForAnotherRun_data();
    void waitsForAnotherRun();
    void fileSizeLimit();
    void threadAndMemoryLimits_data();
    void threadAndMemoryLimits();
    void hugeReplacement();
    void stateFolderOfAnotherUser_data();
    void stateFolderOfAnotherUser();
    void badUsage_data();
    void badUsage();
    void damagedSettingsStop();
    void windowSettingsAreUsed();
    void namesFromTags();
    void hostileTagsAreNamed();
    void tagHelperWritesNothing();
    void notReadOrNotProposedExitsOne_data();
    void notReadOrNotProposedExitsOne();
    void folderReadFailsPartWay_data();
    void folderReadFailsPartWay();
    void changesNothing_data();
    void changesNothing();
    void jsonRecords();
    void ruleOptions_data();
    void ruleOptions();
    void firstRunSearch_data();
    void firstRunSearch();

    void inTheUsersLanguage_data();
    void inTheUsersLanguage();

private:
    // LANG=C.UTF-8 unless language names another locale, made in the build tree.
    SpawnResult run(const QByteArrayList &arguments, const QByteArray &program = {},
                    const QByteArray &language = {}) const;
    SpawnResult runLimited(const QByteArray &limit, const QByteArrayList &arguments) const;
    // Under a limit, killed after a minute, and as another user where user is not empty.
    SpawnResult runBounded(const QByteArray &limit, const QByteArrayList &arguments,
                           const QByteArray &user = {}) const;
    // The program under strace, each of its threads' second getdents64 failing with EIO: a
    // folder too big for one buffer fails part-way. Empty when strace cannot trace here.
    std::optional<SpawnResult> runWithFailingRead(const QByteArrayList &arguments) const;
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

std::optional<SpawnResult> TestHeadless::runWithFailingRead(const QByteArrayList &arguments) const
{
    if (run({"-o", "/dev/null", "/bin/true"}, "/usr/bin/strace").exitCode != 0)
        return std::nullopt;
    return run(QByteArrayList{"-f", "-o", "/dev/null", "-e", "inject=getdents64:error=EIO:when=2",
                              VELLMARK_PROGRAM} +
                   arguments,
               "/usr/bin/strace");
}

SpawnResult TestHeadless::runBounded(const QByteArray &limit, const QByteArrayList &arguments,
                                     const QByteArray &user) const
{
    QByteArrayList command{"-s", "KILL", "60"};
    if (!user.isEmpty())
        command << "/usr/bin/setpriv"
                << "--reuid=" + user << "--regid=" + user << "--clear-groups";
    command << "/usr/bin/prlimit" << limit << VELLMARK_PROGRAM;
    return run(command + arguments, "/usr/bin/timeout");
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
    // A damaged journal is moved aside and said so once, with the name of the copy it keeps.
    QCOMPARE(result.err.contains(".damaged-"), journal == 1);
    QVERIFY(!run({"--undo"}).err.contains(".damaged-"));
}

void TestHeadless::waitsForAnotherRun_data()
{
    QTest::addColumn<bool>("lockFileDeleted");
    QTest::newRow("its lock file held, as every version holds it") << false;
    // The lock file alone would let the second run make a new one and lock that.
    QTest::newRow("its folder held, the lock file deleted") << true;
}

// While another run holds the journal's lock, --rename says so, waits for it and changes nothing
// until it has ended. The other run holds the lock until the message is there (half a minute at
// most), however long a busy machine takes to start the program.
void TestHeadless::waitsForAnotherRun()
{
    QFETCH(bool, lockFileDeleted);
    QVERIFY(tree_->file("m/a_b.mp3"));
    const QString folder = QFileInfo(journalFile()).path();
    QVERIFY(QDir().mkpath(folder));
    const QString ready = QFile::decodeName(tree_->path("ready"));
    const QString seen = QFile::decodeName(tree_->path("seen"));
    const QString said = QFile::decodeName(tree_->path("said"));
    const QString lock = journalFile() + u".lock"_s;
    const QString last =
        u"touch '%1' && n=0 && until grep -q Waiting '%4' 2>/dev/null || [ $n -ge 600 ]; do "
        "sleep 0.05; n=$((n + 1)); done && ls '%2' > '%3'"_s.arg(
            ready, QFile::decodeName(tree_->path("m")), seen, said);
    QProcess other;
    if (lockFileDeleted)
        other.start(u"flock"_s, {folder, u"-c"_s, u"rm -f '%1' && %2"_s.arg(lock, last)});
    else
        other.start(u"flock"_s, {lock, u"-c"_s, last});
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY(QFile::exists(ready));
    // What the program writes to its standard error goes to a file the other run watches.
    const SpawnResult result = run({"-c", "exec \"$0\" \"$@\" 2> '" + QFile::encodeName(said) + "'",
                                    VELLMARK_PROGRAM, "--rename", tree_->path("m")},
                                   "/bin/sh");
    QVERIFY(other.waitForFinished(40000));
    QCOMPARE(result.exitCode, 0);
    const QByteArray err = StartupFixture::read(said);
    QVERIFY2(err.contains("Waiting for another Vellmark to finish renaming"), err.constData());
    QCOMPARE(StartupFixture::read(seen), "a_b.mp3\n"_ba);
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

void TestHeadless::threadAndMemoryLimits_data()
{
    QTest::addColumn<QByteArray>("limit");
    QTest::addColumn<QByteArray>("user"); // the processes of a user count against his limit
    QTest::newRow("100 MB of address space") << "--as=100000000"_ba << QByteArray();
    QTest::newRow("200 MB of address space") << "--as=200000000"_ba << QByteArray();
    QTest::newRow("500 MB of address space") << "--as=500000000"_ba << QByteArray();
    QTest::newRow("1 GB of address space") << "--as=1000000000"_ba << QByteArray();
    // Root is above that limit, so another user runs the program.
    QTest::newRow("1 process: no thread at all") << "--nproc=1"_ba
                                                 << "12345"_ba;
    QTest::newRow("2 processes") << "--nproc=2"_ba
                                 << "12345"_ba;
    QTest::newRow("5 processes") << "--nproc=5"_ba
                                 << "12345"_ba;
}

// A system that lets the program start few threads, or none, or gives it little memory: the
// search does its work on the threads it gets, and what cannot be done at all ends with a
// message and exit status 3, never an abort or a hang.
void TestHeadless::threadAndMemoryLimits()
{
    QFETCH(QByteArray, limit);
    QFETCH(QByteArray, user);
    QVERIFY(chmod(tree_->root().constData(), 0755) == 0);
    for (int folder = 0; folder < 40; ++folder) {
        const QByteArray part =
            "m/d" + QByteArray::number(folder % 8) + "/e" + QByteArray::number(folder) + '/';
        QVERIFY(tree_->files({part + "a_b.mp3", part + "c d.ogg", part + "e.txt"}));
    }
    const SpawnResult expected = run({"--preview", tree_->path("m")});
    QCOMPARE(expected.exitCode, 0);
    QCOMPARE(expected.out.count('\n'), 80);
    if (!user.isEmpty()) {
        if (geteuid() != 0)
            QSKIP("only root can run the program as another user");
        if (runBounded("--nproc=100", {"--version"}, user).exitCode != 0)
            QSKIP("the program cannot be run as another user from this build folder");
        // His own home, as every user has, and his own music, which he may rename.
        QCOMPARE(QProcess::execute(u"chown"_s, {u"-R"_s, QString::fromLatin1(user), home_}), 0);
        QCOMPARE(QProcess::execute(u"chown"_s, {u"-R"_s, QString::fromLatin1(user),
                                                QFile::decodeName(tree_->path("m"))}),
                 0);
    }

    const SpawnResult result = runBounded(limit, {"--preview", tree_->path("m")}, user);
    QVERIFY2(!result.err.contains("terminate called"), result.err.constData());
    if (result.exitCode == 3) {
        QVERIFY2(result.err.contains("internal error"), result.err.constData());
        return;
    }
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected.out);
}

// A replacement of a megabyte at every empty match over 64 files: each proposal stops at the
// bound of a name and is unusable, with room to spare under 3 GB.
void TestHeadless::hugeReplacement()
{
    QByteArrayList names;
    for (int i = 0; i < 64; ++i)
        names << "m/song " + QByteArray::number(100 + i) + ".mp3";
    QVERIFY(tree_->files(names));
    const QByteArray settings = "[settingsform]\nSektionVorhanden=1\nregex=1\nersetze=x*\ndurch=" +
                                QByteArray(1 << 20, 'a') + "\n[Check]\nWroteSuccesful=1\n";
    QVERIFY(StartupFixture::write(QFile::decodeName(tree_->path("huge.ini")), settings));

    const SpawnResult result = runBounded(
        "--as=3000000000", {"--preview", "--settings", tree_->path("huge.ini"), tree_->path("m")});
    QCOMPARE(result.exitCode, 1);
    QByteArrayList expected;
    for (const QByteArray &name : std::as_const(names))
        expected << "unusable\tROOT/" + name + '\t' + QByteArray(4097, 'a');
    QCOMPARE(result.out, records(expected));
}

void TestHeadless::stateFolderOfAnotherUser_data()
{
    QTest::addColumn<bool>("link");       // the state folder is a link to "target"
    QTest::addColumn<int>("linkOwner");   // of the link; -1: ours
    QTest::addColumn<int>("targetOwner"); // of the folder it leads to; -1: ours
    QTest::addColumn<int>("targetMode");
    QTest::addColumn<QByteArray>("refusal"); // empty: the journal is kept there
    QTest::newRow("a link of ours into a folder of ours")
        << true << -1 << -1 << 0755 << QByteArray();
    QTest::newRow("a link of ours into another user's open folder")
        << true << -1 << 12345 << 0777 << "belongs to another user"_ba;
    QTest::newRow("a link of another user")
        << true << 12345 << -1 << 0755 << "belongs to another user"_ba;
    QTest::newRow("a folder of ours that others can write to")
        << false << -1 << -1 << 0777 << "other users can write to"_ba;
}

// The journal's folder leads where another user could read or change the journal: Rename runs
// without one and says so, Undo says that it cannot read one, and nothing is written there.
void TestHeadless::stateFolderOfAnotherUser()
{
    QFETCH(bool, link);
    QFETCH(int, linkOwner);
    QFETCH(int, targetOwner);
    QFETCH(int, targetMode);
    QFETCH(QByteArray, refusal);
    if (geteuid() != 0 && (linkOwner >= 0 || targetOwner >= 0))
        QSKIP("only root can give a folder to another user");
    QVERIFY(tree_->files({"m/a_b.mp3"}));
    const QByteArray state = QFile::encodeName(QFileInfo(journalFile()).path());
    const QByteArray target = link ? tree_->path("target") : state;
    QVERIFY(QDir().mkpath(QFileInfo(QFileInfo(journalFile()).path()).path()));
    QVERIFY(QDir().mkpath(QFile::decodeName(target)));
    if (targetOwner >= 0)
        QVERIFY(chown(target.constData(), uid_t(targetOwner), gid_t(targetOwner)) == 0);
    QVERIFY(chmod(target.constData(), mode_t(targetMode)) == 0);
    if (link)
        QVERIFY(symlink(target.constData(), state.constData()) == 0);
    if (linkOwner >= 0)
        QVERIFY(lchown(state.constData(), uid_t(linkOwner), gid_t(linkOwner)) == 0);

    const SpawnResult renamed = run({"--rename", tree_->path("m")});
    QCOMPARE(renamed.exitCode, 0);
    QCOMPARE(tree_->list("m"), QByteArrayList{"a b.mp3"});
    const SpawnResult undone = run({"--undo"});
    if (refusal.isEmpty()) {
        QCOMPARE(undone.exitCode, 0);
        QCOMPARE(tree_->list("m"), QByteArrayList{"a_b.mp3"});
        QVERIFY(QFileInfo(QFile::decodeName(target) + u"/vellmark.journal"_s).isFile());
        return;
    }
    QVERIFY2(renamed.err.contains("cannot be undone"), renamed.err.constData());
    QVERIFY2(renamed.err.contains(refusal), renamed.err.constData());
    QVERIFY2(renamed.err.contains(linkOwner >= 0 ? state : target), renamed.err.constData());
    QCOMPARE(undone.exitCode, 1);
    QVERIFY2(undone.err.contains(refusal), undone.err.constData());
    QCOMPARE(QDir(QFile::decodeName(target))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList());
    QCOMPARE(tree_->list("m"), QByteArrayList{"a b.mp3"});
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

void TestHeadless::notReadOrNotProposedExitsOne_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("deep"); // folders nested past PATH_MAX
    QTest::addColumn<QByteArrayList>("said");
    QTest::newRow("a regular expression gives up")
        << kRunaway << false
        << QByteArrayList{"vellmark: The regular expression gave up on 1 name"};
    QTest::newRow("a folder's path is too long")
        << QByteArray() << true
        << QByteArrayList{"vellmark: The folder ROOT/m/deep/",
                          "could not be read (its path is longer than the system allows)"};
}

// What the records cannot show is said on standard error, and the exit status is not 0: the
// records are not the whole truth.
void TestHeadless::notReadOrNotProposedExitsOne()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, deep);
    QFETCH(QByteArrayList, said);
    QVERIFY(tree_->files({"m/c d.mp3", "m/" + QByteArray(40, 'a') + ".mp3"}));
    QByteArrayList deepFiles;
    const auto removeDeep = qScopeGuard([&] {
        const int m = open(tree_->path("m").constData(), O_RDONLY | O_DIRECTORY);
        TestTree::removeAt(m, "deep");
        close(m);
    });
    if (deep) {
        deepFiles = tree_->deepFolders("m/deep", 300);
        QVERIFY(!deepFiles.isEmpty());
    }
    QByteArrayList arguments{"--preview", tree_->path("m")};
    if (!settings.isEmpty()) {
        QVERIFY(StartupFixture::write(QFile::decodeName(tree_->path("s.ini")), settings));
        arguments = QByteArrayList{"--settings", tree_->path("s.ini")} + arguments;
    }
    const SpawnResult result = run(arguments);
    QCOMPARE(result.exitCode, 1);
    for (QByteArray words : said)
        QVERIFY2(result.err.contains(words.replace("ROOT", tree_->root())), result.err.constData());
    // Every file that can be listed still is.
    QVERIFY(result.out.contains(records({"unchanged\tROOT/m/c d.mp3\tc d.mp3"})));
    for (const QByteArray &file : std::as_const(deepFiles)) {
        if (file.size() < PATH_MAX)
            QVERIFY(result.out.contains('\t' + file + '\t'));
    }
}

void TestHeadless::folderReadFailsPartWay_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("preview") << "--preview"_ba;
    QTest::newRow("rename") << "--rename"_ba;
    QTest::newRow("undo") << "--undo"_ba;
}

// A folder whose read fails after its first buffer is no complete folder: the preview lists
// none of it and names it, Rename plans nothing against it, and an Undo that cannot read it
// leaves its files to the next Undo, which brings every name back.
void TestHeadless::folderReadFailsPartWay()
{
    QFETCH(QByteArray, mode);
    QVERIFY(tree_->folder("big"));
    for (int i = 0; i < 3000; ++i)
        QVERIFY(tree_->file("big/song_" + QByteArray::number(i) + ".mp3"));
    const QByteArrayList original = tree_->list("big");
    const QByteArray big = tree_->path("big");
    if (mode == "--undo")
        QCOMPARE(run({"--rename", big}).exitCode, 0);

    const std::optional<SpawnResult> failed =
        runWithFailingRead(mode == "--undo" ? QByteArrayList{mode} : QByteArrayList{mode, big});
    if (!failed)
        QSKIP("strace cannot trace programs here.");
    QCOMPARE(failed->exitCode, 1);
    if (mode != "--undo") {
        QVERIFY2(failed->err.contains("vellmark: The folder " + big + "/ could not be read"),
                 failed->err.constData());
        QCOMPARE(failed->out, QByteArray());
        QCOMPARE(tree_->list("big"), original);
        // Nothing was journaled either.
        const SpawnResult undo = run({"--undo"});
        QCOMPARE(undo.exitCode, 1);
        QVERIFY2(undo.err.contains("There is no Rename to undo."), undo.err.constData());
        return;
    }
    QVERIFY2(failed->err.contains("Undo Rename again"), failed->err.constData());
    QVERIFY(failed->out.contains("failed: Input/output error\t"));
    QVERIFY(!failed->out.contains("renamed\t"));
    QVERIFY(tree_->exists("big/song 0.mp3"));
    const SpawnResult again = run({"--undo"});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(tree_->list("big"), original);
}

void TestHeadless::changesNothing_data()
{
    QTest::addColumn<QByteArrayList>("arguments");

    QTest::newRow("preview") << QByteArrayList{"--preview", "ROOT/m"};
    QTest::newRow("preview as JSON, with rule options")
        << QByteArrayList{"--preview", "--json", "--case", "upper", "--masks", "*.ogg", "ROOT/m"};
    QTest::newRow("help") << QByteArrayList{"--help"};
    QTest::newRow("version") << QByteArrayList{"--version"};
    QTest::newRow("bad usage") << QByteArrayList{"--preview", "--case", "loud", "ROOT/m"};
}

// A dry run, the help and the version write nothing: no settings folder, no registry file in the
// documents folder, no journal.
void TestHeadless::changesNothing()
{
    QFETCH(QByteArrayList, arguments);
    QVERIFY(tree_->files({"m/a_b.mp3", "m/c.ogg"}));
    for (QByteArray &argument : arguments)
        argument.replace("ROOT", tree_->root());

    const SpawnResult result = run(arguments);
    QVERIFY2(result.exitCode == 0 || result.exitCode == 2, result.err.constData());
    QDirIterator left(home_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    QVERIFY2(!left.hasNext(), qPrintable(left.next()));
    QVERIFY(tree_->exists("m/a_b.mp3"));
}

// JSON Lines give back the exact bytes of every name, also of names with a TAB, a line break or
// bytes that are not UTF-8, for --preview, --rename and --undo alike.
void TestHeadless::jsonRecords()
{
    QVERIFY(tree_->files(
        {"m/a\tb_1.mp3", "m/n\nl_2.mp3", "m/caf\xe9_3.mp3", "m/ok.mp3", "m/t_x.mp3", "m/t x.mp3"}));
    struct Record
    {
        QByteArray state;
        QByteArray path;
        QByteArray proposal;
        bool hasReason = false;
        bool operator==(const Record &) const = default;
    };
    const auto bytesOf = [](const QJsonObject &object, const QString &key) {
        if (object.contains(key + u"_b64"_s)) {
            return QByteArray::fromBase64(object.value(key + u"_b64"_s).toString().toLatin1());
        }
        return object.value(key).toString().toUtf8();
    };
    const auto parse = [&](const QByteArray &out, QJsonObject &counts) {
        std::vector<Record> records;
        QByteArrayList lines = out.split('\n');
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        for (const QByteArray &line : std::as_const(lines)) {
            QJsonParseError error;
            const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
            if (error.error != QJsonParseError::NoError)
                qWarning("not JSON: %s", line.constData());
            if (object.contains(u"counts"_s)) {
                counts = object.value(u"counts"_s).toObject();
                continue;
            }
            records.push_back({object.value(u"state"_s).toString().toUtf8(),
                               bytesOf(object, u"path"_s), bytesOf(object, u"proposal"_s),
                               !object.value(u"reason"_s).toString().isEmpty()});
        }
        return records;
    };
    const QByteArray m = tree_->path("m/");

    QJsonObject counts;
    const SpawnResult preview = run({"--preview", "--json", tree_->path("m")});
    QCOMPARE(preview.exitCode, 1);
    const std::vector<Record> expected{{"rename", m + "a\tb_1.mp3", "a\tb 1.mp3"},
                                       {"rename", m + "caf\xe9_3.mp3", "caf\xc3\xa9 3.mp3"},
                                       {"rename", m + "n\nl_2.mp3", "n\nl 2.mp3"},
                                       {"unchanged", m + "ok.mp3", "ok.mp3", true},
                                       {"unchanged", m + "t x.mp3", "t x.mp3", true},
                                       {"taken", m + "t_x.mp3", "t x.mp3", true}};
    QCOMPARE(parse(preview.out, counts), expected);
    QCOMPARE(preview.out.count('\n'), qsizetype(expected.size() + 1)); // the counts last
    QCOMPARE(counts.value(u"files"_s).toInt(), 6);
    QCOMPARE(counts.value(u"rename"_s).toInt(), 3);
    QCOMPARE(counts.value(u"taken"_s).toInt(), 1);
    QCOMPARE(counts.value(u"missing"_s).toInt(), 0);

    const SpawnResult renamed = run({"--rename", "--json", tree_->path("m")});
    QCOMPARE(renamed.exitCode, 1);
    std::vector<Record> done = expected;
    for (Record &record : done)
        record.state = record.state == "rename" ? "renamed" : record.state;
    done.back().state = "failed";
    QCOMPARE(parse(renamed.out, counts), done);
    QCOMPARE(counts.value(u"renamed"_s).toInt(), 3);
    QCOMPARE(counts.value(u"failed"_s).toInt(), 1);
    QVERIFY(tree_->exists("m/caf\xc3\xa9 3.mp3"));

    // Undo names the files where they are again, with the names Rename gave them.
    const SpawnResult undone = run({"--undo", "--json"});
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(parse(undone.out, counts),
             (std::vector<Record>{{"renamed", m + "a\tb_1.mp3", "a\tb 1.mp3"},
                                  {"renamed", m + "caf\xe9_3.mp3", "caf\xc3\xa9 3.mp3"},
                                  {"renamed", m + "n\nl_2.mp3", "n\nl 2.mp3"}}));
    QCOMPARE(counts.value(u"renamed"_s).toInt(), 3);
    QVERIFY(tree_->exists("m/caf\xe9_3.mp3"));
}

void TestHeadless::ruleOptions_data()
{
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<QByteArray>("withOptions"); // the settings file that the options override
    QTest::addColumn<QByteArray>("sameRules");   // a settings file that holds the same rules

    QTest::newRow("--case upper") << QByteArrayList{"--case", "upper"} << QByteArray()
                                  << QByteArray("choice=2");
    QTest::newRow("--case lower") << QByteArrayList{"--case", "lower"} << QByteArray()
                                  << QByteArray("choice=1");
    QTest::newRow("--case first") << QByteArrayList{"--case", "first"} << QByteArray()
                                  << QByteArray("choice=3");
    QTest::newRow("--case none over a case of the settings file")
        << QByteArrayList{"--case", "none"} << QByteArray("choice=2") << QByteArray("choice=0");
    QTest::newRow("the rest of the settings file holds")
        << QByteArrayList{"--case", "upper"} << QByteArray("spaces=-")
        << QByteArray("spaces=-\nchoice=2");
    QTest::newRow("--replace --with") << QByteArrayList{"--replace", "o", "--with", "0"}
                                      << QByteArray() << QByteArray("ersetze=o\ndurch=0");
    QTest::newRow("--replace alone replaces by nothing")
        << QByteArrayList{"--replace", "Song"} << QByteArray("ersetze=x\ndurch=y")
        << QByteArray("ersetze=Song\ndurch=");
    QTest::newRow("--regex") << QByteArrayList{"--regex", "--replace", "^(\\w+)_(\\d+)", "--with",
                                               "\\2 \\1"}
                             << QByteArray()
                             << QByteArray("regex=1\nersetze=^(\\w+)_(\\d+)\ndurch=\\2 \\1");
    QTest::newRow("--spaces") << QByteArrayList{"--spaces", "-"} << QByteArray()
                              << QByteArray("spaces=-");
    QTest::newRow("--spaces none")
        << QByteArrayList{"--spaces", ""} << QByteArray() << QByteArray("spaces=");
    QTest::newRow("--delete-digits")
        << QByteArrayList{"--delete-digits"} << QByteArray() << QByteArray("delnumbers=1");
    QTest::newRow("--masks") << QByteArrayList{"--masks", "*.ogg;*.FLAC"} << QByteArray()
                             << QByteArray("extensions=*.ogg;*.FLAC");
    QTest::newRow("--tags") << QByteArrayList{"--tags", "%track% %title%"} << QByteArray()
                            << QByteArray("tagnames=1\ntagpattern=%track% %title%");
    QTest::newRow("--case title") << QByteArrayList{"--case", "title"} << QByteArray()
                                  << QByteArray("choice=4");
    QTest::newRow("--every-word") << QByteArrayList{"--case", "title", "--every-word"}
                                  << QByteArray("choice=4") << QByteArray("choice=4\neveryword=1");
    QTest::newRow("--word-dashes")
        << QByteArrayList{"--word-dashes"} << QByteArray() << QByteArray("worddashes=1");
    QTest::newRow("--stem-trim") << QByteArrayList{"--stem-trim"} << QByteArray()
                                 << QByteArray("stemtrim=1");
    QTest::newRow("--portable") << QByteArrayList{"--portable"} << QByteArray()
                                << QByteArray("portable=1");
    QTest::newRow("--ascii") << QByteArrayList{"--ascii"} << QByteArray() << QByteArray("ascii=1");
    QTest::newRow("--compose") << QByteArrayList{"--compose"} << QByteArray()
                               << QByteArray("compose=1");
}

// Each rule option gives what the same rule in a settings file gives, and changes what the
// settings file alone gives; the settings file stays as it was.
void TestHeadless::ruleOptions()
{
    QFETCH(QByteArrayList, options);
    QFETCH(QByteArray, withOptions);
    QFETCH(QByteArray, sameRules);
    // A name for each rule to change: word dashes, the end of a stem, a colon, an umlaut, an
    // accent written as a combining mark.
    QVERIFY(tree_->files({"m/Song_12 of-Mine.mp3", "m/two_words.ogg", "m/b-side.flac",
                          "m/x-y - z - w.mp3", "m/end_.mp3", "m/what?.mp3", "m/bj\xc3\xb6rk.mp3",
                          "m/jo\xcc\x81ga.mp3"}));
    TagValues values;
    values.title = "Tagged Title";
    values.track = "7";
    QVERIFY(
        writeTaggedFile(tree_->path("m/track_07.mp3").toStdString(), TaggedFormat::Mp3, values));
    const auto settings = [](const QByteArray &lines) {
        return "[settingsform]\nSektionVorhanden=1\n" + lines + "\n[Check]\nWroteSuccesful=1\n";
    };
    const QString base = QFile::decodeName(tree_->path("base.ini"));
    const QString same = QFile::decodeName(tree_->path("same.ini"));
    QVERIFY(StartupFixture::write(base, settings(withOptions)));
    QVERIFY(StartupFixture::write(same, settings(sameRules)));

    const QByteArray folder = tree_->path("m");
    const SpawnResult byOptions =
        run(QByteArrayList{"--preview", "--settings", QFile::encodeName(base)} + options +
            QByteArrayList{folder});
    const SpawnResult byFile = run({"--preview", "--settings", QFile::encodeName(same), folder});
    const SpawnResult without = run({"--preview", "--settings", QFile::encodeName(base), folder});
    QVERIFY2(byOptions.exitCode == 0 || byOptions.exitCode == 1, byOptions.err.constData());
    QCOMPARE(byOptions.out, byFile.out);
    QCOMPARE(byOptions.exitCode, byFile.exitCode);
    QVERIFY2(byOptions.out != without.out, byOptions.out.constData());
    QCOMPARE(StartupFixture::read(base), settings(withOptions));
}

void TestHeadless::firstRunSearch_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("phones' formats found, trash folders passed over")
        << "ROOT/t"_ba
        // Mask by mask, the new masks last.
        << QByteArrayList{"unchanged\tROOT/t/c.mp3\tc.mp3", "unchanged\tROOT/t/a.m4a\ta.m4a",
                          "unchanged\tROOT/t/.Trash-x/x.m4a\tx.m4a",
                          "unchanged\tROOT/t/.Trashy/x.m4a\tx.m4a",
                          "unchanged\tROOT/t/b.opus\tb.opus"};
    // Named itself, a trash folder is searched; its own trash folders are not.
    QTest::newRow("a trash folder named")
        << "ROOT/t/.Trash-1000"_ba
        << QByteArrayList{"unchanged\tROOT/t/.Trash-1000/files/d.mp3\td.mp3"};
}

// Without a settings file the first-run masks hold M4A and Opus, and the desktop's trash
// folders (".Trash", ".Trash-UID") are not searched unless named.
void TestHeadless::firstRunSearch()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArrayList, expected);
    QVERIFY(tree_->files({"t/a.m4a", "t/b.opus", "t/c.mp3", "t/.Trash/e.mp3", "t/.Trash/1000/f.mp3",
                          "t/.Trash-1000/files/d.mp3", "t/.Trash-1000/.Trash/g.mp3",
                          "t/deep/.Trash-0/h.opus", "t/.Trashy/x.m4a", "t/.Trash-x/x.m4a"}));
    const SpawnResult result = run({"--preview", path.replace("ROOT", tree_->root())});
    QCOMPARE(result.out, records(expected));
    QCOMPARE(result.exitCode, 0);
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
