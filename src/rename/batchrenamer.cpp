#include "rename/batchrenamer.h"

#include "fs/folderprobe.h"
#include "fs/nativepath.h"
#include "rename/folderlistings.h"
#include "rename/moverunner.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"
#include "rename/rowchecker.h"
#include "rename/rowstate.h"

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

int folderHandle(const FolderProbe &probe)
{
    return probe.isOpen() ? probe.fd() : -1;
}

} // namespace

BatchResult renameBatch(const std::vector<FilePair> &pairs, const BatchOptions &options)
{
    BatchResult result;
    result.outcomes.assign(pairs.size(), {});
    const FolderRows grouped = groupByFolder(pairs);

    JournalBatch journal;
    journal.id = RenameJournal::newBatchId();
    journal.time = QDateTime::currentMSecsSinceEpoch();

    // Each folder is opened and read once; what a row needs of it is kept by row.
    struct RowMove
    {
        int folder = -1; // -1: the row is not moved
        QByteArray target;
        quint64 inode = 0;
    };
    std::vector<RowMove> rowMoves(pairs.size());
    std::vector<std::unique_ptr<FolderProbe>> probes;
    std::vector<int> openErrors;
    for (size_t f = 0; f < grouped.folders.size(); ++f) {
        auto probe = std::make_unique<FolderProbe>();
        openErrors.push_back(probe->open(grouped.folders[f]));
        journal.folders.push_back(grouped.folders[f].toByteArray());
        std::vector<QByteArrayView> names;
        std::vector<int> movers;
        for (const int row : grouped.rows[f]) {
            const QByteArrayView path(pairs[size_t(row)].path);
            const QByteArrayView name = path.sliced(fileNameOffset(path));
            QByteArray target = pairs[size_t(row)].proposal.toUtf8();
            PairOutcome &outcome = result.outcomes[size_t(row)];
            if (unusableReason(name, target, probe->nameMax()) != UnusableReason::None) {
                outcome = {PairOutcome::Unusable, EINVAL};
            } else if (name == target) {
                outcome = {PairOutcome::Unchanged, 0};
            } else {
                names.push_back(name);
                movers.push_back(row);
                rowMoves[size_t(row)] = {int(f), std::move(target), 0};
            }
        }
        std::vector<FolderProbe::Found> found;
        FolderListings::Facts facts;
        if (!options.listings || openErrors.back() != 0 ||
            options.listings->probe(grouped.folders[f], names, found, facts) != 0)
            probe->probe(names, found);
        for (size_t i = 0; i < movers.size(); ++i) {
            // A file that is gone takes no part in chains or rings.
            if (openErrors.back() != 0 || !found[i].exists) {
                result.outcomes[size_t(movers[i])] = {
                    PairOutcome::Failed, openErrors.back() != 0 ? openErrors.back() : ENOENT};
                rowMoves[size_t(movers[i])].folder = -1;
            } else {
                rowMoves[size_t(movers[i])].inode = found[i].inode;
            }
        }
        probes.push_back(std::move(probe));
    }

    // The moves in the list's order, whatever the folders, so the plan can go last pair first.
    std::vector<RunMove> moves;
    std::vector<PlanMove> plan;
    std::vector<int> pairOf; // move -> pair
    moves.reserve(pairs.size());
    plan.reserve(pairs.size());
    pairOf.reserve(pairs.size());
    journal.entries.reserve(pairs.size());
    for (size_t row = 0; row < pairs.size(); ++row) {
        RowMove &rowMove = rowMoves[row];
        if (rowMove.folder < 0)
            continue;
        const FolderProbe &probe = *probes[size_t(rowMove.folder)];
        const QByteArrayView path(pairs[row].path);
        JournalEntry entry;
        entry.folder = quint32(rowMove.folder);
        // The name is the tail of the path, so it shares the path's bytes and their NUL; the
        // pairs outlive the batch.
        const QByteArrayView name = path.sliced(fileNameOffset(path));
        entry.from = QByteArray::fromRawData(name.data(), name.size());
        entry.to = std::move(rowMove.target);
        entry.inode = rowMove.inode;
        plan.push_back({rowMove.folder, probe.key(entry.from), probe.key(entry.to)});
        moves.push_back(
            {folderHandle(probe), openErrors[size_t(rowMove.folder)], entry.from, entry.to, {}});
        pairOf.push_back(int(row));
        journal.entries.push_back(std::move(entry));
    }
    rowMoves = {};

    const std::vector<PlanStep> steps = planMoves(plan);
    for (const PlanStep &step : steps) {
        if (!step.isRing())
            continue;
        const size_t first = size_t(step.first());
        journal.entries[first].ring = true;
        moves[first].temporary = RenameJournal::temporaryName(journal.id, first);
    }

    result.batchId = journal.id;
    if (!options.journal && !moves.empty()) {
        result.journalError = QStringLiteral("no journal");
    } else if (!moves.empty()) {
        result.journaled = options.journal->beginBatch(journal, &result.journalError);
    }

    std::vector<int> errors;
    runPlan(moves, steps, options, errors);
    std::vector<bool> done(moves.size());
    for (size_t m = 0; m < moves.size(); ++m) {
        done[m] = errors[m] == 0;
        result.outcomes[size_t(pairOf[m])] = done[m] ? PairOutcome{PairOutcome::Renamed, 0}
                                                     : PairOutcome{PairOutcome::Failed, errors[m]};
    }
    if (result.journaled) {
        options.journal->finishBatch(journal.id, done);
        // A batch that renamed nothing leaves nothing to undo; Undo takes the one before.
        if (std::find(done.begin(), done.end(), true) == done.end())
            options.journal->markUndone(journal.id);
    }

    for (const PairOutcome &outcome : result.outcomes) {
        if (outcome.kind == PairOutcome::Renamed)
            ++result.renamed;
        else if (outcome.kind == PairOutcome::Unchanged)
            ++result.unchanged;
        else
            ++result.failed;
    }
    return result;
}

