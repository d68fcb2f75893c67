// rename/: the plan, the moves, the journal and Undo. On check/, rows/, base/ and fs/.
// ARCHITECTURE.md says how a file travels through them.

#pragma once

#include "rename/batchoptions.h"
#include "rename/renamejournal.h"
#include "rows/filepair.h"
#include "rows/pairstore.h"

#include <QString>

#include <vector>

class RenameJournal;

struct PairOutcome
{
    enum Kind : quint8
    {
        Renamed,
        Unchanged, // the proposal is the file's name already
        Unusable,  // not carried out: see reason
        Failed     // the move failed; error says why
    };
    Kind kind = Failed;
    int error = 0;
    UnusableReason reason = UnusableReason::None; // why it is unusable, as the row check says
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
    // The journal could not record the end of the batch; Undo then works from the disk.
    QString endError;
    bool cancelled = false; // given up while another Rename or Undo ran: nothing was renamed
    // Files of a ring that failed whose way back failed too: they wait under the ring's
    // temporary name, which the journal holds, for Undo.
    qsizetype stranded = 0;
    JournalAside journalAside; // a damaged journal moved aside before this batch
};

// Gives every pair's file its proposed name in its folder: under the journal's lock each folder is
// read once, the batch planned (renameplan.h), journaled and flushed, then every move made with
// the no-replace move, a few folders open at a time. For the window and the command line alike.
BatchResult renameBatch(const PairStore &pairs, const BatchOptions &options);
// The same for a few pairs given one by one.
inline BatchResult renameBatch(const std::vector<FilePair> &pairs, const BatchOptions &options)
{
    return renameBatch(PairStore(pairs), options);
}

struct UndoResult
{
    enum Kind
    {
        Nothing,    // no batch to undo
        Damaged,    // the last batch's record is damaged; nothing was touched
        Unreadable, // the journal cannot be read or is no file to trust; nothing was touched
        Cancelled,  // given up while another Rename or Undo ran; nothing was touched
        Undone
    };
    Kind kind = Nothing;
    quint64 batchId = 0;
    // Damaged: what is damaged; Unreadable: why; Undone: a damaged end record, if any.
    QString problem;
    // A later Rename was cut short before its first move; this is the batch before it.
    bool planCutShort = false;
    // Files moved back: their old path, with the name they had as proposal.
    std::vector<FilePair> restored;
    // Of those, the ones that went along with their folder's music files (Move into Folders).
    std::vector<size_t> restoredCompanions;
    // Files that could not be moved back: where they are (or were expected) and why.
    struct Failure
    {
        QByteArray path;
        int error = 0;
        FilePair pair; // as the batch had it: the old path and the name Rename gave
        // The file at the name is not the one that was renamed (or its folder is another one).
        bool changed = false;
    };
    std::vector<Failure> failed;
    // Folders the batch made, empty of its files, that could not be removed (for a reason other
    // than holding something): where and why. The batch stays to be undone so that the next Undo
    // removes them.
    struct KeptFolder
    {
        QByteArray path;
        int error = 0;
    };
    std::vector<KeptFolder> keptFolders;
    qsizetype removedFolders = 0; // folders the batch made that this Undo removed
    qsizetype alreadyBack = 0;    // moves the batch never made (cut short), left alone
    // Files that another Undo may still move back (their folder could not be reached, say).
    qsizetype unsettled = 0;
    QString journalError; // the journal could not record the Undo
    // A damaged journal moved aside before this Undo; where its newest batch is in doubt, the
    // Undo stops there (Damaged) and the next one takes the newest batch that checked.
    JournalAside journalAside;
};

// Moves the last batch not undone back, from the journal and the disk: only a file that is the
// journaled one, planned like a batch, never replacing anything. What is back or beyond reach is
// settled; Undo again takes up the rest.
UndoResult undoLastBatch(RenameJournal &journal, const BatchOptions &options = {});
