#include "rules/titlecase.h"

#include "rules/simplecase.h"

#include <QVarLengthArray>

#include <array>
#include <string_view>

namespace {

struct CodePoint
{
    char32_t value;
    int units;
};

CodePoint codePointAt(const QChar *text, qsizetype i, qsizetype end)
{
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < end && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[i + 1].unicode()), 2};
    return {unit, 1};
}

// Writes the mapped code point in the old one's place where it takes as many code units, so the
// length never changes.
void put(QChar *text, qsizetype i, CodePoint old, char32_t mapped)
{
    if (mapped == old.value || (mapped > 0xFFFF) != (old.units == 2))
        return;
    if (old.units == 1) {
        text[i] = QChar(char16_t(mapped));
    } else {
        text[i] = QChar(QChar::highSurrogate(mapped));
        text[i + 1] = QChar(QChar::lowSurrogate(mapped));
    }
}

bool isLetter(char32_t c)
{
    return c < 0x80 ? (c | 0x20) >= U'a' && (c | 0x20) <= U'z' : QChar::isLetter(c);
}

bool isCapital(char32_t c)
{
    return c < 0x80 ? c >= U'A' && c <= U'Z' : QChar::isUpper(c) || QChar::isTitleCase(c);
}

bool isSmall(char32_t c)
{
    return c < 0x80 ? c >= U'a' && c <= U'z' : QChar::isLower(c);
}

bool isDigit(char32_t c)
{
    return c < 0x80 ? c >= U'0' && c <= U'9' : QChar::isDigit(c);
}

bool isLetterOrNumber(char32_t c)
{
    return c < 0x80 ? isLetter(c) || isDigit(c) : QChar::isLetterOrNumber(c);
}

bool isMark(char32_t c)
{
    return c >= 0x300 && QChar::isMark(c);
}

bool isDash(char32_t c)
{
    return c == U'-' || (c >= 0x80 && QChar::category(c) == QChar::Punctuation_Dash);
}

bool isSpace(char32_t c)
{
    return c == U' ' || (c >= U'\t' && c <= U'\r') || (c >= 0x80 && QChar::isSpace(c));
}

bool opens(char32_t c)
{
    return c == U'(' || c == U'[' || c == U'{';
}

bool closes(char32_t c)
{
    return c == U')' || c == U']' || c == U'}';
}

// What stands between words.
inline bool isSeparator(char32_t c)
{
    if (c < 0x80) {
        // Spaces and the control characters of white space, - / _ and the brackets.
        constexpr quint64 low = (1ull << ' ') | (0x1Full << '\t') | (1ull << '-') | (1ull << '/') |
                                (1ull << '(') | (1ull << ')');
        constexpr quint64 high = (1ull << ('[' - 64)) | (1ull << (']' - 64)) |
                                 (1ull << ('_' - 64)) | (1ull << ('{' - 64)) | (1ull << ('}' - 64));
        return c < 64 ? (low >> c) & 1 : (high >> (c - 64)) & 1;
    }
    return isSpace(c) || isDash(c);
}

// Lowers the letters of text[from, to); a capital sigma at a word's end becomes the final sigma.
void lower(QChar *text, qsizetype from, qsizetype to, qsizetype end)
{
    bool afterLetter = false;
    for (qsizetype i = from; i < to;) {
        const CodePoint c = codePointAt(text, i, end);
        char32_t mapped = simpleLower(c.value);
        if (c.value == 0x03A3 && afterLetter) {
            qsizetype next = i + 1;
            CodePoint n{0, 0};
            while (next < end && (n = codePointAt(text, next, end), isMark(n.value)))
                next += n.units;
            if (next >= end || !isLetter(n.value))
                mapped = 0x03C2;
        }
        put(text, i, c, mapped);
        if (!isMark(c.value))
            afterLetter = isLetter(c.value);
        i += c.units;
    }
}

void capitalise(QChar *text, qsizetype i, qsizetype end)
{
    const CodePoint c = codePointAt(text, i, end);
    if (c.value < 0x80)
        put(text, i, c, c.value >= U'a' && c.value <= U'z' ? c.value - 32 : c.value);
    else
        put(text, i, c, QChar::toTitleCase(c.value));
}

constexpr std::array<std::u16string_view, 21> kSmallWords{
    u"a",   u"an", u"and", u"as", u"at",  u"but", u"by", u"for",  u"from", u"in", u"into",
    u"nor", u"of", u"on",  u"or", u"the", u"to",  u"vs", u"with", u"feat", u"ft"};

// ASCII letters only, compared without regard to case.
bool isSmallWord(const QChar *text, qsizetype from, qsizetype to)
{
    const qsizetype length = to - from;
    if (length > 4)
        return false;
    std::array<char16_t, 4> lowered{};
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[from + i].unicode();
        if (c >= 0x80)
            return false;
        lowered[size_t(i)] = c | 0x20;
    }
    const std::u16string_view word(lowered.data(), size_t(length));
    for (const std::u16string_view small : kSmallWords) {
        if (small == word)
            return true;
    }
    return false;
}

// I, V and X as Roman numerals are written (to 39): "ii", "iv", "xiv"; not "vv" or "ivx".
bool isRomanNumeral(const QChar *text, qsizetype from, qsizetype to)
{
    if (to - from < 2)
        return false;
    qsizetype i = from;
    const auto at = [&](qsizetype k) { return k < to ? char16_t(text[k].unicode() | 0x20) : 0; };
    for (int tens = 0; tens < 3 && at(i) == u'x'; ++tens)
        ++i;
    if (at(i) == u'i' && (at(i + 1) == u'x' || at(i + 1) == u'v')) {
        i += 2;
    } else {
        if (at(i) == u'v')
            ++i;
        for (int ones = 0; ones < 3 && at(i) == u'i'; ++ones)
            ++i;
    }
    return i == to;
}

