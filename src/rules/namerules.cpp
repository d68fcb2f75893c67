#include "rules/namerules.h"

#include "rules/asciiletters.h"
#include "rules/portablename.h"
#include "rules/searchpattern.h"
#include "rules/simplecase.h"
#include "rules/titlecase.h"

#include <bitset>

namespace {

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The extension is what follows the last dot, unless a backslash or colon comes after it.
qsizetype extensionStart(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const char16_t c = name.at(i).unicode();
        if (c == u'.')
            return i;
        if (c == u'\\' || c == u':')
            break;
    }
    return name.size();
}

// The characters that become spaces. A table for the first 256 codes, which hold the designed
// set, spares searching the settings text for every character of every name; the text itself is
// searched only for the rest.
class SpaceSet final
{
    Q_DISABLE_COPY_MOVE(SpaceSet)

public:
    explicit SpaceSet(const QString &spaces)
        : spaces_(spaces)
    {
        for (const QChar c : spaces) {
            if (c.unicode() < low_.size())
                low_.set(c.unicode());
            else
                hasHigh_ = true;
        }
    }

    bool contains(char16_t c) const
    {
        return c < low_.size() ? low_.test(c) : hasHigh_ && spaces_.contains(QChar(c));
    }

private:
    const QString &spaces_;
    std::bitset<256> low_;
    bool hasHigh_ = false;
};

// Code unit by code unit, so the length never changes and surrogates map to themselves.
// previous is the character this step gave last.
char16_t changeCase(char16_t c, qint32 choice, char16_t &previous)
{
    switch (choice) {
    case 1:
        return char16_t(simpleLower(c));
    case 2:
        return char16_t(simpleUpper(c));
    case 3:
        if (c >= u'a' && c <= u'z')
            c -= 32;
        // The previous character is tested as already changed; a lowered letter is a letter.
        if (isAsciiLetter(previous) && isAsciiLetter(c))
            c += 32;
        previous = c;
        return c;
    default:
        return c;
    }
}

// Steps 2 to 6 in one pass, since each reads the step before it left to right: Early does 2 and 3,
// Late 4 to 6 (6 with dropDashes), after Portable made refused characters spaces. Dashes go after
// the spaces were shrunk, so a dash between two spaces leaves a double space.
template<bool Early, bool Late, bool Portable = false>
void characterSteps(QString &name, const RenameSettings &settings, bool dropDashes = true)
{
    if (name.isEmpty())
        return;
    // Only the early steps need the characters that become spaces.
    static const QString none;
    const SpaceSet spaces(Early ? settings.spaces : none);
    QChar *out = name.data();
    const QChar *in = out;
    const QChar *const end = in + name.size();
    char16_t previousCased = 0;
    char16_t lastKept = 0; // last character that survived the digit and space steps
    bool seenDash = false;
    for (; in != end; ++in) {
        char16_t u = in->unicode();
        if constexpr (Early) {
            if (spaces.contains(u))
                u = u' ';
            u = changeCase(u, settings.choice, previousCased);
        }
        if constexpr (Late) {
            // What other systems' disks refuse is a space before the space steps run.
            if constexpr (Portable) {
                if (isRefusedOnOtherDisks(u))
                    u = u' ';
            }
            if (settings.delnumbers && isAsciiDigit(u))
                continue;
            if (u == u' ' && lastKept == u' ')
                continue;
            lastKept = u;
            if (u == u'-' && dropDashes) {
                if (seenDash)
                    continue;
                seenDash = true;
            }
        }
        *out++ = QChar(u);
    }
    name.truncate(out - name.constData());
}

char32_t codePointBefore(const QString &text, qsizetype i)
{
    // A letter's combining marks count with it.
    while (i > 0) {
        char32_t c = text.at(i - 1).unicode();
        --i;
        if (QChar::isLowSurrogate(c) && i > 0 && text.at(i - 1).isHighSurrogate())
            c = QChar::surrogateToUcs4(text.at(--i).unicode(), char16_t(c));
        if (c < 0x300 || !QChar::isMark(c))
            return c;
    }
    return 0;
}

char32_t codePointAfter(const QString &text, qsizetype i)
{
    if (i + 1 >= text.size())
        return 0;
    const char16_t c = text.at(i + 1).unicode();
    if (QChar::isHighSurrogate(c) && i + 2 < text.size() && text.at(i + 2).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 2).unicode());
    return c;
}

bool isWordCharacter(char32_t c)
{
    return c != 0 && QChar::isLetterOrNumber(c);
}

// Step 6 that keeps the dashes inside words: a dash with a letter or digit right on both sides
// stays; of the others the first stays, and the space that stood on either side of a dropped one
// is one space again.
void dropDashesOutsideWords(QString &name)
{
    if (name.count(u'-') < 2)
        return;
    const QString before = name;
    QChar *out = name.data();
    qsizetype kept = 0;
    bool seenDash = false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QChar c = before.at(i);
        if (c == u'-' && !(isWordCharacter(codePointBefore(before, i)) &&
                           isWordCharacter(codePointAfter(before, i)))) {
            if (seenDash) {
                if (kept > 0 && out[kept - 1] == u' ' && i + 1 < before.size() &&
                    before.at(i + 1) == u' ')
                    ++i;
                continue;
            }
            seenDash = true;
        }
        out[kept++] = c;
    }
    name.truncate(kept);
}

void trimControls(QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && name.at(end - 1).unicode() <= 32)
        --end;
    // In place: the working name keeps its one buffer.
    name.truncate(end);
    if (begin > 0)
        name.remove(0, begin);
}

