/*
 * Checks the file names that proposeName and nameFromTags build under chosen naming options. Each
 * test gets its RenameSettings from settingsOf, which turns a line of words into settings, and
 * compares the name that comes back with a written one. Table rows cover single options and their
 * combinations; the other tests cover names cut to length, names from tags, calls from many
 * threads and a file of real titles. The tests share no state, so they may run in any order or
 * alone.
 */
#include "rules/namerules.h"
#include "rules/tagnames.h"

#include <QFile>
#include <QTest>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Settings from words: "title" (Title Case), "every", "dashes", "trim", "portable", "ascii",
// "compose", "first" (mode 3), "digits", "spaces=CHARS", "replace=TEXT", "with=TEXT"; all else
// off, as on a first run's rules with nothing to replace.
RenameSettings settingsOf(const QString &words)
{
    // Starts from the defaults, so an empty text changes nothing. Of two words for the same field
    // the later wins: "title first" would leave choice at 3.
    RenameSettings settings;
    // Words end at a space, so a value after "spaces=", "replace=" or "with=" can't hold one:
    // "spaces=_" gives "_", and "with=a b" would take "a" and stop at the unknown word "b".
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts)) {
        if (word == u"title")
            settings.choice = 4;
        else if (word == u"first")
            settings.choice = 3;
        else if (word == u"every")
            settings.everyword = true;
        else if (word == u"dashes")
            settings.worddashes = true;
        else if (word == u"trim")
            settings.stemtrim = true;
        else if (word == u"portable")
            settings.portable = true;
        else if (word == u"ascii")
            settings.ascii = true;
        else if (word == u"compose")
            settings.compose = true;
        else if (word == u"digits")
            settings.delnumbers = true;
        else if (word.startsWith(u"spaces="))
            settings.spaces = word.sliced(7);
        else if (word.startsWith(u"replace="))
            settings.ersetze = word.sliced(8);
        else if (word.startsWith(u"with="))
            settings.durch = word.sliced(5);
        else
            qFatal("unknown option word %s", qPrintable(word));
    }
    // A misspelled word never gets here: qFatal ends the whole run, so a row can't pass with an
    // option silently left off.
    return settings;
}

// Bytes differ from QString::size(), which counts UTF-16 units: "ö" is one unit and two bytes, an
// emoji outside the BMP two units and four bytes.
qsizetype utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

// What a FAT, exFAT or NTFS disk refuses in a name.
bool refusedByOtherDisks(const QString &name)
{
    // The empty name is refused first, so a proposal cut down to nothing fails too.
    if (name.isEmpty() || name.endsWith(u'.') || name.endsWith(u' '))
        return true;
    // Looks at the name alone, character by character; device names such as "con" are not looked
    // for here but have rows of their own in options_data.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            return true;
    }
    // 126 times "ö" with ".mp3" is only 130 units but 256 bytes, and so is too long.
    return utf8Size(name) > 255 || name.size() > 255;
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the suffix _data first, to fill
// the table for the test of that name. A new test must be a private slot, and a table must keep to
// that naming.
class TestNameOptions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void options_data();
    void options();
    void portableCuts_data();
    void portableCuts();
    void tagNamesFinished();
    void asciiOnManyThreads();
    void realTitles();
};

