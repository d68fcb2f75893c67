/*
 * Runs moveNoReplace against an exFAT folder, where names that differ only in case refer to the
 * same file. The mount is made once and shared by the rows, so each row first rebuilds its folder
 * with the same three files. It then makes one move and checks the returned error, the names left
 * in the folder and the content of b.mp3.
 */
#include "fs/filemove.h"

#include "fusemount.h"

#include <QDir>
#include <QTest>

#include <cerrno>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Renames on a real exFAT file system mounted through FUSE; skipped where the machine does not
// allow such a mount.
class TestFuseMove final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void renames_data();
    void renames();

private:
    FuseMount fuse_;
    QString mount_;
};

void TestFuseMove::initTestCase()
{
    // A skip raised here, before the first row, skips every test of the class.
    if (!fuse_.mount())
        QSKIP(qPrintable(fuse_.why()));
    mount_ = fuse_.path();
}

void TestFuseMove::renames_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("proposal");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArrayList>("after");

    QTest::newRow("new name") << "a.mp3"_ba << u"c.mp3"_s << 0
                              << QByteArrayList{"b.mp3", "c.mp3", "song.mp3"};
    // The target already resolves to the source itself, which must not count as taken. The sort is
    // case-sensitive, so "Song.mp3" comes before "a.mp3".
    QTest::newRow("case only") << "song.mp3"_ba << u"Song.mp3"_s << 0
                               << QByteArrayList{"Song.mp3", "a.mp3", "b.mp3"};
    QTest::newRow("name taken") << "a.mp3"_ba << u"b.mp3"_s << EEXIST
                                << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
    QTest::newRow("name taken in other letters")
        << "a.mp3"_ba << u"B.MP3"_s << EEXIST << QByteArrayList{"a.mp3", "b.mp3", "song.mp3"};
}

void TestFuseMove::renames()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, proposal);
    QFETCH(QByteArrayList, after);

    QDir folder(mount_ + u"/m"_s);
    // Also succeeds when the folder does not exist yet, as in the first row.
    QVERIFY(folder.removeRecursively());
    QVERIFY(folder.mkpath(u"."_s));
    // Each file holds its own name, so its content still identifies it after a move.
    for (const char *name : {"a.mp3", "b.mp3", "song.mp3"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }

    const QByteArray path = QFile::encodeName(folder.filePath(QString::fromLatin1(source)));
    const QByteArray target = QFile::encodeName(folder.filePath(proposal));
    QTEST(moveNoReplace(path, target), "error");
    QByteArrayList names;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        names << QFile::encodeName(name);
    QCOMPARE(names, after);
    // No row moves b.mp3, so other content here would mean that a move had replaced it.
    QFile b(folder.filePath(u"b.mp3"_s));
    QVERIFY(b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), "b.mp3"_ba);
}

QTEST_GUILESS_MAIN(TestFuseMove)
#include "tst_fusemove.moc"
