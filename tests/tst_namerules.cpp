/*
 * Tests the rules that turn a file name into a proposed one, the report on a broken search
 * pattern, and the marking of characters that differ between two names. Tests with many cases come
 * as a pair: the _data slot fills a table, and the slot of the same name runs once per row,
 * fetching each column by name and type, so the two must change together. Settings are built
 * afresh inside each test, so no state passes between them. The expected names also pin the order
 * of the steps: text replaced first, surplus dashes removed only after blanks are closed up, the
 * extension put back after that.
 */
#include "check/unusablename.h"
#include "rows/rowstate.h"
#include "rules/namediff.h"
#include "rules/namerules.h"
#include "rules/searchpattern.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test finds the slots by name: X_data is run as the table of X and is not a test itself.
// Renaming one without the other leaves the test without its rows.
class TestNameRules final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposeName_data();
    void proposeName();
    void readsSettingsAtEveryCall();
    void regularExpression_data();
    void regularExpression();
    void patternErrorPlace();
    void boundedProposal_data();
    void boundedProposal();
    void changedCharacters_data();
    void changedCharacters();
};

// Each row gives one input, five settings and the full expected name. Since the whole chain runs
// on every row, a case aimed at one step also shows what the later steps make of its result.
void TestNameRules::proposeName_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("ersetze");
    QTest::addColumn<QString>("durch");
    QTest::addColumn<QString>("spaces");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("delnumbers");
    QTest::addColumn<QString>("expected");

    // The parameters follow the column order above, because the stream operators fill columns by
    // position and a value of another type aborts the test.
    auto row = [](const char *tag, const QString &input, const QString &ersetze,
                  const QString &durch, const QString &spaces, int choice, bool delnumbers,
                  const QString &expected) {
        QTest::newRow(tag) << input << ersetze << durch << spaces << choice << delnumbers
                           << expected;
    };
    // Stands for a setting that is not in use: as search text it replaces nothing, as replacement
    // it deletes what was found, as space characters it turns nothing into a blank.
    const QString none;

    // The documented behaviour, one row per case.
    row("underscores", u"01_artist_-_title.mp3"_s, none, none, u"_"_s, 0, false,
        u"01 artist - title.mp3"_s);
    row("two space chars", u"a_b#c.mp3"_s, none, none, u"#_"_s, 0, false, u"a b c.mp3"_s);
    row("all rules", u"01_MY_band_-_the_song.mp3"_s, none, none, u"_"_s, 3, true,
        u"My Band - The Song.mp3"_s);
    // Blanks are closed up before the surplus dash goes, so the blanks on both sides of the second
    // dash stay and the result has two in a row.
    row("second dash goes", u"A - B - C.mp3"_s, none, none, none, 0, false, u"A - B  C.mp3"_s);
    // The first dash is kept wherever it stands, even inside a word: "Up-Beat" keeps its own,
    // while the separator and the dash in "Some-Title" go.
    row("only first dash stays", u"Up-Beat - Some-Title.mp3"_s, none, none, none, 0, false,
        u"Up-Beat  SomeTitle.mp3"_s);
    row("replace", u"Song feat. X.mp3"_s, u"feat."_s, u"ft"_s, none, 0, false, u"Song ft X.mp3"_s);
    // The search goes on behind the inserted text. Each of the three "a" is doubled once; looking
    // again at what was put in would find "a" without end.
    row("replacement holds search", u"banana.mp3"_s, u"a"_s, u"aa"_s, none, 0, false,
        u"baanaanaa.mp3"_s);
    // One pass only: taking "ab" out of "aabb" leaves a new "ab", which stays.
    row("deletion joins an occurrence", u"aabb.mp3"_s, u"ab"_s, none, none, 0, false, u"ab.mp3"_s);
    row("delete every occurrence", u"abab.mp3"_s, u"ab"_s, none, none, 0, false, u".mp3"_s);
    row("extension restored", u"song.mp3"_s, u"mp3"_s, none, none, 0, false, u"song.mp3"_s);
    // The replacement makes "a--b", then the dash step keeps the first dash and drops the second,
    // so the name ends as it began.
    row("doubled dash removed", u"a-b.mp3"_s, u"-"_s, u"--"_s, none, 0, false, u"a-b.mp3"_s);
    // The dot before the extension becomes a blank as well, giving "a b mp3". With no dot left
    // there is no extension to exchange, so ".mp3" is appended.
    row("dots become spaces", u"a.b.mp3"_s, none, none, u"."_s, 0, false, u"a b mp3.mp3"_s);
    // The input has no extension, so the one that the replacement creates is taken off again:
    // "a_b" becomes "a.b", then "a".
    row("new extension cut off", u"a_b"_s, u"_"_s, u"."_s, none, 0, false, u"a"_s);
    // After the replacement the name is "a.x:y". Its last separator is the colon, not the dot, so
    // nothing counts as an extension and ".mp3" is added behind it.
    row("colon after dot", u"a.mp3"_s, u"mp3"_s, u"x:y"_s, none, 0, false, u"a.x:y.mp3"_s);
    row("replace then spaces", u"the_end.mp3"_s, u"the"_s, none, u"_"_s, 0, false, u"end.mp3"_s);
    row("lowercase", u"LOUD - Track.MP3"_s, none, none, none, 1, false, u"loud - track.MP3"_s);
    row("uppercase non-ASCII", u"Café noir.mp3"_s, none, none, none, 2, false, u"CAFÉ NOIR.mp3"_s);
    row("capital single", u"x.mp3"_s, none, none, none, 3, false, u"X.mp3"_s);
    // Mode 3 raises a letter that follows anything but an ASCII letter. The "ü" is left as it is
    // and the "b" behind it is raised.
    row("capital after umlaut", u"über den fluss.mp3"_s, none, none, none, 3, false,
        u"üBer Den Fluss.mp3"_s);
    row("capital after apostrophe", u"don't stop.mp3"_s, none, none, none, 3, false,
        u"Don'T Stop.mp3"_s);
    row("capital after digit", u"4you.mp3"_s, none, none, none, 3, false, u"4You.mp3"_s);
    row("digits", u"Track 07 - 2nd Take.mp3"_s, none, none, none, 0, true,
        u"Track - nd Take.mp3"_s);
    // Deleting the 1 leaves two blanks, which are closed to one; the second dash then goes and
    // leaves its own two blanks, which stay.
    row("digits leave double space", u"intro - part 1 - live.flac"_s, none, none, none, 3, true,
        u"Intro - Part  Live.flac"_s);
    row("only digits", u"01.mp3"_s, none, none, none, 0, true, u".mp3"_s);
    row("run of spaces", u"A   B.mp3"_s, none, none, none, 0, false, u"A B.mp3"_s);
    // Trimming works on the ends of the whole name, extension included. The blank before the dot
    // is not at an end, so it is closed up to one but not removed.
    row("trim keeps space before dot", u"  Song  .mp3"_s, none, none, none, 0, false,
        u"Song .mp3"_s);
    row("spaces then trim", u"_Song_.mp3"_s, none, none, u"_"_s, 0, false, u"Song .mp3"_s);
    row("no extension", u"README"_s, none, none, none, 0, false, u"README"_s);
    row("empty", QString(), u"a"_s, u"b"_s, u"_"_s, 3, true, QString());

    // Loops that must end and must not skip an occurrence.
    row("overlapping search text", u"aaaa.mp3"_s, u"aa"_s, u"a"_s, none, 0, false, u"aa.mp3"_s);
    row("replacement repeats search", u"xxx.mp3"_s, u"x"_s, u"xx"_s, none, 0, false,
        u"xxxxxx.mp3"_s);
    row("replacement ends in search", u"ab.mp3"_s, u"b"_s, u"ab"_s, none, 0, false, u"aab.mp3"_s);
    row("search is case-sensitive", u"va.mp3"_s, u"VA"_s, u"x"_s, none, 0, false, u"va.mp3"_s);
    row("whole name replaced", u"abc.mp3"_s, u"abc"_s, none, none, 0, false, u".mp3"_s);
    row("digits between spaces", u"a  1  2  b.mp3"_s, none, none, none, 0, true, u"a b.mp3"_s);
    // Dashes that come from the replacement count like any other: "a-b-c" keeps its first and
    // loses its second.
    row("replacement makes dashes", u"a_b_c.mp3"_s, u"_"_s, u"-"_s, none, 0, false, u"a-bc.mp3"_s);
    row("leading dashes", u"--a--b.mp3"_s, none, none, none, 0, false, u"-ab.mp3"_s);
    row("dash as space char", u"a-b.mp3"_s, none, none, u"-"_s, 0, false, u"a b.mp3"_s);
    row("runs at both ends", u"__a__.mp3"_s, none, none, u"_"_s, 0, false, u"a .mp3"_s);
    // The setting is a set of single characters, not a text to find: "§" and "—" each become a
    // blank, while "€" is not in the set and stays.
    row("space chars beyond Latin-1", u"a§b€c—d.mp3"_s, none, none, u"—§"_s, 0, false,
        u"a b€c d.mp3"_s);
    row("tabs untouched", u"a\t\tb.mp3"_s, none, none, none, 0, false, u"a\t\tb.mp3"_s);

    // Trimming takes control characters, but no other white space.
    row("control chars trimmed", u"\u0001a\u0001.mp3"_s, none, none, none, 0, false,
        u"a\u0001.mp3"_s);
    row("no-break space kept", u"\u00a0a.mp3"_s, none, none, none, 0, false, u"\u00a0a.mp3"_s);

    // Case modes: one code unit to one code unit, unknown modes change nothing.
    row("mode -1", u"Mixed Case.mp3"_s, none, none, none, -1, false, u"Mixed Case.mp3"_s);
    row("mode 5", u"Mixed Case.mp3"_s, none, none, none, 5, false, u"Mixed Case.mp3"_s);
    row("mode large", u"Mixed Case.mp3"_s, none, none, none, 1 << 30, false, u"Mixed Case.mp3"_s);
    // Full lowercasing would turn this letter into "i" and a combining dot; the one-to-one mapping
    // gives a plain "i".
    row("lower dotted I", u"İstanbul.MP3"_s, none, none, none, 1, false, u"istanbul.MP3"_s);
    // Full uppercasing would make two characters of each of these letters; here each maps to its
    // single-character form.
    row("greek simple upper", u"\u1f80\u1fb3.mp3"_s, none, none, none, 2, false,
        u"\u1f88\u1fbc.mp3"_s);
    // "ß" has no single-character capital in the simple mapping and stays, where full uppercasing
    // would write "SS".
    row("upper sharp s", u"straße.mp3"_s, none, none, none, 2, false, u"STRAßE.mp3"_s);
    // The first character takes two code units. Neither half has a capital of its own, so the
    // character stays, though Unicode has one for it.
    row("surrogates unchanged", u"\U00010428b.mp3"_s, none, none, none, 2, false,
        u"\U00010428B.mp3"_s);
    row("capitals lowered", u"MIXED case.mp3"_s, none, none, none, 3, false, u"Mixed Case.mp3"_s);
    row("capital after every digit", u"a1b.mp3"_s, none, none, none, 3, false, u"A1B.mp3"_s);

    // Only ASCII digits go; the extension's digits come back with it.
    row("other digits stay", u"\u0663 song.mp3"_s, none, none, none, 0, true, u"\u0663 song.mp3"_s);
    row("extension digits", u"track.mp3"_s, none, none, none, 0, true, u"track.mp3"_s);

    // The extension is found by the last dot, backslash or colon.
    row("backslash after dot", u"a.b\\c"_s, none, none, none, 0, false, u"a.b\\c"_s);
    row("trailing dot", u"song."_s, none, none, none, 0, false, u"song."_s);
    row("dot file", u".mp3"_s, none, none, none, 0, false, u".mp3"_s);
}

