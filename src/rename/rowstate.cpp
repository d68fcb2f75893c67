/*
 * Turns the outcome of a row check into the words the user reads, and holds the rule for which
 * proposals are unusable as names. That rule works on raw bytes and yields a reason, which the row
 * description later puts into a sentence. The description and the counts read the states stored in
 * the PairStore and check nothing anew, so they are as current as the last check. The summary line
 * is built from the counts alone.
 */
#include "rename/rowstate.h"

#include "fs/nativepath.h"
#include "rename/pairstore.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &text)
{
    return u"\u201c"_s + text + u"\u201d"_s;
}

QString reasonText(UnusableReason reason)
{
    switch (reason) {
    case UnusableReason::None:
        break;
    case UnusableReason::Empty:
        return u"the proposal is empty"_s;
    case UnusableReason::DotName:
        return u"\u201c.\u201d and \u201c..\u201d are no file names"_s;
    case UnusableReason::Slash:
        return u"a name cannot hold \u201c/\u201d"_s;
    case UnusableReason::Nul:
        return u"a name cannot hold a NUL character"_s;
    case UnusableReason::TooLong:
        return u"the name is longer than the folder allows"_s;
    case UnusableReason::HidesFile:
        return u"a name starting with \u201c.\u201d would hide the file"_s;
    }
    return {};
}

} // namespace

// The first matching test decides, so the order matters: ".." given to "a.txt" would come out as
// HidesFile if DotName were not tested earlier, and given to ".a" it would pass. Sizes are bytes,
// not characters: with a nameMax of 255, 128 two-byte letters make 256 and are TooLong.
UnusableReason unusableReason(QByteArrayView name, QByteArrayView proposal, qsizetype nameMax)
{
    if (proposal.isEmpty())
        return UnusableReason::Empty;
    if (proposal == "." || proposal == "..")
        return UnusableReason::DotName;
    if (proposal.contains('/'))
        return UnusableReason::Slash;
    if (proposal.contains('\0'))
        return UnusableReason::Nul;
    if (proposal.size() > nameMax)
        return UnusableReason::TooLong;
    // A file that is hidden already may get another dot name: ".a" to ".b" passes, "a" to ".a"
    // does not.
    if (proposal.startsWith('.') && !name.startsWith('.'))
        return UnusableReason::HidesFile;
    return UnusableReason::None;
}

QString stateName(RowState state)
{
    switch (state) {
    case RowState::Rename:
        return u"rename"_s;
    case RowState::Unchanged:
        return u"unchanged"_s;
    case RowState::Duplicate:
        return u"duplicate"_s;
    case RowState::Taken:
        return u"taken"_s;
    case RowState::Unusable:
        return u"unusable"_s;
    case RowState::Missing:
        return u"missing"_s;
    }
    // Reached only by a value outside the enum; without a default label, compilers can warn when a
    // new state has no case.
    return {};
}

QString describeRow(const PairStore &pairs, qsizetype row)
{
    const RowCheck check = pairs.check(row);
    const QString proposal = quoted(pairs.proposalText(row));
    // Rows taken off the list leave the other rows' checks behind until the next check.
    const bool hasOther = check.other >= 0 && check.other < pairs.size();
    // A lambda, so that the path is looked up only once hasOther holds: other may be -1 or past
    // the end.
    const auto otherPath = [&] { return quoted(displayText(pairs.path(check.other))); };
    switch (check.state) {
    case RowState::Rename:
        return u"Rename gives this file the name %1."_s.arg(proposal);
    case RowState::Unchanged:
        return u"The file has this name already; Rename leaves it as it is."_s;
    case RowState::Duplicate:
        if (hasOther && pairs.row(check.other).folder == pairs.row(row).folder &&
            pairs.name(check.other) == pairs.name(row))
            return u"The same file is listed again further down; Rename carries out that row."_s;
        // Both texts go into one arg call: with chained calls, a "%2" inside a file name would be
        // replaced too.
        return u"Duplicate: %1 gets the name %2 as well and wins it; this file keeps its name."_s
            .arg(hasOther ? otherPath() : u"another listed file"_s, proposal);
    case RowState::Taken:
        if (hasOther)
            return u"Taken: %1 holds the name %2 and keeps it; this file keeps its name."_s.arg(
                otherPath(), proposal);
        return u"Taken: a file named %1 is already in the folder; this file keeps its name."_s.arg(
            proposal);
    case RowState::Unusable:
        return u"Unusable: %1; Rename leaves this file as it is."_s.arg(reasonText(check.reason));
    case RowState::Missing:
        return u"Missing: the file is no longer there."_s;
    }
    return {};
}

// Each row adds to exactly one of the three counts, with whatever is neither Rename nor Unchanged
// counted as a problem.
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

QString groupedNumber(qint64 number)
{
    // Fixed to US English whatever the system's locale, so 2314 gives "2,314"; built once, at the
    // first call.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(number);
}

QString summaryText(const StateCounts &counts)
{
    return u"%1 %2: %3 to rename, %4 unchanged, %5 with %6"_s.arg(
        groupedNumber(counts.files), counts.files == 1 ? u"file"_s : u"files"_s,
        groupedNumber(counts.toRename), groupedNumber(counts.unchanged),
        groupedNumber(counts.problems), counts.problems == 1 ? u"a problem"_s : u"problems"_s);
}
