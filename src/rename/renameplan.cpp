/*
 * Turns a list of moves into steps that can run in order. NameClaims first settles which moves
 * lead, then each leader is linked to the one that must vacate its new name. Walking those links
 * yields chains and rings, and the moves that lost follow, flagged. Every move ends up in exactly
 * one step.
 */
#include "rename/renameplan.h"

#include "check/nameclaims.h"

#include <utility>

std::vector<PlanStep> planMoves(const std::vector<PlanMove> &moves)
{
    const int count = int(moves.size());
    std::vector<HashedName> froms;
    std::vector<HashedName> tos;
    froms.reserve(size_t(count));
    tos.reserve(size_t(count));
    NameClaims claims;
    claims.reset(size_t(count));
    for (int m = 0; m < count; ++m) {
        froms.emplace_back(moves[size_t(m)].from, moves[size_t(m)].folder);
        tos.emplace_back(moves[size_t(m)].to, moves[size_t(m)].folder);
        claims.addMove(m, froms.back(), tos.back());
    }
    claims.finish();
    // A move leads when no later move takes its file or its name.
    std::vector<bool> leads(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m)
        leads[size_t(m)] = claims.collision(m, froms[size_t(m)], tos[size_t(m)]) == m;
    // next[m]: the move that must vacate m's new name first.
    std::vector<int> next(size_t(count), -1);
    for (int m = 0; m < count; ++m) {
        if (!leads[size_t(m)])
            continue;
        const int n = claims.mover(tos[size_t(m)]);
        // A move whose new key equals its own old key finds itself here; it stays a single move,
        // not a ring of one.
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
        // Stops at a free end, at a move whose step is already out, or at one on this same path,
        // which closes a ring.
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
        // Backwards, since each move waits for the one after it: with b->c as 0 and a->b as 1, the
        // path is 1, 0 and the steps are 0, 1.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            mark[size_t(*it)] = Done;
            steps.push_back({*it, {}});
        }
    }
    for (int m = count - 1; m >= 0; --m) {
        if (!leads[size_t(m)]) {
            // Superseded wins when both flags could apply.
            const bool superseded = claims.mover(froms[size_t(m)]) != m;
            steps.push_back({m, {}, superseded, !superseded});
        }
    }
    return steps;
}
