#include "check/rowchecker.h"
#include "fs/filemove.h"
#include "rename/batchrenamer.h"
#include "rename/journalrecords.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"
#include "report/batchreport.h"
#include "rows/rowstate.h"
#include "startup/translations.h"

#include "check/unusablename.h"
#include "failingfolderread.h"
#include "pairsin.h"
#include "report/rowtexts.h"
#include "rows/statecounts.h"
#include "testtree.h"

#include <QDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Turns the checks into state names, so that a failed comparison prints words and not numbers.
QStringList statesOf(const std::vector<RowCheck> &checks)
{
    QStringList states;
    for (const RowCheck &check : checks)
        states << stateName(check.state);
    return states;
}

// "name=content" for every file of the tree's top folder; a file's content is its first name.
QByteArrayList disk(const TestTree &tree)
{
    QByteArrayList entries;
    for (const QByteArray &name : tree.list())
        entries << name + '=' + tree.content(name);
    // The entries need a sort of their own even if the names came sorted: "pad 1" comes before
    // "pad 10", but "pad 10=" comes before "pad 1=", as "0" sorts before "=".
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Counts names that contain the part anywhere; it is used to look for leftover ".tmp" names and to
// see how far a killed batch got.
qsizetype countContaining(const QByteArrayList &names, QByteArrayView part)
{
    return std::count_if(names.begin(), names.end(),
                         [part](const QByteArray &name) { return name.contains(part); });
}

// The disk() result for files that all still have their first name, sorted the same way so that
// the two can be compared.
QByteArrayList untouched(const QByteArrayList &files)
{
    QByteArrayList entries;
    for (const QByteArray &file : files)
        entries << file + '=' + file;
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

class TestSafeRename final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The English forms of the texts with a count come from the program's translations.
    void initTestCase() { installTranslations(); }
    void init();
    void batches_data();
    void batches();
    void statesName();
    void duplicateAndTakenNameTheOtherRow();
    void unusableKinds_data();
    void unusableKinds();
    void planOrder_data();
    void planOrder();
    void failureInTheMiddleOfARing();
    void ringWhoseWayBackFails_data();
    void ringWhoseWayBackFails();
    void undoRingWhoseWayBackFails();
    void batchUnderTwoSpellings_data();
    void batchUnderTwoSpellings();
    void crashInTheMiddleOfABatch();
    void damagedJournal_data();
    void damagedJournal();
    void unwritableJournal();
    void journalChecksumIsCrc32();
    void journalKeepsTheLastBatches();
    void undoWhenANameWasTakenMeanwhile();
    void summary_data();
    void summary();
    void checkerSeesChanges();
    void longListOnSeveralCores();
    void undoCutShortInItsRing();
    void folderReadInPart_data();
    void folderReadInPart();
    void oneFolderUnderTwoSpellings_data();
    void oneFolderUnderTwoSpellings();

private:
    QString journalPath() const { return journal_.path() + u"/vellmark.journal"_s; }
    QTemporaryDir journal_;
};

void TestSafeRename::init()
{
    QVERIFY(journal_.isValid());
    for (const QString &name : QDir(journal_.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(journal_.filePath(name));
}

// Moves are "old>new" in list order, states are expected in that same order, and "after" is the
// disk once Rename is done. A taken, duplicate or missing row leaves its file alone while the
// others go ahead.
void TestSafeRename::batches_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QByteArrayList>("after"); // new name = old name
    QTest::addColumn<int>("padding");
    // Each case in a small folder, and among hundreds of other listed files, where the check
    // keeps its tables another way.
    const auto row = [](const char *name, const QByteArrayList &files, const QStringList &moves,
                        const QStringList &states, const QByteArrayList &after) {
        // Adds every case twice, the second time under a name ending in "among many".
        for (const int padding : {0, 300}) {
            QTest::addRow("%s%s", name, padding ? " among many" : "")
                << files << moves << states << after << padding;
        }
    };

    // Each target is occupied when the batch starts, but its holder moves on: c to d, then b to c,
    // then a to b. The check must judge by the end result and Rename must work from the chain's
    // end.
    row("chain against the list's order", {"a", "b", "c"}, {u"b>c"_s, u"a>b"_s, u"c>d"_s},
        {u"rename"_s, u"rename"_s, u"rename"_s}, {"b=a", "c=b", "d=c"});
    row("swap", {"a", "b"}, {u"a>b"_s, u"b>a"_s}, {u"rename"_s, u"rename"_s}, {"a=b", "b=a"});
    row("three-ring with a chain into it", {"a", "b", "c", "d"},
        {u"a>b"_s, u"d>x"_s, u"b>c"_s, u"c>a"_s},
        {u"rename"_s, u"rename"_s, u"rename"_s, u"rename"_s}, {"a=c", "b=a", "c=b", "x=d"});
    // Row 0 loses x to row 1 and its file stays, so the disk still has a.
    row("duplicate: the last row wins", {"a", "b"}, {u"a>x"_s, u"b>x"_s},
        {u"duplicate"_s, u"rename"_s}, {"a=a", "x=b"});
    // One file cannot get two names; here too the later row counts, and x is not created.
    row("same file twice", {"a"}, {u"a>x"_s, u"a>y"_s}, {u"duplicate"_s, u"rename"_s}, {"y=a"});
    row("taken", {"a", "c"}, {u"a>c"_s}, {u"taken"_s}, {"a=a", "c=c"});
    // Nobody frees c, so b cannot move, and so a cannot have b either: one blocked row blocks the
    // rows that wait for it.
    row("taken down a chain", {"a", "b", "c"}, {u"a>b"_s, u"b>c"_s}, {u"taken"_s, u"taken"_s},
        {"a=a", "b=b", "c=c"});
    // A listed file that keeps its name holds it against other rows just as an unlisted file
    // would.
    row("held by an unchanged row", {"a", "b"}, {u"a>b"_s, u"b>b"_s}, {u"taken"_s, u"unchanged"_s},
        {"a=a", "b=b"});
    row("vanished source", {"a"}, {u"gone>x"_s, u"a>b"_s}, {u"missing"_s, u"rename"_s}, {"b=a"});
    row("case only", {"Song.mp3"}, {u"Song.mp3>song.mp3"_s}, {u"rename"_s}, {"song.mp3=Song.mp3"});
    row("unusable and unchanged", {"01.mp3", "b"}, {u"01.mp3>.mp3"_s, u"b>b"_s},
        {u"unusable"_s, u"unchanged"_s}, {"01.mp3=01.mp3", "b=b"});
    // Its earlier row is not carried out once the ring has put the other file under its name.
    row("a file's earlier row after a ring", {"a", "c"}, {u"a>x"_s, u"c>a"_s, u"a>c"_s},
        {u"duplicate"_s, u"rename"_s, u"rename"_s}, {"a=c", "c=a"});
    // No file called "gone" exists, so its name is free for a, although a row lists it as a
    // source.
    row("name of a missing file is free", {"a"}, {u"gone>a"_s, u"a>gone"_s},
        {u"missing"_s, u"rename"_s}, {"gone=a"});
}

// What the preview says is what Rename does; Undo puts the disk back as it was.
void TestSafeRename::batches()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, states);
    QFETCH(QByteArrayList, after);
    QFETCH(int, padding);
    // Adds padding rows that propose the file's own name. All four lists grow together, so states
    // still match their moves and the extra files must come out unchanged.
    for (int i = 0; i < padding; ++i) {
        const QByteArray pad = "zz pad " + QByteArray::number(i);
        files << pad;
        moves << QString::fromUtf8(pad + '>' + pad);
        states << u"unchanged"_s;
        after << pad + '=' + pad;
    }
    TestTree tree;
    QVERIFY(tree.files(files));
    const std::vector<FilePair> pairs = pairsIn(tree, moves);

    // Runs before renameBatch(), so it is the preview for exactly the pairs that are renamed next.
    QCOMPARE(statesOf(checkRows(pairs)), states);

    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    const BatchResult result = renameBatch(pairs, options);
    std::sort(after.begin(), after.end());
    QCOMPARE(disk(tree), after);
    // Rings pass through a temporary name; none of those may be left once the batch is done.
    QCOMPARE(countContaining(tree.list(), ".tmp"), 0);
    // A batch that moved nothing is no journal error, and it leaves nothing to undo.
    if (result.renamed == 0) {
        QVERIFY(result.journalError.isEmpty());
        QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);
        return;
    }
    QVERIFY2(result.journaled, qPrintable(result.journalError));

    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(undo.kind, UndoResult::Undone);
    QCOMPARE(undo.batchId, result.batchId);
    // Undo reports one restored pair per renamed file, which together with the empty failed list
    // accounts for the whole batch.
    QCOMPARE(qsizetype(undo.restored.size()), result.renamed);
    QVERIFY(undo.failed.empty());
    QCOMPARE(disk(tree), untouched(files));
    // Undoing marks the batch as done, so a second Undo does not move the files again.
    QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);
}

