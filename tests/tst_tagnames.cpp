/*
 * Writes small tagged audio files into a temporary folder, asks proposeForPath for their new names
 * and compares the answers. A table row carries the file's name, tags and settings; the tags are
 * read back through tags_, and the ProposalNote tells which way the name came about. An empty
 * reason with readable tags means the pattern was used, and a reason that begins "Named from the
 * file name" means the fallback. init makes a fresh tree before every row, so rows can reuse a
 * file name, while tags_ serves the whole run. Two further tests check the cleaning of tag text
 * and the tool tip.
 */
#include "rules/pathproposal.h"
#include "rules/tagnames.h"
#include "tags/tagreaders.h"

#include "taggedfiles.h"
#include "testtree.h"

#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Test columns and QFETCH carry these as meta types. The macro has to stand outside any namespace,
// hence its place above the unnamed one.
Q_DECLARE_METATYPE(TagValues)
Q_DECLARE_METATYPE(TaggedFormat)

namespace {

// Tags on, the pattern given, every rule off but underscores to spaces.
RenameSettings tagSettings(const QString &pattern)
{
    RenameSettings settings;
    // This also decides what becomes of a slash in a tag: "AC/DC" is first made "AC_DC", and the
    // underscore then turns into a space, giving "AC DC".
    settings.spaces = u"_"_s;
    settings.tagnames = true;
    settings.tagpattern = pattern;
    return settings;
}

// The other fields stay empty, so a row whose pattern uses album, track or the like has to set
// them itself or it ends in the fallback.
TagValues song(std::string artist, std::string title)
{
    TagValues values;
    values.artist = std::move(artist);
    values.title = std::move(title);
    return values;
}

} // namespace

// Names from tags: written with TagLib into the smallest file of each format, read back
// through the proposal for the file's path.
class TestTagNames final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fromTags_data();
    void fromTags();
    void fallsBackOnTheFileName_data();
    void fallsBackOnTheFileName();
    void nameSafeText_data();
    void nameSafeText();
    void toolTipLists();
    void offStaysAsToday();

private:
    QByteArray write(const QByteArray &name, TaggedFormat format, const TagValues &values);

    std::unique_ptr<TestTree> tree_;
    // Every row's tags are read as the program reads them, by its helpers.
    TagReaders tags_{VELLMARK_PROGRAM};
};

void TestTagNames::init()
{
    tree_ = std::make_unique<TestTree>();
    QVERIFY(tree_->isValid());
}

void TestTagNames::cleanup()
{
    tree_.reset();
}

// Returns the full path, or an empty one when the file could not be written. fromTags checks for
// that first, as a failed write would otherwise show up as a puzzling wrong name.
QByteArray TestTagNames::write(const QByteArray &name, TaggedFormat format, const TagValues &values)
{
    const QByteArray path = tree_->path(name);
    if (!writeTaggedFile(path.toStdString(), format, values))
        return {};
    return path;
}

