#include "rules/pathproposal.h"

#include "base/fanout.h"
#include "fs/nativepath.h"
#include "rules/namerules.h"
#include "rules/tagnames.h"
#include "rules/tagreader.h"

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
                       ProposalNote *note)
{
    buffer.truncate(0);
    appendDisplayText(path.sliced(fileNameOffset(path)), buffer);
    if (settings.tagnames) {
        TrackTags tags = readTrackTags(path.toByteArray(), patternNeedsExtras(settings.tagpattern));
        TagName fromTags = nameFromTags(buffer, tags, settings);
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
    proposals.assign(count, std::nullopt);
    if (notes)
        notes->assign(count, ProposalNote());
    // One buffer per thread for the file-name parts.
    std::vector<QString> buffers(size_t(std::max(threads, 1)));
    fanOut(count, threads, [&](size_t row, size_t lane) {
        if (stop.load(std::memory_order_relaxed))
            return;
        proposals[row] =
            proposeForPath(pathAt(row), settings, buffers[lane], notes ? &(*notes)[row] : nullptr);
        done.fetch_add(1, std::memory_order_relaxed);
    });
}
