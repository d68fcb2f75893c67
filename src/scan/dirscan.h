#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// Set by Cancel File Search; a scan clears it when it starts and stops soon after it is set,
// keeping the folders it has read completely. It belongs to the thread that runs scans and its
// events (the GUI thread); searches on worker threads get the cancel passed on
// (ParallelScan::cancel).
extern bool scanCancelled;

// How long a scan goes on at most before it lets pending events run.
inline constexpr std::chrono::milliseconds scanYieldInterval{200};

// Appends to output the native path of every entry at or below folder that is not a folder and
// whose name matches one of the masks (see splitMasks), mask by mask, each mask's paths in
// pre-order: a folder's own files, then the whole tree of each of its subfolders. A folder's
// entries are taken in name order without regard to case. A path that several masks match is
// listed once, at its first place. Hidden entries count like any other, except the trash folders
// below folder (".Trash", ".Trash-1000"); links to folders are followed, but no folder is read
// twice in one scan; a folder that cannot be read, vanishes or whose path is too long is passed
// over. Each folder is read once, whatever the number of masks.
//
// Whenever yieldInterval has passed since the scan began or last let events run, it calls
// letEventsRun (QCoreApplication::processEvents when empty), so that the window stays alive and
// Cancel File Search can set scanCancelled. Empties output first when clear is true.
// ParallelScan gives the same result from worker threads, for a caller with its own event loop.
void scanFolder(QByteArrayView folder, const QString &masks, QByteArrayList &output, bool clear,
                const std::function<void()> &letEventsRun = {},
                std::chrono::milliseconds yieldInterval = scanYieldInterval);

// Appends the ";"-separated masks of the text to into, in order. Nothing is trimmed: an empty
// piece between two ";" is an empty mask, while the empty rest after a final ";" is none.
void splitMasks(const QString &masks, QStringList &into);
