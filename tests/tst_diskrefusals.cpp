/*
 * Checks that names and folders a disk refuses are reported alike before a rename and by the
 * rename itself. Some tests work on plain data: name rules by disk family, error numbers, boot
 * sectors and mount table lines. The others write real files, take row states from both the search
 * and the row check, then rename and compare outcomes or the files left behind. The checks have to
 * come before the rename, because the rename changes the folder they read. Moves, states and
 * outcomes are handled as short strings, so a failed comparison prints words instead of enum
 * numbers.
 */
#include "check/rowchecker.h"
#include "check/unusablename.h"
#include "fs/diskfamily.h"
#include "rename/batchrenamer.h"
#include "rename/folderhandles.h"
#include "rename/moverunner.h"
#include "report/batchreport.h"
#include "report/rowtexts.h"
#include "rows/pairstore.h"
#include "search/parallelscan.h"
#include "startup/translations.h"

#include "fusemount.h"
#include "scratchmount.h"
#include "testtree.h"

#include <QTest>

#include <cerrno>
#include <cstdlib>

#include <grp.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Pairs written as "from>to" in the folder root (which ends in "/").
std::vector<FilePair> pairsAt(const QByteArray &root, const QStringList &moves)
{
    std::vector<FilePair> pairs;
    for (const QString &move : moves) {
        // The first '>' splits the move: in "a.mp3>b.mp3" it is at index 5, giving the path root +
        // "a.mp3" and the proposal "b.mp3". A move has to contain one, since an index of -1 is not
        // a valid length for first().
        const qsizetype arrow = move.indexOf(u'>');
        // The path is kept as bytes, as the disk holds it, while the proposal stays a QString.
        // Nothing is put between root and name, hence the slash that root must end in.
        pairs.push_back({root + move.first(arrow).toUtf8(), move.sliced(arrow + 1)});
    }
    return pairs;
}

QStringList statesOf(const std::vector<RowCheck> &checks)
{
    QStringList states;
    for (const RowCheck &check : checks)
        states << stateName(check.state);
    return states;
}

QStringList statesOf(const PairStore &pairs)
{
    QStringList states;
    for (qsizetype row = 0; row < pairs.size(); ++row)
        states << stateName(pairs.state(row));
    return states;
}

// "renamed", "unchanged", or "failed: reason", as the command line writes them.
QStringList outcomesOf(const BatchResult &result)
{
    QStringList outcomes;
    for (const PairOutcome &outcome : result.outcomes) {
        // Only a failure carries more than its kind: outcomeReason() turns it into words, so the
        // tests compare the sentence and not the error number.
        outcomes << (outcome.kind == PairOutcome::Renamed ? u"renamed"_s
                     : outcome.kind == PairOutcome::Unchanged
                         ? u"unchanged"_s
                         : u"failed: "_s + outcomeReason(outcome));
    }
    return outcomes;
}

QByteArrayList namesIn(const QByteArray &folder)
{
    QByteArrayList names;
    DIR *dir = opendir(folder.constData());
    // A folder that cannot be opened gives an empty list, the same as an empty folder, so callers
    // compare against the names they expect.
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    closedir(dir);
    // readdir() returns entries in no fixed order. Sorting by bytes puts capitals before small
    // letters, so expected lists have "D.mp3" and "Song.mp3" ahead of "a.mp3".
    std::sort(names.begin(), names.end());
    return names;
}

bool makeFiles(const QByteArray &folder, const QByteArrayList &names)
{
    for (const QByteArray &name : names) {
        QFile file(QFile::decodeName(folder + name));
        // Each file holds its own name as content, so it is never empty. A short write counts as a
        // failure, like a file that cannot be created, and the files made before it stay.
        if (!file.open(QIODevice::WriteOnly) || file.write(name) != name.size())
            return false;
    }
    return true;
}