void TestSafeRename::statesName()
{
    QCOMPARE(stateName(RowState::Missing), u"missing"_s);
    QVERIFY(isProblem(RowState::Duplicate));
    QVERIFY(!isProblem(RowState::Unchanged));
}

// The check says which row is in the way by its index, and the text made from it gives that row's
// full path.
void TestSafeRename::duplicateAndTakenNameTheOtherRow()
{
    TestTree tree;
    QVERIFY(tree.files({"a", "b", "c", "d"}));
    const std::vector<FilePair> pairs = pairsIn(tree, {u"a>x"_s, u"b>x"_s, u"c>d"_s, u"d>d"_s});
    const std::vector<RowCheck> checks = checkRows(pairs);
    // Row 1 also wants x and wins it; row 3 keeps the name d, which row 2 wants.
    QCOMPARE(checks[0].other, 1);
    QCOMPARE(checks[2].other, 3);
    // describeRow() reads the states from the store, so the store has to be checked before it is
    // asked.
    PairStore checked(pairs);
    RowChecker().check(checked);
    QVERIFY(describeRow(checked, 0).contains(QFile::decodeName(tree.path("b"))));
    QVERIFY(describeRow(checked, 2).contains(QFile::decodeName(tree.path("d"))));
}

// Pairs an old name with a proposal, because whether a name would hide the file depends on both.
void TestSafeRename::unusableKinds_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<int>("reason");

    QTest::newRow("fine") << "a.mp3"_ba << u"b.mp3"_s << int(UnusableReason::None);
    QTest::newRow("empty") << "a.mp3"_ba << QString() << int(UnusableReason::Empty);
    QTest::newRow("dot") << "a.mp3"_ba << u"."_s << int(UnusableReason::DotName);
    QTest::newRow("dot dot") << "a.mp3"_ba << u".."_s << int(UnusableReason::DotName);
    QTest::newRow("slash") << "a.mp3"_ba << u"../a.mp3"_s << int(UnusableReason::Slash);
    // The _s literal keeps its full length, so the NUL stays inside the string and does not end
    // it.
    QTest::newRow("NUL") << "a.mp3"_ba << u"a\0b"_s << int(UnusableReason::Nul);
    QTest::newRow("255 bytes") << "a.mp3"_ba << QString(255, u'x') << int(UnusableReason::None);
    QTest::newRow("256 bytes") << "a.mp3"_ba << QString(256, u'x') << int(UnusableReason::TooLong);
    // The limit counts bytes and not letters: 128 times é at two bytes each makes 256.
    QTest::newRow("256 bytes of UTF-8")
        << "a.mp3"_ba << QString(128, u'é') << int(UnusableReason::TooLong);
    // A visible file must not get a name with a leading dot, as happens when the rules remove the
    // whole stem. In the next row the file is hidden already, so the dot is fine.
    QTest::newRow("would hide") << "01.mp3"_ba << u".mp3"_s << int(UnusableReason::HidesFile);
    QTest::newRow("hidden stays hidden") << ".a"_ba << u".b"_s << int(UnusableReason::None);
}

