#pragma once

#include "rename/journalrecords.h"

#include <QByteArray>

#include <vector>

class FolderProbe;

// Where the files of one folder of a batch are now, for Undo: back, away (under their new or a
// passing name) or lost, and the names a stopped Rename or Undo left. A file counts only when it
// is the journaled one (its inode, and its size and times where inode numbers cannot be trusted).
class UndoFolder final
{
public:
    enum Where : quint8
    {
        Back,
        Away,
        Lost
    };

    // entries: the indexes into batch.entries of the folder's entries that are not settled yet;
    // probe: the folder, open.
    UndoFolder(const JournalBatch &batch, const std::vector<size_t> &entries,
               const FolderProbe &probe);
    ~UndoFolder();

    // The errno value when the folder could not be read completely: nothing is known of its
    // entries then (where() is not to be asked), and they wait for the next Undo.
    int readError() const { return readError_; }
    // Per entry, in the order given.
    Where where(size_t i) const { return where_[i]; }
    // Away: the name the file is under.
    const QByteArray &source(size_t i) const { return source_[i]; }
    // The same file, listed twice in the batch, is moved back (or missed) by another entry.
    bool byAnother(size_t i) const { return byAnother_[i]; }
    // Lost: another file holds the new name (the file changed since the rename).
    bool newNameTaken(size_t i) const { return newNameTaken_[i]; }
    // Names to take away before the moves back.
    const std::vector<QByteArray> &strays() const { return strays_; }

private:
    class Finder;

    std::vector<Where> where_;
    std::vector<QByteArray> source_;
    std::vector<char> byAnother_;
    std::vector<char> newNameTaken_;
    std::vector<QByteArray> strays_;
    int readError_ = 0;
};
