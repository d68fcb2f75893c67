#include "scan/nativepath.h"

#include "settings/windows1252.h"

#include <QStringDecoder>

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString displayText(QByteArrayView nativePath)
{
    if (isAscii(nativePath))
        return QString::fromLatin1(nativePath);
    // A leading byte-order mark is part of the name, not an encoding hint.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(nativePath);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(nativePath);
}

qsizetype fileNameOffset(QByteArrayView nativePath)
{
    return nativePath.lastIndexOf('/') + 1;
}

qsizetype fileNameOffset(QStringView path)
{
    return path.lastIndexOf(u'/') + 1;
}