void TestSafeRename::unusableKinds()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, proposal);
    QFETCH(int, reason);
    // Asks the function directly, with 255 as the limit for a name's bytes.
    QCOMPARE(int(unusableReason(name, proposal.toUtf8(), 255)), reason);

    // Rename leaves such a file alone, and the preview asks the folder for its limit.
    TestTree tree;
    QVERIFY(tree.file(name));
    const std::vector<FilePair> pairs{{tree.path(name), proposal}};
    const std::vector<RowCheck> checks = checkRows(pairs);
    QCOMPARE(int(checks[0].reason), reason);
    if (reason != int(UnusableReason::None)) {
        QCOMPARE(checks[0].state, RowState::Unusable);
        // The default options carry no journal; the row is refused before anything is moved.
        const BatchResult result = renameBatch(pairs, {});
        QCOMPARE(result.outcomes[0].kind, PairOutcome::Unusable);
        QCOMPARE(tree.list(), QByteArrayList{name});
    }
}

// The expected text lists moves by their index in the order they are carried out, with a ring's
// moves together in brackets.
void TestSafeRename::planOrder_data()
{
    QTest::addColumn<QStringList>("moves"); // "from>to" keys, one folder
    QTest::addColumn<QString>("steps");     // moves by index; rings in brackets

    QTest::newRow("unrelated: last first") << QStringList{u"a>x"_s, u"b>y"_s} << u"1 0"_s;
    // Move 2 frees c, then move 1 takes c and frees b, then move 0 takes b: "2 1 0".
    QTest::newRow("chain") << QStringList{u"a>b"_s, u"b>c"_s, u"c>d"_s} << u"2 1 0"_s;
    QTest::newRow("swap") << QStringList{u"a>b"_s, u"b>a"_s} << u"[1 0]"_s;
    // Moves 1 and 2 swap a and b and form the ring. Move 0 loses the name a to the later move 2,
    // so it is put at the end.
    QTest::newRow("ring and tail") << QStringList{u"x>a"_s, u"a>b"_s, u"b>a"_s} << u"[2 1] 0"_s;
    QTest::newRow("losers last") << QStringList{u"a>x"_s, u"b>x"_s, u"c>y"_s} << u"2 1 0"_s;
    // Moves 1 and 2 both want x and the later one wins. Move 0 waits for b to be free, but is not
    // put behind move 1, which is a loser and goes last.
    QTest::newRow("loser breaks no chain")
        << QStringList{u"a>b"_s, u"b>x"_s, u"c>x"_s} << u"2 0 1"_s;
}

void TestSafeRename::planOrder()
{
    QFETCH(QStringList, moves);
    std::vector<PlanMove> plan;
    for (const QString &move : moves) {
        const QStringList parts = move.split(u'>');
        // The first value is the same for every move, since all keys lie in one folder.
        plan.push_back({0, parts[0].toUtf8(), parts[1].toUtf8()});
    }
    QStringList steps;
    for (const PlanStep &step : planMoves(plan)) {
        QStringList indexes;
        // A step is either a ring of several moves or one single move; both become a list of
        // indexes here.
        for (const int m : step.isRing() ? step.ring : std::vector<int>{step.move})
            indexes << QString::number(m);
        steps << (step.isRing() ? u'[' + indexes.join(u' ') + u']' : indexes.join(u' '));
    }
    QTEST(steps.join(u' '), "steps");
}

