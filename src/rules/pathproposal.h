#pragma once

#include "rules/renamesettings.h"
#include "tags/tracktags.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class TagReaders;

// What a row's tool tips say about how its proposal came about; empty for a plain proposal.
struct ProposalNote
{
    TrackTags tags; // as read; put in words only when a tool tip shows them
    QString reason; // why the proposal is not what the settings would make of the tags, or why
                    // the name rules left something out
    bool regexGaveUp = false; // the regular expression reached its match limit

    bool isEmpty() const { return !tags.readable && reason.isEmpty(); }
    // The tag reader crashed or ran out of time on the file, or could not be started.
    bool tagsLost() const { return tags.lost != TrackTags::Lost::No; }
};

// How many notes tell of a regular expression that gave up, and of tags not read.
struct NoteCounts
{
    qsizetype regexGaveUp = 0;
    qsizetype tagsLost = 0;
};

template<typename Notes>
NoteCounts countNotes(const Notes &notes)
{
    NoteCounts counts;
    for (const ProposalNote &note : notes) {
        counts.regexGaveUp += note.regexGaveUp;
        counts.tagsLost += note.tagsLost();
    }
    return counts;
}

// The proposal for a native path's file-name part (decoded into buffer, so a loop allocates only
// proposals); with tagnames on, from the tags the pattern uses where the file has them, else from
// its name, note (when given) saying why.
QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       ProposalNote *note = nullptr, TagReaders *tags = nullptr);
// The same with the file's tags already read (tags is ignored with tagnames off).
QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       const TrackTags &tags, ProposalNote *note);

// Proposals for pathAt(i), i below count, on threads threads while the caller waits (tags in
// requests of many files, one helper per thread); soon after stop is set the rows not reached stay
// empty. done counts the rows finished.
void proposeForPaths(size_t count, const std::function<QByteArray(size_t)> &pathAt,
                     const RenameSettings &settings, int threads,
                     std::vector<std::optional<QString>> &proposals,
                     std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                     std::atomic<qint64> &done, TagReaders *tags = nullptr);

// Proposals for the files names of folder (ending in "/") on this thread, as a search makes them,
// tags in requests of many files; false soon after stop is set, the rest left empty.
bool proposeForFolder(QByteArrayView folder, std::span<const std::string_view> names,
                      const RenameSettings &settings, std::vector<QString> &proposals,
                      std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                      TagReaders *tags);
