#pragma once

#include <QtGlobal>

class PairStore;

// How many rows of a list are in which state, for its summary.
struct StateCounts
{
    qsizetype files = 0;
    qsizetype toRename = 0;
    qsizetype unchanged = 0;
    qsizetype problems = 0;
};
StateCounts countStates(const PairStore &pairs);
