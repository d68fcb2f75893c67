#include "rules/namerules.h"

#include "rules/searchpattern.h"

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

// The simple one-to-one Unicode mappings. QChar leaves a character unchanged where its full
// mapping takes more than one character, even when a simple mapping exists; these are the
// characters of the Basic Multilingual Plane where that happens.
char16_t simpleLower(char16_t c)
{
    return c == 0x0130 ? u'i' : QChar::toLower(c);
}

char16_t simpleUpper(char16_t c)
{
    if ((c >= 0x1F80 && c <= 0x1F87) || (c >= 0x1F90 && c <= 0x1F97) ||
        (c >= 0x1FA0 && c <= 0x1FA7))
        return c + 8;
    if (c == 0x1FB3 || c == 0x1FC3 || c == 0x1FF3)
        return c + 9;
    return QChar::toUpper(c);
}

// Code unit by code unit, so the length never changes and surrogates map to themselves.
// previous is the character this step gave last.
char16_t changeCase(char16_t c, qint32 choice, char16_t &previous)
{
    switch (choice) {
    case 1:
        return simpleLower(c);
    case 2:
        return simpleUpper(c);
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

// Characters to spaces, letter case, digits (when asked), runs of spaces shrunk to one, every
// dash after the first dropped, in that order. Each of these steps reads the characters of the
// step before it from left to right, so one pass does them all. Dashes are dropped after the
// spaces were shrunk, so a dash between two spaces leaves a double space behind.
void characterSteps(QString &name, const RenameSettings &settings)
{
    if (name.isEmpty())
        return;
    const SpaceSet spaces(settings.spaces);
    QChar *out = name.data();
    const QChar *in = out;
    const QChar *const end = in + name.size();
    char16_t previousCased = 0;
    char16_t lastKept = 0; // last character that survived the digit and space steps
    bool seenDash = false;
    for (; in != end; ++in) {
        char16_t u = in->unicode();
        if (spaces.contains(u))
            u = u' ';
        u = changeCase(u, settings.choice, previousCased);
        if (settings.delnumbers && isAsciiDigit(u))
            continue;
        if (u == u' ' && lastKept == u' ')
            continue;
        lastKept = u;
        if (u == u'-') {
            if (seenDash)
                continue;
            seenDash = true;
        }
        *out++ = QChar(u);
    }
    name.truncate(out - name.constData());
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

// Steps 1 to 7 on the working text. A text cut short by the first step goes no further: what
// the others would make of it is not known.
ReplaceOutcome tidy(QString &work, const RenameSettings &settings)
{
    const ReplaceOutcome outcome = replaceStep(work, settings);
    if (outcome == ReplaceOutcome::TooLong)
        return outcome;
    characterSteps(work, settings);
    trimControls(work);
    return outcome;
}

} // namespace

QStringView nameExtension(const QString &name)
{
    return QStringView(name).sliced(extensionStart(name));
}

QString proposeName(const QString &name, const RenameSettings &settings, ReplaceOutcome &outcome)
{
    QString work = name;
    outcome = tidy(work, settings);
    if (outcome == ReplaceOutcome::TooLong)
        return work;
    work.truncate(extensionStart(work));
    work += nameExtension(name);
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
    outcome = tidy(work, settings);
    return work;
}

QString tidyText(const QString &text, const RenameSettings &settings)
{
    ReplaceOutcome outcome;
    return tidyText(text, settings, outcome);
}
