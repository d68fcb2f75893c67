/*
 * Builds a proposed name by walking the tag pattern and putting tag values in place of its tokens,
 * with folders in front when organize is on. nameFromTags turns unusable tags away first, then
 * passes each stretch of the pattern to fillPart, which finds tokens with tokenAt and gets their
 * text from tokenValue. Each filled part then goes through finishName. One TagName is shared by
 * all parts: it gathers gaveUp, and the first part that fails sets missing and leaves name empty.
 * describeTags stands apart and lists the tag values without the name rules.
 */
#include "rules/tagnames.h"

#include "fs/localetext.h"
#include "rules/namerules.h"
#include "rules/portablename.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Longer than any name a folder takes: a longer text makes an unusable name either way.
constexpr qsizetype kMaxTagText = 1024;

// The first five have a text that textOf can point to and the name rules tidy; Track, Disc and
// Year are built separately in tokenValue. A new token needs its entry in kTokens and a case in
// tokenWord and in one of those two.
enum class Token
{
    Artist,
    AlbumArtist,
    Album,
    Title,
    Genre,
    Track,
    Disc,
    Year,
};

struct TokenName
{
    QStringView text;
    Token token;
};

// Longest first where one name starts another.
constexpr std::array<TokenName, 8> kTokens{{
    {u"albumartist", Token::AlbumArtist},
    {u"artist", Token::Artist},
    {u"album", Token::Album},
    {u"title", Token::Title},
    {u"genre", Token::Genre},
    {u"track", Token::Track},
    {u"disc", Token::Disc},
    {u"year", Token::Year},
}};

// The token whose name and closing "%" follow the "%" at position at, with its length.
const TokenName *tokenAt(QStringView pattern, qsizetype at)
{
    const QStringView rest = pattern.sliced(at + 1);
    for (const TokenName &name : kTokens) {
        // The closing "%" must follow the name directly, so "%albumartist%" does not match
        // "album": an "a" comes next instead of "%".
        if (rest.startsWith(name.text) && rest.sliced(name.text.size()).startsWith(u'%'))
            return &name;
    }
    // The caller then keeps the "%" as plain text.
    return nullptr;
}

// Lost::No yields an empty text, which would read as no reason at all, so nameFromTags calls this
// only for the other values.
QString lostText(TrackTags::Lost lost)
{
    switch (lost) {
    case TrackTags::Lost::Crashed:
        return QCoreApplication::translate("TagNames", "the tag reader crashed on it");
    case TrackTags::Lost::TimedOut:
        return QCoreApplication::translate("TagNames", "the tag reader took too long on it");
    case TrackTags::Lost::NoHelper:
        return QCoreApplication::translate("TagNames", "the tag reader could not be started");
    case TrackTags::Lost::No:
        break;
    }
    return {};
}

QString tokenWord(Token token)
{
    switch (token) {
    case Token::Artist:
        return QCoreApplication::translate("TagNames", "artist");
    case Token::AlbumArtist:
        return QCoreApplication::translate("TagNames", "album artist");
    case Token::Album:
        return QCoreApplication::translate("TagNames", "album");
    case Token::Title:
        return QCoreApplication::translate("TagNames", "title");
    case Token::Genre:
        return QCoreApplication::translate("TagNames", "genre");
    case Token::Track:
        return QCoreApplication::translate("TagNames", "track number");
    case Token::Disc:
        return QCoreApplication::translate("TagNames", "disc number");
    case Token::Year:
        return QCoreApplication::translate("TagNames", "year");
    }
    return {};
}

// Points into tags, so the result is valid only as long as tags is. Null marks a token that does
// not go through tidyText.
const QString *textOf(Token token, const TrackTags &tags)
{
    switch (token) {
    case Token::Artist:
        return &tags.artist;
    case Token::AlbumArtist:
        return &tags.albumArtist;
    case Token::Album:
        return &tags.album;
    case Token::Title:
        return &tags.title;
    case Token::Genre:
        return &tags.genre;
    default:
        return nullptr;
    }
}