void TestTagNames::fromTags_data()
{
    QTest::addColumn<TaggedFormat>("format");
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<TagValues>("tags");
    QTest::addColumn<RenameSettings>("settings");
    QTest::addColumn<QString>("expected");

    const QString plain = u"%artist% - %title%"_s;
    TagValues full = song("Nirvana", "Lithium");
    full.albumArtist = "Various Artists";
    full.album = "Nevermind";
    full.genre = "Grunge";
    // Date, track and disc are given in their long forms on purpose of the rows below: a name
    // takes 1991 from the date, 03 from "3/12" and 1 from "1/2".
    full.date = "1991-09-24";
    full.track = "3/12";
    full.disc = "1/2";

    // The same tags, stored in four kinds of MP3 tag, must give the same name. The old file names
    // share no word with it, so a name made from them could not pass by chance.
    QTest::newRow("mp3, ID3v2.4") << TaggedFormat::Mp3 << "TRACK 05.mp3"_ba << full
                                  << tagSettings(plain) << u"Nirvana - Lithium.mp3"_s;
    QTest::newRow("mp3, ID3v2.3") << TaggedFormat::Mp3Id3v23 << "AUDIO_0002.mp3"_ba << full
                                  << tagSettings(plain) << u"Nirvana - Lithium.mp3"_s;
    QTest::newRow("mp3, ID3v1 only") << TaggedFormat::Mp3Id3v1 << "01 - .mp3"_ba << full
                                     << tagSettings(plain) << u"Nirvana - Lithium.mp3"_s;
    // The extension is kept as the file has it, capitals included.
    QTest::newRow("mp3, APE only") << TaggedFormat::Mp3Ape << "x.MP3"_ba << full
                                   << tagSettings(plain) << u"Nirvana - Lithium.MP3"_s;
    QTest::newRow("numbers as read, the pattern's dashes kept")
        << TaggedFormat::Flac << "TRACK 05.flac"_ba << full
        << tagSettings(u"%disc%-%track% - %artist% - %title% (%year%)"_s)
        << u"1-03 - Nirvana - Lithium (1991).flac"_s;
    QTest::newRow("album artist, album, genre")
        << TaggedFormat::M4a << "a.m4a"_ba << full
        << tagSettings(u"%albumartist% (%album%) [%genre%]"_s)
        << u"Various Artists (Nevermind) [Grunge].m4a"_s;
    // "%track%" gives 03 and the "%%" after it a single percent sign. "%foo%" is no known token,
    // the sign after 100 opens none and "%title" lacks its closing sign, so these stay as typed.
    QTest::newRow("percent sign and unknown tokens")
        << TaggedFormat::OggVorbis << "a.ogg"_ba << full
        << tagSettings(u"%track%%% %foo% 100% %title"_s) << u"03% %foo% 100% %title.ogg"_s;
    QTest::newRow("pattern without tokens")
        << TaggedFormat::Opus << "a.opus"_ba << full << tagSettings(u"Same"_s) << u"Same.opus"_s;

    // Each tag text goes through the rules on its own.
    RenameSettings capitals = tagSettings(plain);
    // Choice 3 capitalises each word. "the_beatles" comes out as two words, so its underscore has
    // to be a space by the time the capitals are set.
    capitals.choice = 3;
    QTest::newRow("capitals") << TaggedFormat::Wma << "a.wma"_ba << song("the_beatles", "let it be")
                              << capitals << u"The Beatles - Let It Be.wma"_s;
    // Of the three dashes in the artist the first stays and the later two go, which leaves two
    // spaces where " - " stood. The title's single dash stays, and so does the pattern's own,
    // which is not counted with those of the texts.
    QTest::newRow("dash rule inside a text only")
        << TaggedFormat::Mp3 << "a.mp3"_ba << song("Jean-Luc - X-Ray", "Up-Beat")
        << tagSettings(plain) << u"Jean-Luc  XRay - Up-Beat.mp3"_s;
    RenameSettings digits = tagSettings(u"%track% %title%"_s);
    // The digit rule works on the title before it is put into the pattern: "Take 2 Remix" becomes
    // "Take Remix", while track 7 still appears as 07.
    digits.delnumbers = true;
    TagValues numbered = song("x", "Take 2 Remix");
    numbered.track = "7";
    QTest::newRow("digits go from texts, not from numbers")
        << TaggedFormat::Flac << "a.flac"_ba << numbered << digits << u"07 Take Remix.flac"_s;
    RenameSettings literal = tagSettings(plain);
    literal.ersetze = u"feat."_s;
    literal.durch = u"ft"_s;
    QTest::newRow("replacement in a text")
        << TaggedFormat::Mp3 << "a.mp3"_ba << song("A feat. B", "Song") << literal
        << u"A ft B - Song.mp3"_s;
    // The anchors show that the expression sees one tag text at a time. Run over the joined "The
    // Beatles - The End" it would match once and give "Beatles - The End, The".
    RenameSettings regex = tagSettings(plain);
    regex.regex = true;
    regex.ersetze = u"^The (.+)$"_s;
    regex.durch = u"\\1, The"_s;
    QTest::newRow("regular expression on each text, anchored")
        << TaggedFormat::Mp3 << "a.mp3"_ba << song("The Beatles", "The End") << regex
        << u"Beatles, The - End, The.mp3"_s;
    QTest::newRow("slash with the designed spaces")
        << TaggedFormat::Mp3 << "a.mp3"_ba << song("AC/DC", "Back in Black") << tagSettings(plain)
        << u"AC DC - Back in Black.mp3"_s;
    RenameSettings keepUnderscores = tagSettings(plain);
    // Without the space rule the underscore put in place of a tag's slash remains visible.
    keepUnderscores.spaces.clear();
    QTest::newRow("slash without them")
        << TaggedFormat::Flac << "a.flac"_ba << song("AC/DC", "Love/Hate") << keepUnderscores
        << u"AC_DC - Love_Hate.flac"_s;
    // The length is passed because a std::string made from the bare literal would stop at the NUL
    // and leave nothing to cut. Nine bytes are the five of "Jóga" in UTF-8, the NUL and "jun".
    QTest::newRow("text ends at a NUL")
        << TaggedFormat::OggVorbis << "a.ogg"_ba << song("Björk", std::string("Jóga\0junk", 9))
        << tagSettings(plain) << u"Björk - Jóga.ogg"_s;
    QTest::newRow("line break in a text")
        << TaggedFormat::Flac << "a.flac"_ba << song("A", "two\nlines") << tagSettings(plain)
        << u"A - two lines.flac"_s;
    // Choice 2 is upper case, and it has to reach letters beyond ASCII too. The extension keeps
    // its small letters.
    RenameSettings upper = tagSettings(plain);
    upper.choice = 2;
    QTest::newRow("non-ASCII, upper case")
        << TaggedFormat::Opus << "a.opus"_ba << song("Björk", "Jóga") << upper
        << u"BJÖRK - JÓGA.opus"_s;
    QTest::newRow("Cyrillic and CJK") << TaggedFormat::Wma << "a.wma"_ba << song("Кино", "夜")
                                      << tagSettings(plain) << u"Кино - 夜.wma"_s;
    // TagLib goes by the extension first and by the content where that fails.
    QTest::newRow("file without extension")
        << TaggedFormat::Mp3 << "track"_ba << song("A", "B") << tagSettings(plain) << u"A - B"_s;
    QTest::newRow("Ogg Vorbis named .aac")
        << TaggedFormat::OggVorbis << "a.aac"_ba << song("A", "B") << tagSettings(plain)
        << u"A - B.aac"_s;
    // Move into Folders: the pattern's own "/" end folders, each through the rules and options.
    RenameSettings into = tagSettings(u"%artist%/%album%/%track% - %title%"_s);
    into.organize = true;
    QTest::newRow("folders from the pattern") << TaggedFormat::Mp3 << "a.mp3"_ba << full << into
                                              << u"Nirvana/Nevermind/03 - Lithium.mp3"_s;
    // The artist's slash must be gone before the pattern's slashes are taken as folder ends, or
    // "AC" would become a folder with "DC" inside it.
    TagValues acdc = song("AC/DC", "Hells Bells");
    acdc.album = "Back in Black";
    acdc.track = "1";
    QTest::newRow("a tag's slash makes no folder")
        << TaggedFormat::Flac << "a.flac"_ba << acdc << into
        << u"AC DC/Back in Black/01 - Hells Bells.flac"_s;
    TagValues bjork = song("Björk", "Human Behaviour");
    bjork.album = "Debut: Live?";
    bjork.track = "1";
    // Three options at once on folders and name alike: "Björk" loses its umlaut and "Debut: Live?"
    // its colon and question mark, and both turn to capitals.
    RenameSettings options = into;
    options.choice = 2;
    options.ascii = true;
    options.portable = true;
    QTest::newRow("folders through the name options")
        << TaggedFormat::OggVorbis << "a.ogg"_ba << bjork << options
        << u"BJORK/DEBUT LIVE/01 - HUMAN BEHAVIOUR.ogg"_s;
    // 300 letters are within the 1,024 that nameSafeTagText lets through, so the cut to 255 seen
    // here is the limit for one folder name. Each "a" is one byte in UTF-8, so bytes and letters
    // agree.
    TagValues longArtist = song(std::string(300, 'a'), "T");
    longArtist.album = "B";
    longArtist.track = "2";
    QTest::newRow("a folder cut to 255 bytes") << TaggedFormat::Mp3 << "a.mp3"_ba << longArtist
                                               << into << QString(255, u'a') + u"/B/02 - T.mp3"_s;
    // The same pattern and tags as in "folders from the pattern", with the same text expected.
    RenameSettings slashOff = into;
    slashOff.organize = false;
    QTest::newRow("without Move into Folders the slash stays")
        << TaggedFormat::Mp3 << "a.mp3"_ba << full << slashOff
        << u"Nirvana/Nevermind/03 - Lithium.mp3"_s;
    // Built no further than one unit past the bound of a proposal, so it is too long anywhere.
    QTest::newRow("a pattern past the bound")
        << TaggedFormat::Mp3 << "a.mp3"_ba << song("A", "ab")
        << tagSettings(u"%title%"_s.repeated(3000)) << u"ab"_s.repeated(3000).first(4097);
}

