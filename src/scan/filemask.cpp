#include "scan/filemask.h"

#include "fs/nativepath.h"

#include <QChar>
#include <QString>

#include <string_view>

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

std::u32string caseFolded(const QString &text)
{
    std::u32string folded;
    folded.reserve(size_t(text.size()));
    for (const char32_t c : text.toUcs4())
        folded.push_back(QChar::toCaseFolded(c));
    return folded;
}

// Greedy match with a return to the last "*": linear for the usual masks, never exponential.
// The pattern is already folded; fold() folds one character of the name.
template<typename Char, typename Fold>
bool wildcardMatch(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name,
                   Fold fold)
{
    size_t p = 0;
    size_t n = 0;
    size_t star = std::basic_string_view<Char>::npos;
    size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == Char('*')) {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == Char('?') || pattern[p] == fold(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::basic_string_view<Char>::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*'))
        ++p;
    return p == pattern.size();
}

// "*.mp3" and its like, the masks nearly every user has, come down to a comparison of the tail.
bool isTailMask(std::string_view pattern)
{
    return pattern.size() > 1 && pattern[0] == '*' &&
           pattern.find_first_of("*?", 1) == std::string_view::npos;
}

bool endsWithAscii(std::string_view name, std::string_view tail)
{
    if (name.size() < tail.size())
        return false;
    const std::string_view end = name.substr(name.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        if (asciiLower(end[i]) != tail[i])
            return false;
    }
    return true;
}

bool asciiMatch(std::string_view pattern, std::string_view name)
{
    if (isTailMask(pattern))
        return endsWithAscii(name, pattern.substr(1));
    return wildcardMatch(pattern, name, asciiLower);
}

} // namespace

FileMaskList::FileMaskList(const QStringList &masks)
{
    masks_.reserve(size_t(masks.size()));
    for (const QString &text : masks) {
        Mask mask;
        if (text == u"*.*") {
            mask.kind = Mask::Everything;
        } else if (!text.isEmpty()) {
            mask.kind = Mask::Pattern;
            mask.ascii = isAscii(text);
            if (mask.ascii) {
                mask.bytes = text.toLatin1();
                for (char &c : mask.bytes)
                    c = asciiLower(c);
            }
            mask.folded = caseFolded(text);
        }
        masks_.push_back(std::move(mask));
    }
}

bool FileMaskList::canMatch() const
{
    for (const Mask &mask : masks_) {
        if (mask.kind != Mask::Nothing)
            return true;
    }
    return false;
}

qsizetype FileMaskList::firstMatch(QByteArrayView name) const
{
    const bool asciiName = isAscii(name);
    const std::string_view nameBytes(name.data(), size_t(name.size()));
    std::u32string foldedName; // made once, and only when some mask needs it
    bool folded = false;
    for (size_t i = 0; i < masks_.size(); ++i) {
        const Mask &mask = masks_[i];
        if (mask.kind == Mask::Nothing)
            continue;
        if (mask.kind == Mask::Everything)
            return qsizetype(i);
        const std::string_view pattern(mask.bytes.constData(), size_t(mask.bytes.size()));
        if (asciiName && mask.ascii) {
            if (asciiMatch(pattern, nameBytes))
                return qsizetype(i);
            continue;
        }
        // An ASCII byte is one character in UTF-8 and in Windows-1252 alike, so when the name
        // ends in as many ASCII bytes as the tail has, its text ends in those very characters.
        if (mask.ascii && isTailMask(pattern) && nameBytes.size() >= pattern.size() - 1 &&
            isAscii(QByteArrayView(name).last(pattern.size() - 1))) {
            if (endsWithAscii(nameBytes, pattern.substr(1)))
                return qsizetype(i);
            continue;
        }
        if (!folded) {
            foldedName = caseFolded(displayText(name));
            folded = true;
        }
        if (wildcardMatch(std::u32string_view(mask.folded), std::u32string_view(foldedName),
                          [](char32_t c) { return c; }))
            return qsizetype(i);
    }
    return -1;
}

bool matchesMask(const QString &mask, QByteArrayView name)
{
    return FileMaskList(QStringList{mask}).firstMatch(name) == 0;
}
