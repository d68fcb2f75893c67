#pragma once

#include "fs/localetext.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class PairStore;

// What Rename would do with a listed pair now.
enum class RowState : quint8
{
    Rename,    // the proposal differs from the name and can be carried out
    Unchanged, // the proposal is the file's name already
    Duplicate, // another listed file of the folder gets the same name and wins by Rename's order
    Taken,     // a file that is not renamed away holds the name
    Unusable,  // the proposal is no name Rename carries out
    Missing    // the listed file is gone
};

// Why a proposal is unusable.
enum class UnusableReason : quint8
{
    None,
    Empty,
    DotName,         // "." or ".."
    Slash,           // would leave the folder
    Nul,             // the kernel cannot take it
    TooLong,         // longer than the folder allows
    HidesFile,       // starts with "." where the name did not, which hides the file
    FolderUnreadable // the folder could not be read (completely), so no name in it is known
};

struct RowCheck
{
    RowState state = RowState::Rename;
    UnusableReason reason = UnusableReason::None;
    // Duplicate: the row that wins the name (or the later row of the same file). Taken: the
    // listed row whose file keeps the name, or -1 when that file is not listed.
    int other = -1;
};

inline bool isProblem(RowState state)
{
    return state != RowState::Rename && state != RowState::Unchanged;
}

// Why proposal is no name that Rename carries out for the file name, or None.
UnusableReason unusableReason(QByteArrayView name, QByteArrayView proposal, qsizetype nameMax);

// "rename", "unchanged", ...: the command line's record states, never translated.
QString stateName(RowState state);
// The tool tip of a row: what Rename will do with it, in words.
QString describeRow(const PairStore &pairs, qsizetype row);

struct StateCounts
{
    qsizetype files = 0;
    qsizetype toRename = 0;
    qsizetype unchanged = 0;
    qsizetype problems = 0;
};
StateCounts countStates(const PairStore &pairs);
// "2,314 files: 2,001 to rename, 300 unchanged, 13 with problems", in the user's language
QString summaryText(const StateCounts &counts);