void TestNameOptions::options_data()
{
    // The column names are looked up at run time by QFETCH and QTEST in options(), so a rename
    // here must be made there too.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("expected");
    // Streams the values in the order in which the columns were added. Some tags, such as
    // "Cyrillic" and "empty stem", occur in more than one block, so a failing row is best told by
    // its values as well.
    const auto row = [](const char *tag, const QString &input, const QString &options,
                        const QString &expected) {
        QTest::newRow(tag) << input << options << expected;
    };

    // Title Case: the table.
    const QString title = u"title"_s;
    // The accented letter is part of the word, so the "g" after "ó" stays small.
    row("jóga", u"björk - jóga.mp3"_s, title, u"Björk - Jóga.mp3"_s);
    row("small words", u"motörhead - ace of spades.flac"_s, title,
        u"Motörhead - Ace of Spades.flac"_s);
    // An apostrophe starts no new word here; mode 3 differs and gives "Don'T", as a row further
    // down holds.
    row("apostrophe", u"don't stop me now.mp3"_s, title, u"Don't Stop Me Now.mp3"_s);
    // A name all in capitals says nothing about how its words are spelled, so it is lowered first.
    // In a name of mixed case, capitals count as meant: "LMFAO party" keeps "LMFAO".
    row("all capitals", u"SMELLS LIKE TEEN SPIRIT.mp3"_s, title, u"Smells Like Teen Spirit.mp3"_s);
    row("dash in a word, feat.", u"jay-z feat. alicia keys.mp3"_s, title,
        u"Jay-Z feat. Alicia Keys.mp3"_s);
    row("Icelandic", u"sigur rós - ágætis byrjun.ogg"_s, title, u"Sigur Rós - Ágætis Byrjun.ogg"_s);
    row("first word small", u"the end of the world.mp3"_s, title, u"The End of the World.mp3"_s);
    // A letter after a digit is not raised, and a small word right after an opening bracket counts
    // as a first word.
    row("digit and bracket", u"2nd take (the remix).mp3"_s, title, u"2nd Take (The Remix).mp3"_s);
    row("spelled on purpose", u"paul McCartney - band on the run.mp3"_s, title,
        u"Paul McCartney - Band on the Run.mp3"_s);

    // Title Case: words and their exceptions.
    row("typographic apostrophe", u"don’t stop.mp3"_s, title, u"Don’t Stop.mp3"_s);
    row("punctuation inside words", u"P!nk and Ke$ha - O'Neil.mp3"_s, title,
        u"P!nk and Ke$ha - O'Neil.mp3"_s);
    row("capitals kept in a name that is not all capitals", u"LMFAO party rock anthem.mp3"_s, title,
        u"LMFAO Party Rock Anthem.mp3"_s);
    row("DJ and iPhone", u"DJ shadow - iPhone blues.mp3"_s, title,
        u"DJ Shadow - iPhone Blues.mp3"_s);
    // The letter after "mc" is raised as well, but only in a word long enough: "mcs" and "mcx" in
    // the next row become plain "Mcs" and "Mcx".
    row("mc", u"tim mcgraw - live like you were dying.mp3"_s, title,
        u"Tim McGraw - Live Like You Were Dying.mp3"_s);
    row("mc too short", u"mcs and mcx.mp3"_s, title, u"Mcs and Mcx.mp3"_s);
    row("Roman numerals", u"rocky iv - part ii.mp3"_s, title, u"Rocky IV - Part II.mp3"_s);
    row("Roman numerals in capitals", u"ROCKY IV.mp3"_s, title, u"Rocky IV.mp3"_s);
    // Letters of Roman numerals are not enough: "vv" and "ivx" are not well-formed numbers and are
    // treated as words.
    row("not a numeral", u"vv and ivx.mp3"_s, title, u"Vv and Ivx.mp3"_s);
    row("single I is a word", u"i will survive.mp3"_s, title, u"I Will Survive.mp3"_s);
    row("initialism", u"r.e.m. - losing my religion.mp3"_s, title,
        u"R.E.M. - Losing My Religion.mp3"_s);
    // A capital after a digit stays as written in a name of mixed case ("24K", "3D"), while in the
    // next row, all capitals, "2ND" is lowered to "2nd".
    row("digit first", u"5th symphony - 24K magic (3D).mp3"_s, title,
        u"5th Symphony - 24K Magic (3D).mp3"_s);
    row("capitals after a digit", u"2ND TAKE.mp3"_s, title, u"2nd Take.mp3"_s);
    row("small word after a dash and brackets", u"a - the [of] (and).mp3"_s, title,
        u"A - The [Of] (And).mp3"_s);
    row("small word at the end", u"what are you waiting for.mp3"_s, title,
        u"What Are You Waiting For.mp3"_s);
    // A small word is recognised with its punctuation: "vs." and "the," both stay small in the
    // middle of a name.
    row("small word with its punctuation", u"song vs. the, other.mp3"_s, title,
        u"Song vs. the, Other.mp3"_s);
    // Small words are also lowered, not just left alone, when they come capitalised.
    row("small word written capitalised", u"The End Of The World.mp3"_s, title,
        u"The End of the World.mp3"_s);
    // A leading number is passed over: "the" after "01" still counts as the first word.
    row("track number first", u"01 the end.mp3"_s, title, u"01 The End.mp3"_s);
    row("slash separates", u"ac/dc.mp3"_s, title, u"Ac/Dc.mp3"_s);
    row("dashes of other kinds", u"a – b—c.mp3"_s, title, u"A – B—C.mp3"_s);
    // The extension takes no part, neither in the change nor in the result: the stem becomes
    // "Song" and ".MP3" stays.
    row("extension untouched", u"SONG.MP3"_s, title, u"Song.MP3"_s);
    row("combining mark", u"jo\u0301ga.mp3"_s, title, u"Jo\u0301ga.mp3"_s);
    row("combining mark first", u"e\u0301te\u0301.mp3"_s, title, u"E\u0301te\u0301.mp3"_s);
    row("Cyrillic", u"кино - группа крови.mp3"_s, title, u"Кино - Группа Крови.mp3"_s);
    // The last sigma of a word has a form of its own, "ς", so lowering must know the letter's
    // place in the word; mapping letter by letter would give "σ".
    row("Greek capitals and final sigma", u"ΣΩΚΡΑΤΗΣ ΚΑΙ ΟΔΥΣΣΕΑΣ.mp3"_s, title,
        u"Σωκρατης Και Οδυσσεας.mp3"_s);
    // The digraph has three forms, and the first letter of a word takes the title form "ǅ", not
    // the capital one.
    row("digraph title case", u"ǆungla.mp3"_s, title, u"ǅungla.mp3"_s);
    row("surrogate pair letters", u"\U00010428\U00010429 \U00010400\U00010401.mp3"_s, title,
        u"\U00010400\U00010429 \U00010400\U00010401.mp3"_s);
    // The literal is in pieces because a hex escape takes every hex digit that follows: "\xd801b"
    // would be read as one longer number. The broken half of a pair must come through unchanged
    // and not end the word, so "b" stays small.
    row("lone surrogate",
        u"a\xd801"
        u"b.mp3"_s,
        title,
        u"A\xd801"
        u"b.mp3"_s);
    row("Hebrew and Arabic unchanged", u"שלום - مرحبا love.mp3"_s, title,
        u"שלום - مرحبا Love.mp3"_s);
    row("CJK unchanged", u"坂本龍一 - merry christmas.mp3"_s, title,
        u"坂本龍一 - Merry Christmas.mp3"_s);
    row("no letters", u"01 - 02.mp3"_s, title, u"01 - 02.mp3"_s);
    row("empty stem", u".mp3"_s, title, u".mp3"_s);
    row("only dots", u"...."_s, title, u"...."_s);
    row("no extension", u"the end"_s, title, u"The End"_s);
    row("underscores as spaces", u"the_end_of_the_world.mp3"_s, u"title spaces=_"_s,
        u"The End of the World.mp3"_s);
    row("mode 3 keeps its way", u"don't stop.mp3"_s, u"first"_s, u"Don'T Stop.mp3"_s);

    // Every word.
    const QString every = u"title every"_s;
    row("every word", u"kool & the gang - ace of spades.mp3"_s, every,
        u"Kool & The Gang - Ace Of Spades.mp3"_s);
    row("every word keeps the rest", u"paul McCartney - 2nd take of IV.mp3"_s, every,
        u"Paul McCartney - 2nd Take Of IV.mp3"_s);
    row("every word only with Title Case", u"the end of the world.mp3"_s, u"every"_s,
        u"the end of the world.mp3"_s);

    // Dashes inside words.
    const QString dashes = u"dashes"_s;
    // A dash between two word characters is part of the word. Of the dashes that stand free the
    // first stays, as between artist and title, and the later ones go.
    row("word dashes kept", u"Jay-Z - Empire - Live.mp3"_s, dashes, u"Jay-Z - Empire Live.mp3"_s);
    row("spaces shrunk", u"A - B - C.mp3"_s, dashes, u"A - B C.mp3"_s);
    row("the issue's Up-Beat", u"Up-Beat - Some-Title.mp3"_s, dashes,
        u"Up-Beat - Some-Title.mp3"_s);
    row("digits count", u"blink-182 - 1-2-3 - x.mp3"_s, dashes, u"blink-182 - 1-2-3 x.mp3"_s);
    // Neither dash of "--" has a word character on both sides, so both count as free: the first is
    // the one that stays, the second goes, and so does the " - " after it.
    row("doubled dash", u"a--b - c.mp3"_s, dashes, u"a-b c.mp3"_s);
    row("leading dashes", u"--a - b.mp3"_s, dashes, u"-a b.mp3"_s);
    row("non-ASCII letters", u"Ölü-Öz - x - y.mp3"_s, dashes, u"Ölü-Öz - x y.mp3"_s);
    row("combining mark before a dash", u"e\u0301-x - y - z.mp3"_s, dashes,
        u"e\u0301-x - y z.mp3"_s);
    row("surrogate letters", u"\U00010428-\U00010429 - a - b.mp3"_s, dashes,
        u"\U00010428-\U00010429 - a b.mp3"_s);
    // Removing the last dash leaves the space before it, since nothing trims the stem unless
    // "trim" is asked for.
    row("dash at the end of the stem", u"a - b -.mp3"_s, dashes, u"a - b .mp3"_s);
    row("deleted digits leave no word", u"a1-1b - c.mp3"_s, u"dashes digits"_s, u"a-b - c.mp3"_s);

    // Trimmed before the extension.
    const QString trim = u"trim"_s;
    row("space before the extension", u"Song .mp3"_s, trim, u"Song.mp3"_s);
    row("underscores", u"_Song_.mp3"_s, trim, u"Song.mp3"_s);
    row("underscores made spaces", u"_Song_.mp3"_s, u"trim spaces=_"_s, u"Song.mp3"_s);
    // The last dot begins the extension, so the stem is "The End.." and loses its two dots.
    row("dots at the end", u"The End...mp3"_s, trim, u"The End.mp3"_s);
    // Only the end is freed of dots; a leading dot, which hides the file on Unix, must survive.
    row("hidden file stays hidden", u".hidden .mp3"_s, trim, u".hidden.mp3"_s);
    row("only underscores", u"__.mp3"_s, trim, u".mp3"_s);
    row("no extension", u"Song_"_s, trim, u"Song"_s);
    row("empty", QString(), trim, QString());

    // Portable names.
    const QString portable = u"portable"_s;
    // A refused character becomes a space, then runs of spaces shrink to one and a space at the
    // end of the stem goes: "What? " can't be left behind as "What ".
    row("AC:DC", u"AC:DC - What?.mp3"_s, portable, u"AC DC - What.mp3"_s);
    row("quotes and angles", u"Say \"Hello\" <remix>.mp3"_s, portable, u"Say Hello remix.mp3"_s);
    row("trailing dots", u"The End..mp3"_s, portable, u"The End.mp3"_s);
    row("trailing dot and space", u"The End . .mp3"_s, portable, u"The End.mp3"_s);
    row("device name", u"con.mp3"_s, portable, u"con_.mp3"_s);
    row("device name in capitals", u"LPT1.flac"_s, portable, u"LPT1_.flac"_s);
    // A device name counts up to the first dot, not the last, so the underscore goes in after
    // "aux" and not before ".mp3".
    row("device before another dot", u"aux.live.mp3"_s, portable, u"aux_.live.mp3"_s);
    row("no device", u"com10.mp3"_s, portable, u"com10.mp3"_s);
    row("device without extension", u"nul"_s, portable, u"nul_"_s);
    row("every refused character", u"a\\b:c*d?e\"f<g>h|i.mp3"_s, portable,
        u"a b c d e f g h i.mp3"_s);
    row("control characters", u"a\u0001b\u0085c\u007fd.mp3"_s, portable, u"a b c d.mp3"_s);
    // The input has no extension, so the name keeps what followed its last dot.
    row("backslash after the dot", u"a.b\\c"_s, portable, u"a.b c"_s);
    row("colon after the dot", u"Vol. 2: Intro"_s, portable, u"Vol. 2 Intro"_s);
    row("refused in the extension", u"song.mp?"_s, portable, u"song.mp"_s);
    row("extension of a dot", u"song."_s, portable, u"song"_s);
    // Nothing of this name may stay, so the proposal is empty; callers of proposeName must expect
    // that.
    row("only dots", u"...."_s, portable, QString());
    row("empty stem", u".mp3"_s, portable, u".mp3"_s);
    row("RTL", u"שלום: עולם.mp3"_s, portable, u"שלום עולם.mp3"_s);

    // ASCII letters.
    const QString ascii = u"ascii"_s;
    row("Björk", u"Björk - Jóga.mp3"_s, ascii, u"Bjork - Joga.mp3"_s);
    row("ligature", u"Ágætis byrjun.ogg"_s, ascii, u"Agaetis byrjun.ogg"_s);
    row("sharp s", u"Straße.mp3"_s, ascii, u"Strasse.mp3"_s);
    row("with Title Case", u"motörhead - ace of spades.mp3"_s, u"title ascii"_s,
        u"Motorhead - Ace of Spades.mp3"_s);
    row("Cyrillic", u"Кино - Звезда.mp3"_s, ascii, u"Kino - Zvezda.mp3"_s);
    // Spelling these signs in ASCII yields slashes, which would split the name into folders, so
    // they come out as "_"; "½" becomes " 1_2".
    row("slashes it makes", u"a∕b⁄c÷d½.mp3"_s, ascii, u"a_b_c_d 1_2.mp3"_s);
    row("ASCII stays", u"AC-DC_x.mp3"_s, ascii, u"AC-DC_x.mp3"_s);
    row("combining marks", u"jo\u0301ga.mp3"_s, ascii, u"joga.mp3"_s);
    // A character with no ASCII spelling is kept whole rather than dropped or split into halves.
    row("surrogate pair", u"a\U0001F3B5b.mp3"_s, ascii, u"a\U0001F3B5b.mp3"_s);
    // Shows the order: the curly quotes first become plain ones, which the portable step then
    // refuses and turns into spaces. The other way round, plain quotes would be left in the name.
    row("then portable", u"a“b”.mp3"_s, u"ascii portable"_s, u"a b.mp3"_s);

    // NFC.
    const QString compose = u"compose"_s;
    row("composed", u"Jo\u0301ga.mp3"_s, compose, u"J\u00f3ga.mp3"_s);
    row("already composed", u"J\u00f3ga.mp3"_s, compose, u"J\u00f3ga.mp3"_s);
    row("Hangul jamo", u"\u1100\u1161.mp3"_s, compose, u"\uac00.mp3"_s);
    // Composing comes before the search, so the typed "ó" finds the letter stored as "o" and a
    // mark; the next row, without it, finds nothing.
    row("composed before the search", u"Jo\u0301ga.mp3"_s, u"compose replace=ó with=o"_s,
        u"Joga.mp3"_s);
    row("not composed, not found", u"Jo\u0301ga.mp3"_s, u"replace=ó with=o"_s, u"Jo\u0301ga.mp3"_s);
    row("composed, then Title Case", u"e\u0301te\u0301.mp3"_s, u"compose title"_s,
        u"\u00c9t\u00e9.mp3"_s);

    // Everything at once.
    const QString all = u"title every dashes trim portable ascii compose spaces=_"_s;
    // Step by step: "_" becomes a space, "ö" and "ó" become "o", ":" becomes a space that shrinks
    // with its neighbours, the second free dash goes, and the trailing space is trimmed.
    row("all options", u"01_björk_-_jo\u0301ga_:_live_-_x_.mp3"_s, all,
        u"01 Bjork - Joga Live X.mp3"_s);
    row("all options, Jay-Z", u"jay-z_-_empire_-_live?.flac"_s, all, u"Jay-Z - Empire Live.flac"_s);
}

