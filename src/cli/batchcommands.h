#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// What the command line hands to the rename machinery and what it gets back: the one seam
// between them. The window's states, plan and journal answer these three calls.

// A listed file: its path as native bytes and its proposed file name.
struct CommandPair
{
    QByteArray path;
    QString proposal;
};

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
CommandResult previewPairs(const std::vector<CommandPair> &pairs);
// Carries the pairs out.
CommandResult renamePairs(const std::vector<CommandPair> &pairs);
// Takes back the last batch not yet undone.
CommandResult undoLastBatch();