// The token's part of the name; empty when the file lacks it.
QString tokenValue(Token token, const TrackTags &tags, const RenameSettings &settings, bool &gaveUp)
{
    if (const QString *text = textOf(token, tags)) {
        ReplaceOutcome outcome;
        QString value = tidyText(nameSafeTagText(*text), settings, outcome);
        // Joined with the earlier value, so a later tag that succeeds cannot clear the mark set by
        // a previous one.
        gaveUp = gaveUp || outcome == ReplaceOutcome::GaveUp;
        return value;
    }
    switch (token) {
    case Token::Track:
        // Track 7 gives "07" and 123 stays "123"; 0 counts as no track and gives the empty text
        // that makes fillPart fail.
        return tags.track > 0 ? u"%1"_s.arg(tags.track, 2, 10, QLatin1Char('0')) : QString();
    case Token::Disc:
        return nameSafeTagText(tags.disc);
    case Token::Year:
        return nameSafeTagText(tags.year);
    default:
        return {};
    }
}

bool hasTags(const TrackTags &tags)
{
    return !tags.title.isEmpty() || !tags.artist.isEmpty() || !tags.albumArtist.isEmpty() ||
           !tags.album.isEmpty() || !tags.genre.isEmpty() || tags.track > 0 ||
           !tags.disc.isEmpty() || !tags.year.isEmpty();
}

} // namespace

// A plain search that can only err towards yes: "%%year%%" is literal text to fillPart, yet it
// contains "%year%" and counts here.
bool patternNeedsExtras(const QString &pattern)
{
    return pattern.contains(u"%albumartist%"_s) || pattern.contains(u"%disc%"_s) ||
           pattern.contains(u"%year%"_s);
}

QString nameSafeTagText(const QString &text)
{
    // Cutting first bounds the work below, however long the tag is. The replacements keep the
    // length: "AC/DC" gives "AC_DC".
    QString safe = text.first(qMin(text.size(), kMaxTagText));
    if (const qsizetype nul = safe.indexOf(QChar(0)); nul >= 0)
        safe.truncate(nul);
    for (QChar &c : safe) {
        if (c == u'/')
            c = u'_';
        else if (c.unicode() < 32 || c.unicode() == 127)
            c = u' ';
    }
    return safe;
}

