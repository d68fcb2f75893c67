#include "rules/namerules.h"

#include <utility>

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

void charactersToSpaces(QString &name, const QString &spaces)
{
    if (spaces.isEmpty())
        return;
    for (QChar &c : name) {
        if (spaces.contains(c))
            c = u' ';
    }
}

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
void changeCase(QString &name, qint32 choice)
{
    switch (choice) {
    case 1:
        for (QChar &c : name)
            c = QChar(simpleLower(c.unicode()));
        break;
    case 2:
        for (QChar &c : name)
            c = QChar(simpleUpper(c.unicode()));
        break;
    case 3: {
        char16_t previous = 0;
        for (QChar &c : name) {
            char16_t u = c.unicode();
            if (u >= u'a' && u <= u'z')
                u -= 32;
            // The previous character is tested as already changed; a lowered letter is a letter.
            if (isAsciiLetter(previous) && isAsciiLetter(u))
                u += 32;
            c = QChar(u);
            previous = u;
        }
        break;
    }
    default:
        break;
    }
}

// Removes digits (when asked), shrinks every run of spaces to one and drops every dash after the
// first, in that order. Dashes are dropped after the spaces were shrunk, so a dash between two
// spaces leaves a double space behind.
void removeDigitsSpacesDashes(QString &name, bool delnumbers)
{
    QChar *out = name.data();
    char16_t lastKept = 0; // last character that survived the digit and space steps
    bool seenDash = false;
    for (const QChar c : std::as_const(name)) {
        const char16_t u = c.unicode();
        if (delnumbers && isAsciiDigit(u))
            continue;
        if (u == u' ' && lastKept == u' ')
            continue;
        lastKept = u;
        if (u == u'-') {
            if (seenDash)
                continue;
            seenDash = true;
        }
        *out++ = c;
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
    name = name.sliced(begin, end - begin);
}

} // namespace

QString proposeName(const QString &name, const RenameSettings &settings)
{
    QString work = name;
    // Left-to-right replacement that never searches inside an inserted replacement.
    if (!settings.ersetze.isEmpty())
        work.replace(settings.ersetze, settings.durch, Qt::CaseSensitive);
    charactersToSpaces(work, settings.spaces);
    changeCase(work, settings.choice);
    removeDigitsSpacesDashes(work, settings.delnumbers);
    trimControls(work);
    work.truncate(extensionStart(work));
    work += QStringView(name).sliced(extensionStart(name));
    return work;
}