void TestNameRules::proposeName()
{
    QFETCH(QString, input);
    RenameSettings settings;
    QFETCH(QString, ersetze);
    QFETCH(QString, durch);
    QFETCH(QString, spaces);
    QFETCH(int, choice);
    QFETCH(bool, delnumbers);
    settings.ersetze = ersetze;
    settings.durch = durch;
    settings.spaces = spaces;
    settings.choice = choice;
    settings.delnumbers = delnumbers;
    settings.extensions = u"*.mp3"_s; // plays no part in the chain

    // The leading :: is needed: inside this class the plain name means the test slot, which hides
    // the function under test.
    QTEST(::proposeName(input, settings), "expected");
}

// Both calls use the same settings object, changed in between. A set of space characters kept from
// the first call would leave the underscore in place in the second.
void TestNameRules::readsSettingsAtEveryCall()
{
    RenameSettings settings;
    QCOMPARE(::proposeName(u"a_b.mp3"_s, settings), u"a_b.mp3"_s);
    settings.spaces = u"_"_s;
    QCOMPARE(::proposeName(u"a_b.mp3"_s, settings), u"a b.mp3"_s);
}

void TestNameRules::regularExpression_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("ersetze");
    QTest::addColumn<QString>("durch");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<ReplaceOutcome>("outcome");

    const auto row = [](const char *tag, const QString &input, const QString &ersetze,
                        const QString &durch, const QString &expected,
                        ReplaceOutcome outcome = ReplaceOutcome::Done) {
        QTest::newRow(tag) << input << ersetze << durch << expected << outcome;
    };
    row("captures swapped", u"Artist - Title.mp3"_s, u"(\\w+) - (\\w+)"_s, u"\\2 - \\1"_s,
        u"Title - Artist.mp3"_s);
    row("whole match", u"song.mp3"_s, u"so\\w+"_s, u"[\\0]"_s, u"[song].mp3"_s);
    // A group that took no part counts as empty text, so for "b" only the two \2 leave anything.
    row("group that took no part", u"b.mp3"_s, u"(a)|(b)"_s, u"<\\1\\2\\2>"_s, u"<bb>.mp3"_s);
    row("group beyond the pattern's", u"b.mp3"_s, u"b"_s, u"\\7"_s, u".mp3"_s);
    row("backslash before no digit", u"ab.mp3"_s, u"b"_s, u"\\x"_s, u"a\\x.mp3"_s);
    row("anchored at the start", u"01 - Song.mp3"_s, u"^\\d+[ ._-]*"_s, QString(), u"Song.mp3"_s);
    row("only the first place", u"aa.mp3"_s, u"^a"_s, u"b"_s, u"ba.mp3"_s);
    // The pattern is matched against the whole name, extension included. It removes " (live).mp3",
    // and the extension is then put back.
    row("anchored at the end: the extension comes back", u"Song (live).mp3"_s,
        u" \\(live\\)\\.mp3$"_s, QString(), u"Song.mp3"_s);
    // The match at the end gives "_song.mp3_", whose extension is now "mp3_". Putting the old one
    // back takes the last underscore away.
    row("empty matches at both ends", u"song.mp3"_s, u"^|$"_s, u"_"_s, u"_song.mp3"_s);
    row("every match once", u"banana.mp3"_s, u"a"_s, u"aa"_s, u"baanaanaa.mp3"_s);
    row("dot matches anything", u"ab.mp3"_s, u"."_s, QString(), u".mp3"_s);
    row("case-insensitive inline", u"Song FEAT. X.mp3"_s, u"(?i)feat\\."_s, u"ft"_s,
        u"Song ft X.mp3"_s);
    // "Ä" is a capital, and the "r" behind it is not at a word boundary, so "ü" is the first hit.
    // The "m" of the extension is hit too but comes back.
    row("Unicode letters", u"Ärger über.mp3"_s, u"\\b\\p{Ll}"_s, u"x"_s, u"Ärger xber.mp3"_s);
    row("invalid: the step is skipped", u"a(b.mp3"_s, u"a(b"_s, u"x"_s, u"a(b.mp3"_s,
        ReplaceOutcome::InvalidPattern);
    // Without a bound, these run for ages on a long name; with it they give up on the name.
    const QString runaway = QString(120, u'a') + u"!.mp3"_s;
    // The "!" keeps "$" from matching, so the engine would try every way to split 120 letters into
    // groups. The outcome is GaveUp and the name stays unchanged.
    row("catastrophic", runaway, u"(a+)+$"_s, u"x"_s, runaway, ReplaceOutcome::GaveUp);
    row("catastrophic, nested groups", runaway, u"^(a|aa)+$"_s, u"x"_s, runaway,
        ReplaceOutcome::GaveUp);
    // When a pattern carries several such limits, PCRE2 lets the lowest count, so a high one
    // written by the user changes nothing.
    row("a pattern cannot lift the bound", runaway, u"(*LIMIT_MATCH=2000000000)(a+)+$"_s, u"x"_s,
        runaway, ReplaceOutcome::GaveUp);
}

