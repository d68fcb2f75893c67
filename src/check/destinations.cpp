/*
 * Turns the settings into a checked base path, splits proposals at their last "/" and tells
 * relative links from others.
 */
#include "check/destinations.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

Destinations Destinations::of(bool organize, const QString &root, bool pruneEmpty)
{
    Destinations where;
    where.organize = organize;
    where.pruneEmpty = pruneEmpty;
    QString path = root.trimmed();
    if (path == u"~" || path.startsWith(u"~/"))
        path = QDir::homePath() + path.sliced(1);
    if (path.isEmpty())
        return where;
    if (!QDir::isAbsolutePath(path)) {
        where.rootRefused = true;
        return where;
    }
    where.root = QFile::encodeName(path);
    // "/m//" becomes "/m/", while a lone "/" stays whole.
    while (where.root.endsWith("//"))
        where.root.chop(1);
    if (!where.root.endsWith('/'))
        where.root.append('/');
    return where;
}

bool isRelativeLink(int dir, const char *name)
{
    char first = 0;
    // One byte is enough to see a leading "/"; what is no link makes readlinkat fail, and the
    // answer is false.
    return readlinkat(dir, name, &first, 1) == 1 && first != '/';
}

ProposalParts splitProposal(QByteArrayView proposal)
{
    const qsizetype slash = proposal.lastIndexOf('/');
    if (slash < 0)
        return {{}, proposal};
    return {proposal.first(slash), proposal.sliced(slash + 1)};
}