// The proposals of a search's rows, by file name.
ParallelScan::Describe proposing(const std::vector<FilePair> &pairs)
{
    // Keyed by the part after the last slash, so all pairs should lie in one folder: with two
    // equal file names, the later proposal would replace the earlier one.
    QHash<QByteArray, QString> proposals;
    for (const FilePair &pair : pairs)
        proposals.insert(pair.path.sliced(pair.path.lastIndexOf('/') + 1), pair.proposal);
    // The hash is captured by value, so the function can outlive both this call and the vector of
    // pairs it was built from.
    return [proposals](QByteArrayView, std::span<const std::string_view> names,
                       std::vector<QString> &descriptions, const std::atomic<bool> &) {
        for (size_t i = 0; i < names.size(); ++i) {
            const QByteArray name(names[i].data(), qsizetype(names[i].size()));
            // A file without a pair proposes its own name, which makes it a row that changes
            // nothing. The result goes into the slot with the same index as the name, so
            // descriptions must already be as long as names.
            descriptions[i] = proposals.value(name, QString::fromUtf8(name));
        }
        return true;
    };
}

// The states a search of folder gives its rows as it reads them, in the order of pairs.
QStringList searchStates(const QByteArray &folder, const std::vector<FilePair> &pairs,
                         ParallelScan::Keep keep = ParallelScan::Keep::NamesAndChecks)
{
    ParallelScan scan(folder, u"*"_s, 2, {}, proposing(pairs), keep);
    const PairStore found = scan.takeResult();
    QStringList states;
    for (const FilePair &pair : pairs) {
        // Rows are looked up by full path, because the search need not return them in the order of
        // pairs. When the loop runs off the end, the row is reported as "not found" instead of
        // being dropped, which keeps the result as long as pairs.
        qsizetype row = 0;
        while (row < found.size() && found.path(row) != pair.path)
            ++row;
        states << (row < found.size() ? stateName(found.state(row)) : u"not found"_s);
    }
    return states;
}

} // namespace

// What disks that keep other systems' rules refuse, shown before Rename: on FAT and exFAT,
// NTFS and SMB, in folders that cannot be changed, and names compared in NFC.
class TestDiskRefusals final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this once before the other slots, so the translations are installed before the
    // first sentence is compared.
    void initTestCase() { installTranslations(); }
    void refusals_data();
    void refusals();
    void moveErrors_data();
    void moveErrors();
    void bootSectors_data();
    void bootSectors();
    void mountinfo_data();
    void mountinfo();
    void foreignDisks_data();
    void foreignDisks();
    void readOnlyFolders_data();
    void readOnlyFolders();
    void composedNames_data();
    void composedNames();
};

