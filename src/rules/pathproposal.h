#pragma once

#include "rules/renamesettings.h"
#include "rules/tagreader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// What a row's tool tips say about how its proposal came about; empty for a plain proposal.
struct ProposalNote
{
    TrackTags tags; // as read; put in words only when a tool tip shows them
    QString reason; // why the proposal is not what the settings would make of the tags, or why
                    // the name rules left something out
    bool regexGaveUp = false; // the regular expression reached its match limit
    bool tagsUnread = false;  // the tags could not be read (the reader gave up on the file)

    bool isEmpty() const { return !tags.readable && reason.isEmpty(); }
};

// The proposal for the file at a native path (or for a bare file name): its file-name part as the
// list shows it, through proposeName. The part is decoded into buffer, so a loop over many paths
// allocates only the proposals. With tagnames on, the file's tags are read and the proposal is
// made from them where it has the tags the pattern uses; note (when given) learns what was read
// and why a proposal fell back on the file name.
QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       ProposalNote *note = nullptr);

// Proposals for many paths at once (pathAt(i) for i below count), made on threads threads while
// the caller waits: reading tags is mostly waiting for the disk. Stops soon after stop is set;
// proposals[i] then stays empty for the rows not reached. done counts the rows finished, for a
// progress display. notes, when given, receives each row's note at its place.
void proposeForPaths(size_t count, const std::function<QByteArray(size_t)> &pathAt,
                     const RenameSettings &settings, int threads,
                     std::vector<std::optional<QString>> &proposals,
                     std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                     std::atomic<qint64> &done);