void TestTagNames::fromTags()
{
    QFETCH(TaggedFormat, format);
    QFETCH(QByteArray, fileName);
    QFETCH(TagValues, tags);
    QFETCH(RenameSettings, settings);
    const QByteArray path = write(fileName, format, tags);
    QVERIFY(!path.isEmpty());
    QString buffer;
    ProposalNote note;
    QTEST(proposeForPath(path, settings, buffer, &note, &tags_), "expected");
    // Checked after the name, since a matching name alone does not prove that it came from the
    // tags.
    QVERIFY2(note.reason.isEmpty(), qPrintable(note.reason));
    QVERIFY(note.tags.readable);
}

void TestTagNames::fallsBackOnTheFileName_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("content"); // "mp3" or "flac" tagged, or the file's bytes
    QTest::addColumn<TagValues>("tags");
    QTest::addColumn<RenameSettings>("settings");
    QTest::addColumn<QString>("reason");

    const RenameSettings plain = tagSettings(u"%artist% - %title%"_s);
    const QByteArray tagged = "mp3";
    // One missing tag that the pattern asks for gives up the whole pattern: the artist is there,
    // yet no half-filled "A - " is proposed.
    QTest::newRow("no title") << "01_some_name.mp3"_ba << tagged << song("A", "") << plain
                              << u"no title tag"_s;
    // A tag of nothing but spaces counts as missing.
    QTest::newRow("blank artist") << "01_some_name.mp3"_ba << tagged << song("   ", "B") << plain
                                  << u"no artist tag"_s;
    QTest::newRow("no track number")
        << "01_some_name.flac"_ba
        << "flac"_ba << song("A", "B") << tagSettings(u"%track% %title%"_s)
        << u"no track number tag"_s;
    // The title is present here, but removing the digits from "1999" leaves nothing. The reason
    // differs from that of a missing tag, so the user can tell the two apart.
    RenameSettings digits = plain;
    digits.delnumbers = true;
    QTest::newRow("emptied by the rules") << "01_some_name.mp3"_ba << tagged << song("A", "1999")
                                          << digits << u"the title tag is empty after"_s;
    QTest::newRow("empty pattern") << "01_some_name.mp3"_ba << tagged << song("A", "B")
                                   << tagSettings(QString()) << u"the tag pattern is empty"_s;
    // A token in a folder part is as binding as one in the name: song() sets no album, so the file
    // gets no folder either.
    RenameSettings into = tagSettings(u"%artist%/%album%/%title%"_s);
    into.organize = true;
    QTest::newRow("no tag for a folder")
        << "01_some_name.mp3"_ba << tagged << song("A", "B") << into << u"no album tag"_s;
    // As a folder, ".." would mean the parent and lead out of the intended place, so the pattern
    // is given up.
    TagValues dots = song("..", "B");
    dots.album = "C";
    QTest::newRow("a folder \"..\"") << "01_some_name.mp3"_ba << tagged << dots << into
                                     << u"a folder of the pattern would be empty"_s;
    // A dot at the start is enough for the same reason as "..", even with letters after it.
    TagValues hidden = song(".git", "B");
    hidden.album = "C";
    QTest::newRow("a hidden folder") << "01_some_name.mp3"_ba << tagged << hidden << into
                                     << u"a folder of the pattern would be empty"_s;
    // The extension picks the format: an MP3 without tags, as far as TagLib can tell.
    QTest::newRow("FLAC named .mp3") << "01_some_name.mp3"_ba
                                     << "flac"_ba << song("A", "B") << plain << u"it has no tags"_s;
    QTest::newRow("text file named .flac")
        << "01_some_name.flac"_ba
        << "just some text\n"_ba << TagValues() << plain << u"cannot be read"_s;
    QTest::newRow("empty file") << "01_some_name.ogg"_ba
                                << ""_ba << TagValues() << plain << u"cannot be read"_s;
    QTest::newRow("unknown extension") << "01_some_name.xyz"_ba
                                       << "plain"_ba << TagValues() << plain << u"cannot be read"_s;
    QTest::newRow("gone") << "01_some_name.mp3"_ba
                          << "<gone>"_ba << TagValues() << plain << u"cannot be read"_s;
    QTest::newRow("folder") << "01_some_name.mp3"_ba
                            << "<folder>"_ba << TagValues() << plain << u"cannot be read"_s;
    // Opened without waiting for a writer that never comes.
    QTest::newRow("pipe") << "01_some_name.mp3"_ba
                          << "<fifo>"_ba << TagValues() << plain << u"cannot be read"_s;
}