// A three-ring whose second step fails is moved back whole: no file ends under a temporary name.
void TestSafeRename::failureInTheMiddleOfARing()
{
    TestTree tree;
    QVERIFY(tree.files({"a", "b", "c", "d"}));
    const std::vector<FilePair> pairs = pairsIn(tree, {u"a>b"_s, u"b>c"_s, u"c>a"_s, u"d>e"_s});
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    // Counts every move, including those that put the ring back, so the error hits once and the
    // way back works.
    int calls = 0;
    // Takes the place of the real move: it returns an error number without touching the disk on
    // the third call and passes all others on.
    options.move = [&calls](int dir, const QByteArray &from, const QByteArray &to) {
        if (++calls == 3) // the ring's second step; d goes first, alone
            return EIO;
        return moveNoReplaceInFolder(dir, from, to);
    };
    const BatchResult result = renameBatch(pairs, options);
    QCOMPARE(result.renamed, 1);
    // All three rows of the ring count as failed, though one of them had already been moved,
    // because that move was taken back.
    QCOMPARE(result.failed, 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(result.outcomes[size_t(row)].error, EIO);
    QCOMPARE(disk(tree), (QByteArrayList{"a=a", "b=b", "c=c", "e=d"}));

    const UndoResult undo = undoLastBatch(journal);
    // Just d was renamed in the end, so Undo restores one file and does not stumble over the
    // ring's rows.
    QCOMPARE(undo.restored.size(), size_t(1));
    QCOMPARE(disk(tree), untouched({"a", "b", "c", "d"}));
}

void TestSafeRename::ringWhoseWayBackFails_data()
{
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QList<int>>("failing");  // the calls of the move function that fail
    QTest::addColumn<QByteArrayList>("left"); // the disk after the Rename, temporary names as "T"

    // The swap's steps: b to T, a to b, T to a (fails); back: b to a, T to b (fails).
    QTest::newRow("a swap, its first step not taken back")
        << QStringList{u"a>b"_s, u"b>a"_s} << QList<int>{3, 5} << QByteArrayList{"T=b", "a=a"};
    // The ring's steps: c to T, b to c, a to b, T to a (fails); back: b to a (fails), c to b,
    // T to c (fails).
    QTest::newRow("a three-ring, two steps not taken back")
        << QStringList{u"a>b"_s, u"b>c"_s, u"c>a"_s} << QList<int>{4, 5, 7}
        << QByteArrayList{"T=c", "b=a", "c=b"};
}

// A ring whose step fails, and whose way back fails too, leaves a file under the ring's
// temporary name: the journal holds that name, and Undo puts the file back from it.
void TestSafeRename::ringWhoseWayBackFails()
{
    QFETCH(QStringList, moves);
    QFETCH(QList<int>, failing);
    QFETCH(QByteArrayList, left);
    TestTree tree;
    QByteArrayList files;
    for (const QString &move : moves)
        files << move.first(1).toUtf8();
    QVERIFY(tree.files(files));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    int calls = 0;
    options.move = [&](int dir, const QByteArray &from, const QByteArray &to) {
        return failing.contains(++calls) ? EIO : moveNoReplaceInFolder(dir, from, to);
    };
    const BatchResult result = renameBatch(pairsIn(tree, moves), options);
    QCOMPARE(result.stranded, 1);
    QVERIFY2(renameSummary(result, journal.path()).contains(u"temporary name"_s),
             qPrintable(renameSummary(result, journal.path())));
    QByteArrayList disk = ::disk(tree);
    for (QByteArray &entry : disk) {
        if (entry.startsWith(".vellmark-"))
            entry = "T" + entry.sliced(entry.indexOf('='));
    }
    std::sort(disk.begin(), disk.end());
    QCOMPARE(disk, left);

    const UndoResult undo = undoLastBatch(journal);
    QVERIFY(undo.failed.empty());
    QCOMPARE(::disk(tree), untouched(files));
    QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);
}

