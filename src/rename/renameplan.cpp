#include "rename/renameplan.h"

#include <QHash>

#include <utility>

namespace {

// Views into the moves' keys, so the tables copy no names.
using FolderName = std::pair<int, QByteArrayView>;

} // namespace

std::vector<PlanStep> planMoves(const std::vector<PlanMove> &moves)
{
    const int count = int(moves.size());
    // The last move of each file and of each new name.
    QHash<FolderName, int> mover;
    QHash<FolderName, int> winner;
    mover.reserve(count);
    winner.reserve(count);
    for (int m = 0; m < count; ++m) {
        mover.insert({moves[size_t(m)].folder, moves[size_t(m)].from}, m);
        winner.insert({moves[size_t(m)].folder, moves[size_t(m)].to}, m);
    }
    std::vector<bool> leads(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m) {
        const PlanMove &move = moves[size_t(m)];
        leads[size_t(m)] =
            mover.value({move.folder, move.from}) == m && winner.value({move.folder, move.to}) == m;
    }
    // next[m]: the move that must vacate m's new name first.
    std::vector<int> next(size_t(count), -1);
    for (int m = 0; m < count; ++m) {
        if (!leads[size_t(m)])
            continue;
        const int n = mover.value({moves[size_t(m)].folder, moves[size_t(m)].to}, -1);
        if (n >= 0 && n != m && leads[size_t(n)])
            next[size_t(m)] = n;
    }

    std::vector<PlanStep> steps;
    steps.reserve(size_t(count));
    enum : char
    {
        Unvisited,
        OnPath,
        Done
    };
    std::vector<char> mark(size_t(count), Unvisited);
    std::vector<int> path;
    for (int start = count - 1; start >= 0; --start) {
        if (!leads[size_t(start)] || mark[size_t(start)] != Unvisited)
            continue;
        path.clear();
        int m = start;
        while (m >= 0 && mark[size_t(m)] == Unvisited) {
            mark[size_t(m)] = OnPath;
            path.push_back(m);
            m = next[size_t(m)];
        }
        if (m >= 0 && mark[size_t(m)] == OnPath) {
            size_t first = 0;
            while (path[first] != m)
                ++first;
            PlanStep ring{-1, {path.begin() + qsizetype(first), path.end()}};
            for (const int r : ring.ring)
                mark[size_t(r)] = Done;
            steps.push_back(std::move(ring));
            path.resize(first);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            mark[size_t(*it)] = Done;
            steps.push_back({*it, {}});
        }
    }
    for (int m = count - 1; m >= 0; --m) {
        if (!leads[size_t(m)])
            steps.push_back({m, {}});
    }
    return steps;
}
