/*
 * Makes a path argument absolute, tidies its text and asks stat what lies there. A failure comes
 * back as an errno value beside the path, with kind left at Missing.
 */
#include "scan/namedpath.h"

#include <QByteArrayList>

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray currentFolder()
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    // ERANGE means the buffer is too small, so it doubles until the path fits; any other failure
    // gives an empty array.
    while (!getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return QByteArray();
        buffer.resize(buffer.size() * 2);
    }
    buffer.truncate(qsizetype(qstrlen(buffer.constData())));
    return buffer;
}

// Drops empty and "." steps; ".." stays, since behind a link it leads elsewhere than the text
// suggests.
QByteArray tidy(const QByteArray &absolute)
{
    QByteArray result;
    result.reserve(absolute.size());
    // "/a/./b//" yields the steps "a" and "b" and becomes "/a/b"; "/" yields none, hence the
    // fallback to the root below.
    for (const QByteArray &step : absolute.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        result.append('/').append(step);
    }
    return result.isEmpty() ? QByteArray("/") : result;
}

} // namespace

NamedPath NamedPath::look(const QByteArray &argument)
{
    NamedPath named;
    if (argument.isEmpty()) {
        named.path = argument;
        named.error = ENOENT;
        return named;
    }
    named.path = tidy(argument.startsWith('/') ? argument : currentFolder() + '/' + argument);
    struct stat info;
    if (stat(named.path.constData(), &info) != 0) {
        named.error = errno;
        return named;
    }
    named.kind = S_ISDIR(info.st_mode) ? Folder : File;
    return named;
}
