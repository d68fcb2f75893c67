/*
 * Drives a FilePairList through changes and checks that the FilePairFilter on top of it shows the
 * right rows, maps row numbers both ways and keeps a view's selection. The list takes states from
 * outside, so the helpers write a state into each made-up proposal and read it back when checks
 * are needed. Changes go through append(), restate() or the list itself, and verifyShown() then
 * works out the expected rows from the list alone. The random runs use fixed seeds and so repeat
 * exactly.
 */
#include "check/rowchecker.h"
#include "mainwindow/filepairfilter.h"
#include "mainwindow/filepairlist.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The state a test row has: its proposal names it, so a row shows where it came from.
RowState stateOf(const FilePair &pair)
{
    // The number after the slash: "7/2" gives state 2. An edited proposal such as "edited 5" has
    // no slash, so the section is empty and toInt() makes it state 0.
    return RowState(pair.proposal.section(u'/', 1, 1).toInt());
}

// The id makes path and proposal unique, so a row shown in the wrong place can't be mistaken for
// another: id 7 with state 2 gives "/m/7" and "7/2".
FilePair pairWith(int id, RowState state)
{
    return {"/m/" + QByteArray::number(id), u"%1/%2"_s.arg(id).arg(int(state))};
}

// One check for each pair in the same order, so that an index into the result is a row of the
// list.
std::vector<RowCheck> checksOf(const std::vector<FilePair> &pairs)
{
    std::vector<RowCheck> checks;
    for (const FilePair &pair : pairs)
        checks.push_back({stateOf(pair), UnusableReason::None, -1});
    return checks;
}

} // namespace

// The filter under both lists, checked against the plain rule (a row is shown when its state
// passes) after every change the window makes to the list, and by Qt's model tester.
class TestFilePairFilter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test and each of its data rows, so each
    // starts with an empty list.
    void init();
    void cleanup();
    void followsEveryChange_data();
    void followsEveryChange();
    void selectionSurvivesFilterSwitch();
    void sourceRunsOfSelection();

private:
    void append(std::vector<FilePair> pairs);
    // New states for every row, as a check of the whole list brings.
    void restate(const std::function<RowState(int row)> &state);
    void verifyShown();

    // Each of these three refers to the one above it, so they have to be made in this order and
    // destroyed in reverse.
    std::unique_ptr<FilePairList> list_;
    std::unique_ptr<FilePairFilter> filter_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    // Numbers the rows of the random runs, so that no id returns even after rows were removed.
    int nextId_ = 0;
};

void TestFilePairFilter::init()
{
    list_ = std::make_unique<FilePairList>();
    filter_ = std::make_unique<FilePairFilter>(list_.get());
    // In this mode a broken model rule counts as a failure of the running test instead of ending
    // the program.
    tester_ = std::make_unique<QAbstractItemModelTester>(
        filter_.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    nextId_ = 0;
}

void TestFilePairFilter::cleanup()
{
    // From the top down: the tester watches the filter, and the filter reads the list.
    tester_.reset();
    filter_.reset();
    list_.reset();
}

void TestFilePairFilter::append(std::vector<FilePair> pairs)
{
    std::vector<FilePair> all = list_->pairs().pairs();
    all.insert(all.end(), pairs.begin(), pairs.end());
    PairStore whole = list_->pairs().copy();
    whole.append(PairStore(pairs));
    // The old rows are checked again along with the new ones. After a restate() they go back to
    // the state their proposals name, so an append can also show or hide rows far above the new
    // ones.
    const std::vector<RowCheck> checks = checksOf(all);
    for (qsizetype row = 0; row < whole.size(); ++row)
        whole.setCheck(row, checks[size_t(row)]);
    // The list is handed over whole, old rows included, not just the new rows.
    list_->appendChecked(std::move(whole), std::make_unique<RowChecker>());
}

// Goes the same way as append() but with no new rows, so only states change. The function is
// called once for each row, in order, which keeps random states repeatable.
void TestFilePairFilter::restate(const std::function<RowState(int)> &state)
{
    PairStore whole = list_->pairs().copy();
    for (int row = 0; row < list_->count(); ++row)
        whole.setCheck(row, {state(row), UnusableReason::None, -1});
    list_->appendChecked(std::move(whole), std::make_unique<RowChecker>());
}

void TestFilePairFilter::verifyShown()
{
    QStringList expected;
    for (int row = 0; row < list_->count(); ++row) {
        if (filter_->shows(list_->state(row)))
            expected << list_->at(row).proposal;
    }
    QStringList shown;
    for (int row = 0; row < filter_->rowCount(); ++row) {
        shown << filter_->index(row, FilePairList::ProposalColumn).data().toString();
        // Going to the list's row and back must end at the same row. With list rows 1, 2 and 4
        // shown, filter row 2 is list row 4, and rowOf(4) is 2 again.
        QCOMPARE(filter_->rowOf(filter_->sourceRow(row)), row);
        QCOMPARE(filter_->index(row, FilePairList::PathColumn).data().toString(),
                 list_->displayPath(filter_->sourceRow(row)));
    }
    QCOMPARE(shown, expected);
}

void TestFilePairFilter::followsEveryChange_data()
{
    QTest::addColumn<quint32>("seed");
    // A fixed seed gives the same steps each time, so a failing step can be reached again.
    for (const quint32 seed : {1u, 2u, 3u, 4u})
        QTest::addRow("seed %u", seed) << seed;
}

// Random runs of what the window does: appends, removals of runs (few and many), new states,
// edits, clearing, and switching the filter in between.
void TestFilePairFilter::followsEveryChange()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const auto anyState = [&] { return RowState(random.bounded(6)); };
    for (int step = 0; step < 300; ++step) {
        const int rows = list_->count();
        // Two of the eight cases append, with up to 29 rows each, so that the removals don't keep
        // the list empty.
        switch (random.bounded(8)) {
        case 0:
        case 1: {
            std::vector<FilePair> batch;
            for (int i = random.bounded(1, 30); i > 0; --i)
                batch.push_back(pairWith(nextId_++, anyState()));
            append(std::move(batch));
            break;
        }
        case 2:
            if (rows > 0) {
                const int first = random.bounded(rows);
                // The upper bound is exclusive, so the run never passes the end: with 10 rows and
                // first 7, the count is 1 to 3 and the last row removed is at most 9.
                list_->removePair(first, random.bounded(1, rows - first + 1));
            }
            break;
        case 3: {
            // Scattered rows: one removal each below the threshold, one pass above it.
            std::vector<RowRun> runs;
            // With every 3, start 1 and 10 rows, the runs are rows 1, 4 and 7: ascending and never
            // touching. An empty list gives no runs, and removeRuns() has to accept that too.
            const int every = random.bounded(2, 5);
            for (int row = random.bounded(every); row < rows; row += every)
                runs.push_back({row, 1});
            list_->removeRuns(runs);
            break;
        }
        case 4:
            restate([&](int) { return anyState(); });
            break;
        case 5:
            if (rows > 0) {
                const int row = random.bounded(rows);
                list_->setData(list_->index(row, FilePairList::ProposalColumn),
                               u"edited %1"_s.arg(step));
            }
            break;
        case 6:
            filter_->setShow(FilePairFilter::Show(random.bounded(4)));
            break;
        case 7:
            // Clearing comes about once in 80 steps, so the list has time to grow in between.
            if (random.bounded(10) == 0)
                list_->clearPairs();
            break;
        }
        verifyShown();
        // A failed QCOMPARE leaves only verifyShown(), so the loop has to ask for the failure
        // itself; it then names the step and stops.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(u"after step %1"_s.arg(step)));
    }
}

