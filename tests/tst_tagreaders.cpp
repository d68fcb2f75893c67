#include "tags/tagreaders.h"

#include "taggedfiles.h"
#include "testtree.h"

#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(HostileFile)
Q_DECLARE_METATYPE(TrackTags::Lost)

namespace {

struct Answered
{
    std::vector<size_t> order;
    std::vector<TrackTags> tags;
};

} // namespace

// The tag helpers, as the built program runs them: hostile files cost their own tags only, the
// files around them are still read, and a request stops when asked.
class TestTagReaders final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hostileFileCostsOnlyItsTags_data();
    void hostileFileCostsOnlyItsTags();
    void stopsWhileAFileStalls();
    void noHelperWithoutTheProgram_data();
    void noHelperWithoutTheProgram();

private:
    // count tagged MP3s titled "T0", "T1", ...
    QByteArrayList goodFiles(int count);
    static Answered read(TagReaders &readers, const QByteArrayList &paths);

    std::unique_ptr<TestTree> tree_;
};

void TestTagReaders::init()
{
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
}

void TestTagReaders::cleanup()
{
    tree_.reset();
}

QByteArrayList TestTagReaders::goodFiles(int count)
{
    QByteArrayList paths;
    for (int i = 0; i < count; ++i) {
        TagValues values;
        values.artist = "A";
        values.title = "T" + std::to_string(i);
        const QByteArray path = tree_->path("good" + QByteArray::number(i) + ".mp3");
        if (!writeTaggedFile(path.toStdString(), TaggedFormat::Mp3, values))
            return {};
        paths << path;
    }
    return paths;
}

Answered TestTagReaders::read(TagReaders &readers, const QByteArrayList &paths)
{
    Answered answered;
    const bool complete = readers.read(
        size_t(paths.size()), [&](size_t i) { return paths[qsizetype(i)]; }, false,
        [&](size_t i, TrackTags &&tags) {
            answered.order.push_back(i);
            answered.tags.push_back(std::move(tags));
        });
    if (!complete)
        answered.order.push_back(size_t(-1));
    return answered;
}

// In the middle of a request with more files sent ahead of it, so the helper dies with requests
// still queued; those go to a fresh helper.
void TestTagReaders::hostileFileCostsOnlyItsTags_data()
{
    QTest::addColumn<HostileFile>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<TrackTags::Lost>("lost");

    QTest::newRow("CHAP frames nested 20,000 deep")
        << HostileFile::NestedChapters << "chapters.mp3"_ba << TrackTags::Lost::Crashed;
    QTest::newRow("CTOC frames nested 20,000 deep")
        << HostileFile::NestedTablesOfContents << "contents.mp3"_ba << TrackTags::Lost::Crashed;
    QTest::newRow("MP4 atoms nested 100,000 deep")
        << HostileFile::NestedAtoms << "atoms.m4a"_ba << TrackTags::Lost::Crashed;
    QTest::newRow("2 GiB of zeros named .mp3")
        << HostileFile::HugeSparse << "huge.mp3"_ba << TrackTags::Lost::TimedOut;
}

void TestTagReaders::hostileFileCostsOnlyItsTags()
{
    QFETCH(HostileFile, kind);
    QFETCH(QByteArray, name);
    QFETCH(TrackTags::Lost, lost);
    const QByteArray hostile = tree_->path(name);
    if (!writeHostileFile(hostile.toStdString(), kind))
        QSKIP("the file cannot be made here (a 2 GiB sparse file needs a file system that "
              "has them)");
    const QByteArrayList good = goodFiles(80);
    QCOMPARE(good.size(), 80);
    QByteArrayList paths = good.first(40);
    paths << hostile << good.sliced(40);

    TagReaders readers(VELLMARK_PROGRAM);
    const Answered answered = read(readers, paths);
    QCOMPARE(answered.order.size(), size_t(paths.size()));
    for (size_t i = 0; i < answered.order.size(); ++i) {
        QCOMPARE(answered.order[i], i);
        const TrackTags &tags = answered.tags[i];
        if (i == 40) {
            QCOMPARE(tags.lost, lost);
            QVERIFY(!tags.readable);
            continue;
        }
        QCOMPARE(tags.lost, TrackTags::Lost::No);
        QVERIFY(tags.readable);
        QCOMPARE(tags.title, u"T%1"_s.arg(i < 40 ? i : i - 1));
    }
    // The pool goes on serving after it.
    QCOMPARE(readers.read(good.front(), false).title, u"T0"_s);
}

// Cancel while a helper is stuck on a file: the request ends at once, without the time-out that
// would answer the stuck file and the one after it.
void TestTagReaders::stopsWhileAFileStalls()
{
    const QByteArray huge = tree_->path("huge.mp3");
    if (!writeHostileFile(huge.toStdString(), HostileFile::HugeSparse))
        QSKIP("no sparse files here");
    const QByteArrayList good = goodFiles(2);
    QCOMPARE(good.size(), 2);
    TagReaders readers(VELLMARK_PROGRAM);
    std::atomic<bool> stop{false};
    std::thread canceller;
    std::vector<size_t> order;
    const bool complete = readers.read(
        3, [&](size_t i) { return i == 1 ? huge : good[qsizetype(i / 2)]; }, false,
        [&](size_t i, TrackTags &&) {
            order.push_back(i);
            if (i == 0) {
                canceller = std::thread([&stop] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    stop = true;
                });
            }
        },
        &stop);
    canceller.join();
    QVERIFY(!complete);
    QCOMPARE(order, std::vector<size_t>{0});
    // A fresh helper takes the next request.
    QCOMPARE(readers.read(good.back(), false).title, u"T1"_s);
}

// Only the program, named by its absolute path, is run: a relative name is never looked up, a
// program that is not the helper never answers for it.
void TestTagReaders::noHelperWithoutTheProgram_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("missing") << "/nonexistent/vellmark"_ba;
    QTest::newRow("relative") << "vellmark"_ba;
    QTest::newRow("another program") << "/bin/true"_ba;
    QTest::newRow("not a program") << "/etc/hostname"_ba;
}

void TestTagReaders::noHelperWithoutTheProgram()
{
    QFETCH(QByteArray, program);
    const QByteArrayList good = goodFiles(3);
    QCOMPARE(good.size(), 3);
    TagReaders readers(program);
    const Answered answered = read(readers, good);
    QCOMPARE(answered.order, (std::vector<size_t>{0, 1, 2}));
    for (const TrackTags &tags : answered.tags) {
        QCOMPARE(tags.lost, TrackTags::Lost::NoHelper);
        QVERIFY(!tags.readable);
    }
}

QTEST_GUILESS_MAIN(TestTagReaders)
#include "tst_tagreaders.moc"
