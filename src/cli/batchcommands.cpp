/*
 * Turns the rename core's answers into a CommandResult and writes that as text records. Preview
 * and rename hand over the whole pair store, rename with an outcome for each pair, while undo
 * builds finished rows instead. writeRecords handles all three shapes: pairs by state, pairs by
 * outcome, then rows. The summary and allWell stay with the caller, since only records are written
 * here.
 */
#include "cli/batchcommands.h"

#include "rename/batchreport.h"
#include "rename/renamejournal.h"
#include "rename/rowstate.h"

using namespace Qt::StringLiterals;

namespace {

// Sets problem, so a single such row makes writeRecords return true.
CommandRow failedRow(const FilePair &pair, const QString &reason)
{
    return {"failed: " + reason.toUtf8(), pair.path, pair.proposal.toUtf8(), true};
}

// Records go out through one buffer, a few dozen kilobytes at a time.
class RecordWriter final
{
public:
    RecordWriter(char end, std::FILE *out)
        : end_(end)
        , out_(out)
    {
        // The extra 4096 bytes take the record that crosses kFlushAt, so the buffer need not grow
        // unless that record is longer.
        buffer_.reserve(kFlushAt + 4096);
    }
    // Sends out the last partly filled buffer, so the records are complete in the stream once
    // writeRecords has returned.
    ~RecordWriter() { flush(); }
    Q_DISABLE_COPY_MOVE(RecordWriter)

    void write(QByteArrayView state, QByteArrayView folder, QByteArrayView name,
               QByteArrayView proposal)
    {
        // Folder and name are joined with nothing between them, so folder must bring its own
        // trailing slash: "/m/" and "a.mp3" give "/m/a.mp3".
        buffer_.append(state).append('\t').append(folder).append(name).append('\t');
        buffer_.append(proposal).append(end_);
        // Tested after a whole record: at 65500 bytes, a record of 100 makes 65600, past 65536,
        // and all of it goes out.
        if (buffer_.size() >= kFlushAt)
            flush();
    }
    void flush()
    {
        // A failed write is not reported from here; it stays in the stream's error flag for the
        // caller to test.
        std::fwrite(buffer_.constData(), 1, size_t(buffer_.size()), out_);
        buffer_.truncate(0);
    }

private:
    static constexpr qsizetype kFlushAt = 64 * 1024;
    QByteArray buffer_;
    char end_;
    std::FILE *out_;
};

QByteArray stateText(RowState state)
{
    return stateName(state).toUtf8();
}

} // namespace

CommandResult previewPairs(PairStore pairs)
{
    CommandResult result;
    const StateCounts counts = countStates(pairs);
    result.allWell = counts.problems == 0;
    result.summary = summaryText(counts);
    // Moved last, because the count above reads the states from pairs.
    result.pairs = std::move(pairs);
    return result;
}

CommandResult renamePairs(PairStore pairs, const QString &journalPath,
                          const WaitFunction &whileWaiting, FolderListings *listings)
{
    RenameJournal journal(journalPath);
    BatchOptions options;
    options.journal = &journal;
    options.whileWaiting = whileWaiting;
    options.listings = listings;
    BatchResult batch = renameBatch(pairs, options);

    CommandResult result;
    result.allWell = batch.failed == 0;
    result.summary = renameSummary(batch, journal.path());
    // The summary is built from batch, so the outcomes may be moved out only after it.
    result.outcomes = std::move(batch.outcomes);
    result.pairs = std::move(pairs);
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
    // An undo that did not take place can leave failed empty, so kind has to be tested too.
    result.allWell = undo.kind == UndoResult::Undone && undo.failed.empty();
    return result;
}

bool writeRecords(const CommandResult &result, char end, std::FILE *out)
{
    RecordWriter writer(end, out);
    bool problems = false;
    const PairStore &pairs = result.pairs;
    // An undo also comes through here, but its pairs are empty and the loop writes nothing.
    if (result.outcomes.empty()) {
        // Each state's word once, not once a row.
        const QByteArray states[] = {stateText(RowState::Rename),    stateText(RowState::Unchanged),
                                     stateText(RowState::Duplicate), stateText(RowState::Taken),
                                     stateText(RowState::Unusable),  stateText(RowState::Missing)};
        for (qsizetype row = 0; row < pairs.size(); ++row) {
            const RowState state = pairs.state(row);
            // The enum's value is the index, so the array must list the states in RowState's
            // order.
            writer.write(states[size_t(state)], pairs.folder(row), pairs.name(row),
                         pairs.proposal(row));
            problems = problems || isProblem(state);
        }
    } else {
        for (qsizetype row = 0; row < pairs.size(); ++row) {
            // Outcomes run parallel to the pairs: entry 3 belongs to row 3, so neither may be
            // reordered alone.
            const PairOutcome &outcome = result.outcomes[size_t(row)];
            QByteArray state;
            if (outcome.kind == PairOutcome::Renamed)
                state = "renamed";
            else if (outcome.kind == PairOutcome::Unchanged)
                state = "unchanged";
            else
                state = "failed: " + outcomeReason(outcome).toUtf8();
            writer.write(state, pairs.folder(row), pairs.name(row), pairs.proposal(row));
            problems = problems || (outcome.kind != PairOutcome::Renamed &&
                                    outcome.kind != PairOutcome::Unchanged);
        }
    }
    for (const CommandRow &row : result.rows) {
        // The path is already whole, so it goes in as the folder with an empty name.
        writer.write(row.state, row.path, {}, row.proposal);
        problems = problems || row.problem;
    }
    return problems;
}
