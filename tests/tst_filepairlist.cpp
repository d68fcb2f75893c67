/*
 * Checks the list of files and proposed names that the views read, and the PairStore it is tested
 * beside. Most tests change the list through its own calls, then read whole columns back through
 * the model interface and count the signals sent. An item-model tester stays attached throughout,
 * so a broken insert or remove sequence fails the running test too. Paths are raw bytes and
 * proposals are text, and several cases check that the two never get mixed.
 */
#include "mainwindow/filepairlist.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFilePairList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void appendOneAndBatch();
    void keepsNativeBytes();
    void proposalSameAsName();
    void rebuildProposals();
    void removePair_data();
    void removePair();
    void clearPairs();
    void refusedPastTheFolderLimit();

private:
    QStringList column(int column) const;

    FilePairList *list_ = nullptr;
    QAbstractItemModelTester *tester_ = nullptr;
};

// Qt Test calls this before each test function and again for each data row, so no rows carry over
// between cases.
void TestFilePairList::init()
{
    list_ = new FilePairList;
    tester_ =
        new QAbstractItemModelTester(list_, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestFilePairList::cleanup()
{
    // The tester observes list_, so it goes first. Neither object has a parent that would delete
    // it.
    delete tester_;
    delete list_;
}

// Reads through index() and data(), as a view would, so the tests see the displayed text and not
// the stored bytes.
QStringList TestFilePairList::column(int column) const
{
    QStringList texts;
    for (int row = 0; row < list_->rowCount(); ++row)
        texts << list_->index(row, column).data().toString();
    return texts;
}

void TestFilePairList::appendOneAndBatch()
{
    QSignalSpy inserted(list_, &QAbstractItemModel::rowsInserted);
    list_->appendPair("/m/a.mp3"_ba, u"A.mp3"_s);
    std::vector<FilePair> batch{
        {"/m/b.mp3"_ba, u"B.mp3"_s}, {"/m/a.mp3"_ba, u"A2.mp3"_s}, {"/m/c.mp3"_ba, u"C.mp3"_s}};
    list_->appendPair(std::move(batch));
    list_->appendPair(std::vector<FilePair>{}); // an empty batch inserts nothing

    QCOMPARE(inserted.count(), 2);
    // Arguments 1 and 2 of rowsInserted are the first and last new row: three pairs added after
    // row 0 take rows 1 to 3.
    QCOMPARE(inserted.at(1).at(1).toInt(), 1);
    QCOMPARE(inserted.at(1).at(2).toInt(), 3);
    // Order of addition, duplicates kept, each with its own proposal.
    QCOMPARE(column(FilePairList::PathColumn),
             QStringList({u"/m/a.mp3"_s, u"/m/b.mp3"_s, u"/m/a.mp3"_s, u"/m/c.mp3"_s}));
    QCOMPARE(column(FilePairList::ProposalColumn),
             QStringList({u"A.mp3"_s, u"B.mp3"_s, u"A2.mp3"_s, u"C.mp3"_s}));
}

void TestFilePairList::keepsNativeBytes()
{
    // A lone 0xE9 byte is é in Latin-1 but is not valid UTF-8, so a round trip through QString
    // could change the path.
    const QByteArray path = "/m/caf\xe9.mp3"_ba;
    list_->appendPair(path, u"café.mp3"_s);
    QCOMPARE(list_->at(0).path, path);
    QCOMPARE(list_->displayPath(0), u"/m/café.mp3"_s);
    QCOMPARE(list_->index(0, FilePairList::PathColumn).data().toString(), u"/m/café.mp3"_s);
}

// A proposal that is the name's own bytes is kept once; either side changes alone, also through
// the copy into fresh arenas after many changes.
void TestFilePairList::proposalSameAsName()
{
    PairStore store;
    store.append("/m/a.mp3"_ba, u"a.mp3"_s);
    store.append("/m/caf\xe9.mp3"_ba, u"café.mp3"_s); // the same text in other bytes
    store.appendUtf8("/m/b.mp3"_ba, "b.mp3");
    QVERIFY(store.row(0).sameAsName);
    // The name holds é as the byte E9, the proposal as C3 A9. The flag compares bytes, so
    // equal-looking text is not enough.
    QVERIFY(!store.row(1).sameAsName);
    QVERIFY(store.row(2).sameAsName);
    QCOMPARE(store.proposal(1), "caf\xc3\xa9.mp3");

    store.setProposal(0, u"A.mp3"_s);
    QCOMPARE(store.proposal(0), "A.mp3");
    QCOMPARE(store.name(0), "a.mp3");
    // 300 writes of 4000 characters put 1,200,000 bytes through one row before a short proposal
    // replaces them.
    const QString longName(4000, u'x');
    for (int i = 0; i < 300; ++i)
        store.setProposal(1, longName);
    // In a UTF-16 literal \xe9 is the character é, not a raw byte as in the paths above.
    store.setProposal(1, u"caf\xe9.mp3"_s);
    store.setProposal(2, u"b.mp3"_s);
    store.compactIfWasteful();
    QCOMPARE(store.path(0), "/m/a.mp3"_ba);
    QCOMPARE(store.proposal(0), "A.mp3");
    QCOMPARE(store.path(1), "/m/caf\xe9.mp3"_ba);
    QCOMPARE(store.proposalText(1), u"caf\xe9.mp3"_s);
    QVERIFY(store.row(2).sameAsName);
    QCOMPARE(store.proposal(2), "b.mp3");
}

void TestFilePairList::rebuildProposals()
{
    list_->appendPair("/m/x_y.mp3"_ba, u"old"_s);
    list_->appendPair("/m/d\xe9j\xe0.mp3"_ba, u"old"_s);
    // Nothing follows the last slash here, so the rule is called with an empty name.
    list_->appendPair("/"_ba, u"old"_s);
    // Created after the appends, so it counts only what the rebuild sends: one signal for all
    // three rows.
    QSignalSpy changed(list_, &QAbstractItemModel::dataChanged);

    QStringList seen;
    list_->rebuildProposals([&](const QString &name) {
        seen << name;
        return name.toUpper();
    });

    // Only the file-name part reaches the rules, decoded for display.
    QCOMPARE(seen, QStringList({u"x_y.mp3"_s, u"déjà.mp3"_s, QString()}));
    QCOMPARE(column(FilePairList::ProposalColumn),
             QStringList({u"X_Y.MP3"_s, u"DÉJÀ.MP3"_s, QString()}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list_->at(1).path, "/m/d\xe9j\xe0.mp3"_ba);
}

void TestFilePairList::removePair_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("last") << 3 << 1 << QStringList({u"a"_s, u"b"_s, u"c"_s});
    QTest::newRow("first") << 0 << 1 << QStringList({u"b"_s, u"c"_s, u"d"_s});
    QTest::newRow("middle range") << 1 << 2 << QStringList({u"a"_s, u"d"_s});
    QTest::newRow("past the end") << 4 << 1 << QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    // Row 3 exists but row 4 does not. The whole request is refused, not cut down to the one valid
    // row.
    QTest::newRow("range past the end") << 3 << 2 << QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    QTest::newRow("negative") << -1 << 1 << QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    QTest::newRow("nothing") << 1 << 0 << QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
}

void TestFilePairList::removePair()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QStringList, left);
    for (const char *name : {"a", "b", "c", "d"})
        list_->appendPair(QByteArray(name), QString::fromLatin1(name).toUpper());

    list_->removePair(row, count);

    QCOMPARE(column(FilePairList::PathColumn), left);
    // Each proposal is its path in upper case, so a removal that shifts only one column shows up
    // here.
    QStringList right;
    for (const QString &path : left)
        right << path.toUpper();
    QCOMPARE(column(FilePairList::ProposalColumn), right);
}