void TestDiskRefusals::refusals_data()
{
    QTest::addColumn<int>("family"); // DiskFamily
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("words"); // in the reason's sentence

    // The families and reasons travel through the data table as int, and refusals() casts them
    // back. The column types must match those in QFETCH exactly.
    const int fat = int(DiskFamily::Fat);
    const int ntfs = int(DiskFamily::Ntfs);
    const int smb = int(DiskFamily::Smb);
    const int linux = int(DiskFamily::Linux);
    // The proposal contains both ':' and '?', and the sentence is expected to name the first of
    // them.
    QTest::newRow("colon on FAT") << fat << "a.mp3"_ba << u"AC:DC - What?.mp3"_s
                                  << int(UnusableReason::RefusedOnFat)
                                  << u"FAT and exFAT disks do not allow \u201c:\u201d"_s;
    QTest::newRow("question mark on NTFS")
        << ntfs << "a.mp3"_ba << u"What?.mp3"_s << int(UnusableReason::RefusedOnNtfs)
        << u"NTFS disks do not allow \u201c?\u201d"_s;
    QTest::newRow("bar on SMB") << smb << "a.mp3"_ba << u"A|B.mp3"_s
                                << int(UnusableReason::RefusedOnSmb)
                                << u"SMB shares do not allow \u201c|\u201d"_s;
    QTest::newRow("quote, star, angles, backslash")
        << fat << "a.mp3"_ba << u"Say \"Hi\".mp3"_s << int(UnusableReason::RefusedOnFat)
        << u"\u201c\"\u201d"_s;
    QTest::newRow("control character")
        << fat << "a.mp3"_ba << u"a\tb.mp3"_s << int(UnusableReason::RefusedOnFat)
        << u"do not allow control characters"_s;
    QTest::newRow("C1 control character")
        << ntfs << "a.mp3"_ba << u"a\u0085b.mp3"_s << int(UnusableReason::RefusedOnNtfs)
        << u"control characters"_s;
    QTest::newRow("ends in a dot")
        << fat << "a.mp3"_ba << u"The End."_s << int(UnusableReason::EndOnFat)
        << u"ends in a dot or a space"_s;
    QTest::newRow("ends in a space on SMB")
        << smb << "a.mp3"_ba << u"Song.mp3 "_s << int(UnusableReason::EndOnSmb) << u"SMB"_s;
    QTest::newRow("dot inside is fine")
        << fat << "a.mp3"_ba << u"Vol. 2.mp3"_s << int(UnusableReason::None) << QString();
    QTest::newRow("letters beyond ASCII are fine")
        << fat << "a.mp3"_ba << u"Björk – Jóga ★.mp3"_s << int(UnusableReason::None) << QString();
    // The proposal equals the present name, so the colon is no reason to refuse it, although NTFS
    // would refuse it in a new name.
    QTest::newRow("a name it has is left to it")
        << ntfs << "a:b.mp3"_ba << u"a:b.mp3"_s << int(UnusableReason::None) << QString();
    QTest::newRow("Linux takes them")
        << linux << "a.mp3"_ba << u"AC:DC?. "_s << int(UnusableReason::None) << QString();
    // 255 UTF-16 units in 765 bytes: these disks count units, not bytes.
    QTest::newRow("255 units of CJK on FAT")
        << fat << "a.mp3"_ba << QString(255, u'音') << int(UnusableReason::None) << QString();
    // 256 ASCII letters are only 256 bytes, far below the 1530 that refusals() sets as nameMax.
    // The row therefore fails unless UTF-16 units are counted as well.
    QTest::newRow("256 units on FAT")
        << fat << "a.mp3"_ba << QString(256, u'x') << int(UnusableReason::TooLong) << u"longer"_s;
    // Each of these emoji takes two UTF-16 units and four UTF-8 bytes: 128 of them make 256 units
    // in 512 bytes, and the 127 of the next row make 254 units.
    QTest::newRow("128 emoji are 256 units")
        << fat << "a.mp3"_ba << u"🎵"_s.repeated(128) << int(UnusableReason::TooLong) << u"longer"_s;
    QTest::newRow("127 emoji fit")
        << fat << "a.mp3"_ba << u"🎵"_s.repeated(127) << int(UnusableReason::None) << QString();
    // The name breaks two rules, the slash and the colon. The slash has to be the reason given,
    // whatever the disk family.
    QTest::newRow("the kernel's own rules first")
        << fat << "a.mp3"_ba << u"a/b:c"_s << int(UnusableReason::Slash) << u"cannot hold"_s;
}

void TestDiskRefusals::refusals()
{
    QFETCH(int, family);
    QFETCH(QByteArray, name);
    QFETCH(QString, proposal);
    QFETCH(int, reason);
    QFETCH(QString, words);

    NameFacts facts;
    facts.family = DiskFamily(family);
    facts.nameMax = family == int(DiskFamily::Linux) ? 255 : 1530; // as vfat reports it
    QCOMPARE(int(unusableReason(name, proposal.toUtf8(), facts)), reason);
    // A name that is accepted has no sentence to look at, and its words column is empty.
    if (reason == int(UnusableReason::None))
        return;
    // The row names a file that need not exist: the check result is set by hand, so only the
    // wording of describeRow() is tested here.
    PairStore pairs(std::vector<FilePair>{{"/m/" + name, proposal}});
    pairs.setCheck(0, {RowState::Unusable, UnusableReason(reason), -1});
    const QString text = describeRow(pairs, 0);
    QVERIFY2(text.startsWith(u"Unusable: "_s) && text.contains(words) &&
                 text.endsWith(u"Rename leaves this file as it is."_s),
             qPrintable(text));
}

