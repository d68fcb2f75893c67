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

// The proposal for the file at a native path (or for a bare file name): its file-name part as the
// list shows it, through proposeName. The part is decoded into buffer, so a loop over many paths
// allocates only the proposals. With tagnames on, the file's tags are read by tags and the
// proposal is made from them where it has the tags the pattern uses (without tags, the file is
// named from its file name, as one whose tags could not be read); note (when given) learns what
// was read and why a proposal fell back on the file name.
QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       ProposalNote *note = nullptr, TagReaders *tags = nullptr);
// The same with the file's tags already read (tags is ignored with tagnames off).
QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       const TrackTags &tags, ProposalNote *note);

// Proposals for many paths at once (pathAt(i) for i below count), made on threads threads while
// the caller waits; with tagnames on, each thread's tags come in requests of many files from
// tags, one helper per thread at most. Stops soon after stop is set; proposals[i] then stays
// empty for the rows not reached. done counts the rows finished, for a progress display. notes,
// when given, receives each row's note at its place.
void proposeForPaths(size_t count, const std::function<QByteArray(size_t)> &pathAt,
                     const RenameSettings &settings, int threads,
                     std::vector<std::optional<QString>> &proposals,
                     std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                     std::atomic<qint64> &done, TagReaders *tags = nullptr);

// Proposals for the files names of folder (which ends in "/") on this thread, as a folder search
// makes them: proposals[i] for names[i], and notes[i] when notes are given. Tags, when the
// settings ask for them, are read by tags in requests of many files. Returns false soon after
// stop is set, the proposals not reached left empty.
bool proposeForFolder(QByteArrayView folder, std::span<const std::string_view> names,
                      const RenameSettings &settings, std::vector<QString> &proposals,
                      std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                      TagReaders *tags);
