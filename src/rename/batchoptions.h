#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>

class FolderListings;
class RenameJournal;

// Moves from to to, both names in the folder handle dir, never replacing anything: 0 or the
// errno value. Tests hand in one that fails where they want.
using MoveFunction = std::function<int(int dir, const QByteArray &from, const QByteArray &to)>;
// Told how many of the batch's moves are done, at most every progressInterval.
using ProgressFunction = std::function<void(qint64 done, qint64 total)>;

struct BatchOptions
{
    RenameJournal *journal = nullptr; // without one, the batch cannot be undone
    ProgressFunction progress;
    std::chrono::milliseconds progressInterval{200};
    MoveFunction move; // empty: the real no-replace move
    // What the list's row checks read of its folders: a folder that has not changed since is
    // not read again for the inodes the journal keeps; names are compared as they compare them
    // (in NFC too, where they do).
    FolderListings *listings = nullptr;
    // Called again and again while another Rename or Undo holds the journal's lock, each call
    // waiting a little; false gives up. Empty: wait as long as it takes.
    std::function<bool()> whileWaiting;
};
