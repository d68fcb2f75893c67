#pragma once

#include <QByteArrayView>
#include <QString>

// Decodes Windows-1252, the 8-bit code page of the program's original platform. Used for INI files
// without a byte-order mark and for file names, whenever the bytes are not valid UTF-8.
QString decodeWindows1252(QByteArrayView bytes);