void TestDiskRefusals::moveErrors_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("words");

    QTest::newRow("invalid argument") << EINVAL << u"the disk does not allow this name"_s;
    QTest::newRow("illegal byte sequence") << EILSEQ << u"the disk does not allow this name"_s;
    QTest::newRow("read-only file system") << EROFS << u"the folder is read-only"_s;
    QTest::newRow("name too long") << ENAMETOOLONG << u"the name is longer than the disk allows"_s;
    // An error without a sentence of its own falls back to the system's text, so the expected
    // words are taken from qt_error_string() and not written out.
    QTest::newRow("others as the system says") << EEXIST << qt_error_string(EEXIST);
}

void TestDiskRefusals::moveErrors()
{
    QFETCH(int, error);
    QTEST(outcomeReason({PairOutcome::Failed, error}), "words");
}

void TestDiskRefusals::bootSectors_data()
{
    QTest::addColumn<QByteArray>("sector");
    QTest::addColumn<int>("family"); // -1: none named

    // Builds a sector of 512 zero bytes with the text laid over it at offset. As many bytes are
    // replaced as are put in, so the size stays 512.
    const auto at = [](qsizetype offset, QByteArrayView text) {
        QByteArray sector(512, '\0');
        sector.replace(offset, text.size(), text.toByteArray());
        return sector;
    };
    QTest::newRow("exFAT") << at(3, "EXFAT   ") << int(DiskFamily::Fat);
    QTest::newRow("NTFS") << at(3, "NTFS    ") << int(DiskFamily::Ntfs);
    QTest::newRow("FAT32") << at(82, "FAT32   ") << int(DiskFamily::Fat);
    QTest::newRow("FAT16") << at(54, "FAT16   ") << int(DiskFamily::Fat);
    QTest::newRow("zeros") << QByteArray(512, '\0') << -1;
    // The name is at offset 3, where it belongs, but the data ends after 8 bytes. The literal is
    // split because 'E' is a hex digit and would otherwise be read as part of the escape \x90.
    QTest::newRow("cut short") << "\xeb\x76\x90"
                                  "EXFAT"_ba
                               << -1;
    QTest::newRow("at the wrong place") << at(4, "NTFS    ") << -1;
}

