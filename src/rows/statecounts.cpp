/*
 * Sorts each row of a pair list into one of three counters by its stored state; whatever is
 * neither Rename nor Unchanged is a problem.
 */
#include "rows/statecounts.h"

#include "rows/pairstore.h"

StateCounts countStates(const PairStore &pairs)
{
    StateCounts counts;
    counts.files = pairs.size();
    for (const PairRow &row : pairs.rows()) {
        const auto state = RowState(row.state);
        if (state == RowState::Rename)
            ++counts.toRename;
        else if (state == RowState::Unchanged)
            ++counts.unchanged;
        else
            ++counts.problems;
    }
    return counts;
}
