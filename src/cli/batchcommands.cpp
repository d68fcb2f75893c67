/*
 * Runs a preview, a batch rename or an undo over file pairs and turns what came of it into output
 * records. Each of the three commands fills one CommandResult, and the two writers walk that
 * result through forEachRecord, which hides whether a record comes from row states, batch outcomes
 * or ready-made rows. Output gathers in a RecordWriter on the writer's stack and reaches the
 * stream in blocks, the last one when that object is destroyed. The bool a writer returns speaks
 * only of the records, while allWell is set earlier by the command.
 */
#include "cli/batchcommands.h"

#include "rename/renamejournal.h"
#include "report/batchreport.h"
#include "report/rowtexts.h"
#include "rows/rowstate.h"
#include "rows/statecounts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// State and reason stay apart here, so that the text output can join them and JSON can give each
// its own key. The closing true marks the row as a problem, which CommandRow does not do by
// default.
CommandRow failedRow(const FilePair &pair, const QString &reason)
{
    return {"failed", pair.path, pair.proposal.toUtf8(), reason, true};
}

// Records go out through one buffer, a few dozen kilobytes at a time.
class RecordWriter final
{
public:
    RecordWriter(char end, std::FILE *out)
        : end_(end)
        , out_(out)
    {
        // The size is checked only after a record is appended, so the buffer can pass kFlushAt by
        // one record. The extra 4096 bytes let an ordinary last record fit without a reallocation.
        buffer_.reserve(kFlushAt + 4096);
    }
    // Writes what is still below the threshold, so the stream must stay open until the writer goes
    // out of scope.
    ~RecordWriter() { flush(); }
    Q_DISABLE_COPY_MOVE(RecordWriter)

