#pragma once

#include "rows/rowstate.h"

#include <QString>
#include <QtGlobal>

class PairStore;
struct StateCounts;

// "rename", "unchanged", ...: the command line's record states, never translated.
QString stateName(RowState state);
// The tool tip of a row: what Rename will do with it, in words.
QString describeRow(const PairStore &pairs, qsizetype row);
// "2,314 files: 2,001 to rename, 300 unchanged, 13 with problems", in the user's language
QString summaryText(const StateCounts &counts);
