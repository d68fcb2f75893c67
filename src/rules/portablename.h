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

// The name as such a disk takes it: refused characters become spaces, trailing dots and spaces go,
// a device name ("con") gets "_", cut between characters to 255 bytes of UTF-8 and 255 UTF-16
// units, keeping the extension. stemReplaced: the rules replaced the stem's characters already.
QString portableName(QString stem, QStringView extension, bool stemReplaced = false);

// The name cut between two characters to what a Linux disk takes: kPortableNameMax bytes of UTF-8.
void cutToNameMax(QString &name);

// The longest name in UTF-8 bytes and in UTF-16 units that such disks and Linux's own take.
inline constexpr qsizetype kPortableNameMax = 255;