void TestNameOptions::options()
{
    // "expected" is not fetched here: QTEST reads that column of the current row itself.
    QFETCH(QString, input);
    QFETCH(QString, options);
    QTEST(proposeName(input, settingsOf(options)), "expected");
}

void TestNameOptions::portableCuts_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("extension");
    // The casts in the rows are needed, because a value must have exactly the type of its column;
    // a plain int would not be accepted.
    QTest::addColumn<qsizetype>("keptUnits"); // of the stem
    // 255 bytes in all: 251 for the stem beside ".mp3".
    QTest::newRow("ASCII") << QString(300, u'a') << u".mp3"_s << qsizetype(251);
    // Two bytes each: 125 letters take 250 bytes; the 126th would split.
    QTest::newRow("two-byte letters") << QString(200, u'ö') << u".mp3"_s << qsizetype(125);
    // Three bytes each: 83 take 249.
    QTest::newRow("three-byte letters") << QString(100, u'中') << u".mp3"_s << qsizetype(83);
    // Four bytes and two units each: 62 take 248 bytes.
    QString pairs;
    // 80 pairs make 320 bytes, well over the limit, and an odd count of kept units would mean a
    // pair cut in half.
    for (int i = 0; i < 80; ++i)
        pairs += u"\U0001F3B5"_s;
    QTest::newRow("surrogate pairs") << pairs << u".mp3"_s << qsizetype(124);
    // A letter is never parted from its marks: "é" decomposed is three bytes.
    QString marked;
    for (int i = 0; i < 100; ++i)
        marked += u"e\u0301"_s;
    // 83 letters with their marks take 249 of the 251 bytes. An "e" alone would still fit in the
    // two that are left, but not its mark, so the cut stays at 166 units.
    QTest::newRow("combining marks") << marked << u".mp3"_s << qsizetype(166);
    // exFAT and NTFS count UTF-16 units: 255 of them, whatever the bytes.
    QTest::newRow("units") << QString(300, u'a') << u".x"_s << qsizetype(253);
    QTest::newRow("RTL") << QString(200, u'ש') << u".mp3"_s << qsizetype(125);
    // The cut at 251 bytes leaves 250 letters and one dot; that dot must go as well, so the ends
    // have to be cleaned after the cut, not only before it.
    QTest::newRow("dots at the cut")
        << QString(250, u'a') + QString(20, u'.') + u"b"_s << u".mp3"_s << qsizetype(250);
    // Here the extension alone is over the limit, so the number is the length of the whole
    // proposal, not of the stem.
    QTest::newRow("extension longer than a name")
        << u"a"_s << u"."_s + QString(300, u'x') << qsizetype(255);
}

