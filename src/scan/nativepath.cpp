/*
 * Turns native path bytes into text for display and finds where a path's last name begins. Bytes
 * that are not valid UTF-8 are read as Windows-1252 instead.
 */
#include "scan/nativepath.h"

#include "settingsfile/windows1252.h"

#include <QStringDecoder>

QString displayText(QByteArrayView nativePath)
{
    if (isAscii(nativePath))
        return QString::fromLatin1(nativePath);
    QString text;
    appendDisplayText(nativePath, text);
    return text;
}

void appendDisplayText(QByteArrayView nativePath, QString &text)
{
    if (isAscii(nativePath)) {
        text.append(QLatin1StringView(nativePath));
        return;
    }
    // A leading byte-order mark is part of the name, not an encoding hint.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype start = text.size();
    // requiredSpace is an upper bound, so the text is cut back to the decoded end afterwards.
    text.resize(start + utf8.requiredSpace(nativePath.size()));
    const QChar *end = utf8.appendToBuffer(text.data() + start, nativePath);
    if (!utf8.hasError()) {
        text.truncate(end - text.constData());
        return;
    }
    // Removes the failed attempt but keeps what the caller already had in text.
    text.truncate(start);
    text.append(decodeWindows1252(nativePath));
}

qsizetype fileNameOffset(QByteArrayView nativePath)
{
    // Without a slash lastIndexOf gives -1, so the offset is 0; "/a/b" gives 3.
    return nativePath.lastIndexOf('/') + 1;
}

qsizetype fileNameOffset(QStringView path)
{
    return path.lastIndexOf(u'/') + 1;
}