// The same in Undo's own ring, whose last step finds its name taken: the files of the ring are
// not given up, and the next Undo puts them back, also the one under Undo's temporary name.
void TestSafeRename::undoRingWhoseWayBackFails()
{
    TestTree tree;
    QVERIFY(tree.files({"a", "b"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    QCOMPARE(renameBatch(pairsIn(tree, {u"a>b"_s, u"b>a"_s}), options).renamed, 2);
    int calls = 0;
    options.move = [&](int dir, const QByteArray &from, const QByteArray &to) {
        ++calls;
        return calls == 3 ? EEXIST : calls == 5 ? EIO : moveNoReplaceInFolder(dir, from, to);
    };
    // Neither file of the ring is given up: one waits under Undo's temporary name, and the other
    // was taken back by the ring, not kept out of its name.
    const UndoResult first = undoLastBatch(journal, options);
    QCOMPARE(first.unsettled, 2);
    QCOMPARE(countContaining(tree.list(), "-undo.tmp"), 1);
    const UndoResult second = undoLastBatch(journal);
    QVERIFY2(second.failed.empty(), qPrintable(undoSummary(second, journal.path())));
    QCOMPARE(disk(tree), untouched({"a", "b"}));
}

void TestSafeRename::batchUnderTwoSpellings_data()
{
    QTest::addColumn<QStringList>("moves"); // in r, the folder, or in l, a link to it
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<int>("renamed");

    QTest::newRow("a swap") << QStringList{u"r/a>b"_s, u"l/b>a"_s}
                            << QByteArrayList{"a=r/b", "b=r/a"} << 2;
    QTest::newRow("a chain, its free end first in the list")
        << QStringList{u"l/b>c"_s, u"r/a>b"_s} << QByteArrayList{"b=r/a", "c=r/b"} << 2;
    QTest::newRow("two files bound for one name")
        << QStringList{u"r/a>x"_s, u"l/b>x"_s} << QByteArrayList{"a=r/a", "x=r/b"} << 1;
    QTest::newRow("one file under both spellings")
        << QStringList{u"r/a>x"_s, u"l/a>y"_s} << QByteArrayList{"b=r/b", "y=r/a"} << 1;
}

// A folder reached under two spellings (a link and the real path) is one folder to the plan and
// to Undo: chains and rings across the spellings are seen, two files never take one name, and
// Undo puts every file back.
void TestSafeRename::batchUnderTwoSpellings()
{
    QFETCH(QStringList, moves);
    QFETCH(QByteArrayList, after);
    QFETCH(int, renamed);
    TestTree tree;
    QVERIFY(tree.files({"r/a", "r/b"}));
    QVERIFY(tree.link("r", "l"));
    const auto folder = [&tree] {
        QByteArrayList entries;
        for (const QByteArray &name : tree.list("r"))
            entries << name + '=' + tree.content("r/" + name);
        return entries;
    };
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    const BatchResult result = renameBatch(pairsIn(tree, moves), options);
    QCOMPARE(result.renamed, renamed);
    QCOMPARE(folder(), after);
    const UndoResult undo = undoLastBatch(journal);
    QVERIFY2(undo.failed.empty(), qPrintable(undoSummary(undo, journal.path())));
    QCOMPARE(undo.restored.size(), size_t(renamed));
    QCOMPARE(folder(), (QByteArrayList{"a=r/a", "b=r/b"}));
}

// A process killed while it renames 10,000 files (swaps among them): Undo, working from the
// journal and the disk, gives every file its old name back.
void TestSafeRename::crashInTheMiddleOfABatch()
{
    // Large enough that the kill falls in the middle of the work, with many files moved and many
    // not.
    constexpr int count = 10'000;
    TestTree tree;
    QByteArrayList files;
    QStringList moves;
    // In each group of 20, files 0 and 1 swap names and the other 18 get new ones; that makes 500
    // swaps and 9,000 new names.
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "track " + QByteArray::number(i);
        files << name;
        // Every tenth pair of files swaps names; the rest get new ones.
        if (i % 20 == 0)
            moves << u"track %1>track %2"_s.arg(i).arg(i + 1);
        else if (i % 20 == 1)
            moves << u"track %1>track %2"_s.arg(i).arg(i - 1);
        else
            moves << u"track %1>song %1"_s.arg(i);
    }
    QVERIFY(tree.files(files));
    const std::vector<FilePair> pairs = pairsIn(tree, moves);

    // The tree and the pairs are made before the fork, so parent and child work on the same folder
    // while the child alone renames.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        RenameJournal journal(journalPath());
        BatchOptions options;
        options.journal = &journal;
        // With an interval of 0, progress is not held back by time, so the count is seen soon
        // after it passes the half.
        options.progressInterval = std::chrono::milliseconds(0);
        options.progress = [](qint64 done, qint64) {
            // SIGKILL cannot be caught and runs no destructor, so no clean-up code can finish the
            // batch or close the journal in order.
            if (done >= count / 2)
                kill(getpid(), SIGKILL);
        };
        renameBatch(pairs, options);
        // Ends the child without destructors if the kill did not come; a normal return would
        // remove the tree under the parent and go on running tests.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Makes sure that the child was killed and did not simply finish, in which case nothing would
    // have been tested.
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
    const QByteArrayList half = tree.list();
    // The batch really was under way when it stopped, so Undo has a good number of files to move.
    QVERIFY(countContaining(half, "song") > 1000);
    QVERIFY(countContaining(half, "song") < count);

    RenameJournal journal(journalPath());
    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(undo.kind, UndoResult::Undone);
    QVERIFY(undo.failed.empty());
    // The plan names files whose turn had not come; Undo finds them at their old names and counts
    // them here, not as failures.
    QVERIFY(undo.alreadyBack > 0);
    QCOMPARE(disk(tree), untouched(files));
}

void TestSafeRename::damagedJournal_data()
{
    QTest::addColumn<int>("damage"); // 0: flip a byte of the plan, 1: cut the file short
    QTest::addColumn<int>("kind");   // what Undo makes of it

    QTest::newRow("bad checksum") << 0 << int(UndoResult::Damaged);
    // A plan cut short was being written when the program stopped: nothing of it was moved.
    QTest::newRow("cut short") << 1 << int(UndoResult::Nothing);
}

// A damaged record is reported and never acted on, and its journal moved aside; Rename still
// journals new batches after it.
void TestSafeRename::damagedJournal()
{
    QFETCH(int, damage);
    QFETCH(int, kind);
    TestTree tree;
    QVERIFY(tree.files({"a"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    const BatchResult first = renameBatch(pairsIn(tree, {u"a>b"_s}), options);
    QVERIFY(first.journaled);

    QFile file(journalPath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The old and the new name, as the batch record holds them: each length, then its bytes.
    const qsizetype name = bytes.indexOf(QByteArrayView("\x01\x00\x00\x00"
                                                        "a"
                                                        "\x01\x00\x00\x00"
                                                        "b",
                                                        10));
    QVERIFY(name > 0);
    if (damage == 0)
        bytes[name + 4] = 'z';
    else
        bytes.truncate(name + 2);
    QVERIFY(file.resize(0));
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(int(undo.kind), kind);
    if (kind == UndoResult::Damaged) {
        QCOMPARE(undo.batchId, first.batchId);
        QVERIFY(!undo.problem.isEmpty());
    } else {
        QVERIFY(undo.planCutShort);
    }
    QCOMPARE(tree.list(), QByteArrayList{"b"});
    // The damaged journal is kept aside; the new one holds nothing of it that could be undone.
    QCOMPARE(QDir(journal_.path()).entryList({u"vellmark.journal.damaged-*"_s}).size(),
             kind == UndoResult::Damaged ? 1 : 0);
    QVERIFY(!journal.hasBatchToUndo());

    // The next batch is journaled and can be undone.
    const BatchResult second = renameBatch(pairsIn(tree, {u"b>c"_s}), options);
    QVERIFY(second.journaled);
    const UndoResult again = undoLastBatch(journal);
    QCOMPARE(again.kind, UndoResult::Undone);
    QCOMPARE(tree.list(), QByteArrayList{"b"});
}

// A missing journal costs the Undo and not the rename: the file moves, journaled is false and the
// error text says why.
void TestSafeRename::unwritableJournal()
{
    TestTree tree;
    QVERIFY(tree.files({"a"}));
    // A file where the journal's folder should be: no one can write there, not even root.
    QFile blocker(journal_.path() + u"/state"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Everything below "state" would have to be created inside a plain file, which fails for every
    // user.
    RenameJournal journal(journal_.path() + u"/state/Orbenfeld/vellmark.journal"_s);
    BatchOptions options;
    options.journal = &journal;
    const BatchResult result = renameBatch(pairsIn(tree, {u"a>b"_s}), options);
    QCOMPARE(result.renamed, 1);
    QVERIFY(!result.journaled);
    QVERIFY(!result.journalError.isEmpty());
    QCOMPARE(tree.list(), QByteArrayList{"b"});
    // Nothing was recorded, so Undo reports that there is nothing to do and leaves b alone.
    QCOMPARE(undoLastBatch(journal).kind, UndoResult::Nothing);
}

// The checksum is the common CRC-32 (as zlib's), so journals written before stay readable.
void TestSafeRename::journalChecksumIsCrc32()
{
    JournalBatch batch;
    batch.id = 7;
    batch.folders = {{"/music/Kinks, The/"}};
    batch.entries.push_back({0, "01 - Waterloo Sunset.mp3", "Waterloo Sunset.mp3", 42, false});
    batch.entries.push_back({0, "\xe9t\xe9.ogg", "\xc3\xa9t\xc3\xa9.ogg", 0, true});
    RenameJournal journal(journalPath());
    QVERIFY(journal.beginBatch(batch));
    QFile file(journalPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QByteArray record = bytes.sliced(bytes.indexOf('\n') + 1);
    // From the record's type to the end of its payload, bit by bit.
    quint32 crc = 0xffffffffu;
    for (const char byte : record.sliced(4, record.size() - 8)) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xffffffffu;
    QCOMPARE(qFromLittleEndian<quint32>(record.constData() + record.size() - 4), crc);
    QCOMPARE(journal.lastBatch().batch.entries.size(), size_t(2));

    // A journal of the first release (a batch renamed and undone, then another): every record's
    // checksum still holds, and the batch to undo is the second one.
    QFile before(QFINDTESTDATA("data/journal-0.1.journal"));
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    QCOMPARE(journal::soundEnd(old), old.size());
    const journal::Contents contents = journal::read(old);
    QCOMPARE(contents.kind, journal::Contents::Ready);
    QCOMPARE(contents.batch.entries.size(), size_t(1));
    QCOMPARE(contents.batch.entries[0].from, "x_y.mp3"_ba);
    QCOMPARE(contents.batch.entries[0].to, "x y.mp3"_ba);
}

// Batches are appended until the journal passes a bound; then it keeps only its last batches.
void TestSafeRename::journalKeepsTheLastBatches()
{
    TestTree tree;
    QVERIFY(tree.files({"n0"}));
    // Small limits, so that ten batches are enough to make the journal trim itself.
    JournalLimits limits;
    limits.keptBatches = 4;
    limits.trimBatches = 6;
    RenameJournal journal(journalPath(), limits);
    BatchOptions options;
    options.journal = &journal;
    // Renames one file again and again, n0 to n1 up to n9 to n10, so its name tells how many
    // batches have been undone.
    for (int i = 0; i < 10; ++i) {
        const BatchResult result =
            renameBatch(pairsIn(tree, {u"n%1>n%2"_s.arg(i).arg(i + 1)}), options);
        QVERIFY(result.journaled);
    }
    // Trimmed to 4 before the 8th batch was written, which held 7; then 9 and 10 joined them.
    int undone = 0;
    // Each Undo takes back the latest batch left, until none is. From n10, six steps lead to n4,
    // so batches 5 to 10 were still there.
    while (undoLastBatch(journal).kind == UndoResult::Undone)
        ++undone;
    QCOMPARE(undone, 6);
    QCOMPARE(tree.list(), QByteArrayList{"n4"});
    // Trimming must leave no helper file behind; beside the journal there is just its lock.
    QCOMPARE(QDir(journal_.path()).entryList({u"vellmark.journal*"_s}, QDir::Files | QDir::Hidden),
             (QStringList{u"vellmark.journal"_s, u"vellmark.journal.lock"_s}));
}

// A file whose old name was taken meanwhile stays where it is and is named.
void TestSafeRename::undoWhenANameWasTakenMeanwhile()
{
    TestTree tree;
    QVERIFY(tree.files({"a", "b"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    renameBatch(pairsIn(tree, {u"a>x"_s, u"b>y"_s}), options);
    // Puts a new file under the old name of x, so moving x back would overwrite it.
    QVERIFY(tree.file("a"));
    const UndoResult undo = undoLastBatch(journal);
    QCOMPARE(undo.restored.size(), size_t(1));
    // A restored pair holds the old path and the name that was taken back, ready to be listed
    // again, while a failed one holds the path where the file still is.
    QCOMPARE(undo.restored[0].path, tree.path("b"));
    QCOMPARE(undo.restored[0].proposal, u"y"_s);
    QCOMPARE(undo.failed.size(), size_t(1));
    QCOMPARE(undo.failed[0].path, tree.path("x"));
    QCOMPARE(undo.failed[0].error, EEXIST);
    // The new a, the restored b and the file left at x are all there: Undo moves what it can and
    // overwrites nothing.
    QCOMPARE(tree.list(), (QByteArrayList{"a", "b", "x"}));
}

// The texts are made here while the rows are built. That works because Qt Test runs initTestCase()
// first, so the translations with their singular and plural forms are loaded by then.
void TestSafeRename::summary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The numbers go past a thousand so that the group separator is checked too; 2,001, 300 and 13
    // add up to 2,314.
    StateCounts counts;
    counts.files = 2314;
    counts.toRename = 2001;
    counts.unchanged = 300;
    counts.problems = 13;
    QTest::newRow("states") << summaryText(counts)
                            << u"2,314 files: 2,001 to rename, 300 unchanged, 13 with problems"_s;
    // The values are files, to rename, unchanged and problems, in that order.
    counts = {1, 0, 0, 1};
    QTest::newRow("states, one") << summaryText(counts)
                                 << u"1 file: 0 to rename, 0 unchanged, 1 with a problem"_s;

    // Each of the three parts picks its singular or plural by its own count, so the same batch is
    // tried with ones and then with larger numbers.
    BatchResult batch;
    batch.renamed = 1;
    batch.failed = 1;
    batch.unchanged = 1;
    batch.journaled = true;
    QTest::newRow("rename, one each")
        << renameSummary(batch, {})
        << u"Renamed 1 file; 1 file not renamed; 1 file already had its proposed name."_s;
    batch.renamed = 249;
    batch.failed = 157;
    batch.unchanged = 2;
    QTest::newRow("rename, several")
        << renameSummary(batch, {})
        << u"Renamed 249 files; 157 files not renamed; 2 files already had their proposed "
           "names."_s;

    // The reason in brackets is the system's text for the error number, ENOENT for the first file
    // and EEXIST for the second.
    UndoResult undo;
    undo.kind = UndoResult::Undone;
    undo.restored.resize(1);
    undo.failed.push_back({"/m/b", ENOENT, {}});
    QTest::newRow("undo, one each")
        << undoSummary(undo, {})
        << u"Undo Rename: moved 1 file back; 1 file could not be moved back and stays as it is: "
           "\u201c/m/b\u201d (No such file or directory)."_s;
    undo.restored.resize(2);
    undo.failed.push_back({"/m/c", EEXIST, {}});
    QTest::newRow("undo, several")
        << undoSummary(undo, {})
        << u"Undo Rename: moved 2 files back; 2 files could not be moved back and stay as they "
           "are: \u201c/m/b\u201d (No such file or directory), \u201c/m/c\u201d (File exists)."_s;
}

// "1 file", never "1 files".
void TestSafeRename::summary()
{
    QFETCH(QString, text);
    QTEST(text, "expected");
}

// A checker keeps what it read of a folder, and reads it again once the folder changed.
void TestSafeRename::checkerSeesChanges()
{
    TestTree tree;
    QVERIFY(tree.files({"a"}));
    // Sets the folder's times to one fixed moment long ago. Called again after a change, it makes
    // the modification time look as if nothing had happened.
    const auto age = [&tree] {
        const struct timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        return utimensat(AT_FDCWD, tree.root().constData(), times, 0) == 0;
    };
    // An old time at the start lets the folder pass for one that has been quiet for long, so that
    // its listing may be kept.
    QVERIFY(age());
    const std::vector<FilePair> pairs = pairsIn(tree, {u"a>b"_s});
    RowChecker checker;
    QCOMPARE(statesOf(checker.checksOf(pairs)), QStringList{u"rename"_s});
    QVERIFY(tree.file("b"));
    // The same checker is asked again: b has appeared, and what was read before must not hide it.
    QCOMPARE(statesOf(checker.checksOf(pairs)), QStringList{u"taken"_s});
    QVERIFY(age());
    // The modification time is back at its old value, yet the answer has to stay taken. Setting
    // the times changes the folder's status change time, which cannot be set back this way.
    QCOMPARE(statesOf(checker.checksOf(pairs)), QStringList{u"taken"_s});
    QVERIFY(::unlink(tree.path("a").constData()) == 0);
    // With its source gone the row is missing, although b still holds the proposed name: the
    // source is judged before the target.
    QCOMPARE(statesOf(checker.checksOf(pairs)), QStringList{u"missing"_s});
}

// A long list is checked on several cores, a run of folders each; every row's state is the one
// its folder's rows give when checked on their own.
void TestSafeRename::longListOnSeveralCores()
{
    TestTree tree;
    // 40 folders with 250 rows each make 10,000 rows.
    constexpr int folders = 40;
    constexpr int rowsPerFolder = 250;
    // Repeated 50 times in each folder, these give rows that compete for z, a row that keeps b,
    // one that wants a's name and one without a file, so the states depend on the other rows of
    // the folder.
    const char *const moves[][2] = {{"a", "z"}, {"c", "z"}, {"b", "b"}, {"b", "a"}, {"gone", "q"}};
    std::vector<FilePair> pairs;
    for (int f = 0; f < folders; ++f) {
        const QByteArray folder = "f" + QByteArray::number(f) + '/';
        QVERIFY(tree.files({folder + "a", folder + "b", folder + "c"}));
        for (int i = 0; i < rowsPerFolder; ++i) {
            const auto &move = moves[i % std::size(moves)];
            pairs.push_back({tree.path(folder + move[0]), QString::fromLatin1(move[1])});
        }
    }
    const std::vector<RowCheck> together = checkRows(pairs);
    QCOMPARE(together.size(), pairs.size());
    // Each folder's rows follow one another in the list, so a slice of 250 is exactly one folder.
    for (size_t start = 0; start < pairs.size(); start += rowsPerFolder) {
        const std::vector<FilePair> one(pairs.begin() + qsizetype(start),
                                        pairs.begin() + qsizetype(start) + rowsPerFolder);
        const std::vector<RowCheck> alone = checkRows(one);
        for (size_t i = 0; i < one.size(); ++i) {
            QCOMPARE(int(together[start + i].state), int(alone[i].state));
            // An index from the single check counts from the folder's first row, so the start is
            // added: 3 in the folder that starts at row 500 is 503 in the whole list. A value of
            // -1 means no other row and stays as it is.
            QCOMPARE(together[start + i].other,
                     alone[i].other < 0 ? -1 : int(start) + alone[i].other);
        }
    }
}

// An Undo that was cut short after the first step of its ring left one file under the ring's
// temporary name; the next Undo finds it there by its inode.
void TestSafeRename::undoCutShortInItsRing()
{
    TestTree tree;
    QVERIFY(tree.files({"a", "b"}));
    RenameJournal journal(journalPath());
    BatchOptions options;
    options.journal = &journal;
    const BatchResult result = renameBatch(pairsIn(tree, {u"a>b"_s, u"b>a"_s}), options);
    QCOMPARE(result.renamed, 2);
    // Asks the journal for the name it would use itself, built from the batch's id, so the file is
    // put exactly where a real Undo would have left it.
    const QByteArray temporary = RenameJournal::temporaryName(result.batchId, 0, true);
    // Done by hand in place of a first step of Undo. After the swap, b holds the file that was
    // first called a, so that file now waits under the temporary name.
    QCOMPARE(::rename(tree.path("b").constData(), tree.path(temporary).constData()), 0);

    const UndoResult undo = undoLastBatch(journal);
    // Both files count as restored, the one under the temporary name included, and each is back
    // with its own content.
    QCOMPARE(undo.restored.size(), size_t(2));
    QCOMPARE(disk(tree), untouched({"a", "b"}));
}

QTEST_GUILESS_MAIN(TestSafeRename)
#include "tst_saferename.moc"

void TestSafeRename::folderReadInPart_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("others"); // files beside the listed ones, to fill the first buffer
    QTest::newRow("fails at its first read") << int(FailingFolderRead::FirstRead) << 0;
    QTest::newRow("fails after its first buffer") << int(FailingFolderRead::SecondRead) << 3000;
}

// A folder that cannot be read completely may hold any name: its rows are unusable, and Rename
// moves none of its files while the other folders' files are renamed.
void TestSafeRename::folderReadInPart()
{
    QFETCH(int, from);
    QFETCH(int, others);
    TestTree tree;
    QVERIFY(tree.files({"ok/a", "bad/c", "bad/d", "bad/e"}));
    for (int i = 0; i < others; ++i)
        QVERIFY(tree.file("bad/other " + QByteArray::number(i)));
    PairStore pairs(pairsIn(tree, {u"ok/a>x"_s, u"bad/c>y"_s, u"bad/d>d"_s, u"bad/e>c"_s}));
    RowChecker checker;
    {
        const FailingFolderRead failing(tree.path("bad"), FailingFolderRead::From(from));
        checker.check(pairs);
        QCOMPARE(pairs.state(0), RowState::Rename);
        for (const int row : {1, 2, 3}) {
            QCOMPARE(pairs.state(row), RowState::Unusable);
            QCOMPARE(pairs.check(row).reason, UnusableReason::FolderUnreadable);
        }
        QVERIFY2(describeRow(pairs, 1).contains(u"could not be read"_s),
                 qPrintable(describeRow(pairs, 1)));

        RenameJournal journal(journalPath());
        BatchOptions options;
        options.journal = &journal;
        options.listings = &checker.listings();
        const BatchResult result = renameBatch(pairs, options);
        QCOMPARE(result.outcomes[0].kind, PairOutcome::Renamed);
        for (const int row : {1, 3})
            QCOMPARE(result.outcomes[size_t(row)].error, EIO);
        QCOMPARE(result.renamed, 1);
        QCOMPARE(tree.list("ok"), QByteArrayList{"x"});
        QVERIFY(tree.exists("bad/c") && tree.exists("bad/d") && tree.exists("bad/e"));
        QVERIFY(!tree.exists("bad/y"));
    }
    // Read again once the disk answers.
    checker.check(pairs);
    QCOMPARE(pairs.state(1), RowState::Rename);
}

void TestSafeRename::oneFolderUnderTwoSpellings_data()
{
    QTest::addColumn<QStringList>("moves"); // "link" is a link to the folder "real"
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<int>("padding"); // rows of other folders, so that several helpers check

    const auto row = [](const char *name, const QStringList &moves, const QStringList &states) {
        for (const int padding : {0, 9000}) {
            QTest::addRow("%s%s", name, padding ? " in a long list" : "")
                << moves << states << padding;
        }
    };
    row("two files bound for one name", {u"real/a>x"_s, u"link/b>x"_s},
        {u"duplicate"_s, u"rename"_s});
    row("a chain through both spellings", {u"real/a>b"_s, u"link/b>c"_s},
        {u"rename"_s, u"rename"_s});
    row("one file listed under both", {u"real/a>x"_s, u"link/a>y"_s},
        {u"duplicate"_s, u"rename"_s});
    row("a name held by a file listed under the other", {u"link/a>b"_s, u"real/b>b"_s},
        {u"taken"_s, u"unchanged"_s});
}

// A folder reached under two spellings, a link to it and its own path, is one folder for the
// check: its rows meet as the rows of one folder do.
void TestSafeRename::oneFolderUnderTwoSpellings()
{
    QFETCH(QStringList, moves);
    QFETCH(QStringList, states);
    QFETCH(int, padding);
    TestTree tree;
    QVERIFY(tree.files({"real/a", "real/b"}));
    QVERIFY(tree.link("real", "link"));
    // The padding between the first row and the others puts them in different helpers' runs.
    const std::vector<FilePair> listed = pairsIn(tree, moves);
    std::vector<FilePair> pairs{listed.front()};
    QStringList expected{states.front()};
    for (int i = 0; i < padding; ++i) {
        const QByteArray pad = "pad/" + QByteArray::number(i % 300) + "/p" + QByteArray::number(i);
        QVERIFY(tree.file(pad));
        pairs.push_back({tree.path(pad), u"q"_s + QString::number(i)});
        expected << u"rename"_s;
    }
    pairs.insert(pairs.end(), listed.begin() + 1, listed.end());
    expected << states.mid(1);
    QCOMPARE(statesOf(checkRows(pairs)), expected);
}