// Step 1 with a regular expression; the other steps follow as ever.
void TestNameRules::regularExpression()
{
    QFETCH(QString, input);
    RenameSettings settings;
    QFETCH(QString, ersetze);
    QFETCH(QString, durch);
    settings.ersetze = ersetze;
    settings.durch = durch;
    settings.regex = true;
    // Has no value yet: the call must set it on every path, because it is compared below.
    ReplaceOutcome outcome;
    QTEST(::proposeName(input, settings, outcome), "expected");
    QTEST(outcome, "outcome");
}

void TestNameRules::patternErrorPlace()
{
    QVERIFY(!patternError(u"(\\w+) - (\\w+)"_s));
    const std::optional<PatternError> error = patternError(u"ab)c"_s);
    QVERIFY(error);
    QCOMPARE(error->offset, 2); // at the ")", whatever the bound put before the pattern
    QVERIFY(!error->message.isEmpty());
}

void TestNameRules::boundedProposal_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("ersetze");
    QTest::addColumn<QString>("durch");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<ReplaceOutcome>("outcome");

    const auto row = [](const char *tag, const QString &input, const QString &ersetze,
                        const QString &durch, bool regex, qsizetype length,
                        ReplaceOutcome outcome = ReplaceOutcome::TooLong) {
        QTest::newRow(tag) << input << ersetze << durch << regex << length << outcome;
    };
    // A proposal that is cut has exactly this length, one over the bound, which is enough to tell
    // it from one that just fits.
    const qsizetype cut = maxProposalLength + 1;
    // Two replacements bring the text to 4003 characters with the letters between them; the third
    // passes the bound of 4096.
    row("literal, long at every match", u"a_b_c_d.mp3"_s, u"_"_s, QString(2000, u'x'), false, cut);
    // "x*" matches the empty text at every position, so an unbounded result would take a megabyte
    // of characters each time.
    row("empty matches and a megabyte", u"song.mp3"_s, u"x*"_s, QString(1 << 20, u'a'), true, cut);
    row("a group again and again", u"song.mp3"_s, u"(.+)"_s, u"\\1"_s.repeated(1000), true, cut);
    // Past the bound the first step stops, whatever the later ones would have made of it.
    row("blanks that would shrink", u"a b.mp3"_s, u" "_s, QString(5000, u' '), false, cut);
    // The pattern takes the extension too, leaving 4093 characters, still within the bound. The
    // four of ".mp3" make it 4097.
    row("the extension puts it over", u"a.mp3"_s, u"a\\.mp3"_s, QString(4093, u'x'), true, cut);
    // 4092 characters and the four of ".mp3" make 4096, exactly the bound, so the outcome is Done.
    row("right at the bound, literal", u"a.mp3"_s, u"a"_s, QString(4092, u'x'), false,
        maxProposalLength, ReplaceOutcome::Done);
    row("right at the bound, regex", u"a.mp3"_s, u"a"_s, QString(4092, u'x'), true,
        maxProposalLength, ReplaceOutcome::Done);
}