void TestDiskRefusals::bootSectors()
{
    QFETCH(QByteArray, sector);
    QFETCH(int, family);
    const std::optional<DiskFamily> found = familyFromBootSector(sector);
    QCOMPARE(found ? int(*found) : -1, family);

    // The tools' own images say the same.
    if (QTest::currentDataTag() != "exFAT"_ba)
        return;
    for (const auto &[tool, wanted] :
         {std::pair{"mkfs.exfat", DiskFamily::Fat}, std::pair{"mkfs.vfat", DiskFamily::Fat}}) {
        // The folders are given outright because the sbin ones are often not in an ordinary user's
        // PATH.
        const QString program = QStandardPaths::findExecutable(
            QString::fromLatin1(tool), {u"/usr/sbin"_s, u"/sbin"_s, u"/usr/bin"_s});
        if (program.isEmpty()) {
            qInfo("%s is not installed: its image is not tried", tool);
            continue;
        }
        QTemporaryDir dir;
        const QString image = dir.filePath(u"disk.img"_s);
        QFile file(image);
        // 8 << 20 is 8388608 bytes, or 8 MiB. The file gets its full size first, as the tool
        // formats what is there, and is then closed and reopened so that the read sees what the
        // tool wrote.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(8 << 20));
        file.close();
        QProcess mkfs;
        mkfs.start(program, {image});
        QVERIFY(mkfs.waitForFinished() && mkfs.exitCode() == 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<DiskFamily> named = familyFromBootSector(file.read(512));
        QVERIFY2(named && *named == wanted, tool);
    }
}

void TestDiskRefusals::mountinfo_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("family"); // for a FUSE mount; -1: not asked

    // The type and source follow the lone "-", not a fixed column: with the optional field
    // "master:1" the type is the ninth field here, and without one it is the eighth in the next
    // row.
    QTest::newRow("ext4") << "36 35 8:1 / /media/m rw,noatime master:1 - ext4 /dev/sda1 rw"_ba
                          << "ext4"_ba
                          << "/dev/sda1"_ba << -1;
    QTest::newRow("no optional fields")
        << "50 32 8:1 / /tmp/m rw - fuseblk /dev/loop0 rw,user_id=0"_ba
        << "fuseblk"_ba
        << "/dev/loop0"_ba << -1;
    // The mount table writes a space as the octal escape \040, so the source must come back with a
    // real space. The doubled backslash is only C++ spelling.
    QTest::newRow("escaped spaces") << "50 32 8:1 / /media/My\\040Stick rw shared:7 - vfat "
                                       "/dev/disk/by-label/My\\040Stick rw"_ba
                                    << "vfat"_ba
                                    << "/dev/disk/by-label/My Stick"_ba << -1;
    // The test looks for device 8:1 and this line is for 8:2, so the entry found must be empty.
    QTest::newRow("another device")
        << "50 32 8:2 / /m rw - ext4 /dev/sda2 rw"_ba << QByteArray() << QByteArray() << -1;
    QTest::newRow("sshfs") << "50 32 8:1 / /m rw - fuse.sshfs me@host:/ rw"_ba
                           << "fuse.sshfs"_ba
                           << "me@host:/"_ba << int(DiskFamily::Linux);
    // The source need not be a readable device in this row: the subtype after the dot is enough to
    // settle the family.
    QTest::newRow("subtype names NTFS") << "50 32 8:1 / /m rw - fuseblk.ntfs-3g /dev/sdb1 rw"_ba
                                        << "fuseblk.ntfs-3g"_ba
                                        << "/dev/sdb1"_ba << int(DiskFamily::Ntfs);
    QTest::newRow("fuseblk that cannot be read is FAT")
        << "50 32 8:1 / /m rw - fuseblk /nonexistent/sdz9 rw"_ba
        << "fuseblk"_ba
        << "/nonexistent/sdz9"_ba << int(DiskFamily::Fat);
    // /dev/null can be opened but is a character device, so this row covers a different case from
    // the missing path above.
    QTest::newRow("fuseblk on no block device is FAT")
        << "50 32 8:1 / /m rw - fuseblk /dev/null rw"_ba
        << "fuseblk"_ba
        << "/dev/null"_ba << int(DiskFamily::Fat);
}

void TestDiskRefusals::mountinfo()
{
    QFETCH(QByteArray, line);
    QFETCH(int, family);
    // The proc line comes first so that findMount() has to pass over an entry for another device,
    // 0:21, before it reaches the line under test.
    const QByteArray text = "22 1 0:21 / /proc rw - proc proc rw\n" + line + '\n';
    const MountEntry entry = findMount(text, makedev(8, 1));
    QTEST(entry.type, "type");
    QTEST(entry.source, "source");
    if (family >= 0)
        QCOMPARE(int(familyOfFuseMount(entry)), family);
}

// On real disks of other systems: the search's checks as it reads the folder, the row check of
// the list and Rename say the same. Song.mp3 holds a name that song.mp3 would take.
void TestDiskRefusals::foreignDisks_data()
{
    QTest::addColumn<QString>("disk");
    QTest::newRow("exFAT through FUSE") << u"exfat"_s;
    QTest::newRow("FAT on a loop device") << u"vfat"_s;
}

