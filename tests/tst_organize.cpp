#include "check/destinations.h"
#include "check/rowchecker.h"
#include "cli/batchcommands.h"
#include "fs/filemovecalls.h"
#include "rename/batchrenamer.h"
#include "rename/renamejournal.h"
#include "report/batchreport.h"
#include "rows/pairstore.h"

#include "fusemount.h"
#include "scratchmount.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Move into Folders: files of two folders into Artist/Album folders below a music folder, as
// the command line plans and carries it out, and Rename and Undo of such a batch stopped after
// every system call, after which both trees must be exactly as before.
namespace {

const QString kPattern = u"%artist%/%album%/%track% - %title%"_s;

// Encodes a second of silence with the format's own encoder, tagged "artist|album|track|title"
// (an empty field is not written); a file without tags is an empty one.
bool writeFile(const QString &path, const QString &tags)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (tags.isEmpty()) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(path.toUtf8()) > 0;
    }
    const QStringList t = tags.split(u'|');
    const auto tag = [&](int i, const QString &option) {
        return t.value(i).isEmpty() ? QStringList() : QStringList{option, t.value(i)};
    };
    QString program;
    QStringList arguments;
    if (path.endsWith(u".mp3"_s)) {
        program = u"lame"_s;
        arguments << u"--quiet"_s << u"-r"_s << u"-s"_s << u"8"_s << u"--bitwidth"_s << u"16"_s
                  << u"-m"_s << u"m"_s << tag(0, u"--ta"_s) << tag(1, u"--tl"_s)
                  << tag(2, u"--tn"_s) << tag(3, u"--tt"_s) << u"-"_s << path;
    } else if (path.endsWith(u".flac"_s)) {
        program = u"flac"_s;
        arguments << u"-s"_s << u"--force-raw-format"_s << u"--endian=little"_s
                  << u"--sign=signed"_s << u"--channels=1"_s << u"--bps=16"_s
                  << u"--sample-rate=8000"_s;
        const QStringList names{u"ARTIST"_s, u"ALBUM"_s, u"TRACKNUMBER"_s, u"TITLE"_s};
        for (int i = 0; i < 4; ++i) {
            if (!t.value(i).isEmpty())
                arguments << u"-T"_s << names[i] + u'=' + t[i];
        }
        arguments << u"-o"_s << path << u"-"_s;
    } else {
        program = u"oggenc"_s;
        arguments << u"-Q"_s << u"-r"_s << u"-B"_s << u"16"_s << u"-C"_s << u"1"_s << u"-R"_s
                  << u"8000"_s << tag(0, u"-a"_s) << tag(1, u"-l"_s) << tag(2, u"-N"_s)
                  << tag(3, u"-t"_s) << u"-o"_s << path << u"-"_s;
    }
    QProcess encoder;
    encoder.start(program, arguments);
    if (!encoder.waitForStarted())
        return false;
    encoder.write(QByteArray(16000, '\0'));
    encoder.closeWriteChannel();
    return encoder.waitForFinished(30000) && encoder.exitStatus() == QProcess::NormalExit &&
           encoder.exitCode() == 0;
}

// "path=artist|album|track|title" (or "path=" for a file without tags) below root.
bool writeFiles(const QString &root, const QStringList &files)
{
    for (const QString &file : files) {
        const qsizetype equals = file.indexOf(u'=');
        if (!writeFile(root + u'/' + file.first(equals), file.sliced(equals + 1)))
            return false;
    }
    return true;
}

struct Run
{
    int exitCode = -1;
    QStringList records; // "state path proposal", paths relative to the root
    QList<QJsonObject> objects;
};

Run runProgram(const QString &root, const QStringList &arguments)
{
    QProcess program;
    program.setWorkingDirectory(root);
    program.start(QStringLiteral(VELLMARK_PROGRAM), arguments);
    Run run;
    if (!program.waitForFinished(60000))
        return run;
    run.exitCode = program.exitCode();
    for (const QByteArray &line : program.readAllStandardOutput().split('\n')) {
        if (line.startsWith('{')) {
            run.objects << QJsonDocument::fromJson(line).object();
            continue;
        }
        QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        const QString path = QString::fromUtf8(fields[1]);
        run.records << QString::fromUtf8(fields[0]) + u' ' +
                           (path.startsWith(root + u'/') ? path.sliced(root.size() + 1) : path) +
                           u' ' + QString::fromUtf8(fields[2]);
    }
    return run;
}

bool encodersThere(QString *missing)
{
    for (const QString &tool : {u"lame"_s, u"flac"_s, u"oggenc"_s}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            *missing = tool + u" is not installed (make deps installs lame, flac, vorbis-tools)"_s;
            return false;
        }
    }
    return true;
}

// Every entry below the roots, folders too: its type, inode and, for a file, its content.
using Tree = std::map<QString, QString>;

Tree treeOf(const QStringList &roots, bool inodes = true)
{
    Tree tree;
    for (const QString &root : roots) {
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        tree[root] = u"root"_s;
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat info;
            if (lstat(QFile::encodeName(path).constData(), &info) != 0)
                continue;
            QString what = S_ISDIR(info.st_mode) ? u"folder"_s : u"file"_s;
            if (inodes)
                what += u' ' + QString::number(info.st_ino);
            if (!S_ISDIR(info.st_mode)) {
                QFile file(path);
                what += u' ' + (file.open(QIODevice::ReadOnly)
                                    ? QString::fromLatin1(file.readAll().toHex().left(64))
                                    : u"?"_s);
            }
            tree[path] = what;
        }
    }
    return tree;
}