// Switching the filter keeps the selected rows that stay in sight, and the current row.
void TestFilePairFilter::selectionSurvivesFilterSwitch()
{
    append({pairWith(0, RowState::Rename), pairWith(1, RowState::Taken),
            pairWith(2, RowState::Rename), pairWith(3, RowState::Missing),
            pairWith(4, RowState::Unchanged)});
    QItemSelectionModel selection(filter_.get());
    const auto select = [&](int row) {
        selection.select(filter_->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(1);
    select(2);
    select(3);
    // NoUpdate moves the current index without touching the selection made above.
    selection.setCurrentIndex(filter_->index(3, 1), QItemSelectionModel::NoUpdate);

    // Taken and Missing remain, so list rows 1 and 3 become filter rows 0 and 1, and the current
    // index moves from row 3 to row 1 in the same column.
    filter_->setShow(FilePairFilter::ProblemsOnly);
    QCOMPARE(filter_->rowCount(), 2);
    QCOMPARE(selection.currentIndex(), filter_->index(1, 1));
    // The runs are counted in rows of the filter: 0 and 1 are neighbours there and make one run,
    // though list rows 1 and 3 are not.
    QCOMPARE(FilePairFilter::selectedRuns(selection.selection()).size(), size_t(1));
    QVERIFY(selection.isRowSelected(0));
    QVERIFY(selection.isRowSelected(1));

    filter_->setShow(FilePairFilter::AllFiles);
    QCOMPARE(selection.currentIndex(), filter_->index(3, 1));
    QVERIFY(!selection.isRowSelected(2)); // out of sight meanwhile
    QVERIFY(selection.isRowSelected(1));
    QVERIFY(selection.isRowSelected(3));
}

void TestFilePairFilter::sourceRunsOfSelection()
{
    std::vector<FilePair> pairs;
    // Rows 0, 3, 6 and 9 are Taken and hidden by the filter below, which leaves gaps between the
    // rows in sight.
    for (int i = 0; i < 10; ++i)
        pairs.push_back(pairWith(i, i % 3 == 0 ? RowState::Taken : RowState::Rename));
    append(std::move(pairs));
    filter_->setShow(FilePairFilter::ToRenameOnly); // rows 1 2 4 5 7 8
    QItemSelection selection;
    selection.select(filter_->index(0, 0), filter_->index(2, 1));
    selection.select(filter_->index(2, 0), filter_->index(2, 0)); // twice, one column
    selection.select(filter_->index(5, 0), filter_->index(5, 1));
    // Filter rows 0 to 2 are list rows 1, 2 and 4, so they split into a run of two and a run of
    // one, as row 3 is hidden. Row 2 of the filter is selected twice but counted once, and its row
    // 5 is list row 8.
    const std::vector<RowRun> runs = filter_->sourceRuns(selection);
    QList<int> flat;
    for (const RowRun &run : runs)
        flat << run.first << run.count;
    // First row and count in turn: two rows from 1, one from 4, one from 8.
    QCOMPARE(flat, QList<int>({1, 2, 4, 1, 8, 1}));
}

QTEST_MAIN(TestFilePairFilter)
#include "tst_filepairfilter.moc"