void TestDiskRefusals::foreignDisks()
{
    QFETCH(QString, disk);
    // Both mounts are declared but only the one the row names is mounted. They stand outside the
    // condition so that the mount lasts until the end of the test.
    FuseMount fuse;
    ScratchMount scratch;
    if (disk == u"exfat"_s ? !fuse.mount() : !scratch.mount(ScratchMount::Vfat))
        QSKIP(qPrintable(disk == u"exfat"_s ? fuse.why() : scratch.why()));
    const QByteArray root = QFile::encodeName(disk == u"exfat"_s ? fuse.path() : scratch.path());
    const QByteArray folder = root + "/m/";
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    const QByteArrayList names{"Song.mp3", "a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"};
    QVERIFY(makeFiles(folder, names));

    const std::vector<FilePair> pairs =
        pairsAt(folder, {u"a.mp3>song.mp3"_s, u"b.mp3>AC:DC - What?.mp3"_s, u"c.mp3>The End."_s,
                         u"d.mp3>D.mp3"_s, u"e.mp3>e fine.mp3"_s});
    // song.mp3 is taken because the disk holds Song.mp3 and ignores case. d.mp3 may become D.mp3
    // for the same reason: the name it meets there is its own.
    const QStringList states{u"taken"_s, u"unusable"_s, u"unusable"_s, u"rename"_s, u"rename"_s};
    QCOMPARE(searchStates(folder, pairs), states);
    const std::vector<RowCheck> checks = checkRows(pairs);
    QCOMPARE(statesOf(checks), states);
    QCOMPARE(checks[1].reason, UnusableReason::RefusedOnFat);
    QCOMPARE(checks[2].reason, UnusableReason::EndOnFat);
    PairStore listed(pairs);
    listed.setCheck(1, checks[1]);
    QVERIFY(describeRow(listed, 1).contains(u"FAT and exFAT disks do not allow \u201c:\u201d"_s));

    const BatchResult result = renameBatch(pairs, {});
    // The outcomes match the states row by row: the taken name fails with EEXIST, the two unusable
    // ones with the disk's refusal, and the last two are renamed even though others in the batch
    // failed.
    QCOMPARE(outcomesOf(result), QStringList({u"failed: "_s + qt_error_string(EEXIST),
                                              u"failed: the disk does not allow this name"_s,
                                              u"failed: the disk does not allow this name"_s,
                                              u"renamed"_s, u"renamed"_s}));
    QCOMPARE(namesIn(folder),
             QByteArrayList({"D.mp3", "Song.mp3", "a.mp3", "b.mp3", "c.mp3", "e fine.mp3"}));
    // What the disk says to such a name itself, in words, should a move get that far.
    struct stat info;
    QVERIFY(stat(folder.constData(), &info) == 0);
    FolderHandles handles;
    handles.add(0, folder, info.st_dev, info.st_ino);
    std::vector<int> errors;
    std::vector<MoveFate> fates;
    // Hands the move straight to runPlan(), without renameBatch() in front, so the error is the
    // one the move itself meets.
    runPlan({{0, "b.mp3", "AC:DC.mp3", {}}}, {{0, {}}}, {}, handles, {}, errors, fates);
    QCOMPARE(outcomeReason({PairOutcome::Failed, errors[0]}),
             u"the disk does not allow this name"_s);
    // A refused move must leave the source under its old name.
    QVERIFY(QFile::exists(QFile::decodeName(folder + "b.mp3")));
}

void TestDiskRefusals::readOnlyFolders_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only tmpfs") << u"read-only mount"_s;
    QTest::newRow("a folder this user may not write") << u"other user"_s;
}