// No proposal is built past the bound, and a proposal cut there is too long for every folder.
void TestNameRules::boundedProposal()
{
    QFETCH(QString, input);
    QFETCH(qsizetype, length);
    RenameSettings settings;
    QFETCH(QString, ersetze);
    QFETCH(QString, durch);
    QFETCH(bool, regex);
    settings.ersetze = ersetze;
    settings.durch = durch;
    settings.regex = regex;
    ReplaceOutcome outcome;
    const QString proposal = ::proposeName(input, settings, outcome);
    QTEST(outcome, "outcome");
    QCOMPARE(proposal.size(), length);
    // The limit passed here is far above the length of a cut proposal, so it cannot be what makes
    // the name too long.
    if (outcome == ReplaceOutcome::TooLong)
        QCOMPARE(unusableReason(input.toUtf8(), proposal.toUtf8(), 1 << 20),
                 UnusableReason::TooLong);
}

using Runs = std::vector<TextRun>;

// A run is a start and a length in UTF-16 units of the new name. For "Nirvana/Nevermind/05 -
// Lithium.mp3" the folders take 0 to 17, "05" is found again in "track05", and " - Lithium" is the
// run of 10 from 20.
void TestNameRules::changedCharacters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<Runs>("changed");
    QTest::newRow("unchanged") << u"a b.mp3"_s << u"a b.mp3"_s << Runs{};
    QTest::newRow("a space") << u"a_b.mp3"_s << u"a b.mp3"_s << Runs{{1, 1}};
    // Neighbouring changes make one run: the blank at 3 and the "E" at 4 are reported as {3, 2}.
    QTest::newRow("letter case counts")
        << u"the_end.mp3"_s << u"The End.mp3"_s << Runs{{0, 1}, {3, 2}};
    // What was taken out leaves nothing to mark.
    QTest::newRow("digits deleted") << u"01_song.mp3"_s << u"Song.mp3"_s << Runs{{0, 1}};
    QTest::newRow("put in") << u"ab.mp3"_s << u"a - b.mp3"_s << Runs{{1, 3}};
    QTest::newRow("from nothing") << QString() << u"x.mp3"_s << Runs{{0, 5}};
    QTest::newRow("to nothing") << u"x.mp3"_s << QString() << Runs{};
    QTest::newRow("put in front and at the end")
        << u"song"_s << u"01 song.mp3"_s << Runs{{0, 3}, {7, 4}};
    QTest::newRow("accent taken off") << u"Café.mp3"_s << u"Cafe.mp3"_s << Runs{{3, 1}};
    QTest::newRow("accent put on") << u"Cafe.mp3"_s << u"Café.mp3"_s << Runs{{3, 1}};
    // The same letter composed as one character: a change all the same, marked whole.
    QTest::newRow("Björk decomposed to composed")
        << u"Bjo\u0308rk.mp3"_s << u"Björk.mp3"_s << Runs{{2, 1}};
    // An accent put on marks its letter with it.
    QTest::newRow("combining accent put on")
        << u"Bjork.mp3"_s << u"Bjo\u0308rk.mp3"_s << Runs{{2, 2}};
    // The dash at 6 is unchanged and parts the runs at 5 and 7; the second covers the underscore,
    // "j" and "o".
    QTest::newRow("spaces to underscores and case")
        << u"Björk - Jóga.mp3"_s << u"bjork_-_joga.mp3"_s << Runs{{0, 1}, {2, 1}, {5, 1}, {7, 3}};
    // Folders the file goes into are new to it; only its own name is diffed.
    QTest::newRow("into folders") << u"track05.mp3"_s << u"Nirvana/Nevermind/05 - Lithium.mp3"_s
                                  << Runs{{0, 18}, {20, 10}};
    QTest::newRow("into a folder, name kept") << u"a.mp3"_s << u"X/a.mp3"_s << Runs{{0, 2}};
    // The folder part "X/" and the changed "b" touch, so they come as one run of 3.
    QTest::newRow("into a folder, name changed from its start")
        << u"a.mp3"_s << u"X/b.mp3"_s << Runs{{0, 3}};
    // A change of the second unit of a surrogate pair marks the whole character.
    QTest::newRow("surrogate pair") << u"x🎵.mp3"_s << u"x🎶.mp3"_s << Runs{{1, 2}};
    // Beyond the table's size the common start and end alone are left unmarked.
    QTest::newRow("long names") << QString(300, u'a') + u"b"_s + QString(300, u'c')
                                << QString(300, u'a') + u"xy"_s + QString(300, u'c')
                                << Runs{{300, 2}};
}

void TestNameRules::changedCharacters()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(Runs, changed);
    // Compares the lists whole, so order counts, and two touching runs left unmerged would fail.
    QCOMPARE(changedRuns(before, after), changed);
}

// Creates no application object, so a test added here cannot rely on one. The .moc include below
// is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_APPLESS_MAIN(TestNameRules)
#include "tst_namerules.moc"
