/*
 * Turns native paths into proposed names, one at a time or spread over threads. A single path is
 * reduced to its file name, tried against the tags when the settings ask for it, and otherwise put
 * through the name rules. The batch function runs that same path code from several threads, which
 * share only a row counter, the stop flag, the progress count and the preallocated result vectors.
 */
#include "rules/pathproposal.h"

#include "fs/nativepath.h"
#include "rules/namerules.h"
#include "rules/tagnames.h"
#include "rules/tagreader.h"

#include <QCoreApplication>

#include <algorithm>
#include <thread>

namespace {

QString gaveUpText()
{
    return QCoreApplication::translate(
        "ProposalNote", "The regular expression gave up on this name (it backtracks too much), "
                        "so nothing in it was replaced.");
}

} // namespace

QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                       ProposalNote *note)
{
    buffer.truncate(0);
    appendDisplayText(path.sliced(fileNameOffset(path)), buffer);
    if (settings.tagnames) {
        TrackTags tags = readTrackTags(path.toByteArray(), patternNeedsExtras(settings.tagpattern));
        TagName fromTags = nameFromTags(buffer, tags, settings);
        // The tags are moved out only now, since nameFromTags has to read them first.
        if (note) {
            note->tags = std::move(tags);
            if (fromTags.gaveUp) {
                note->reason = gaveUpText();
                note->regexGaveUp = true;
            }
        }
        if (!fromTags.name.isEmpty())
            return std::move(fromTags.name);
        if (note)
            note->reason =
                QCoreApplication::translate("ProposalNote", "Named from the file name: %1.")
                    .arg(fromTags.missing);
    }
    ReplaceOutcome outcome;
    QString proposal = proposeName(buffer, settings, outcome);
    if (note && outcome == ReplaceOutcome::GaveUp) {
        // A reason set by the tag fallback is kept, with this one on a line below it.
        note->reason = note->reason.isEmpty() ? gaveUpText() : note->reason + u'\n' + gaveUpText();
        note->regexGaveUp = true;
    }
    return proposal;
}

void proposeForPaths(size_t count, const std::function<QByteArray(size_t)> &pathAt,
                     const RenameSettings &settings, int threads,
                     std::vector<std::optional<QString>> &proposals,
                     std::vector<ProposalNote> *notes, const std::atomic<bool> &stop,
                     std::atomic<qint64> &done)
{
    // Sized before any thread starts, so writing one row never reallocates under another.
    proposals.assign(count, std::nullopt);
    if (notes)
        notes->assign(count, ProposalNote());
    // fetch_add gives each row to one thread only, so rows need no lock; the joins make the
    // results visible to the caller.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        QString buffer;
        for (;;) {
            const size_t row = next.fetch_add(1, std::memory_order_relaxed);
            if (row >= count || stop.load(std::memory_order_relaxed))
                return;
            proposals[row] =
                proposeForPath(pathAt(row), settings, buffer, notes ? &(*notes)[row] : nullptr);
            done.fetch_add(1, std::memory_order_relaxed);
        }
    };
    // The caller works too, hence one less: 4 threads and 10 rows give 3 helpers. With no rows
    // nothing is subtracted, so the unsigned result stays 0.
    const size_t helpers = std::min(size_t(std::max(threads, 1)), count) - (count > 0);
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
}
