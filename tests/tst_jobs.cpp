#include "check/folderlistings.h"
#include "check/rowchecker.h"
#include "jobs/foldersearch.h"
#include "jobs/jobrunner.h"
#include "jobs/listaccess.h"
#include "jobs/previewjob.h"
#include "jobs/proposaljob.h"
#include "jobs/renamejob.h"
#include "report/rowtexts.h"
#include "rules/namerules.h"

#include "testtree.h"
#include "threadstarts.h"

#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The list a job works for, changed by the test between the job's start and its end.
class TestList final : public ListAccess
{
public:
    quint64 revision() const override { return revision_; }
    qsizetype count() const override { return rows.size(); }
    QByteArray path(int row) const override { return rows.path(row); }
    const RenameSettings &rules() const override { return settings; }
    PairStore copyRows() const override { return rows.copy(); }
    std::unique_ptr<RowChecker> copyChecker() const override { return checker.copy(); }
    ProposalNotes copyNotes() const override { return {}; }

    void change()
    {
        rows.append("/elsewhere/x_y.mp3"_ba, u"x y.mp3"_s);
        ++revision_;
    }

    PairStore rows;
    RenameSettings settings{u"*.mp3"_s, u"_"_s, false, 0, {}, {}, false, {}, false};
    RowChecker checker;

private:
    quint64 revision_ = 0;
};

QStringList proposalsOf(const PairStore &rows)
{
    QStringList proposals;
    for (qsizetype row = 0; row < rows.size(); ++row)
        proposals << rows.pair(row).proposal;
    return proposals;
}

RenameSettings regexRules()
{
    RenameSettings rules{u"*.mp3"_s, u"_"_s, false, 0, u"^(\\w)"_s, u"[\\1]"_s, false, {}, true};
    return rules;
}

} // namespace

class TestJobs final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runnerWithoutThreads_data();
    void runnerWithoutThreads();
    void newerProposalsOvertake();
    void previewComesBackWhole_data();
    void previewComesBackWhole();
    void searchCountsForTheListAsItIs_data();
    void searchCountsForTheListAsItIs();
    void renameGivesUpWhereItWouldFreeze();
};

void TestJobs::runnerWithoutThreads_data()
{
    QTest::addColumn<int>("starts"); // threads the system lets start; -1: any
    QTest::newRow("threads") << -1;
    QTest::newRow("no thread at all") << 0;
}