void TestTagNames::fallsBackOnTheFileName()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, content);
    QFETCH(TagValues, tags);
    QFETCH(RenameSettings, settings);
    QFETCH(QString, reason);
    const QByteArray path = tree_->path(fileName);
    // The content column is compared as a whole word: "mp3" and "flac" ask for a tagged file, and
    // the three words in angle brackets for a folder, a pipe or nothing at all. Anything else is
    // written as the file's bytes, so a plain file cannot hold just one of these words.
    if (content == "mp3" || content == "flac") {
        const TaggedFormat format = content == "flac" ? TaggedFormat::Flac : TaggedFormat::Mp3;
        QVERIFY(writeTaggedFile(path.toStdString(), format, tags));
    } else if (content == "<folder>") {
        QVERIFY(tree_->folder(fileName));
    } else if (content == "<fifo>") {
        QCOMPARE(mkfifo(path.constData(), 0644), 0);
    } else if (content != "<gone>") {
        // The QFile is closed, and so flushed, when this block ends, before the proposal reads the
        // file.
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    QString buffer;
    ProposalNote note;
    // The expected name is worked out by the same function with tags switched off, not spelled out
    // in the table. That way the fallback is held to the very rules an untagged rename follows.
    RenameSettings withoutTags = settings;
    withoutTags.tagnames = false;
    const QString fromName = proposeForPath(path, withoutTags, buffer);
    QVERIFY(!fromName.isEmpty());
    // fromName is a QString of its own, so handing the same buffer to this second call does not
    // disturb it.
    QCOMPARE(proposeForPath(path, settings, buffer, &note, &tags_), fromName);
    // The table holds a part of the reason, so this looks for it anywhere in the text, and the
    // next check fixes the common opening.
    QVERIFY2(note.reason.contains(reason), qPrintable(note.reason));
    QVERIFY2(note.reason.startsWith(u"Named from the file name"_s), qPrintable(note.reason));
}