void TestNameOptions::portableCuts()
{
    QFETCH(QString, stem);
    QFETCH(QString, extension);
    QFETCH(qsizetype, keptUnits);
    const QString proposal = proposeName(stem + extension, settingsOf(u"portable"_s));
    QVERIFY2(!refusedByOtherDisks(proposal), qPrintable(proposal));
    // As long as the extension fits, it must survive whole and the stem alone pays for the cut.
    // Otherwise only the total length is checked.
    if (extension.size() < 255) {
        QVERIFY(proposal.endsWith(extension));
        QCOMPARE(proposal.size() - extension.size(), keptUnits);
        // What is kept must be the beginning of the stem, so nothing was replaced or taken from
        // its middle.
        QVERIFY(stem.startsWith(QStringView(proposal).chopped(extension.size())));
    } else {
        QCOMPARE(proposal.size(), keptUnits);
    }
}

// Names from tags: the pattern's own text and the whole name go through the options for names.
void TestNameOptions::tagNamesFinished()
{
    TrackTags tags;
    tags.readable = true;
    tags.artist = u"björk"_s;
    tags.title = u"jóga: live?"_s;
    RenameSettings settings = settingsOf(u"title portable ascii trim"_s);
    // The "|" comes from the pattern and the ":" and "?" from the tag; all three must go, as must
    // the "_" at the end, which trimming takes.
    settings.tagpattern = u"%artist% | %title%_"_s;
    QCOMPARE(nameFromTags(u"x.mp3"_s, tags, settings).name, u"Bjork Joga Live.mp3"_s);
    tags.title = u"con"_s;
    settings.tagpattern = u"%title%"_s;
    // "trim" is on, yet the "_" stays: the mark that parts the name from the device is added after
    // trimming. The device is also found in the spelling "Con" that Title Case gives it.
    QCOMPARE(nameFromTags(u"x.mp3"_s, tags, settings).name, u"Con_.mp3"_s);
}