// Single letters each followed by a dot, the last dot optional: "r.e.m.", "u.s.a".
bool isInitialism(const QChar *text, qsizetype from, qsizetype to, qsizetype end)
{
    int letters = 0;
    for (qsizetype i = from; i < to;) {
        const CodePoint c = codePointAt(text, i, end);
        if (!isLetter(c.value))
            return false;
        ++letters;
        i += c.units;
        if (i < to && text[i] != u'.')
            return false;
        ++i;
    }
    return letters >= 2;
}

struct Word
{
    qsizetype begin;
    qsizetype end;
    qsizetype firstAlnum = -1;  // letter or digit
    qsizetype firstLetter = -1; // -1: nothing to case
    qsizetype lastLetterEnd = -1;
    bool capitalAfterFirst = false;
    bool ivxOnly = true; // its letters are I, V and X only, and it holds no digit
};

// The word that starts at begin and ends before the next separator.
Word scanWord(const QChar *text, qsizetype begin, qsizetype end)
{
    Word word{begin, end};
    for (qsizetype i = begin; i < end;) {
        const CodePoint c = codePointAt(text, i, end);
        if (isSeparator(c.value)) {
            word.end = i;
            break;
        }
        if (isLetter(c.value)) {
            if (word.firstLetter < 0)
                word.firstLetter = i;
            if (word.firstAlnum < 0)
                word.firstAlnum = i;
            else if (isCapital(c.value))
                word.capitalAfterFirst = true;
            const char32_t small = c.value | 0x20;
            word.ivxOnly = word.ivxOnly && (small == U'i' || small == U'v' || small == U'x');
            word.lastLetterEnd = i + c.units;
        } else if (isLetterOrNumber(c.value)) {
            if (word.firstAlnum < 0)
                word.firstAlnum = i;
            word.ivxOnly = false;
        }
        i += c.units;
    }
    return word;
}

// Whether the text between two words holds a bracket of the kind asked for, or a dash with
// white space on both sides (" - ").
bool breaksPart(const QChar *text, qsizetype from, qsizetype to, bool opening)
{
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = text[i].unicode();
        if (opening ? opens(c) : closes(c))
            return true;
        if (isDash(c) && i > 0 && isSpace(text[i - 1].unicode()) && i + 1 < to &&
            isSpace(text[i + 1].unicode()))
            return true;
    }
    return false;
}

void caseWord(QChar *text, const Word &word, bool edge, bool everyWord, qsizetype end)
{
    const qsizetype core = word.lastLetterEnd;
    if (word.ivxOnly && isRomanNumeral(text, word.firstLetter, core)) {
        for (qsizetype i = word.firstLetter; i < core; ++i)
            text[i] = QChar(char16_t(text[i].unicode() & ~0x20));
        return;
    }
    if (isInitialism(text, word.firstLetter, word.end, end)) {
        for (qsizetype i = word.firstLetter; i < word.end;) {
            const CodePoint c = codePointAt(text, i, end);
            put(text, i, c, simpleUpper(c.value));
            i += c.units;
        }
        return;
    }
    // Spelled on purpose, or a word after a digit ("2nd", "5th"), whose letters stay small.
    if (word.capitalAfterFirst || word.firstAlnum != word.firstLetter)
        return;
    if (!edge && !everyWord && isSmallWord(text, word.firstLetter, core)) {
        lower(text, word.firstLetter, core, end);
        return;
    }
    capitalise(text, word.firstLetter, end);
    // "mcgraw" gives "McGraw"; the letters after "mc" are ASCII or not.
    const auto small = [&](qsizetype i, char16_t c) {
        return i < core && (text[i].unicode() | 0x20) == c;
    };
    if (small(word.firstLetter, u'm') && small(word.firstLetter + 1, u'c') &&
        word.firstLetter + 3 < core) {
        const qsizetype after = word.firstLetter + 2;
        const CodePoint c = codePointAt(text, after, end);
        if (isLetter(c.value) && isLetter(codePointAt(text, after + c.units, end).value))
            capitalise(text, after, end);
    }
}

} // namespace

void titleCase(QString &text, qsizetype end, bool everyWord)
{
    end = qMin(end, text.size());
    if (end <= 0)
        return;
    QChar *t = text.data();

    // A text written in capitals says nothing about how its words are spelled.
    bool capitals = false;
    for (qsizetype i = 0; i < end;) {
        const CodePoint c = codePointAt(t, i, end);
        if (isSmall(c.value)) {
            capitals = false;
            break;
        }
        capitals = capitals || isCapital(c.value);
        i += c.units;
    }
    if (capitals)
        lower(t, 0, end, end);

    QVarLengthArray<Word, 24> words;
    for (qsizetype i = 0; i < end;) {
        const CodePoint c = codePointAt(t, i, end);
        if (isSeparator(c.value)) {
            i += c.units;
            continue;
        }
        const Word word = scanWord(t, i, end);
        i = word.end;
        if (word.firstLetter >= 0)
            words.append(word);
    }
    for (qsizetype n = 0; n < words.size(); ++n) {
        const Word &word = words[n];
        const bool first = n == 0 || breaksPart(t, words[n - 1].end, word.begin, true);
        const bool last =
            n + 1 == words.size() || breaksPart(t, word.end, words[n + 1].begin, false);
        caseWord(t, word, first || last, everyWord, end);
    }
}