void TestTagNames::nameSafeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("slash") << u"AC/DC"_s << u"AC_DC"_s;
    // The literal operator passes the length along, so "cd" really is in the string behind the NUL
    // and has to be cut off.
    QTest::newRow("NUL ends it") << u"ab\0cd"_s << u"ab"_s;
    // The tab and the DEL character each turn into one space, and the space at the end is not
    // trimmed here.
    QTest::newRow("controls") << u"a\tb\x7f"_s << u"a b "_s;
    QTest::newRow("too long") << QString(5000, u'x') << QString(1024, u'x');
    QTest::newRow("backslash and colon stay") << u"a\\b:c"_s << u"a\\b:c"_s;
}

void TestTagNames::nameSafeText()
{
    QFETCH(QString, text);
    QTEST(nameSafeTagText(text), "expected");
}

// The left list's tool tip lists what was read.
void TestTagNames::toolTipLists()
{
    // Genre, disc and album artist are left empty and must get no line of their own. The track is
    // listed as 3, whereas a name would have 03.
    TagValues values = song("Nirvana", "Lithium");
    values.album = "Nevermind";
    values.track = "3";
    values.date = "1991";
    const QByteArray path = write("a.mp3", TaggedFormat::Mp3, values);
    const TrackTags tags = tags_.read(path, true);
    QVERIFY(tags.readable);
    QCOMPARE(describeTags(tags), u"Artist: Nirvana\nAlbum: Nevermind\nTitle: Lithium\nTrack: 3\n"
                                 u"Year: 1991"_s);
    // A FLAC written with empty values can be read but has nothing to list, which must not look
    // like a file that failed to open.
    QCOMPARE(describeTags(tags_.read(write("b.flac", TaggedFormat::Flac, {}), true)),
             u"No tags."_s);
}

// With names from tags off, a tagged file is proposed from its name alone, and nothing is noted.
void TestTagNames::offStaysAsToday()
{
    // The tags are good and the readers are passed along, so a switch that was ignored would show
    // as "A - B.mp3". The space rule still applies to the file's own name.
    const QByteArray path = write("01_some_name.mp3", TaggedFormat::Mp3, song("A", "B"));
    RenameSettings settings = tagSettings(u"%artist% - %title%"_s);
    settings.tagnames = false;
    QString buffer;
    ProposalNote note;
    QCOMPARE(proposeForPath(path, settings, buffer, &note, &tags_), u"01 some name.mp3"_s);
    QVERIFY(note.isEmpty());
}

// Runs with a QCoreApplication and so needs no display.
QTEST_GUILESS_MAIN(TestTagNames)
#include "tst_tagnames.moc"