// Each thread spells with a transliterator of its own.
void TestNameOptions::asciiOnManyThreads()
{
    const RenameSettings settings = settingsOf(u"ascii"_s);
    const QString expected = u"Bjork - Agaetis Kino.mp3"_s;
    std::vector<std::thread> threads;
    // Sized before the threads start and never grown, so each thread can count in its own element
    // without a lock.
    std::vector<int> wrong(8, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; the
        // rest is shared by reference and only read, apart from the thread's own counter.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                wrong[t] += proposeName(u"Björk - Ágætis Кино.mp3"_s, settings) != expected;
        });
    }
    // All threads must be joined before the counters are read, and before the locals they refer to
    // go out of scope.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(wrong, std::vector<int>(wrong.size(), 0));
}

// Real titles as charts and streaming services write them, every word capitalised: Title Case
// with every word gives most of them back from lowercase, and spoils almost none of the names
// that are written so already (with "_" for the spaces).
void TestNameOptions::realTitles()
{
    QFile file(QFINDTESTDATA("data/real-titles.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    RenameSettings settings = settingsOf(u"title every spaces=_"_s);
    int names = 0;
    int fromLowercase = 0;
    int keptGood = 0;
    QStringList lost;
    QStringList spoiled;
    while (!file.atEnd()) {
        // Trimming also takes the line end; empty lines and those starting with "#" are not
        // counted as names.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        ++names;
        const QString curated = line + u".mp3"_s;
        // First way: all capitals are taken away, and the rules alone must bring back the curated
        // spelling.
        const QString lowered = proposeName(line.toLower() + u".mp3"_s, settings);
        if (lowered == curated)
            ++fromLowercase;
        else
            lost << lowered;
        // Second way: the capitals stay and only the spaces are hidden as "_", so a difference
        // means that the rules spoiled a good name.
        QString underscored = line;
        underscored.replace(u' ', u'_');
        const QString kept = proposeName(underscored + u".mp3"_s, settings);
        if (kept == curated)
            ++keptGood;
        else
            spoiled << kept;
    }
    // Also keeps the divisions below from a zero count if the file is empty.
    QVERIFY2(names >= 300, "the table holds a few hundred names");
    const double given = double(fromLowercase) / names;
    const double kept = double(keptGood) / names;
    qInfo("%d names: %.1f %% given back from lowercase, %.1f %% of good names kept", names,
          100 * given, 100 * kept);
    // The limits are shares, not full matches, since no rule can know every spelling: of 300 names
    // at least 255 must come back from lowercase and 285 be kept. On failure the message lists the
    // proposals that missed.
    QVERIFY2(given >= 0.85, qPrintable(u"given back: "_s + lost.join(u" | "_s)));
    QVERIFY2(kept >= 0.95, qPrintable(u"spoiled: "_s + spoiled.join(u" | "_s)));
}

// Makes a main without an application object, so nothing tested here may depend on one. The moc
// output is included after it because the class with Q_OBJECT is declared in a source file, not a
// header.
QTEST_APPLESS_MAIN(TestNameOptions)
#include "tst_nameoptions.moc"
