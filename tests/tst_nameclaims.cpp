#include "check/nameclaims.h"

#include <QTest>

#include <deque>

using namespace Qt::StringLiterals;

// Who wants which name, as the row check, the plan and Undo ask it: the same answers for a few
// claims, which the table keeps sorted, and for many, which it hashes.
class TestNameClaims final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
};

namespace {

// "folder/name" as a folder number and a name.
HashedName named(const QString &text, std::deque<QByteArray> &keys)
{
    const qsizetype slash = text.indexOf(u'/');
    keys.push_back(text.sliced(slash + 1).toUtf8());
    return HashedName(keys.back(), text.first(slash).toInt());
}

} // namespace

void TestNameClaims::answers_data()
{
    // Claims by row: "f/a>g/b" moves a of folder f to b of folder g; "=f/a" lists a, which stays.
    QTest::addColumn<QStringList>("claims");
    // "collision R=W": row R's move loses to row W's (W = R: it stands); "mover N=R",
    // "winner N=R", "lister N=R" for the name N (R = -1: nobody).
    QTest::addColumn<QStringList>("answers");

    const auto row = [](const char *name, const QStringList &claims, const QStringList &answers) {
        for (const bool padded : {false, true})
            QTest::addRow("%s%s", name, padded ? ", among many" : "") << claims << answers;
    };
    row("a move alone", {u"1/a>1/b"_s},
        {u"collision 0=0"_s, u"mover 1/a=0"_s, u"winner 1/b=0"_s, u"mover 1/b=-1"_s});
    row("two files for one name: the later wins", {u"1/a>1/x"_s, u"1/b>1/x"_s},
        {u"collision 0=1"_s, u"collision 1=1"_s, u"winner 1/x=1"_s});
    row("one file moved twice: its later move counts", {u"1/a>1/x"_s, u"1/a>1/y"_s},
        {u"collision 0=1"_s, u"collision 1=1"_s, u"mover 1/a=1"_s, u"winner 1/x=0"_s});
    row("the same name in two folders is two names", {u"1/a>1/x"_s, u"2/b>2/x"_s},
        {u"collision 0=0"_s, u"collision 1=1"_s, u"winner 1/x=0"_s, u"winner 2/x=1"_s});
    row("into another folder", {u"1/a>2/a"_s, u"2/b>2/a"_s},
        {u"collision 0=1"_s, u"mover 1/a=0"_s, u"mover 2/a=-1"_s, u"winner 2/a=1"_s});
    row("a file that stays holds its name", {u"=1/x"_s, u"1/a>1/x"_s},
        {u"lister 1/x=0"_s, u"mover 1/x=-1"_s, u"collision 1=1"_s, u"winner 1/x=1"_s});
    row("a chain: the next name's file moves on", {u"1/a>1/b"_s, u"1/b>1/c"_s},
        {u"collision 0=0"_s, u"collision 1=1"_s, u"mover 1/b=1"_s, u"mover 1/c=-1"_s});
}

void TestNameClaims::answers()
{
    QFETCH(QStringList, claims);
    QFETCH(QStringList, answers);
    const bool padded = QByteArray(QTest::currentDataTag()).endsWith("among many");
    // Rows of a folder of their own, after the others: they change no answer.
    if (padded) {
        for (int i = 0; i < 200; ++i)
            claims << u"9/p%1>9/q%1"_s.arg(i);
    }
    std::deque<QByteArray> keys;
    std::vector<std::pair<HashedName, HashedName>> moves(size_t(claims.size()));
    NameClaims table;
    table.reset(size_t(claims.size()));
    for (int row = 0; row < claims.size(); ++row) {
        const QString &claim = claims[row];
        if (claim.startsWith(u'=')) {
            table.addListed(named(claim.sliced(1), keys), row);
            continue;
        }
        const QStringList ends = claim.split(u'>');
        moves[size_t(row)] = {named(ends[0], keys), named(ends[1], keys)};
        table.addListed(moves[size_t(row)].first, row);
        table.addMove(row, moves[size_t(row)].first, moves[size_t(row)].second);
    }
    table.finish();
    for (const QString &answer : std::as_const(answers)) {
        const QStringList parts = answer.split(u' ');
        const QStringList sides = parts[1].split(u'=');
        const int expected = sides[1].toInt();
        int got = -2;
        if (parts[0] == u"collision") {
            const int row = sides[0].toInt();
            got = table.collision(row, moves[size_t(row)].first, moves[size_t(row)].second);
        } else {
            const HashedName name = named(sides[0], keys);
            got = parts[0] == u"mover"    ? table.mover(name)
                  : parts[0] == u"winner" ? table.winner(name)
                                          : table.lister(name);
        }
        QVERIFY2(got == expected, qPrintable(u"%1: got %2"_s.arg(answer).arg(got)));
    }
}

QTEST_APPLESS_MAIN(TestNameClaims)
#include "tst_nameclaims.moc"