// The literal replacement where it may pass the bound: it stops there.
ReplaceOutcome replaceBounded(QString &work, const QString &text, const QString &replacement)
{
    QString out;
    const auto append = [&out](QStringView part) {
        out += part.first(qMin(part.size(), maxProposalLength + 1 - out.size()));
        return out.size() <= maxProposalLength;
    };
    qsizetype done = 0;
    for (qsizetype at; (at = work.indexOf(text, done)) >= 0; done = at + text.size()) {
        if (!append(QStringView(work).sliced(done, at - done)) || !append(replacement)) {
            work = std::move(out);
            return ReplaceOutcome::TooLong;
        }
    }
    const bool fits = append(QStringView(work).sliced(done));
    work = std::move(out);
    return fits ? ReplaceOutcome::Done : ReplaceOutcome::TooLong;
}

ReplaceOutcome replaceStep(QString &work, const RenameSettings &settings)
{
    if (settings.ersetze.isEmpty())
        return ReplaceOutcome::Done;
    if (settings.regex) {
        switch (replaceMatches(work, settings.ersetze, settings.durch, maxProposalLength)) {
        case RegexReplace::Done:
            return ReplaceOutcome::Done;
        case RegexReplace::Invalid:
            return ReplaceOutcome::InvalidPattern;
        case RegexReplace::GaveUp:
            return ReplaceOutcome::GaveUp;
        case RegexReplace::TooLong:
            return ReplaceOutcome::TooLong;
        }
    }
    // Left-to-right replacement that never searches inside an inserted replacement.
    // Most names hold no search text; looking first spares them the replacement's set-up.
    if (!work.contains(settings.ersetze))
        return ReplaceOutcome::Done;
    const qsizetype growth = settings.durch.size() - settings.ersetze.size();
    if (growth <= 0 ||
        work.size() + work.size() / settings.ersetze.size() * growth <= maxProposalLength) {
        work.replace(settings.ersetze, settings.durch, Qt::CaseSensitive);
        return ReplaceOutcome::Done;
    }
    return replaceBounded(work, settings.ersetze, settings.durch);
}

// NFC, for names whose accents were written as combining marks. Nothing below U+0300 changes.
void compose(QString &text)
{
    for (const QChar c : std::as_const(text)) {
        if (c.unicode() >= 0x300) {
            text = text.normalized(QString::NormalizationForm_C);
            return;
        }
    }
}

// The options that work between steps 2 and 6 are all off: one pass does those steps.
bool plainCharacterSteps(const RenameSettings &settings)
{
    return settings.choice != 4 && !settings.ascii && !settings.portable && !settings.worddashes;
}

// Steps 1 to 7 on the working text; for a file name (hasExtension) Title Case leaves the
// extension alone. A text cut short by the first step goes no further: what the others would
// make of it is not known.
ReplaceOutcome tidy(QString &work, const RenameSettings &settings, bool hasExtension)
{
    const ReplaceOutcome outcome = replaceStep(work, settings);
    if (outcome == ReplaceOutcome::TooLong)
        return outcome;
    if (plainCharacterSteps(settings)) {
        characterSteps<true, true>(work, settings);
    } else {
        characterSteps<true, false>(work, settings);
        if (settings.choice == 4)
            titleCase(work, hasExtension ? extensionStart(work) : work.size(), settings.everyword);
        if (settings.ascii)
            spellInAscii(work);
        if (settings.portable)
            characterSteps<false, true, true>(work, settings, !settings.worddashes);
        else
            characterSteps<false, true>(work, settings, !settings.worddashes);
        if (settings.worddashes)
            dropDashesOutsideWords(work);
    }
    trimControls(work);
    return outcome;
}

void trimStem(QString &stem)
{
    const auto trimmed = [](QChar c, bool atEnd) {
        return c == u' ' || c == u'_' || (atEnd && c == u'.');
    };
    qsizetype begin = 0;
    qsizetype end = stem.size();
    while (end > 0 && trimmed(stem.at(end - 1), true))
        --end;
    while (begin < end && trimmed(stem.at(begin), false))
        ++begin;
    stem.truncate(end);
    stem.remove(0, begin);
}

} // namespace

QStringView nameExtension(const QString &name)
{
    return QStringView(name).sliced(extensionStart(name));
}

namespace {

QString finish(QString stem, QStringView extension, const RenameSettings &settings, bool fromChain)
{
    if (settings.stemtrim)
        trimStem(stem);
    if (settings.portable)
        return portableName(std::move(stem), extension, fromChain);
    stem += extension;
    return stem;
}

} // namespace

QString finishName(QString stem, QStringView extension, const RenameSettings &settings)
{
    return finish(std::move(stem), extension, settings, false);
}

QString proposeName(const QString &name, const RenameSettings &settings, ReplaceOutcome &outcome)
{
    QString composed;
    if (settings.compose) {
        composed = name;
        compose(composed);
    }
    const QString &input = settings.compose ? composed : name;
    QString work = input;
    outcome = tidy(work, settings, true);
    if (outcome == ReplaceOutcome::TooLong)
        return work;
    // A portable name's colons and backslashes are spaces now; a name that had no extension for
    // one of them after its last dot ("Vol. 2: Intro") keeps its whole text.
    const QStringView extension = nameExtension(input);
    if (!settings.portable || !extension.isEmpty())
        work.truncate(extensionStart(work));
    work = finish(std::move(work), extension, settings, true);
    if (work.size() > maxProposalLength) {
        work.truncate(maxProposalLength + 1);
        outcome = ReplaceOutcome::TooLong;
    }
    return work;
}

QString proposeName(const QString &name, const RenameSettings &settings)
{
    ReplaceOutcome outcome;
    return proposeName(name, settings, outcome);
}

QString tidyText(const QString &text, const RenameSettings &settings, ReplaceOutcome &outcome)
{
    QString work = text;
    if (settings.compose)
        compose(work);
    outcome = tidy(work, settings, false);
    return work;
}