namespace {

// The text of one part of the pattern with the tags put in: false with why where the file lacks a
// tag it uses. A part past the bound is not built further: it is too long whatever follows.
bool fillPart(QStringView pattern, const TrackTags &tags, const RenameSettings &settings,
              QString &out, TagName &failed)
{
    for (qsizetype i = 0; i < pattern.size() && out.size() <= maxProposalLength; ++i) {
        const QChar c = pattern.at(i);
        if (c != u'%') {
            out += c;
            continue;
        }
        // Tested before the tokens, so "%%artist%" gives the literal "%artist%": the pair becomes
        // one "%", and the last "%" starts no token.
        if (i + 1 < pattern.size() && pattern.at(i + 1) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        const TokenName *token = tokenAt(pattern, i);
        if (!token) {
            out += c;
            continue;
        }
        const QString value = tokenValue(token->token, tags, settings, failed.gaveUp);
        if (value.isEmpty()) {
            // Also what a file of another format than its extension says looks like to TagLib.
            if (!hasTags(tags)) {
                failed.missing = QCoreApplication::translate("TagNames", "it has no tags");
                return false;
            }
            const QString *text = textOf(token->token, tags);
            const QString word = tokenWord(token->token);
            // Tells a tag the file lacks from one that had text until the name rules removed it.
            // Track, disc and year have no text here, so they are reported as missing.
            failed.missing = text && !nameSafeTagText(*text).trimmed().isEmpty()
                                 ? QCoreApplication::translate(
                                       "TagNames", "the %1 tag is empty after the name rules")
                                       .arg(word)
                                 : QCoreApplication::translate("TagNames", "no %1 tag").arg(word);
            return false;
        }
        out += value;
        // Moves to the closing "%", and the loop steps past it: for "%title%" at 0, i becomes 6
        // and then 7.
        i += token->text.size() + 1;
    }
    return true;
}

// A folder named by a part of the pattern, through the options for whole names as a file name
// is, and cut to what a disk takes; empty where it would be no folder of its own.
QString folderName(QString text, const RenameSettings &settings)
{
    // The checks below come after finishName and the cut because they must judge the final name.
    // The leading dot covers ".", ".." and hidden folders alike.
    QString name = finishName(std::move(text), {}, settings);
    cutToNameMax(name);
    if (name.isEmpty() || name.startsWith(u'.'))
        return {};
    return name;
}

} // namespace

TagName nameFromTags(const QString &fileName, const TrackTags &tags, const RenameSettings &settings)
{
    // Asked before readable, so that a failed reader is named as the cause instead of the general
    // message.
    if (tags.lost != TrackTags::Lost::No)
        return {{}, lostText(tags.lost)};
    if (!tags.readable)
        return {{}, QCoreApplication::translate("TagNames", "its tags cannot be read")};
    if (settings.tagpattern.isEmpty())
        return {{}, QCoreApplication::translate("TagNames", "the tag pattern is empty")};
    const QString &pattern = settings.tagpattern;
    // With Move into Folders, the pattern's own "/" end the folders; a tag's "/" never does.
    const qsizetype lastSlash = settings.organize ? pattern.lastIndexOf(u'/') : -1;
    TagName made;
    QString folders;
    // Each pass takes one folder. In "%artist%/%album%/%title%" the last "/" is at 16, so start
    // goes 0, 9, 17 and the loop ends, leaving "%title%" for the name. Without a folder lastSlash
    // is -1, the loop is skipped and the whole pattern makes the name. indexOf finds a "/" each
    // time, since start is not past the last one.
    for (qsizetype start = 0; start <= lastSlash;) {
        const qsizetype end = pattern.indexOf(u'/', start);
        QString part;
        if (!fillPart(QStringView(pattern).sliced(start, end - start), tags, settings, part, made))
            return made;
        const QString folder = folderName(std::move(part), settings);
        if (folder.isEmpty()) {
            made.missing = QCoreApplication::translate(
                               "TagNames", "a folder of the pattern would be empty, %1 or hidden")
                               .arg(quoted(u"."_s));
            return made;
        }
        folders += folder + u'/';
        start = end + 1;
    }
    QString name;
    name.reserve(pattern.size() * 2);
    if (!fillPart(QStringView(pattern).sliced(lastSlash + 1), tags, settings, name, made))
        return made;
    // The pattern's own text goes through the options for whole names too.
    name = folders + finishName(std::move(name), nameExtension(fileName), settings);
    // The folders count towards this length. One unit over the limit is kept, so the name can
    // still be recognised as too long.
    if (name.size() > maxProposalLength)
        name.truncate(maxProposalLength + 1);
    made.name = std::move(name);
    return made;
}

// Unreadable tags give an empty text, while a readable file without any gives "No tags."
QString describeTags(const TrackTags &tags)
{
    if (!tags.readable)
        return {};
    QStringList lines;
    // The label reaches translate as a variable, so QT_TRANSLATE_NOOP at each call is what lets
    // Qt's lupdate find the texts.
    const auto add = [&](const char *label, const QString &value) {
        if (!value.isEmpty())
            lines << QCoreApplication::translate("TagNames", label).arg(value);
    };
    add(QT_TRANSLATE_NOOP("TagNames", "Artist: %1"), tags.artist);
    add(QT_TRANSLATE_NOOP("TagNames", "Album artist: %1"), tags.albumArtist);
    add(QT_TRANSLATE_NOOP("TagNames", "Album: %1"), tags.album);
    add(QT_TRANSLATE_NOOP("TagNames", "Title: %1"), tags.title);
    add(QT_TRANSLATE_NOOP("TagNames", "Track: %1"),
        tags.track > 0 ? QString::number(tags.track) : QString());
    add(QT_TRANSLATE_NOOP("TagNames", "Disc: %1"), tags.disc);
    add(QT_TRANSLATE_NOOP("TagNames", "Year: %1"), tags.year);
    add(QT_TRANSLATE_NOOP("TagNames", "Genre: %1"), tags.genre);
    if (lines.isEmpty())
        return QCoreApplication::translate("TagNames", "No tags.");
    return lines.join(u'\n');
}