QString difference(const Tree &a, const Tree &b)
{
    QStringList lines;
    for (const auto &[path, what] : a) {
        const auto other = b.find(path);
        if (other == b.end())
            lines << u"gone: "_s + path;
        else if (other->second != what)
            lines << u"changed: "_s + path;
    }
    for (const auto &[path, what] : b) {
        if (!a.count(path))
            lines << u"new: "_s + path;
    }
    return lines.join(u"; "_s);
}

// The child's system calls that change the disk, stopping it after the stopAt-th; without a
// no-replace rename where asked (a link and the removal of the old name instead).
constexpr int kStopped = 77;
int g_stopAt = 0;
int g_calls = 0;
// The file system the child plays: every feature, no no-replace rename (a hard link and the
// removal of the old name instead), or no hard links either (a rename over a placeholder).
enum Flavour
{
    Full,
    NoNoReplace,
    NoLinks
};
Flavour g_flavour = Full;

void counted()
{
    if (++g_calls == g_stopAt)
        _exit(kStopped);
}

FileMoveCalls stoppingCalls()
{
    return {[](int a, const char *b, int c, const char *d, unsigned int e) {
                if (g_flavour != Full && e != 0) {
                    errno = EINVAL;
                    return -1;
                }
                const int r = ::renameat2(a, b, c, d, e);
                counted();
                return r;
            },
            [](int a, const char *b, int c, const char *d) {
                const int r = ::renameat(a, b, c, d);
                counted();
                return r;
            },
            [](int a, const char *b, int c, const char *d, int e) {
                if (g_flavour == NoLinks) {
                    errno = EPERM;
                    return -1;
                }
                const int r = ::linkat(a, b, c, d, e);
                counted();
                return r;
            },
            [](int a, const char *b, int c) {
                const int r = ::unlinkat(a, b, c);
                counted();
                return r;
            },
            [](int a, const char *b, int c, mode_t d) {
                const int r = ::openat(a, b, c, d);
                counted();
                return r;
            },
            [](int a, const char *b, mode_t c) {
                const int r = ::mkdirat(a, b, c);
                counted();
                return r;
            },
            [](int fd, const void *data, size_t size) -> ssize_t {
                const ssize_t r = ::write(fd, data, size);
                counted();
                return r;
            },
            [](int fd) {
                const int r = ::fsync(fd);
                counted();
                return r;
            },
            [](int fd, off_t length) {
                const int r = ::ftruncate(fd, length);
                counted();
                return r;
            }};
}

// Runs work in a child stopped after call stopAt; true where it stopped there.
template<typename Work>
bool stopped(int stopAt, Flavour flavour, Work work)
{
    const pid_t child = fork();
    if (child == 0) {
        g_stopAt = stopAt;
        g_calls = 0;
        g_flavour = flavour;
        fileMoveCalls() = stoppingCalls();
        work();
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kStopped))
        qFatal("the child ended with status %d", status);
    return WEXITSTATUS(status) == kStopped;
}

// The made folder whose removal fails, and with which errno.
QByteArray g_keptName;
int g_keptError = 0;

FileMoveCalls keepingFolder()
{
    FileMoveCalls calls = FileMoveCalls::system();
    calls.unlinkat = [](int dir, const char *name, int flags) {
        if ((flags & AT_REMOVEDIR) && g_keptName == name) {
            errno = g_keptError;
            return -1;
        }
        return ::unlinkat(dir, name, flags);
    };
    return calls;
}

} // namespace

class TestOrganize final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void plans_data();
    void plans();
    void otherDisk_data();
    void otherDisk();
    void caseInsensitiveDisk_data();
    void caseInsensitiveDisk();
    void spellingsOfOneFolder();
    void renameAndUndo();
    void links_data();
    void links();
    void everyStop_data();
    void everyStop();
    void olderBatchInRemovedFolder();
    void removedFolderTakenMeanwhile_data();
    void removedFolderTakenMeanwhile();
    void unwritableJournal();
    void madeFolderTakenMeanwhile();
    void emptiedFolderListedTwice_data();
    void emptiedFolderListedTwice();
    void madeFolderNotRemoved_data();
    void madeFolderNotRemoved();

private:
    // A batch of two source folders into the music folder, checked as the window checks it.
    struct Batch
    {
        QString root;
        QStringList roots;
        PairStore pairs;
        RowChecker checker;
    };
    void makeBatch(Batch &batch, const QString &root, bool prune = false);
};

void TestOrganize::initTestCase()
{
    QString missing;
    QVERIFY2(encodersThere(&missing), qPrintable(missing));
}

