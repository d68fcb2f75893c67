#include "rename/rowstate.h"

#include "fs/nativepath.h"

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
    return {};
}

QString describeRow(const std::vector<FilePair> &pairs, const std::vector<RowCheck> &checks,
                    int row)
{
    const FilePair &pair = pairs.at(size_t(row));
    const RowCheck &check = checks.at(size_t(row));
    // Rows taken off the list leave the other rows' checks behind until the next check.
    const bool hasOther = check.other >= 0 && size_t(check.other) < pairs.size();
    const auto otherPath = [&] { return quoted(displayText(pairs[size_t(check.other)].path)); };
    switch (check.state) {
    case RowState::Rename:
        return u"Rename gives this file the name %1."_s.arg(quoted(pair.proposal));
    case RowState::Unchanged:
        return u"The file has this name already; Rename leaves it as it is."_s;
    case RowState::Duplicate:
        if (hasOther && pairs[size_t(check.other)].path == pair.path)
            return u"The same file is listed again further down; Rename carries out that row."_s;
        return u"Duplicate: %1 gets the name %2 as well and wins it; this file keeps its name."_s
            .arg(hasOther ? otherPath() : u"another listed file"_s, quoted(pair.proposal));
    case RowState::Taken:
        if (hasOther)
            return u"Taken: %1 holds the name %2 and keeps it; this file keeps its name."_s.arg(
                otherPath(), quoted(pair.proposal));
        return u"Taken: a file named %1 is already in the folder; this file keeps its name."_s.arg(
            quoted(pair.proposal));
    case RowState::Unusable:
        return u"Unusable: %1; Rename leaves this file as it is."_s.arg(reasonText(check.reason));
    case RowState::Missing:
        return u"Missing: the file is no longer there."_s;
    }
    return {};
}

StateCounts countStates(const std::vector<RowCheck> &checks)
{
    StateCounts counts;
    counts.files = qsizetype(checks.size());
    for (const RowCheck &check : checks) {
        if (check.state == RowState::Rename)
            ++counts.toRename;
        else if (check.state == RowState::Unchanged)
            ++counts.unchanged;
        else
            ++counts.problems;
    }
    return counts;
}

QString groupedNumber(qint64 number)
{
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