// A system at its thread limit gets the work done in place: its future finishes and its watcher
// reports, so no job waits without end; what the work throws is kept in the future.
void TestJobs::runnerWithoutThreads()
{
    QFETCH(int, starts);
    const ThreadStartLimit limit(starts);
    JobRunner runner;
    std::atomic<bool> ran{false};
    QObject receiver;
    bool reported = false;
    JobRunner::watch(runner.run([&ran] { ran = true; }), &receiver, [&] { reported = true; });
    QTRY_VERIFY(reported);
    QVERIFY(ran);

    QFuture<void> failing = runner.run([] { throw std::runtime_error("full"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.waitForFinished());
    runner.waitForAll();
}

// A set of proposals started anew while one is under way stops the older one, which is never
// reported: the result is that of the newest settings.
void TestJobs::newerProposalsOvertake()
{
    JobRunner runner;
    ProposalJob job(runner);
    QSignalSpy finished(&job, &ProposalJob::finished);
    PairStore rows;
    for (int i = 0; i < 2000; ++i)
        rows.append("/m/t" + QByteArray::number(i) + "_a.mp3", QString());
    RenameSettings older = regexRules();
    older.durch = u"<\\1>"_s;
    job.start(rows.copy(), 1, older, 4, nullptr);
    job.start(rows.copy(), 2, regexRules(), 4, nullptr);
    QVERIFY(finished.wait());
    const ProposalJob::Result result = job.takeResult();
    QCOMPARE(result.revision, quint64(2));
    QVERIFY(result.complete);
    QCOMPARE(result.proposals.front(), u"[t]0 a.mp3"_s);
    QCOMPARE(result.proposals.back(), u"[t]1999 a.mp3"_s);
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!job.isPending());
}

void TestJobs::previewComesBackWhole_data()
{
    QTest::addColumn<int>("threads"); // -1: any
    QTest::newRow("threads") << -1;
    QTest::newRow("no thread at all") << 0;
}

// A preview gives the rows back whole with the proposals of the newest rules it was started
// with, and with the states a fresh check gives; an edited proposal stays, an older start is
// never reported.
void TestJobs::previewComesBackWhole()
{
    QFETCH(int, threads);
    TestTree tree;
    QVERIFY(tree.files({"a_b.mp3", "c_d.mp3", "C D.mp3", "e_f.mp3"}));
    const ThreadStartLimit limit(threads);
    PairStore rows;
    for (const char *name : {"a_b.mp3", "c_d.mp3", "gone_g.mp3", "e_f.mp3"})
        rows.append(tree.path(name), QString::fromUtf8(name));
    rows.setProposal(3, u"kept.mp3"_s);
    rows.setEdited(3, true);
    RowChecker checker;
    checker.check(rows);

    JobRunner runner;
    PreviewJob job(runner);
    QSignalSpy finished(&job, &PreviewJob::finished);
    const auto start = [&](const RenameSettings &rules, quint64 revision) {
        PreviewJob::Input input;
        input.rows = rows.copy();
        input.revision = revision;
        input.rules = rules;
        input.checker = checker.copy();
        input.threads = 4;
        job.start(std::move(input));
    };
    RenameSettings older = regexRules();
    start(older, 1);
    RenameSettings newer = older;
    newer.regex = false;
    newer.ersetze.clear();
    newer.choice = 2;
    start(newer, 2);
    QVERIFY(finished.wait());
    PreviewJob::Result result = job.takeResult();
    QVERIFY(!result.failure);
    QCOMPARE(result.revision, quint64(2));
    QCOMPARE(proposalsOf(result.rows),
             QStringList({u"A B.mp3"_s, u"C D.mp3"_s, u"GONE G.mp3"_s, u"kept.mp3"_s}));
    QVERIFY(result.rows.isEdited(3));
    const std::vector<RowCheck> fresh = checkRows(result.rows);
    QCOMPARE(stateName(result.rows.state(1)), stateName(RowState::Taken));
    for (qsizetype row = 0; row < result.rows.size(); ++row)
        QCOMPARE(stateName(result.rows.state(row)), stateName(fresh[size_t(row)].state));
    QVERIFY(result.checker);
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    // The list's own rows are untouched.
    QCOMPARE(proposalsOf(rows).constFirst(), u"a_b.mp3"_s);
    runner.waitForAll();
}

void TestJobs::searchCountsForTheListAsItIs_data()
{
    QTest::addColumn<QString>("meanwhile"); // what changes between the search's end and the join
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("proposals");
    QTest::addColumn<int>("threads"); // -1: any

    const QStringList plain{u"a b.mp3"_s, u"c d.mp3"_s};
    for (const int threads : {-1, 0}) {
        const QByteArray under = threads < 0 ? "" : ", no thread";
        QTest::newRow("nothing" + under) << u"nothing"_s << true << plain << threads;
        QTest::newRow("the rows" + under) << u"rows"_s << false << plain << threads;
        // An option that leaves these names as they are still asks for their proposals anew.
        QTest::newRow("a name option" + under) << u"option"_s << false << plain << threads;
        QTest::newRow("quick rules" + under)
            << u"quick"_s << false << QStringList{u"A B.mp3"_s, u"C D.mp3"_s} << threads;
        QTest::newRow("slow rules" + under)
            << u"slow"_s << false << QStringList{u"[a] b.mp3"_s, u"[c] d.mp3"_s} << threads;
    }
}

// The found rows join as checked only for the list they were checked with; a list changed since
// takes them as new rows, and settings applied since make their proposals anew, off the owner's
// thread where they are slow.
void TestJobs::searchCountsForTheListAsItIs()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, whole);
    QFETCH(QStringList, proposals);
    QFETCH(int, threads);
    TestTree tree;
    QVERIFY(tree.files({"a_b.mp3", "sub/c_d.mp3", "sub/e.txt"}));
    const ThreadStartLimit limit(threads);
    TestList list;
    JobRunner runner;
    FolderSearch search(list, runner, tree.root(), 4, nullptr);
    QSignalSpy ready(&search, &FolderSearch::ready);
    QVERIFY(ready.wait());
    QCOMPARE(search.phase(), FolderSearch::Phase::Joining);

    if (meanwhile == u"rows")
        list.change();
    else if (meanwhile == u"option")
        list.settings.ascii = true;
    else if (meanwhile == u"quick")
        list.settings.choice = 2;
    else if (meanwhile == u"slow")
        list.settings = regexRules();
    FolderSearch::Landing landing;
    if (meanwhile == u"slow") {
        QVERIFY(!search.land(landing));
        QVERIFY(ready.wait());
    }
    QVERIFY(search.land(landing));
    QCOMPARE(search.phase(), FolderSearch::Phase::Done);
    QCOMPARE(landing.whole, whole);
    QCOMPARE(proposalsOf(landing.rows), proposals);
    QCOMPARE(landing.rows.pair(0).path, tree.path("a_b.mp3"));
    if (whole) {
        const std::vector<RowCheck> fresh = checkRows(landing.rows);
        for (qsizetype row = 0; row < landing.rows.size(); ++row)
            QCOMPARE(stateName(landing.rows.state(row)), stateName(fresh[size_t(row)].state));
    }
    runner.waitForAll();
}

// Run in place while another run holds the journal, a Rename would freeze the window with no way
// to cancel: it gives up at once and renames nothing.
void TestJobs::renameGivesUpWhereItWouldFreeze()
{
    TestTree tree;
    QVERIFY(tree.files({"a_b.mp3"}));
    const QByteArray journal = tree.path("vellmark.journal");
    const int other = ::open((journal + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(other >= 0);
    QCOMPARE(flock(other, LOCK_EX), 0);
    const ThreadStartLimit limit(0);
    JobRunner runner;
    RenameJob job(runner);
    QSignalSpy finished(&job, &RenameJob::finished);
    job.rename(PairStore(std::vector<FilePair>{{tree.path("a_b.mp3"), u"a b.mp3"_s}}),
               QFile::decodeName(journal), nullptr);
    QVERIFY(finished.wait());
    ::close(other);
    QVERIFY(job.renameResult().cancelled);
    QVERIFY(tree.exists("a_b.mp3"));
    QVERIFY(!tree.exists("a b.mp3"));
}

QTEST_GUILESS_MAIN(TestJobs)
#include "tst_jobs.moc"