void TestOrganize::plans_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("into");
    QTest::addColumn<QStringList>("expected");

    const QString lithium = u"src1/a.mp3=Nirvana|Nevermind|5|Lithium"_s;
    const QString comeAs = u"src1/b.flac=Nirvana|Nevermind|3|Come as You Are"_s;
    const QString bells = u"src2/c.ogg=AC/DC|Back in Black|1|Hells Bells"_s;
    QTest::newRow("two folders, a cover along, a tag's slash no folder")
        << QStringList{lithium, comeAs, u"src1/cover.jpg="_s, bells, u"music/Nirvana/x.txt="_s}
        << true
        << QStringList{u"rename src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s,
                       u"rename src1/b.flac Nirvana/Nevermind/03 - Come as You Are.flac"_s,
                       u"rename src1/cover.jpg Nirvana/Nevermind/cover.jpg"_s,
                       u"rename src2/c.ogg AC DC/Back in Black/01 - Hells Bells.ogg"_s};
    QTest::newRow("taken in the music folder, the cover stays")
        << QStringList{lithium, comeAs, u"src1/cover.jpg="_s,
                       u"music/Nirvana/Nevermind/03 - Come as You Are.flac="_s}
        << true
        << QStringList{u"rename src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s,
                       u"taken src1/b.flac Nirvana/Nevermind/03 - Come as You Are.flac"_s,
                       u"unusable src1/cover.jpg cover.jpg"_s};
    QTest::newRow("wanted from two folders: the last row wins")
        << QStringList{lithium, u"src2/a.mp3=Nirvana|Nevermind|5|Lithium"_s} << true
        << QStringList{u"duplicate src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s,
                       u"rename src2/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s};
    QTest::newRow("a missing tag keeps the file in its folder")
        << QStringList{u"src1/Song.mp3=Nirvana||5|Lithium"_s, bells} << true
        << QStringList{u"unchanged src1/Song.mp3 Song.mp3"_s,
                       u"rename src2/c.ogg AC DC/Back in Black/01 - Hells Bells.ogg"_s};
    QTest::newRow("music files into two folders: the cover stays")
        << QStringList{lithium, u"src1/d.mp3=Nirvana|In Utero|1|Serve the Servants"_s,
                       u"src1/cover.jpg="_s}
        << true
        << QStringList{u"rename src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s,
                       u"rename src1/d.mp3 Nirvana/In Utero/01 - Serve the Servants.mp3"_s,
                       u"unusable src1/cover.jpg cover.jpg"_s};
    QTest::newRow("hidden or dot folders are no folders")
        << QStringList{u"src1/a.mp3=.Nirvana|Nevermind|5|Lithium"_s,
                       u"src1/b.mp3=..|Nevermind|5|Lithium"_s}
        << true << QStringList{u"unchanged src1/a.mp3 a.mp3"_s, u"unchanged src1/b.mp3 b.mp3"_s};
    QTest::newRow("without Move into Folders a slash is unusable")
        << QStringList{lithium} << false
        << QStringList{u"unusable src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s};
}

void TestOrganize::plans()
{
    QFETCH(QStringList, files);
    QFETCH(bool, into);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(writeFiles(root, files));
    QVERIFY(QDir().mkpath(root + u"/music"_s) && QDir().mkpath(root + u"/src2"_s));
    QStringList arguments{u"--preview"_s, u"--tags"_s, kPattern};
    if (into)
        arguments << u"--into"_s << u"music"_s;
    const Run run = runProgram(root, arguments + QStringList{u"src1"_s, u"src2"_s});
    QStringList records = run.records;
    records.removeIf([](const QString &r) { return r.contains(u" music/"_s); });
    QCOMPARE(records, expected);
    const bool allWell = std::all_of(expected.begin(), expected.end(), [](const QString &r) {
        return r.startsWith(u"rename "_s) || r.startsWith(u"unchanged "_s);
    });
    QCOMPARE(run.exitCode, allWell ? 0 : 1);
    if (!into) {
        const Run json = runProgram(root, arguments + QStringList{u"--json"_s, u"src1"_s});
        QVERIFY(!json.objects.isEmpty());
        QVERIFY2(
            json.objects.front().value(u"reason"_s).toString().contains(u"Move into Folders"_s),
            qPrintable(json.objects.front().value(u"reason"_s).toString()));
    }
    // A preview changes nothing.
    QVERIFY(!QFileInfo::exists(root + u"/music/AC DC"_s));
    // Rename carries out what the plan showed, and nothing it showed as a problem.
    arguments[0] = u"--rename"_s;
    const Run renamed = runProgram(root, arguments + QStringList{u"src1"_s, u"src2"_s});
    QCOMPARE(renamed.exitCode, allWell ? 0 : 1);
    for (const QString &planned : expected) {
        const QString path = planned.section(u' ', 1, 1);
        const auto record =
            std::find_if(renamed.records.begin(), renamed.records.end(),
                         [&](const QString &r) { return r.contains(u' ' + path + u' '); });
        QVERIFY2(record != renamed.records.end(), qPrintable(path));
        const QString state = planned.section(u' ', 0, 0);
        const QString done = state == u"rename"_s      ? u"renamed "_s
                             : state == u"unchanged"_s ? u"unchanged "_s
                                                       : u"failed"_s;
        QVERIFY2(record->startsWith(done), qPrintable(*record));
    }
}

void TestOrganize::otherDisk_data()
{
    QTest::addColumn<bool>("bind");
    QTest::newRow("another file system") << false;
    // The same device number on both sides, yet renaming from one mount into another fails
    // (EXDEV).
    QTest::newRow("a bind mount below the music folder") << true;
}

// A music folder on another file system or mount: moving there would copy, so the row is
// unusable, and Rename leaves it as the preview showed.
void TestOrganize::otherDisk()
{
    QFETCH(bool, bind);
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(writeFiles(root, {u"src1/a.mp3=Nirvana|Nevermind|5|Lithium"_s}));
    ScratchMount mount;
    QString into;
    if (bind) {
        into = root + u"/music"_s;
        QVERIFY(QDir().mkpath(root + u"/store"_s) && QDir().mkpath(into + u"/Nirvana"_s));
        if (!mount.bind(root + u"/store"_s, into + u"/Nirvana"_s))
            QSKIP(qPrintable(mount.why()));
    } else {
        if (!mount.mount(ScratchMount::Tmpfs))
            QSKIP(qPrintable(mount.why()));
        into = mount.path();
    }
    const Run run = runProgram(
        root, {u"--preview"_s, u"--json"_s, u"--tags"_s, kPattern, u"--into"_s, into, u"src1"_s});
    QVERIFY(!run.objects.isEmpty());
    const QJsonObject row = run.objects.front();
    QCOMPARE(row.value(u"state"_s).toString(), u"unusable"_s);
    QVERIFY2(row.value(u"reason"_s).toString().contains(u"another disk: moving would copy"_s),
             qPrintable(row.value(u"reason"_s).toString()));
    QCOMPARE(run.exitCode, 1);
    const Run renamed =
        runProgram(root, {u"--rename"_s, u"--tags"_s, kPattern, u"--into"_s, into, u"src1"_s});
    QCOMPARE(renamed.exitCode, 1);
    QCOMPARE(renamed.records.size(), 1);
    // Left alone for the reason the preview gave, not tried and failed.
    QVERIFY2(renamed.records.front().startsWith(u"failed: no usable file name src1/a.mp3 "_s),
             qPrintable(renamed.records.front()));
    QVERIFY(QFileInfo::exists(root + u"/src1/a.mp3"_s));
    QVERIFY(QDir(mount.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestOrganize::caseInsensitiveDisk_data()
{
    QTest::addColumn<bool>("vfat");
    QTest::newRow("FAT image") << true;
    QTest::newRow("exFAT through FUSE") << false;
}

// A destination held in another letter case, on a disk that ignores case, is taken.
void TestOrganize::caseInsensitiveDisk()
{
    QFETCH(bool, vfat);
    ScratchMount fat;
    FuseMount exfat;
    QString root;
    if (vfat) {
        if (!fat.mount(ScratchMount::Vfat))
            QSKIP(
                qPrintable(u"no FAT mount here (this kernel has no vfat module): "_s + fat.why()));
        root = fat.path();
    } else {
        if (!exfat.mount(u"16M"_s))
            QSKIP(qPrintable(exfat.why()));
        root = exfat.path();
    }
    QVERIFY(writeFiles(root, {u"src1/a.mp3=Nirvana|Nevermind|5|Lithium"_s,
                              u"src1/b.mp3=Nirvana|Nevermind|6|In Bloom"_s,
                              u"music/nirvana/nevermind/05 - lithium.MP3="_s}));
    const Run run = runProgram(
        root, {u"--preview"_s, u"--tags"_s, kPattern, u"--into"_s, u"music"_s, u"src1"_s});
    QCOMPARE(run.records,
             QStringList({u"taken src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s,
                          u"rename src1/b.mp3 Nirvana/Nevermind/06 - In Bloom.mp3"_s}));
    const Run renamed = runProgram(
        root, {u"--rename"_s, u"--tags"_s, kPattern, u"--into"_s, u"music"_s, u"src1"_s});
    QCOMPARE(renamed.exitCode, 1);
    // The folder that is there in another case takes the file; the taken name is not touched.
    QVERIFY(QFileInfo::exists(root + u"/music/nirvana/nevermind/06 - In Bloom.mp3"_s));
    QVERIFY(QFileInfo::exists(root + u"/src1/a.mp3"_s));
    QCOMPARE(QDir(root + u"/music"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{u"nirvana"_s});
}

// On exFAT through FUSE each spelling of a folder has an inode number of its own: two files bound
// for one name in a folder that is there, spelt two ways, are still a duplicate, the later wins.
void TestOrganize::spellingsOfOneFolder()
{
    FuseMount exfat;
    if (!exfat.mount(u"16M"_s))
        QSKIP(qPrintable(exfat.why()));
    const QString root = exfat.path();
    QVERIFY(writeFiles(root, {u"src1/a.mp3=Nirvana|Nevermind|6|In Bloom"_s,
                              u"src2/c.mp3=NIRVANA|NEVERMIND|6|IN BLOOM"_s,
                              u"music/nirvana/nevermind/01 - Smells.mp3="_s}));
    const QStringList arguments{u"--tags"_s, kPattern,  u"--into"_s,
                                u"music"_s,  u"src1"_s, u"src2"_s};
    const Run run = runProgram(root, QStringList{u"--preview"_s} + arguments);
    QCOMPARE(run.records,
             QStringList({u"duplicate src1/a.mp3 Nirvana/Nevermind/06 - In Bloom.mp3"_s,
                          u"rename src2/c.mp3 NIRVANA/NEVERMIND/06 - IN BLOOM.mp3"_s}));
    const Run renamed = runProgram(root, QStringList{u"--rename"_s} + arguments);
    QCOMPARE(renamed.exitCode, 1);
    QVERIFY(QFileInfo::exists(root + u"/src1/a.mp3"_s));
    QCOMPARE(QDir(root + u"/music/nirvana/nevermind"_s).entryList(QDir::Files),
             QStringList({u"01 - Smells.mp3"_s, u"06 - IN BLOOM.mp3"_s}));
}

// Files of two folders into the music folder, which already holds one of the artists' folders,
// and back: every name, folder and inode as before, the folders made removed, the one that was
// there kept.
void TestOrganize::renameAndUndo()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(writeFiles(root,
                       {u"src1/a.mp3=Nirvana|Nevermind|5|Lithium"_s,
                        u"src1/b.flac=Nirvana|Nevermind|3|Come as You Are"_s, u"src1/cover.jpg="_s,
                        u"src2/Notes.mp3="_s, u"src2/c.ogg=AC/DC|Back in Black|1|Hells Bells"_s,
                        u"music/Nirvana/Bleach/01 - Blew.mp3="_s}));
    const QStringList roots{root + u"/src1"_s, root + u"/src2"_s, root + u"/music"_s};
    const Tree before = treeOf(roots);
    const QStringList arguments{u"--tags"_s, kPattern,  u"--into"_s,
                                u"music"_s,  u"src1"_s, u"src2"_s};
    const Run renamed = runProgram(root, QStringList{u"--rename"_s} + arguments);
    QCOMPARE(renamed.exitCode, 0);
    for (const QString &path :
         {u"music/Nirvana/Nevermind/05 - Lithium.mp3"_s,
          u"music/Nirvana/Nevermind/03 - Come as You Are.flac"_s,
          u"music/Nirvana/Nevermind/cover.jpg"_s,
          u"music/AC DC/Back in Black/01 - Hells Bells.ogg"_s, u"src2/Notes.mp3"_s})
        QVERIFY2(QFileInfo::exists(root + u'/' + path), qPrintable(path));
    const Run undone = runProgram(root, {u"--undo"_s});
    QCOMPARE(undone.exitCode, 0);
    // Listed again with the destination it came back from.
    QVERIFY2(
        undone.records.contains(u"renamed src2/c.ogg AC DC/Back in Black/01 - Hells Bells.ogg"_s),
        qPrintable(undone.records.join(u'\n')));
    QCOMPARE(difference(before, treeOf(roots)), QString());
}

void TestOrganize::links_data()
{
    QTest::addColumn<QString>("link"); // the music folder, a folder below it, or the file itself
    QTest::addColumn<QString>("expected");
    QTest::newRow("the music folder a link")
        << u"root"_s << u"rename src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s;
    QTest::newRow("a link below it")
        << u"below"_s << u"unusable src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s;
    // A file that is a link to "../elsewhere/a.mp3" would lead nowhere from the album's folder.
    QTest::newRow("the file a relative link")
        << u"file"_s << u"unusable src1/a.mp3 Nirvana/Nevermind/05 - Lithium.mp3"_s;
}

// The music folder may be a link; below it no link is followed: a file or a link where a folder
// is to be makes the row unusable, and Rename puts nothing through it. A file that is a relative
// link stays in its folder, where it leads to its music.
void TestOrganize::links()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    const bool rootIsLink = link == u"root"_s;
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(writeFiles(root, {u"src1/a.mp3=Nirvana|Nevermind|5|Lithium"_s, u"elsewhere/x.txt="_s}));
    if (rootIsLink) {
        QVERIFY(QFile::link(root + u"/elsewhere"_s, root + u"/music"_s));
    } else if (link == u"below"_s) {
        QVERIFY(QDir().mkpath(root + u"/music"_s));
        QVERIFY(QFile::link(root + u"/elsewhere"_s, root + u"/music/Nirvana"_s));
    } else {
        QVERIFY(QDir().mkpath(root + u"/music"_s));
        QVERIFY(QFile::rename(root + u"/src1/a.mp3"_s, root + u"/elsewhere/a.mp3"_s));
        QCOMPARE(
            symlink("../elsewhere/a.mp3", QFile::encodeName(root + u"/src1/a.mp3"_s).constData()),
            0);
    }
    const QStringList arguments{u"--tags"_s, kPattern, u"--into"_s, u"music"_s, u"src1"_s};
    const Run run = runProgram(root, QStringList{u"--preview"_s} + arguments);
    QCOMPARE(run.records, QStringList{expected});
    const Run json = runProgram(root, QStringList{u"--preview"_s, u"--json"_s} + arguments);
    QVERIFY(!json.objects.isEmpty());
    if (!rootIsLink)
        QVERIFY2(json.objects.front().value(u"reason"_s).toString().contains(u"a link"_s),
                 qPrintable(json.objects.front().value(u"reason"_s).toString()));
    runProgram(root, QStringList{u"--rename"_s} + arguments);
    QCOMPARE(QFileInfo::exists(root + u"/elsewhere/Nirvana/Nevermind/05 - Lithium.mp3"_s),
             rootIsLink);
    QCOMPARE(QFileInfo::exists(root + u"/elsewhere/Nevermind"_s), false);
    QCOMPARE(QFileInfo::exists(root + u"/src1/a.mp3"_s), !rootIsLink);
    QCOMPARE(QFileInfo::exists(root + u"/music/Nirvana/Nevermind"_s), rootIsLink);
}

void TestOrganize::makeBatch(Batch &batch, const QString &root, bool prune)
{
    batch.root = root;
    const QStringList files{u"src1/a.mp3"_s, u"src1/b.mp3"_s, u"src1/cover.jpg"_s,
                            u"src2/c.ogg"_s, u"src2/d.mp3"_s, u"music/Nirvana/x.txt"_s};
    QVERIFY(writeFiles(root, [&] {
        QStringList plain;
        for (const QString &file : files)
            plain << file + u'=';
        return plain;
    }()));
    batch.roots = QStringList{root + u"/src1"_s, root + u"/src2"_s, root + u"/music"_s};
    const QByteArray r = QFile::encodeName(root);
    std::vector<FilePair> pairs{{r + "/src1/a.mp3", u"Nirvana/Nevermind/01 - A.mp3"_s},
                                {r + "/src1/b.mp3", u"Nirvana/Nevermind/02 - B.mp3"_s},
                                {r + "/src1/cover.jpg", u"cover.jpg"_s},
                                {r + "/src2/c.ogg", u"AC DC/Back/01 - C.ogg"_s},
                                {r + "/src2/d.mp3", u"D.mp3"_s}};
    batch.pairs = PairStore(pairs);
    batch.pairs.setCompanion(2, true);
    batch.checker.setDestinations(Destinations::of(true, root + u"/music"_s, prune));
    batch.checker.check(batch.pairs);
    QCOMPARE(batch.pairs.proposalText(2), u"Nirvana/Nevermind/cover.jpg"_s);
    for (qsizetype row = 0; row < batch.pairs.size(); ++row)
        QCOMPARE(batch.pairs.state(row), RowState::Rename);
}

void TestOrganize::everyStop_data()
{
    QTest::addColumn<bool>("undo"); // stopped inside Undo after a whole Rename
    QTest::addColumn<int>("flavour");
    QTest::addColumn<bool>("prune"); // the folder all files leave is removed, and made again
    QTest::newRow("Rename stopped") << false << int(Full) << false;
    QTest::newRow("Rename stopped, no no-replace rename") << false << int(NoNoReplace) << false;
    QTest::newRow("Rename stopped, no hard links") << false << int(NoLinks) << false;
    QTest::newRow("Undo stopped") << true << int(Full) << false;
    QTest::newRow("Undo stopped, no hard links") << true << int(NoLinks) << false;
    QTest::newRow("emptied folder removed, Rename stopped") << false << int(Full) << true;
    QTest::newRow("emptied folder removed, Undo stopped") << true << int(Full) << true;
}

// After a stop at any system call of a batch across folders (the journal's writes, each folder
// made, each move), Undo leaves both trees exactly as they were.
void TestOrganize::everyStop()
{
    QFETCH(bool, undo);
    QFETCH(int, flavour);
    QFETCH(bool, prune);
    QTemporaryDir dir;
    const QString journalPath = dir.filePath(u"state/vellmark.journal"_s);
    QVERIFY(QDir().mkpath(dir.filePath(u"state"_s)));
    int stops = 0;
    for (int stopAt = 1;; ++stopAt) {
        const QString root = dir.filePath(u"round"_s);
        QDir(root).removeRecursively();
        QFile::remove(journalPath);
        Batch batch;
        makeBatch(batch, root, prune);
        if (QTest::currentTestFailed())
            return;
        const Tree before = treeOf(batch.roots);
        const auto rename = [&] {
            RenameJournal journal(journalPath);
            BatchOptions options;
            options.journal = &journal;
            options.listings = &batch.checker.listings();
            renameBatch(batch.pairs, options);
        };
        const auto undoBatch = [&] {
            RenameJournal journal(journalPath);
            undoLastBatch(journal);
        };
        bool wasStopped = false;
        if (undo) {
            rename();
            QVERIFY(QFileInfo::exists(root + u"/music/AC DC/Back/01 - C.ogg"_s));
            QCOMPARE(QFileInfo::exists(root + u"/src1"_s), !prune);
            wasStopped = stopped(stopAt, Flavour(flavour), undoBatch);
        } else {
            wasStopped = stopped(stopAt, Flavour(flavour), rename);
        }
        undoBatch();
        const QString changed = difference(before, treeOf(batch.roots));
        QVERIFY2(changed.isEmpty(),
                 qPrintable(u"stopped after call %1: %2"_s.arg(stopAt).arg(changed)));
        if (!wasStopped)
            break;
        ++stops;
    }
    // Folders made, files moved and the journal written: many calls to stop at.
    QVERIFY2(stops > 8, qPrintable(QString::number(stops)));
}

// A folder that a batch emptied and removed comes back with a new identity; a batch before it in
// that folder still undoes.
void TestOrganize::olderBatchInRemovedFolder()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"tree"_s);
    const QString journalPath = dir.filePath(u"vellmark.journal"_s);
    Batch batch;
    makeBatch(batch, root, true);
    const Tree before = treeOf(batch.roots, false);
    struct stat source;
    QCOMPARE(stat(QFile::encodeName(root + u"/src1"_s).constData(), &source), 0);
    const quint64 sourceInode = quint64(source.st_ino);
    RenameJournal journal(journalPath);
    const QByteArray r = QFile::encodeName(root);
    BatchOptions options;
    options.journal = &journal;
    // First the cover's name within its folder, then the folder emptied into the music folder.
    const BatchResult first =
        renameBatch(std::vector<FilePair>{{r + "/src1/cover.jpg", u"Cover.jpg"_s}}, options);
    QCOMPARE(first.renamed, 1);
    Batch second;
    second.roots = batch.roots;
    second.pairs = PairStore(std::vector<FilePair>{{r + "/src1/a.mp3", u"N/A/a.mp3"_s},
                                                   {r + "/src1/b.mp3", u"N/A/b.mp3"_s},
                                                   {r + "/src1/Cover.jpg", u"Cover.jpg"_s}});
    second.pairs.setCompanion(2, true);
    second.checker.setDestinations(Destinations::of(true, root + u"/music"_s, true));
    second.checker.check(second.pairs);
    options.listings = &second.checker.listings();
    QCOMPARE(renameBatch(second.pairs, options).renamed, 3);
    QVERIFY(!QFileInfo::exists(root + u"/src1"_s));
    QVERIFY(QFileInfo::exists(root + u"/music/N/A/Cover.jpg"_s));
    // Another folder takes the inode number it freed, so that it comes back under another one.
    QVERIFY(QDir().mkpath(root + u"/spare"_s));

    UndoResult undone = undoLastBatch(journal);
    QCOMPARE(undone.kind, UndoResult::Undone);
    QVERIFY2(undone.failed.empty(), qPrintable(QString::number(undone.failed.size())));
    QVERIFY(QFileInfo::exists(root + u"/src1/Cover.jpg"_s));
    struct stat info;
    QCOMPARE(stat(QFile::encodeName(root + u"/src1"_s).constData(), &info), 0);
    if (quint64(info.st_ino) == sourceInode)
        QSKIP("the file system gave the folder its old inode number again");
    undone = undoLastBatch(journal);
    QCOMPARE(undone.kind, UndoResult::Undone);
    QCOMPARE(undone.restored.size(), size_t(1));
    QCOMPARE(difference(before, treeOf(batch.roots, false)), QString());
}

void TestOrganize::removedFolderTakenMeanwhile_data()
{
    QTest::addColumn<QString>("standing"); // what stands where the removed folder was at Undo
    QTest::addColumn<bool>("back");
    QTest::newRow("a link to another folder") << u"link"_s << false;
    QTest::newRow("a folder of another user") << u"foreign"_s << false;
    QTest::newRow("a folder of our own") << u"own"_s << true;
}

// A folder that the batch emptied and removed is a free name until Undo: whoever may write in
// its parent can put a link or a folder of their own there. Undo brings the files back only into
// a folder of this user, never through a link.
void TestOrganize::removedFolderTakenMeanwhile()
{
    QFETCH(QString, standing);
    QFETCH(bool, back);
    if (standing == u"foreign"_s && geteuid() != 0)
        QSKIP("only root can make a folder that belongs to another user");
    QTemporaryDir dir;
    const QString root = dir.filePath(u"tree"_s);
    Batch batch;
    makeBatch(batch, root, true);
    QVERIFY(QDir().mkpath(root + u"/elsewhere"_s));
    RenameJournal journal(dir.filePath(u"vellmark.journal"_s));
    BatchOptions options;
    options.journal = &journal;
    options.listings = &batch.checker.listings();
    QCOMPARE(renameBatch(batch.pairs, options).renamed, 5);
    const QString source = root + u"/src1"_s;
    QVERIFY(!QFileInfo::exists(source));
    if (standing == u"link"_s) {
        QVERIFY(QFile::link(root + u"/elsewhere"_s, source));
    } else {
        QVERIFY(QDir().mkdir(source));
        if (standing == u"foreign"_s)
            QCOMPARE(chown(QFile::encodeName(source).constData(), 65534, 65534), 0);
    }
    const UndoResult undone = undoLastBatch(journal);
    QCOMPARE(undone.failed.empty(), back);
    QCOMPARE(QFileInfo::exists(source + u"/a.mp3"_s), back);
    QCOMPARE(QFileInfo::exists(root + u"/music/Nirvana/Nevermind/01 - A.mp3"_s), !back);
    QVERIFY(QDir(root + u"/elsewhere"_s).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    // The other folder's files come back whatever stands there.
    QVERIFY(QFileInfo::exists(root + u"/src2/c.ogg"_s));
}

// Where the journal cannot be written, a Rename still renames within folders, but no folder is
// made or removed and no file leaves its folder: Undo could take none of it back.
void TestOrganize::unwritableJournal()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"tree"_s);
    Batch batch;
    makeBatch(batch, root, true);
    const Tree before = treeOf(batch.roots);
    // A file where the journal's folder should be: no one can write there, not even root.
    QFile blocker(dir.filePath(u"state"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RenameJournal journal(dir.filePath(u"state/Orbenfeld/vellmark.journal"_s));
    BatchOptions options;
    options.journal = &journal;
    options.listings = &batch.checker.listings();
    const BatchResult result = renameBatch(batch.pairs, options);
    QVERIFY(!result.journaled);
    QCOMPARE(result.renamed, 1);
    QVERIFY(QFileInfo::exists(root + u"/src2/D.mp3"_s));
    for (const int row : {0, 1, 2, 3}) {
        QCOMPARE(result.outcomes[size_t(row)].kind, PairOutcome::Unusable);
        QCOMPARE(result.outcomes[size_t(row)].reason, UnusableReason::NotJournaled);
    }
    QVERIFY(QFile::rename(root + u"/src2/D.mp3"_s, root + u"/src2/d.mp3"_s));
    QCOMPARE(difference(before, treeOf(batch.roots)), QString());
}

void TestOrganize::emptiedFolderListedTwice_data()
{
    QTest::addColumn<bool>("linkFirst"); // Undo comes to the link's file last, or first
    QTest::newRow("the link's row first") << true;
    QTest::newRow("the link's row last") << false;
}

// One folder listed through a link and by its own path, all its files moved away: the folder is
// removed, and Undo brings the files of both spellings back into it.
void TestOrganize::emptiedFolderListedTwice()
{
    QFETCH(bool, linkFirst);
    QTemporaryDir dir;
    const QString root = dir.filePath(u"tree"_s);
    QVERIFY(writeFiles(root, {u"real/a.mp3="_s, u"real/b.mp3="_s, u"music/x.txt="_s}));
    QVERIFY(QFile::link(u"real"_s, root + u"/link"_s));
    const QStringList roots{root + u"/real"_s, root + u"/music"_s};
    const Tree before = treeOf(roots, false);
    const QByteArray r = QFile::encodeName(root);
    Batch batch;
    std::vector<FilePair> pairs{{r + "/link/a.mp3", u"N/A/a.mp3"_s},
                                {r + "/real/b.mp3", u"N/A/b.mp3"_s}};
    if (!linkFirst)
        std::swap(pairs[0], pairs[1]);
    batch.pairs = PairStore(pairs);
    batch.checker.setDestinations(Destinations::of(true, root + u"/music"_s, true));
    batch.checker.check(batch.pairs);
    RenameJournal journal(dir.filePath(u"vellmark.journal"_s));
    BatchOptions options;
    options.journal = &journal;
    options.listings = &batch.checker.listings();
    QCOMPARE(renameBatch(batch.pairs, options).renamed, 2);
    QVERIFY(!QFileInfo::exists(root + u"/real"_s));
    const UndoResult undone = undoLastBatch(journal);
    QCOMPARE(undone.kind, UndoResult::Undone);
    QVERIFY2(undone.failed.empty(), qPrintable(QString::number(undone.failed.size())));
    QCOMPARE(difference(before, treeOf(roots, false)), QString());
}

// A folder the batch made, moved away by its user, and another user's empty folder put at its
// name: Undo finds the files gone and leaves that folder alone.
void TestOrganize::madeFolderTakenMeanwhile()
{
    if (geteuid() != 0)
        QSKIP("only root can make a folder that belongs to another user");
    QTemporaryDir dir;
    const QString root = dir.filePath(u"tree"_s);
    Batch batch;
    makeBatch(batch, root);
    RenameJournal journal(dir.filePath(u"vellmark.journal"_s));
    BatchOptions options;
    options.journal = &journal;
    options.listings = &batch.checker.listings();
    QCOMPARE(renameBatch(batch.pairs, options).renamed, 5);
    const QString made = root + u"/music/AC DC"_s;
    QVERIFY(QDir().rename(made, root + u"/moved"_s));
    QVERIFY(QDir().mkdir(made));
    QCOMPARE(chown(QFile::encodeName(made).constData(), 65534, 65534), 0);
    const UndoResult undone = undoLastBatch(journal);
    QCOMPARE(undone.failed.size(), size_t(1));
    QVERIFY(QFileInfo(made).isDir());
    QVERIFY(QFileInfo::exists(root + u"/moved/Back/01 - C.ogg"_s));
    QVERIFY(QFileInfo::exists(root + u"/src1/a.mp3"_s));
}

void TestOrganize::madeFolderNotRemoved_data()
{
    QTest::addColumn<QString>("folder");   // below the music folder
    QTest::addColumn<int>("error");        // its removal fails so; 0: a file of another put in it
    QTest::addColumn<int>("removedAfter"); // made folders the next Undo removes
    QTest::newRow("I/O error, the deepest") << u"AC DC/Back"_s << EIO << 2;
    QTest::newRow("read-only, one that held a made folder") << u"AC DC"_s << EROFS << 1;
    QTest::newRow("no permission") << u"Nirvana/Nevermind"_s << EACCES << 1;
    QTest::newRow("not empty") << u"Nirvana/Nevermind"_s << 0 << 0;
}

// A made folder that Undo cannot remove is named with the reason and the command line fails;
// the batch stays to be undone, and the next Undo removes it. One that holds a file put there
// since stays without a word, and the batch is undone.
void TestOrganize::madeFolderNotRemoved()
{
    QFETCH(QString, folder);
    QFETCH(int, error);
    QFETCH(int, removedAfter);
    QTemporaryDir dir;
    const QString root = dir.filePath(u"tree"_s);
    Batch batch;
    makeBatch(batch, root);
    const Tree before = treeOf(batch.roots);
    const QString journalPath = dir.filePath(u"vellmark.journal"_s);
    {
        RenameJournal journal(journalPath);
        BatchOptions options;
        options.journal = &journal;
        options.listings = &batch.checker.listings();
        QCOMPARE(renameBatch(batch.pairs, options).renamed, 5);
    }
    const QString kept = root + u"/music/"_s + folder;
    g_keptName = QFile::encodeName(folder.sliced(folder.lastIndexOf(u'/') + 1));
    g_keptError = error;
    if (error == 0)
        QVERIFY(writeFiles(kept, {u"theirs.txt="_s}));
    else
        fileMoveCalls() = keepingFolder();
    const CommandResult undone = undoLastRename(journalPath);
    fileMoveCalls() = FileMoveCalls::system();
    QVERIFY(QFileInfo::exists(root + u"/src1/a.mp3"_s));
    QVERIFY(QFileInfo::exists(root + u"/src2/c.ogg"_s));
    QVERIFY(QFileInfo(kept).isDir());
    QCOMPARE(undone.allWell, error == 0);
    QCOMPARE(undone.summary.contains(kept), error != 0);
    QVERIFY2(!undone.summary.contains(u"could not be reached"_s), qPrintable(undone.summary));
    if (error != 0)
        QVERIFY2(undone.summary.contains(qt_error_string(error)) ||
                     (error == EROFS && undone.summary.contains(u"read-only"_s)),
                 qPrintable(undone.summary));

    RenameJournal journal(journalPath);
    UndoResult again = undoLastBatch(journal);
    if (error == 0) {
        QCOMPARE(again.kind, UndoResult::Nothing);
        QVERIFY(QFileInfo::exists(kept + u"/theirs.txt"_s));
        return;
    }
    QCOMPARE(again.kind, UndoResult::Undone);
    QVERIFY2(again.failed.empty() && again.keptFolders.empty() && again.unsettled == 0,
             qPrintable(undoSummary(again, journalPath)));
    // The report says what this Undo did, though it moved no file (untranslated plural here).
    const QString removed = u"and removed %1 folder(s) the Rename had made."_s.arg(removedAfter);
    QVERIFY2(undoSummary(again, journalPath).contains(removed),
             qPrintable(undoSummary(again, journalPath)));
    QCOMPARE(difference(before, treeOf(batch.roots)), QString());
    QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);
}

QTEST_GUILESS_MAIN(TestOrganize)
#include "tst_organize.moc"
