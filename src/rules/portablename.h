#pragma once

#include <QString>
#include <QStringView>

// Names that the disks of other systems take as well: FAT and exFAT sticks, NTFS disks, SMB
// shares (car radios, phones, Windows).

// What such a disk refuses in a name: \ : * ? " < > | and control characters.
constexpr bool isRefusedOnOtherDisks(char16_t c)
{
    if (c >= 0x80)
        return c <= 0x9F;
    if (c < 0x20 || c == 0x7F)
        return true;
    // The refused printable ones, as bits of their codes: " * : < > ? from 32 to 63, \ and |.
    constexpr quint64 low = (1ull << '"') | (1ull << '*') | (1ull << ':') | (1ull << '<') |
                            (1ull << '>') | (1ull << '?');
    return c < 64 ? (low >> c) & 1 : c == u'\\' || c == u'|';
}

// Every refused character of text becomes a space.
void replaceRefused(QString &text);
// The same, where a refused character beside a space joins it (" | " gives one space).
void replaceRefusedJoining(QString &text);

// The name of stem and extension as such a disk takes it: refused characters become spaces (in
// the stem joining the spaces beside them), dots
// and spaces at the end of the stem (and of the whole name) go, a stem that is a device name
// ("con", "lpt1") gets "_", and the name is cut to 255 bytes of UTF-8 and 255 UTF-16 units
// between two characters (a letter keeps its combining marks), keeping the extension.
// stemReplaced: the name rules replaced the stem's refused characters already.
QString portableName(QString stem, QStringView extension, bool stemReplaced = false);

// The longest name in UTF-8 bytes and in UTF-16 units that such disks and Linux's own take.
inline constexpr qsizetype kPortableNameMax = 255;