// Rows that would be renamed are unusable; a file that keeps its name, or is gone, is what it is.
void TestDiskRefusals::readOnlyFolders()
{
    QFETCH(QString, how);
    if (geteuid() != 0)
        QSKIP("a read-only mount and another user need root");
    const QStringList moves{u"a.mp3>b.mp3"_s, u"c.mp3>c.mp3"_s, u"gone.mp3>x.mp3"_s};
    const QStringList states{u"unusable"_s, u"unchanged"_s, u"missing"_s};
    // The missing file is reported differently by the two sides: the check calls it missing, while
    // the rename fails on the read-only folder.
    const QStringList outcomes{u"failed: the folder is read-only"_s, u"unchanged"_s,
                               u"failed: the folder is read-only"_s};

    if (how == u"read-only mount"_s) {
        ScratchMount mount;
        if (!mount.mount(ScratchMount::Tmpfs))
            QSKIP(qPrintable(mount.why()));
        const QByteArray folder = QFile::encodeName(mount.path()) + '/';
        QVERIFY(makeFiles(folder, {"a.mp3", "c.mp3"}));
        // The files have to be made before this, as nothing can be created once the mount is
        // read-only.
        QVERIFY(mount.remount(u"ro"_s));
        const std::vector<FilePair> pairs = pairsAt(folder, moves);
        const std::vector<RowCheck> checks = checkRows(pairs);
        QCOMPARE(statesOf(checks), states);
        QCOMPARE(checks[0].reason, UnusableReason::ReadOnlyFolder);
        // gone.mp3 is left out because a search lists only what is in the folder, and
        // searchStates() would answer "not found" instead of "missing".
        QCOMPARE(searchStates(folder, {pairs[0], pairs[1]}), states.first(2));
        QCOMPARE(outcomesOf(renameBatch(pairs, {})), outcomes);
        return;
    }

    // Root may write anywhere, so the check runs as another user, in a child process, on a folder
    // that user may read but not write.
    QByteArray folder = "/tmp/vellmark-readonly-XXXXXX";
    // mkdtemp() replaces the six X's in place, so folder holds the real path from here on.
    QVERIFY(mkdtemp(folder.data()));
    // Captures folder by reference and so sees the slash added further down; the doubled slash
    // this gives in the paths is harmless. The files go first because rmdir() removes only an
    // empty folder.
    const auto removed = qScopeGuard([&] {
        for (const QByteArray &name : namesIn(folder + '/'))
            unlink((folder + '/' + name).constData());
        rmdir(folder.constData());
    });
    // mkdtemp() creates the folder with mode 0700. With 0755 another user can list and enter it
    // but still not write to it.
    QVERIFY(chmod(folder.constData(), 0755) == 0);
    folder += '/';
    QVERIFY(makeFiles(folder, {"a.mp3", "c.mp3"}));
    // The child cannot report through QCOMPARE, as its test state is a copy the parent never sees.
    // It sends its results as lines of text through this pipe instead.
    int channel[2];
    QVERIFY(pipe(channel) == 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        close(channel[0]);
        // The order matters: after setuid() the process is no longer root and could change neither
        // its groups nor its group id.
        if (setgroups(0, nullptr) != 0 || setgid(12345) != 0 || setuid(12345) != 0)
            _exit(3);
        const std::vector<FilePair> pairs = pairsAt(folder, moves);
        const std::vector<RowCheck> checks = checkRows(pairs);
        QStringList said = statesOf(checks);
        said << (checks[0].reason == UnusableReason::ReadOnlyFolder ? u"read-only"_s : u"?"_s);
        said << outcomesOf(renameBatch(pairs, {}));
        const QByteArray bytes = said.join(u'\n').toUtf8();
        const bool written =
            write(channel[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        // _exit() runs no destructors, so the child does not delete the folder the parent still
        // checks, nor does it go on to run the remaining tests.
        _exit(written ? 0 : 4);
    }
    // The parent has to close its copy of the write end, or read() would never see the end of the
    // data and the loop below would hang.
    close(channel[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    close(channel[0]);
    int status = 0;
    // Waits only after the pipe is drained: a child blocked on a full pipe would never exit.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child could not run as uid 12345");
    // Seven lines are expected: three states, the reason of the first row, then three outcomes.
    QCOMPARE(QString::fromUtf8(said).split(u'\n'), states + QStringList{u"read-only"_s} + outcomes);
    QCOMPARE(namesIn(folder), QByteArrayList({"a.mp3", "c.mp3"}));
}

// Both spellings of an accent are one name when the rules compose names: the row check, the
// search's checks and Rename's plan agree. "Jo\u0301ga" is decomposed, "J\u00f3ga" composed.
void TestDiskRefusals::composedNames_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<bool>("composed");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QByteArrayList>("after"); // "name=content"

    // The two names look alike but differ in bytes: the first has a plain 'o' followed by U+0301
    // (CC 81), the second the single letter U+00F3 (C3 B3).
    const QByteArray nfd = "Jo\xcc\x81ga.mp3";
    const QByteArray nfc = "J\xc3\xb3ga.mp3";
    const QString toNfc = u"J\u00f3ga.mp3"_s;
    const QString toNfd = u"Jo\u0301ga.mp3"_s;
    QTest::newRow("composed proposal beside a decomposed name")
        << QByteArrayList{nfd, "x.mp3"} << QStringList{u"x.mp3>"_s + toNfc} << true
        << QStringList{u"taken"_s} << QByteArrayList{nfd + '=' + nfd, "x.mp3=x.mp3"};
    QTest::newRow("the same, names compared as bytes")
        << QByteArrayList{nfd, "x.mp3"} << QStringList{u"x.mp3>"_s + toNfc} << false
        << QStringList{u"rename"_s} << QByteArrayList{nfd + '=' + nfd, nfc + "=x.mp3"};
    // The only file that holds the name is the one being renamed, so it is not taken. The content
    // still shows the old spelling, which proves that the same file was renamed.
    QTest::newRow("a decomposed file takes its composed spelling")
        << QByteArrayList{nfd} << QStringList{QString::fromUtf8(nfd) + u'>' + toNfc} << true
        << QStringList{u"rename"_s} << QByteArrayList{nfc + '=' + nfd};
    QTest::newRow("its composed spelling held by another file")
        << QByteArrayList{nfd, nfc} << QStringList{QString::fromUtf8(nfd) + u'>' + toNfc} << true
        << QStringList{u"taken"_s} << QByteArrayList{nfd + '=' + nfd, nfc + '=' + nfc};
    // Both proposals compose to one name, so only one can have it: the first row is the duplicate,
    // and the last one is renamed with its decomposed spelling.
    QTest::newRow("two files for both spellings")
        << QByteArrayList{"x.mp3", "y.mp3"} << QStringList{u"x.mp3>"_s + toNfc, u"y.mp3>"_s + toNfd}
        << true << QStringList{u"duplicate"_s, u"rename"_s}
        << QByteArrayList{nfd + "=y.mp3", "x.mp3=x.mp3"};
    // The second move needs a name that the first one gives up, and the two are spelled
    // differently. The plan must see them as one name to count it as free.
    QTest::newRow("a chain through both spellings")
        << QByteArrayList{nfd, "x.mp3"}
        << QStringList{QString::fromUtf8(nfd) + u">z.mp3"_s, u"x.mp3>"_s + toNfc} << true
        << QStringList{u"rename"_s, u"rename"_s} << QByteArrayList{nfc + "=x.mp3", "z.mp3=" + nfd};
}

void TestDiskRefusals::composedNames()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QStringList, moves);
    QFETCH(bool, composed);
    QFETCH(QStringList, states);

    TestTree tree;
    QVERIFY(tree.files(files));
    const std::vector<FilePair> pairs = pairsAt(tree.root() + '/', moves);
    RowChecker checker;
    checker.setComposed(composed);
    PairStore listed(pairs);
    checker.check(listed);
    QCOMPARE(statesOf(listed), states);
    QCOMPARE(searchStates(tree.root(), pairs,
                          composed ? ParallelScan::Keep::NamesAndComposedChecks
                                   : ParallelScan::Keep::NamesAndChecks),
             states);

    BatchOptions options;
    // The rename borrows the listings the checker made, by pointer, so checker has to live until
    // renameBatch() returns.
    options.listings = &checker.listings();
    renameBatch(listed, options);
    QByteArrayList after;
    // Pairing each name with its content shows which file ended up under it; the names alone would
    // not reveal two files that changed places.
    for (const QByteArray &name : tree.list())
        after << name + '=' + tree.content(name);
    std::sort(after.begin(), after.end());
    QTEST(after, "after");
}

// No test here opens a window, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestDiskRefusals)
#include "tst_diskrefusals.moc"
