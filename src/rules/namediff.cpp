#include "rules/namediff.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Two file names of 255 characters fit; a table beyond this is not worth a paint.
constexpr qsizetype kMostCells = 256 * 256;

// marked[i]: unit i of after is changed. A character made of several units (a surrogate pair, a
// letter with combining accents) is marked whole, so that no mark is drawn apart from its letter.
std::vector<TextRun> runsOf(QStringView after, std::vector<char> &marked)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, after);
    for (qsizetype from = 0, to = graphemes.toNextBoundary(); to > from;
         from = to, to = graphemes.toNextBoundary()) {
        const auto first = marked.begin() + from;
        const auto last = marked.begin() + to;
        if (std::find(first, last, true) != last)
            std::fill(first, last, true);
    }
    std::vector<TextRun> runs;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (!marked[size_t(i)])
            continue;
        if (!runs.empty() && runs.back().first + runs.back().count == i)
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
    return runs;
}

} // namespace

std::vector<TextRun> changedRuns(QStringView before, QStringView after)
{
    // A proposal that leads into folders: the folders are new to the file, its name is diffed.
    if (const qsizetype slash = after.lastIndexOf(u'/'); slash >= 0) {
        std::vector<TextRun> runs = changedRuns(before, after.sliced(slash + 1));
        for (TextRun &run : runs)
            run.first += slash + 1;
        if (!runs.empty() && runs.front().first == slash + 1) {
            runs.front().first = 0;
            runs.front().count += slash + 1;
        } else {
            runs.insert(runs.begin(), TextRun{0, slash + 1});
        }
        return runs;
    }
    const qsizetype n = before.size();
    const qsizetype m = after.size();
    std::vector<char> marked(size_t(m), true);
    qsizetype start = 0;
    while (start < n && start < m && before[start] == after[start])
        marked[size_t(start++)] = false;
    qsizetype end = 0;
    while (end < n - start && end < m - start && before[n - 1 - end] == after[m - 1 - end]) {
        marked[size_t(m - 1 - end)] = false;
        ++end;
    }
    const QStringView from = before.sliced(start, n - start - end);
    const QStringView to = after.sliced(start, m - start - end);
    if (!from.isEmpty() && !to.isEmpty() && from.size() * to.size() <= kMostCells) {
        // lengths[i][j]: the longest common subsequence of from[i..] and to[j..].
        const qsizetype w = to.size() + 1;
        std::vector<quint16> lengths(size_t((from.size() + 1) * w), 0);
        for (qsizetype i = from.size() - 1; i >= 0; --i) {
            for (qsizetype j = to.size() - 1; j >= 0; --j) {
                lengths[size_t(i * w + j)] = from[i] == to[j]
                                                 ? quint16(lengths[size_t((i + 1) * w + j + 1)] + 1)
                                                 : std::max(lengths[size_t((i + 1) * w + j)],
                                                            lengths[size_t(i * w + j + 1)]);
            }
        }
        for (qsizetype i = 0, j = 0; i < from.size() && j < to.size();) {
            if (from[i] == to[j]) {
                marked[size_t(start + j)] = false;
                ++i;
                ++j;
            } else if (lengths[size_t((i + 1) * w + j)] >= lengths[size_t(i * w + j + 1)]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    return runsOf(after, marked);
}
