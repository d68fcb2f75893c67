#pragma once

#include <QStringView>

#include <vector>

// A run of UTF-16 units of a proposal, [first, first + count).
struct TextRun
{
    qsizetype first = 0;
    qsizetype count = 0;

    friend bool operator==(const TextRun &, const TextRun &) = default;
};

// Which characters of after the rules changed from before: those outside a longest common
// subsequence of the two, letter case counting, as ascending runs that never split a character
// (a surrogate pair, a letter and its combining accents). Names too long for that table are
// compared by their common start and end alone. Folders a proposal leads into are changed whole.
std::vector<TextRun> changedRuns(QStringView before, QStringView after);
