#pragma once

#include <QChar>

// The simple one-to-one Unicode case mappings. QChar leaves a character unchanged where its full
// mapping takes more than one character, even when a simple mapping exists; these are the
// characters of the Basic Multilingual Plane where that happens.
inline char32_t simpleLower(char32_t c)
{
    return c == 0x0130 ? U'i' : QChar::toLower(c);
}

inline char32_t simpleUpper(char32_t c)
{
    if ((c >= 0x1F80 && c <= 0x1F87) || (c >= 0x1F90 && c <= 0x1F97) ||
        (c >= 0x1FA0 && c <= 0x1FA7))
        return c + 8;
    if (c == 0x1FB3 || c == 0x1FC3 || c == 0x1FF3)
        return c + 9;
    return QChar::toUpper(c);
}
