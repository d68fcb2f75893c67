#include "rules/portablename.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A surrogate pair takes four bytes, two for each half.
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3;
    }
    return bytes;
}

bool fits(qsizetype bytes, qsizetype units)
{
    return bytes <= kPortableNameMax && units <= kPortableNameMax;
}

bool isDotOrSpace(QChar c)
{
    return c == u'.' || c == u' ';
}

void chopDotsAndSpaces(QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isDotOrSpace(text.at(end - 1)))
        --end;
    text.truncate(end);
}

bool isDeviceName(QStringView base)
{
    if (base.size() == 3) {
        for (const char16_t *device : {u"con", u"prn", u"aux", u"nul"}) {
            if (base.compare(QStringView(device), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    if (base.size() != 4 || base.at(3) < u'1' || base.at(3) > u'9')
        return false;
    const QStringView letters = base.first(3);
    return letters.compare(u"com", Qt::CaseInsensitive) == 0 ||
           letters.compare(u"lpt", Qt::CaseInsensitive) == 0;
}

// Windows takes the part before the first dot for the device: "con.live.mp3" is refused too.
// Where that part ends, or -1 for no device name.
qsizetype deviceNameEnd(QStringView stem)
{
    const qsizetype dot = stem.indexOf(u'.');
    const QStringView base = dot < 0 ? stem : stem.first(dot);
    return isDeviceName(base) ? base.size() : -1;
}

// The longest start of text, ending between two characters, that takes at most bytes and units.
qsizetype fittingStart(const QString &text, qsizetype bytes, qsizetype units)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fitting = 0;
    qsizetype fittingBytes = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        fittingBytes += utf8Size(QStringView(text).sliced(fitting, at - fitting));
        if (at > units || fittingBytes > bytes)
            break;
        fitting = at;
    }
    return fitting;
}

} // namespace

void replaceRefused(QString &text)
{
    const QChar *const begin = text.constData();
    const QChar *const end = begin + text.size();
    const QChar *first =
        std::find_if(begin, end, [](QChar c) { return isRefusedOnOtherDisks(c.unicode()); });
    if (first == end)
        return;
    for (qsizetype i = first - begin; i < text.size(); ++i) {
        if (isRefusedOnOtherDisks(text.at(i).unicode()))
            text[i] = u' ';
    }
}

void replaceRefusedJoining(QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return isRefusedOnOtherDisks(c.unicode()); }))
        return;
    qsizetype kept = 0;
    bool replaced = false; // the last character kept stands for a refused one
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool refused = isRefusedOnOtherDisks(c.unicode());
        if ((refused || c == u' ') && kept > 0 && text.at(kept - 1) == u' ' &&
            (refused || replaced)) {
            replaced = replaced || refused;
            continue;
        }
        text[kept++] = refused ? QChar(u' ') : c;
        replaced = refused;
    }
    text.truncate(kept);
}

void cutToNameMax(QString &name)
{
    if (utf8Size(name) > kPortableNameMax)
        name.truncate(fittingStart(name, kPortableNameMax, name.size()));
}

QString portableName(QString stem, QStringView extension, bool stemReplaced)
{
    QString ending = extension.toString();
    if (!stemReplaced)
        replaceRefusedJoining(stem);
    replaceRefused(ending);
    chopDotsAndSpaces(stem);
    if (const qsizetype device = deviceNameEnd(stem); device >= 0)
        stem.insert(device, u'_');

    const qsizetype endingBytes = utf8Size(ending);
    if (!fits(utf8Size(stem) + endingBytes, stem.size() + ending.size())) {
        if (fits(endingBytes, ending.size())) {
            stem.truncate(fittingStart(stem, kPortableNameMax - endingBytes,
                                       kPortableNameMax - ending.size()));
            chopDotsAndSpaces(stem);
        } else {
            // An "extension" longer than any name: what fits of the whole name.
            stem += ending;
            ending.clear();
            stem.truncate(fittingStart(stem, kPortableNameMax, kPortableNameMax));
        }
    }
    QString name = stem + ending;
    // An extension of its own may end in a dot or a space too ("a." or "a.mp3 ").
    chopDotsAndSpaces(name);
    return name;
}
