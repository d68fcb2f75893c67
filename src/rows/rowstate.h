#pragma once

#include <QtGlobal>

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
    DotName,          // "." or ".."
    Slash,            // would leave the folder
    Nul,              // the kernel cannot take it
    TooLong,          // longer than the folder allows
    HidesFile,        // starts with "." where the name did not, which hides the file
    FolderUnreadable, // the folder could not be read (completely), so no name in it is known
    // The disk keeps another system's rules: a character it refuses, or a dot or space at the
    // end, on a FAT or exFAT disk, an NTFS disk, an SMB share.
    RefusedOnFat,
    RefusedOnNtfs,
    RefusedOnSmb,
    EndOnFat,
    EndOnNtfs,
    EndOnSmb,
    ReadOnlyFolder, // the folder is on a read-only disk, or this user may not change it
    // Moving into folders (Move into Folders):
    FolderName,     // a folder of the proposal would be empty, ".", "..", hidden, or hold NUL
    FolderTooLong,  // a folder's name is longer than its disk allows
    FolderBlocked,  // a file or a link stands where a folder of the proposal is to be
    OtherDisk,      // the folder lies on another file system: moving would copy
    NoMusicFolder,  // the music folder is missing, no folder, or not an absolute path
    CompanionStays, // its folder's music files do not all go into one folder
    NotJournaled,   // it would leave its folder, but the journal could not be written
    RelativeLink,   // a link to a path relative to its folder, which another folder breaks
};

// A check names another row or gives a reason, never both: a row keeps one of them.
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