void TestFilePairList::clearPairs()
{
    list_->clearPairs(); // on an empty list
    list_->appendPair("/m/a.mp3"_ba, u"a.mp3"_s);
    list_->appendPair("/m/b.mp3"_ba, u"b.mp3"_s);
    list_->clearPairs();
    QCOMPARE(list_->rowCount(), 0);
    QCOMPARE(list_->count(), 0);
}

// Rows whose folders a list cannot number are refused before the views hear of them.
void TestFilePairList::refusedPastTheFolderLimit()
{
    PairStore::folderLimit() = 2;
    // The limit is static and outlives this test. The guard also restores it when a failed check
    // returns early.
    const auto restore = qScopeGuard([] { PairStore::folderLimit() = PairStore::kMostFolders; });
    list_->appendPair("/a/1.mp3"_ba, u"1"_s);
    list_->appendPair("/b/2.mp3"_ba, u"2"_s);
    // Watches the signal sent before an insertion, so even an announcement without new rows would
    // be caught.
    QSignalSpy inserted(list_, &QAbstractItemModel::rowsAboutToBeInserted);
    QVERIFY_THROWS_EXCEPTION(FolderLimitError, list_->appendPair("/c/3.mp3"_ba, u"3"_s));
    // /a/ is already numbered, but /d/ would be a third folder. The batch fails as a whole, so
    // 4.mp3 is not added either.
    QVERIFY_THROWS_EXCEPTION(
        FolderLimitError,
        list_->appendPair(std::vector<FilePair>{{"/a/4.mp3"_ba, u"4"_s}, {"/d/5.mp3"_ba, u"5"_s}}));
    QVERIFY(inserted.isEmpty());
    QCOMPARE(column(FilePairList::PathColumn), (QStringList{u"/a/1.mp3"_s, u"/b/2.mp3"_s}));
}

QTEST_GUILESS_MAIN(TestFilePairList)
#include "tst_filepairlist.moc"
