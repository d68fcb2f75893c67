#include "base/fanout.h"
#include "check/rowchecker.h"
#include "rows/pairstore.h"
#include "rules/pathproposal.h"
#include "rules/renamesettings.h"
#include "testtree.h"
#include "threadstarts.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Work shared out among threads on a system that lets only some of them start, or none: every
// share is done all the same, once, and what the work throws reaches the caller.
class TestFanOut final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyItemOnce_data();
    void everyItemOnce();
    void failureReachesTheCaller_data();
    void failureReachesTheCaller();
    void checksAndProposalsComplete_data();
    void checksAndProposalsComplete();
};

void TestFanOut::everyItemOnce_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("starts");
    QTest::newRow("all start") << 8 << -1;
    QTest::newRow("none starts") << 8 << 0;
    QTest::newRow("one starts") << 8 << 1;
    QTest::newRow("three of sixteen") << 16 << 3;
    QTest::newRow("fewer items than threads") << 64 << -1;
}

void TestFanOut::everyItemOnce()
{
    QFETCH(int, threads);
    QFETCH(int, starts);
    const ThreadStartLimit limit(starts);
    constexpr size_t count = 50;
    std::vector<std::atomic<int>> done(count);
    std::mutex lanesLock;
    std::set<size_t> lanes;
    fanOut(count, threads, [&](size_t item, size_t lane) {
        done[item].fetch_add(1);
        const std::lock_guard lock(lanesLock);
        lanes.insert(lane);
    });
    for (size_t item = 0; item < count; ++item)
        QCOMPARE(done[item].load(), 1);
    // The caller works too, and no lane beyond the threads that started takes an item.
    if (starts == 0)
        QCOMPARE(lanes, std::set<size_t>{0});
    const size_t started = starts < 0 ? size_t(threads) : size_t(starts) + 1;
    QVERIFY(*lanes.rbegin() < std::min(started, count));
}

// Thrown on a helper or on the caller, it comes out of fanOut once every lane has stopped, never
// ending the program. On one lane nothing runs after the throw; with more, how many items the
// others finish first depends on scheduling, so only that none is still running is checked.
void TestFanOut::failureReachesTheCaller_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one lane") << 1;
    QTest::newRow("four lanes") << 4;
}

void TestFanOut::failureReachesTheCaller()
{
    QFETCH(int, threads);
    std::atomic<int> after{0};
    std::atomic<int> running{0};
    std::atomic<bool> failed{false};
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, fanOut(10000, threads, [&](size_t item, size_t) {
                                 ++running;
                                 if (failed)
                                     ++after;
                                 if (item == 100) {
                                     failed = true;
                                     --running;
                                     throw std::runtime_error("no room");
                                 }
                                 --running;
                             }));
    QCOMPARE(running.load(), 0);
    if (threads == 1)
        QCOMPARE(after.load(), 0);
}

void TestFanOut::checksAndProposalsComplete_data()
{
    QTest::addColumn<int>("starts");
    QTest::newRow("none starts") << 0;
    QTest::newRow("one starts") << 1;
}

// The row checks of a list long enough to be shared out, and the proposals of many paths, are
// what they are when every thread starts.
void TestFanOut::checksAndProposalsComplete()
{
    QFETCH(int, starts);
    TestTree tree;
    PairStore pairs;
    for (int folder = 0; folder < 30; ++folder) {
        const QByteArray part = "f" + QByteArray::number(folder) + '/';
        QVERIFY(tree.folder(part.chopped(1)));
        for (int file = 0; file < 300; ++file) {
            const QByteArray name = QByteArray::number(file) + ".mp3";
            if (file % 3 != 0)
                QVERIFY(tree.file(part + name));
            // Every tenth wants the name of the next file: taken, or free where that is missing.
            pairs.append(tree.path(part + name), file % 10 ? QString::fromLatin1(name + ".ogg")
                                                           : QString::number(file + 1) + u".mp3"_s);
        }
    }
    const std::vector<RowCheck> expected = checkRows(pairs);
    RenameSettings settings;
    settings.ersetze = u".mp3"_s;
    settings.durch = u" x.mp3"_s;
    const auto pathAt = [&](size_t row) { return pairs.path(qsizetype(row)); };
    const std::atomic<bool> never{false};
    std::atomic<qint64> done{0};
    std::vector<std::optional<QString>> plenty;
    proposeForPaths(size_t(pairs.size()), pathAt, settings, 8, plenty, nullptr, never, done);

    const ThreadStartLimit limit(starts);
    const std::vector<RowCheck> checks = checkRows(pairs);
    QCOMPARE(checks.size(), expected.size());
    for (size_t row = 0; row < checks.size(); ++row) {
        QVERIFY2(checks[row].state == expected[row].state &&
                     checks[row].other == expected[row].other,
                 pairs.path(qsizetype(row)).constData());
    }
    std::vector<std::optional<QString>> few;
    proposeForPaths(size_t(pairs.size()), pathAt, settings, 8, few, nullptr, never, done);
    QCOMPARE(few, plenty);
    QCOMPARE(few.back(), std::optional<QString>(u"299 x.mp3"_s));
}

QTEST_GUILESS_MAIN(TestFanOut)
#include "tst_fanout.moc"
