#pragma once

#include "rename/batchrenamer.h"
#include "rows/pairstore.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

class FolderListings;

// The command line's three modes on the window's rename core: the row states, the planned batch
// and the journal, turned into output records.

// One output record: STATE<TAB>PATH<TAB>PROPOSAL.
struct CommandRow
{
    QByteArray state; // "renamed", "failed"
    QByteArray path;
    QByteArray proposal;
    QString reason;       // why it failed; the record's STATE is then "failed: REASON"
    bool problem = false; // counts against exit code 0
};

struct CommandResult
{
    enum Kind
    {
        Preview,
        Rename,
        Undo
    };
    Kind kind = Preview;
    // --preview and --rename: a record per listed pair, in list order, its STATE the pair's
    // state or, where outcomes are given, what Rename did with it.
    PairStore pairs;
    std::vector<PairOutcome> outcomes;
    // --undo: the records as they are.
    std::vector<CommandRow> rows;
    QString summary;     // one line, as the status bar would say it
    bool allWell = true; // false also when something failed that no row shows
};

// What Rename would do with each pair, by the states they hold; changes nothing.
CommandResult previewPairs(PairStore pairs);
// Called again and again while another Rename or Undo holds the journal, each call waiting a
// little; false gives up. Empty: wait as long as it takes.
using WaitFunction = std::function<bool()>;

// Carries the pairs out as one batch, journaled at journalPath; listings, when given, is what was
// read of their folders already.
CommandResult renamePairs(PairStore pairs, const QString &journalPath,
                          const WaitFunction &whileWaiting = {},
                          FolderListings *listings = nullptr);
// Takes back the last batch in the journal at journalPath that is not yet undone: the files moved
// back first, as the batch listed them, then those that could not be.
CommandResult undoLastRename(const QString &journalPath, const WaitFunction &whileWaiting = {});

// Writes the records of result to out, each ending in end; true when one of them counts as a
// problem.
bool writeRecords(const CommandResult &result, char end, std::FILE *out);
// The same records as JSON Lines: an object per record with its state, path, proposal and, where
// the file is not renamed, the reason; path_b64 and proposal_b64 (base64) stand for bytes that
// are not UTF-8. A last object holds the counts of the states.
bool writeJsonRecords(const CommandResult &result, std::FILE *out);
