/*
 * Converts between the text of a URI list and local paths held as raw bytes. Reading splits the
 * text at newlines, takes each line that is neither blank nor a comment as a URI, checks its
 * scheme and host, and only then decodes what is left. A line that fails a check is dropped and
 * the rest still count, so the result can be shorter than the list.
 */
#include "scan/urilist.h"

#include <optional>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// QByteArray::fromPercentEncoding turns a stray "%" into garbage; here it stays as it is.
QByteArray percentDecoded(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the "%", so one cut off at the end is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // For example "%C3" gives 12 * 16 + 3 = 195, one byte.
                bytes.append(char(high * 16 + low));
                // With the loop's own step this passes the whole escape, so decoded bytes are not
                // decoded again: "%2541" becomes "%41".
                i += 2;
                continue;
            }
        }
        bytes.append(text[i]);
    }
    return bytes;
}

std::optional<QByteArray> localPath(QByteArrayView uri)
{
    constexpr QByteArrayView scheme("file:");
    if (uri.size() < scheme.size() ||
        uri.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QByteArrayView rest = uri.sliced(scheme.size());
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf('/');
        if (slash < 0)
            return std::nullopt;
        const QByteArrayView host = rest.first(slash);
        if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        rest = rest.sliced(slash);
    }
    if (!rest.startsWith('/'))
        return std::nullopt;
    // A literal "?" or "#" ends the path; inside a name they arrive as %3F and %23.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        // Cut before decoding, or an escaped "?" in a name would end the path too.
        if (rest[i] == '?' || rest[i] == '#') {
            rest.truncate(i);
            break;
        }
    }
    QByteArray path = percentDecoded(rest);
    // Checked after decoding, since "%00" becomes a NUL only there.
    if (path.contains('\0'))
        return std::nullopt;
    return path;
}

} // namespace

QByteArrayList localPathsFromUriList(QByteArrayView uriList)
{
    QByteArrayList paths;
    qsizetype start = 0;
    while (start < uriList.size()) {
        qsizetype end = uriList.indexOf('\n', start);
        if (end < 0)
            end = uriList.size();
        // Trimming also drops the "\r" of a CRLF line end.
        const QByteArrayView line = uriList.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (std::optional<QByteArray> path = localPath(line))
            paths.append(std::move(*path));
    }
    return paths;
}

QByteArray uriListFromLocalPaths(const QByteArrayList &paths)
{
    QByteArray list;
    for (const QByteArray &path : paths)
        list += "file://" + path.toPercentEncoding("/") + "\r\n";
    return list;
}
