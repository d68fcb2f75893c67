#pragma once

#include "rename/batchoptions.h"
#include "rename/filepair.h"

#include <QString>

#include <vector>

class RenameJournal;

struct PairOutcome
{
    enum Kind : quint8
    {
        Renamed,
        Unchanged, // the proposal is the file's name already
        Unusable,  // not carried out: see unusableReason
        Failed     // the move failed; error says why
    };
    Kind kind = Failed;
    int error = 0;
};

struct BatchResult
{
    std::vector<PairOutcome> outcomes; // one per pair, in the pairs' order
    qsizetype renamed = 0;
    qsizetype unchanged = 0;
    qsizetype failed = 0; // unusable ones included
    quint64 batchId = 0;
    bool journaled = false; // false: this batch cannot be undone; journalError says why
    QString journalError;
};

// Gives every pair's file its proposed name in its own folder: each folder is read once, the
// batch planned (chains from their free end, rings through a temporary name, otherwise the last
// pair first), the plan journaled and flushed, and then every move made with the no-replace
// move. Without any widget, for the window and the command line alike.
BatchResult renameBatch(const std::vector<FilePair> &pairs, const BatchOptions &options);

struct UndoResult
{
    enum Kind
    {
        Nothing, // no batch to undo
        Damaged, // the last batch's record is damaged; nothing was touched
        Undone
    };
    Kind kind = Nothing;
    quint64 batchId = 0;
    QString problem; // Damaged: what is damaged; Undone: a damaged end record, if any
    // Files moved back: their old path, with the name they had as proposal.
    std::vector<FilePair> restored;
    // Files that could not be moved back: where they are (or were expected) and why.
    struct Failure
    {
        QByteArray path;
        int error = 0;
        FilePair pair; // as the batch had it: the old path and the name Rename gave
    };
    std::vector<Failure> failed;
    qsizetype alreadyBack = 0; // moves the batch never made (cut short), left alone
    QString journalError;      // the journal could not record the Undo
};

// Moves the files of the last batch that is not undone back to their old names, working from the
// journal and the disk: a file found under its new name (or the temporary name of a ring) is
// moved back, planned like a batch and never replacing anything.
UndoResult undoLastBatch(RenameJournal &journal, const BatchOptions &options = {});
