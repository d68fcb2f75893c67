#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

// File names on Linux are bytes. A path keeps its bytes for every file operation; for display
// and for the name rules it is read as UTF-8, or as Windows-1252 when the bytes are not valid
// UTF-8, so that every name can be shown and its proposal is valid UTF-8.
QString displayText(QByteArrayView nativePath);
// Appends displayText(nativePath) to text, in text's own buffer where it has room.
void appendDisplayText(QByteArrayView nativePath, QString &text);

// The native paths (at most limit) a dialog's path may stand for, where bytes that are not UTF-8
// became U+FFFD: each such part matched against its parent's entries. error, when given, learns
// the errno of a folder on the way that could not be read completely, else 0.
QByteArrayList nativePathsFor(const QString &path, qsizetype limit = 2, int *error = nullptr);

// Offset of the file-name part: the text after the last "/" (0 when there is none).
qsizetype fileNameOffset(QByteArrayView nativePath);
qsizetype fileNameOffset(QStringView path);

// folder made absolute against the working folder: the journal names folders by absolute paths,
// so that an Undo may run from any working folder.
QByteArray absoluteFolder(QByteArrayView folder);

// Byte helpers shared by everything that reads file names.
inline bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

inline char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}
