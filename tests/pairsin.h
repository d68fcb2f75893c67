#pragma once

#include "rows/filepair.h"

#include "testtree.h"

#include <QStringList>

#include <vector>

// Pairs written as "from>to": from a path in the tree, to the name proposed for it.
inline std::vector<FilePair> pairsIn(const TestTree &tree, const QStringList &moves)
{
    std::vector<FilePair> pairs;
    for (const QString &move : moves) {
        const qsizetype arrow = move.indexOf(u'>');
        pairs.push_back({tree.path(move.first(arrow).toUtf8()), move.sliced(arrow + 1)});
    }
    return pairs;
}
