#pragma once

#include "rename/filepair.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The command line's three modes on the window's rename core: the row states, the planned batch
// and the journal, turned into output records.

// One output record: STATE<TAB>PATH<TAB>PROPOSAL.
struct CommandRow
{
    QByteArray state; // "rename", "unchanged", ..., or "renamed", "failed: REASON"
    QByteArray path;
    QByteArray proposal;
    bool problem = false; // counts against exit code 0
};

struct CommandResult
{
    std::vector<CommandRow> rows; // in list order
    QString summary;              // one line, as the status bar would say it
    bool allWell = true;          // false also when something failed that no row shows
};

// What Rename would do with each pair; changes nothing.
CommandResult previewPairs(const std::vector<FilePair> &pairs);
// Called again and again while another Rename or Undo holds the journal, each call waiting a
// little; false gives up. Empty: wait as long as it takes.
using WaitFunction = std::function<bool()>;

// Carries the pairs out as one batch, journaled at journalPath.
CommandResult renamePairs(const std::vector<FilePair> &pairs, const QString &journalPath,
                          const WaitFunction &whileWaiting = {});
// Takes back the last batch in the journal at journalPath that is not yet undone: the files moved
// back first, as the batch listed them, then those that could not be.
CommandResult undoLastRename(const QString &journalPath, const WaitFunction &whileWaiting = {});
