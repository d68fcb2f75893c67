// scan/: file masks, one folder's listing for a scan, scanFolder, uri-lists and named paths. On
// check/ and fs/.

#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// Set by Cancel File Search, on the thread that runs scans: a scan clears it as it starts and
// stops soon after it is set, keeping the folders read completely (ParallelScan::cancel passes
// it on to workers).
extern bool scanCancelled;

// How long a scan goes on at most before it lets pending events run.
inline constexpr std::chrono::milliseconds scanYieldInterval{200};

// Appends every file at or below folder that a mask matches, mask by mask in pre-order, names in
// order without regard to case, each path once; links followed, no folder twice, trash folders
// and unreadable folders passed over (ARCHITECTURE.md, the search). Events run every yieldInterval.
void scanFolder(QByteArrayView folder, const QString &masks, QByteArrayList &output, bool clear,
                const std::function<void()> &letEventsRun = {},
                std::chrono::milliseconds yieldInterval = scanYieldInterval);

// Appends the ";"-separated masks of the text to into, in order. Nothing is trimmed: an empty
// piece between two ";" is an empty mask, while the empty rest after a final ";" is none.
void splitMasks(const QString &masks, QStringList &into);
