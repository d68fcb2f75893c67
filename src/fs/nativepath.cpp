/*
 * Turns the bytes of file names into text for display, and a dialog's text back into the bytes it
 * may stand for. Reading tries UTF-8 first and falls back to Windows-1252; the way back goes part
 * by part and reads a folder's entries only where U+FFFD hides the bytes. The other functions find
 * where a file name begins or complete a relative folder.
 */
#include "fs/nativepath.h"

#include "fs/folderentries.h"
#include "fs/windows1252.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdlib>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

QString displayText(QByteArrayView nativePath)
{
    // ASCII bytes mean the same characters in Latin-1, UTF-8 and Windows-1252, so no decoder is
    // needed.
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
    // requiredSpace is an upper bound: the decoder writes straight into text, and the surplus is
    // cut off at end.
    text.resize(start + utf8.requiredSpace(nativePath.size()));
    const QChar *end = utf8.appendToBuffer(text.data() + start, nativePath);
    if (!utf8.hasError()) {
        text.truncate(end - text.constData());
        return;
    }
    // One invalid byte hands the whole of nativePath to Windows-1252, its valid UTF-8 parts
    // included. The half-decoded text goes first; what stood before start stays.
    text.truncate(start);
    text.append(decodeWindows1252(nativePath));
}

// memrchr rather than lastIndexOf, which searches for a one-byte string the general way: this
// runs for every row of every check.
qsizetype fileNameOffset(QByteArrayView nativePath)
{
    // An empty view may hold a null pointer, which memrchr must not be given.
    if (nativePath.isEmpty())
        return 0;
    const void *slash = memrchr(nativePath.data(), '/', size_t(nativePath.size()));
    return slash ? static_cast<const char *>(slash) - nativePath.data() + 1 : 0;
}

qsizetype fileNameOffset(QStringView path)
{
    return path.lastIndexOf(u'/') + 1;
}

QByteArrayList nativePathsFor(const QString &path, qsizetype limit, int *error)
{
    if (error)
        *error = 0;
    // Each candidate is a path built so far, ending in "/" until the last part. For "/a/b" they
    // grow from "/" to "/a/" to "/a/b"; a part that matches nothing leaves none, which ends the
    // loop.
    QByteArrayList paths{path.startsWith(u'/') ? QByteArray("/") : QByteArray()};
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < components.size() && !paths.isEmpty(); ++i) {
        const QString &component = components[i];
        const QByteArray separator = i + 1 < components.size() ? "/" : "";
        // Text without a replacement character came from valid UTF-8 and encodes back exactly.
        if (!component.contains(QChar::ReplacementCharacter)) {
            for (QByteArray &candidate : paths)
                candidate += QFile::encodeName(component) + separator;
            continue;
        }
        QByteArrayList next;
        for (const QByteArray &parent : std::as_const(paths)) {
            const FolderRead read =
                readFolderEntriesAt(AT_FDCWD, parent.isEmpty() ? "." : parent.constData(),
                                    [&](QByteArrayView name, quint64, quint8) {
                                        // The limit holds for all parents together, since next is
                                        // shared by their reads.
                                        if (next.size() >= limit)
                                            return false;
                                        if (QFile::decodeName(name.toByteArray()) == component)
                                            next << parent + name.toByteArray() + separator;
                                        return true;
                                    });
            // A folder read in part may hide the match, or a second one.
            if (read.error != 0 && error && *error == 0)
                *error = read.error;
        }
        paths = next;
    }
    return paths;
}

QByteArray absoluteFolder(QByteArrayView folder)
{
    if (folder.startsWith('/'))
        return folder.toByteArray();
    // getcwd allocates the buffer itself when given none, hence the free.
    char *cwd = getcwd(nullptr, 0);
    QByteArray path = cwd ? QByteArray(cwd) : QByteArray("/");
    free(cwd);
    if (!path.endsWith('/'))
        path.append('/');
    return path + folder.toByteArray();
}