UndoResult undoLastBatch(RenameJournal &journal, const BatchOptions &options)
{
    UndoResult result;
    RenameJournal::Latest latest = journal.lastBatch();
    result.problem = latest.problem;
    if (latest.kind == RenameJournal::Latest::Nothing)
        return result;
    if (latest.kind == RenameJournal::Latest::Damaged) {
        result.kind = UndoResult::Damaged;
        result.batchId = latest.damagedId;
        return result;
    }
    const JournalBatch &batch = latest.batch;
    result.kind = UndoResult::Undone;
    result.batchId = batch.id;

    // The entries of each folder.
    std::vector<std::vector<size_t>> byFolder(batch.folders.size());
    for (size_t e = 0; e < batch.entries.size(); ++e) {
        if (!batch.finished || batch.done[e])
            byFolder[batch.entries[e].folder].push_back(e);
    }

    std::vector<std::unique_ptr<FolderProbe>> probes;
    std::vector<RunMove> moves;
    std::vector<PlanMove> plan;
    std::vector<size_t> entryOf;
    for (size_t f = 0; f < batch.folders.size(); ++f) {
        if (byFolder[f].empty())
            continue;
        auto probe = std::make_unique<FolderProbe>();
        const int openError = probe->open(batch.folders[f]);
        // found holds, for every entry, its new name, its old one and a ring's temporary name.
        // The last two are asked only where the new name does not hold the entry's file: after a
        // whole batch, nowhere.
        const size_t count = byFolder[f].size();
        std::vector<QByteArray> temporaries(count);
        std::vector<QByteArrayView> names;
        names.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const size_t e = byFolder[f][i];
            if (batch.entries[e].ring)
                temporaries[i] = RenameJournal::temporaryName(batch.id, e);
            names.push_back(batch.entries[e].to);
        }
        std::vector<FolderProbe::Found> atNew;
        probe->probe(names, atNew);
        std::vector<FolderProbe::Found> found(3 * count);
        std::vector<size_t> unsure;
        names.clear();
        for (size_t i = 0; i < count; ++i) {
            const JournalEntry &entry = batch.entries[byFolder[f][i]];
            found[3 * i] = atNew[i];
            if (atNew[i].exists && entry.inode != 0 && atNew[i].inode == entry.inode)
                continue;
            unsure.push_back(i);
            names.push_back(entry.from);
            names.push_back(temporaries[i]);
        }
        if (!unsure.empty()) {
            std::vector<FolderProbe::Found> others;
            probe->probe(names, others);
            for (size_t k = 0; k < unsure.size(); ++k) {
                found[3 * unsure[k] + 1] = others[2 * k];
                found[3 * unsure[k] + 2] = others[2 * k + 1];
            }
        }
        for (size_t i = 0; i < byFolder[f].size(); ++i) {
            const size_t e = byFolder[f][i];
            const JournalEntry &entry = batch.entries[e];
            const FolderProbe::Found &atNew = found[3 * i];
            const FolderProbe::Found &atOld = found[3 * i + 1];
            const FolderProbe::Found &atTemporary = found[3 * i + 2];
            const auto same = [&](const FolderProbe::Found &at) {
                return at.exists && (entry.inode == 0 || at.inode == entry.inode);
            };
            QByteArray from;
            if (atNew.exists && ((entry.inode != 0 && atNew.inode == entry.inode) || !atOld.exists))
                from = entry.to;
            else if (entry.ring && !temporaries[i].isEmpty() && same(atTemporary))
                from = temporaries[i];
            else if (!same(atOld)) {
                // An Undo cut short in a ring of its own left the file under its temporary name.
                const QByteArray undoTemporary = RenameJournal::temporaryName(batch.id, e, true);
                struct stat info;
                if (probe->isOpen() &&
                    fstatat(probe->fd(), undoTemporary.constData(), &info, AT_SYMLINK_NOFOLLOW) ==
                        0 &&
                    (entry.inode == 0 || quint64(info.st_ino) == entry.inode))
                    from = undoTemporary;
            }
            if (from.isEmpty()) {
                if (same(atOld)) {
                    ++result.alreadyBack;
                } else {
                    result.failed.push_back(
                        {batch.folders[f] + entry.to,
                         atNew.exists ? EEXIST : ENOENT,
                         {batch.folders[f] + entry.from, displayText(entry.to)}});
                }
                continue;
            }
            plan.push_back({int(f), probe->key(from), probe->key(entry.from)});
            moves.push_back({folderHandle(*probe), openError, from, entry.from, {}});
            entryOf.push_back(e);
        }
        probes.push_back(std::move(probe));
    }

    const std::vector<PlanStep> steps = planMoves(plan);
    for (const PlanStep &step : steps) {
        if (step.isRing()) {
            const size_t first = size_t(step.first());
            moves[first].temporary = RenameJournal::temporaryName(batch.id, entryOf[first], true);
        }
    }
    std::vector<int> errors;
    runPlan(moves, steps, options, errors);
    // Back into the list in the batch's order.
    std::vector<size_t> order(moves.size());
    for (size_t m = 0; m < order.size(); ++m)
        order[m] = m;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return entryOf[a] < entryOf[b]; });
    for (const size_t m : order) {
        const JournalEntry &entry = batch.entries[entryOf[m]];
        const QByteArray &folder = batch.folders[entry.folder];
        FilePair pair{folder + entry.from, displayText(entry.to)};
        if (errors[m] == 0)
            result.restored.push_back(std::move(pair));
        else
            result.failed.push_back({folder + moves[m].from, errors[m], std::move(pair)});
    }
    journal.markUndone(batch.id, &result.journalError);
    return result;
}
