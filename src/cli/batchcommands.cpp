#include "cli/batchcommands.h"

#include "rename/batchrenamer.h"
#include "rename/batchreport.h"
#include "rename/renamejournal.h"
#include "rename/rowchecker.h"
#include "rename/rowstate.h"

using namespace Qt::StringLiterals;

namespace {

CommandRow failedRow(const FilePair &pair, const QString &reason)
{
    return {"failed: " + reason.toUtf8(), pair.path, pair.proposal.toUtf8(), true};
}

} // namespace

CommandResult previewPairs(const std::vector<FilePair> &pairs)
{
    const std::vector<RowCheck> checks = checkRows(pairs);
    CommandResult result;
    result.rows.reserve(pairs.size());
    for (size_t row = 0; row < pairs.size(); ++row) {
        const RowState state = checks[row].state;
        result.rows.push_back({stateName(state).toUtf8(), pairs[row].path,
                               pairs[row].proposal.toUtf8(), isProblem(state)});
    }
    const StateCounts counts = countStates(checks);
    result.allWell = counts.problems == 0;
    result.summary = summaryText(counts);
    return result;
}

CommandResult renamePairs(const std::vector<FilePair> &pairs, const QString &journalPath,
                          const WaitFunction &whileWaiting)
{
    RenameJournal journal(journalPath);
    BatchOptions options;
    options.journal = &journal;
    options.whileWaiting = whileWaiting;
    const BatchResult batch = renameBatch(pairs, options);

    CommandResult result;
    result.rows.reserve(pairs.size());
    for (size_t row = 0; row < pairs.size(); ++row) {
        const PairOutcome &outcome = batch.outcomes[row];
        if (outcome.kind == PairOutcome::Renamed || outcome.kind == PairOutcome::Unchanged) {
            result.rows.push_back({outcome.kind == PairOutcome::Renamed ? "renamed" : "unchanged",
                                   pairs[row].path, pairs[row].proposal.toUtf8()});
        } else {
            result.rows.push_back(failedRow(pairs[row], outcomeReason(outcome)));
        }
    }
    result.allWell = batch.failed == 0;
    result.summary = renameSummary(batch, journal.path());
    return result;
}

CommandResult undoLastRename(const QString &journalPath, const WaitFunction &whileWaiting)
{
    RenameJournal journal(journalPath);
    BatchOptions options;
    options.whileWaiting = whileWaiting;
    const UndoResult undo = undoLastBatch(journal, options);
    CommandResult result;
    result.summary = undoSummary(undo, journal.path());
    for (const FilePair &pair : undo.restored)
        result.rows.push_back({"renamed", pair.path, pair.proposal.toUtf8()});
    for (size_t i = 0; i < undo.failed.size(); ++i)
        result.rows.push_back(failedRow(undo.failed[i].pair, undoFailureReason(undo, i)));
    result.allWell = undo.kind == UndoResult::Undone && undo.failed.empty();
    return result;
}