    void write(QByteArrayView state, QByteArrayView folder, QByteArrayView name,
               QByteArrayView proposal)
    {
        // Folder and name are joined with nothing between them, so the folder part has to bring
        // its own closing slash. The bytes go out unconverted, which keeps names that are not
        // UTF-8 intact.
        buffer_.append(state).append('\t').append(folder).append(name).append('\t');
        buffer_.append(proposal).append(end_);
        if (buffer_.size() >= kFlushAt)
            flush();
    }
    // Ends in a newline whatever end_ is, since JSON Lines needs that.
    void writeLine(QByteArrayView line)
    {
        buffer_.append(line).append('\n');
        if (buffer_.size() >= kFlushAt)
            flush();
    }
    void flush()
    {
        std::fwrite(buffer_.constData(), 1, size_t(buffer_.size()), out_);
        // Keeps the reserved memory for the next block, where clear() would give it up.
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

// Every record of result in list order: record(state, folder, name, proposal, problem, reason),
// the path in two parts, reason a function that says why the file is not renamed.
template<typename Record>
bool forEachRecord(const CommandResult &result, Record &&record)
{
    bool problems = false;
    const PairStore &pairs = result.pairs;
    // No outcomes means that no batch was run on the pairs, so their states speak. An undo result
    // comes this way too, but holds no pairs, so only its rows further down are written.
    if (result.outcomes.empty()) {
        // Each state's word once, not once a row.
        const QByteArray states[] = {stateText(RowState::Rename),    stateText(RowState::Unchanged),
                                     stateText(RowState::Duplicate), stateText(RowState::Taken),
                                     stateText(RowState::Unusable),  stateText(RowState::Missing)};
        for (qsizetype row = 0; row < pairs.size(); ++row) {
            const RowState state = pairs.state(row);
            // The enum value is the index, so the words above must stand in the order of RowState.
            // The reason is a callable because its text is built only for records that show it; it
            // refers to locals, so record must call it before returning.
            record(states[size_t(state)], pairs.folder(row), pairs.name(row), pairs.proposal(row),
                   isProblem(state), [&pairs, row] { return describeRow(pairs, row); });
            problems = problems || isProblem(state);
        }
    } else {
        for (qsizetype row = 0; row < pairs.size(); ++row) {
            // Outcomes are matched to pairs by position: a list that is not empty needs an entry
            // for each pair.
            const PairOutcome &outcome = result.outcomes[size_t(row)];
            // Stated as what is no problem, so a kind of outcome added later shows as failed until
            // it is handled here.
            const bool problem =
                outcome.kind != PairOutcome::Renamed && outcome.kind != PairOutcome::Unchanged;
            const QByteArrayView state = outcome.kind == PairOutcome::Renamed     ? "renamed"
                                         : outcome.kind == PairOutcome::Unchanged ? "unchanged"
                                                                                  : "failed";
            record(state, pairs.folder(row), pairs.name(row), pairs.proposal(row), problem,
                   [&outcome] { return outcomeReason(outcome); });
            problems = problems || problem;
        }
    }
    for (const CommandRow &row : result.rows) {
        // The row holds its path whole; it goes in as the folder with an empty name, and the
        // writers join the two to the same bytes.
        record(row.state, row.path, {}, row.proposal, row.problem, [&row] { return row.reason; });
        problems = problems || row.problem;
    }
    return problems;
}

// The text of bytes that are valid UTF-8 (a byte-order mark kept), or nothing.
std::optional<QString> utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // decode() converts only as its result becomes a QString, so hasError() has nothing to tell
    // before this line is done.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A name as JSON: its text, or where its bytes are not UTF-8, the bytes in base64 under a key
// of its own.
void putName(QJsonObject &object, const QString &key, QByteArrayView bytes)
{
    // A path holding the single byte FF, for example, is stored as "path_b64": "/w==", and no
    // "path" key is written. Base64 is plain ASCII, so fromLatin1 loses nothing.
    if (const std::optional<QString> text = utf8Text(bytes))
        object.insert(key, *text);
    else
        object.insert(key + u"_b64"_s, QString::fromLatin1(bytes.toByteArray().toBase64()));
}

} // namespace

CommandResult previewPairs(PairStore pairs)
{
    CommandResult result;
    // Counted before the pairs are moved into the result.
    const StateCounts counts = countStates(pairs);
    result.allWell = counts.problems == 0;
    result.summary = summaryText(counts);
    result.pairs = std::move(pairs);
    return result;
}

CommandResult renamePairs(PairStore pairs, const QString &journalPath,
                          const WaitFunction &whileWaiting, FolderListings *listings)
{
    // The options hold only the journal's address, so it has to outlive the renameBatch call.
    RenameJournal journal(journalPath);
    BatchOptions options;
    options.journal = &journal;
    options.whileWaiting = whileWaiting;
    options.listings = listings;
    BatchResult batch = renameBatch(pairs, options);

    CommandResult result;
    result.kind = CommandResult::Rename;
    result.allWell = batch.failed == 0;
    // The summary is given the whole batch, so it is made before the outcomes are moved out of it.
    result.summary = renameSummary(batch, journal.path());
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
    result.kind = CommandResult::Undo;
    result.summary = undoSummary(undo, journal.path());
    for (const FilePair &pair : undo.restored)
        result.rows.push_back({"renamed", pair.path, pair.proposal.toUtf8(), {}});
    // Goes by index because undoFailureReason takes the failure's place in the list, not the pair.
    for (size_t i = 0; i < undo.failed.size(); ++i)
        result.rows.push_back(failedRow(undo.failed[i].pair, undoFailureReason(undo, i)));
    // Folders that were kept get no row of their own, so allWell can be false while no record
    // counts as a problem.
    result.allWell =
        undo.kind == UndoResult::Undone && undo.failed.empty() && undo.keptFolders.empty();
    return result;
}

bool writeRecords(const CommandResult &result, char end, std::FILE *out)
{
    RecordWriter writer(end, out);
    return forEachRecord(result, [&writer](QByteArrayView state, QByteArrayView folder,
                                           QByteArrayView name, QByteArrayView proposal, bool,
                                           const auto &reason) {
        // Only "failed" carries its reason in the text output. A problem of the preview, such as
        // "duplicate", is written as the bare word, and its reason is never built.
        if (state == "failed")
            writer.write("failed: " + reason().toUtf8(), folder, name, proposal);
        else
            writer.write(state, folder, name, proposal);
    });
}

bool writeJsonRecords(const CommandResult &result, std::FILE *out)
{
    // Every state word of the mode is counted, also where no record has it.
    std::map<QByteArray, qint64> counts;
    // Two files renamed without trouble end in
    // {"counts":{"failed":0,"files":2,"renamed":2,"unchanged":0}}, so a reader finds the zero
    // entries as well.
    switch (result.kind) {
    case CommandResult::Preview:
        for (const RowState state : {RowState::Rename, RowState::Unchanged, RowState::Duplicate,
                                     RowState::Taken, RowState::Unusable, RowState::Missing})
            counts[stateText(state)] = 0;
        break;
    case CommandResult::Rename:
        counts = {{"renamed", 0}, {"unchanged", 0}, {"failed", 0}};
        break;
    case CommandResult::Undo:
        counts = {{"renamed", 0}, {"failed", 0}};
        break;
    }
    RecordWriter writer('\n', out);
    qint64 files = 0;
    const bool problems =
        forEachRecord(result, [&](QByteArrayView state, QByteArrayView folder, QByteArrayView name,
                                  QByteArrayView proposal, bool, const auto &reason) {
            QJsonObject object{{u"state"_s, QString::fromLatin1(state)}};
            // Joined before the UTF-8 test, so one bad byte in either part turns the whole path
            // into base64.
            putName(object, u"path"_s, folder.toByteArray().append(name));
            putName(object, u"proposal"_s, proposal);
            // Unchanged files get a reason too, not only the problems.
            if (state != "rename" && state != "renamed")
                object.insert(u"reason"_s, reason());
            writer.writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
            ++counts[state.toByteArray()];
            ++files;
        });
    QJsonObject countObject{{u"files"_s, files}};
    for (const auto &[state, count] : counts)
        countObject.insert(QString::fromLatin1(state), count);
    // Written after the last record, and also when there was none; the counts are then all zero.
    writer.writeLine(
        QJsonDocument(QJsonObject{{u"counts"_s, countObject}}).toJson(QJsonDocument::Compact));
    return problems;
}
