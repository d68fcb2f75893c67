/*
 * Turns native paths into proposed file names, singly, for a folder, or for a counted list spread
 * over threads. Each way ends in the proposeForPath that takes tags: with tagnames on it tries a
 * name from them first, then falls back to the name rules. Lists fetch tags in batches and hand
 * each file's tags to that function. A row skipped after stop stays nullopt, which tells
 * proposeForFolder that a tag run is incomplete.
 */
#include "rules/pathproposal.h"

#include "base/fanout.h"
#include "fs/nativepath.h"
#include "rules/namerules.h"
#include "rules/tagnames.h"
#include "tags/tagreaders.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString gaveUpText()
{
    return QCoreApplication::translate(
        "ProposalNote", "The regular expression gave up on this name (it backtracks too much), "
                        "so nothing in it was replaced.");
}

} // namespace

QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       ProposalNote *note, TagReaders *tags)
{
    if (!settings.tagnames)
        return proposeForPath(path, settings, buffer, TrackTags(), note);
    // Without a reader the tags count as lost, not as absent, so the note's tagsLost() is true and
    // countNotes counts the file.
    TrackTags lost;
    lost.lost = TrackTags::Lost::NoHelper;
    return proposeForPath(
        path, settings, buffer,
        tags ? tags->read(path.toByteArray(), patternNeedsExtras(settings.tagpattern)) : lost,
        note);
}

QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       const TrackTags &tags, ProposalNote *note)
{
    buffer.truncate(0);
    appendDisplayText(path.sliced(fileNameOffset(path)), buffer);
    if (settings.tagnames) {
        TagName fromTags = nameFromTags(buffer, tags, settings);
        if (note) {
            note->tags = tags;
            if (fromTags.gaveUp) {
                note->reason = gaveUpText();
                note->regexGaveUp = true;
            }
        }
        if (!fromTags.name.isEmpty())
            return std::move(fromTags.name);
        // This overwrites a gave-up text set above, so the step below can add that text without
        // repeating it.
        if (note)
            note->reason =
                QCoreApplication::translate("ProposalNote", "Named from the file name: %1.")
                    .arg(fromTags.missing);
    }
    ReplaceOutcome outcome;
    QString proposal = proposeName(buffer, settings, outcome);
    if (note && outcome == ReplaceOutcome::GaveUp) {
        // A reason already there is kept as the first line, so callers pass a fresh note.
        note->reason = note->reason.isEmpty() ? gaveUpText() : note->reason + u'\n' + gaveUpText();
        note->regexGaveUp = true;
    }
    return proposal;
}

void proposeForPaths(size_t count, const std::function<QByteArray(size_t)> &pathAt,
                     const RenameSettings &settings, int threads,
                     std::vector<std::optional<QString>> &proposals,
                     std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                     std::atomic<qint64> &done, TagReaders *tags)
{
    proposals.assign(count, std::nullopt);
    if (notes)
        notes->assign(count, ProposalNote());
    // With tagnames on but no reader, rows take the plain path one by one, and each proposeForPath
    // call marks the tags as lost.
    const bool readTags = settings.tagnames && tags;
    const bool extras = patternNeedsExtras(settings.tagpattern);
    // Rows are taken a run at a time, one request to a helper each when tags are read.
    const size_t run = readTags ? 64 : 1;
    if (readTags)
        threads = std::min(threads, tags->helpers());
    // One buffer per thread for the file-name parts.
    std::vector<QString> buffers(size_t(std::max(threads, 1)));
    // Rounded up so that a shorter last run counts: 130 rows in runs of 64 give (130 + 63) / 64 =
    // 3 runs, the last holding rows 128 and 129.
    fanOut((count + run - 1) / run, threads, [&](size_t taken, size_t lane) {
        if (stop.load(std::memory_order_relaxed))
            return;
        QString &buffer = buffers[lane];
        const size_t first = taken * run;
        const size_t end = std::min(first + run, count);
        if (!readTags) {
            for (size_t row = first; row < end; ++row) {
                proposals[row] = proposeForPath(pathAt(row), settings, buffer,
                                                notes ? &(*notes)[row] : nullptr, tags);
                done.fetch_add(1, std::memory_order_relaxed);
            }
            return;
        }
        std::vector<QByteArray> paths;
        paths.reserve(end - first);
        for (size_t row = first; row < end; ++row)
            paths.push_back(pathAt(row));
        tags->read(
            paths.size(), [&](size_t i) { return paths[i]; }, extras,
            [&](size_t i, TrackTags &&read) {
                // i counts within this request: in the second run first is 64, so i = 6 is row 70.
                const size_t row = first + i;
                proposals[row] = proposeForPath(paths[i], settings, buffer, read,
                                                notes ? &(*notes)[row] : nullptr);
                done.fetch_add(1, std::memory_order_relaxed);
            },
            &stop);
    });
}

bool proposeForFolder(QByteArrayView folder, std::span<const std::string_view> names,
                      const RenameSettings &settings, std::vector<QString> &proposals,
                      std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                      TagReaders *tags)
{
    thread_local QByteArray path; // one buffer per thread for the paths
    // The reference is good only until the next call, which refills path; proposeForPaths takes
    // pathAt as a function returning QByteArray by value, so the paths it gathers stay apart.
    const auto pathOf = [&](size_t i) -> const QByteArray & {
        path.truncate(0);
        return path.append(folder).append(names[i].data(), qsizetype(names[i].size()));
    };
    if (!settings.tagnames) {
        thread_local QString buffer;
        if (notes)
            notes->assign(names.size(), ProposalNote());
        // proposals is written by index and not resized here, so the caller must size it to
        // names.size() first.
        for (size_t i = 0; i < names.size(); ++i)
            proposals[i] =
                proposeForPath(pathOf(i), settings, buffer, notes ? &(*notes)[i] : nullptr);
        return true;
    }
    std::vector<std::optional<QString>> made;
    std::atomic<qint64> done{0};
    proposeForPaths(names.size(), pathOf, settings, 1, made, notes, stop, done, tags);
    bool complete = true;
    for (size_t i = 0; i < names.size(); ++i) {
        // A row not reached keeps what the caller had in proposals[i]; one such row makes the
        // whole result incomplete.
        if (made[i])
            proposals[i] = std::move(*made[i]);
        else
            complete = false;
    }
    return complete;
}
