#pragma once

#include "check/destinationfolders.h"
#include "check/destinations.h"
#include "fs/fileidentity.h"
#include "rename/batchrenamer.h"
#include "rename/folderhandles.h"
#include "rename/journalrecords.h"

#include <QByteArray>
#include <QHash>

#include <vector>

class FolderProbe;

// The moves of a batch that take files into other folders (Move into Folders): each destination
// reached from its base without following links, the folders to make journaled before any is
// made, each move a no-replace rename between two folder handles. A name taken at the plan, or
// wanted twice, is never tried: only the last row that wants a name moves, as the check shows.
class CrossingMoves final
{
    Q_DISABLE_COPY_MOVE(CrossingMoves)

public:
    CrossingMoves(const Destinations &where, bool composed);
    ~CrossingMoves();

    // Whether a proposal leads out of its folder.
    bool leads(QByteArrayView proposal) const { return where_.movesFolder(proposal); }
    // A row of folder f (its spelling, open in probe) whose proposal target holds "/": true where
    // the move is this object's (outcome set where it cannot be made); false where the proposal
    // leads into the row's own folder, target then being its name there.
    bool take(int row, int f, QByteArrayView folderPath, const FolderProbe &probe,
              QByteArrayView name, QByteArray &target, PairOutcome &outcome,
              bool companion = false);
    // After every folder was read: the names taken or wanted twice are left out; the rest become
    // the batch's folders and entries (after those already there). Outcomes are by row.
    void plan(JournalBatch &batch, std::vector<PairOutcome> &outcomes);
    bool empty() const { return entries_.empty(); }
    // Makes each folder when the first file goes into it; a folder made that received nothing
    // is removed again. done gets one bit per entry planned.
    void carryOut(std::vector<PairOutcome> &outcomes, std::vector<bool> &done,
                  const BatchOptions &options);
    // Without a journal: no file planned leaves its folder.
    void refuse(std::vector<PairOutcome> &outcomes) const;
    // With pruneempty: the folders that files left and that hold nothing now are removed (their
    // removal journaled with the plan, so Undo makes them again).
    void removeEmptied();

private:
    struct Crossing
    {
        int row = -1;
        int source = -1;      // the batch's folder it leaves
        int destination = -1; // into destinations_, its first spelling
        QByteArray name;      // in the folder it leaves
        QByteArray to;        // in the folder it goes into
        FileIdentity file;
        bool witnessed = false;
        bool companion = false;
        int folder = -1; // the batch's folder it goes into, once planned
    };
    int journalFolder(int destination, JournalBatch &batch);
    int folderHandle(int j, int *error);

    const Destinations where_;
    const bool composed_;
    DestinationFolders destinations_;
    std::vector<Crossing> crossings_;
    std::vector<int> entries_; // the crossings planned, in the batch's order
    FolderHandles sources_;
    FolderHandles targets_;
    std::vector<bool> sourceAdded_;
    QHash<int, int> sourceMounts_; // mountIdOf each source folder that files are to leave
    struct Source
    {
        QByteArray path; // absolute, with its "/"
        quint64 device = 0;
        quint64 inode = 0;
        quint32 mode = 0;
        bool left = false; // a file left it
    };
    QHash<int, Source> sourceFolders_; // by the batch's folder
    QHash<int, int> journalOf_;        // the batch's folder of each destination taken
    // The batch's folders that files go into, from firstTarget_ on.
    struct Target
    {
        QByteArray path;
        int parent = -1;
        QByteArray name;
        bool made = false;   // the batch makes it
        bool opened = false; // reachable through targets_
        int error = 0;
        qsizetype received = 0;
    };
    std::vector<Target> folders_;
    int firstTarget_ = 0; // the batch's folder index of targets[0]
};

// Undo of the entries that left their folders: each file, where its witnesses say it is the
// journaled one, back into its old folder under its old name (never replacing anything); then the
// folders the batch made, removed where they are empty. A folder the batch removed is made again;
// renewals get its new identity. settled and the result as UndoRun keeps them. A made folder that
// could not be removed keeps one entry unsettled, so that the next Undo tries again: their count
// (0 or 1) is returned.
qsizetype undoCrossings(const JournalBatch &batch, const std::vector<size_t> &entries,
                        std::vector<bool> &settled, UndoResult &result,
                        std::vector<journal::FolderRenewal> &renewals);
