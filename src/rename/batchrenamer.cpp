#include "rename/batchrenamer.h"

#include "fs/fileidentity.h"
#include "fs/folderentries.h"
#include "fs/folderprobe.h"
#include "fs/nativepath.h"
#include "rename/folderhandles.h"
#include "rename/folderlistings.h"
#include "rename/moverunner.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"
#include "rename/rowchecker.h"
#include "rename/rowstate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The journal names folders by absolute paths: an Undo may run from any working folder.
QByteArray absoluteFolder(QByteArrayView folder)
{
    if (folder.startsWith('/'))
        return folder.toByteArray();
    char *cwd = getcwd(nullptr, 0);
    QByteArray path = cwd ? QByteArray(cwd) : QByteArray("/");
    free(cwd);
    if (!path.endsWith('/'))
        path.append('/');
    return path + folder.toByteArray();
}

QByteArray keyOf(bool caseInsensitive, const QByteArray &name)
{
    return caseInsensitive ? foldedName(name) : name;
}

// The exact names a folder lists; the errno value when it cannot be read completely.
int listedNames(int folder, QSet<QByteArray> &names)
{
    const FolderRead read =
        readFolderEntriesAt(folder, ".", [&names](QByteArrayView name, quint64, quint8) {
            names.insert(name.toByteArray());
            return true;
        });
    if (read.error != 0)
        names.clear();
    return read.error;
}

} // namespace

BatchResult renameBatch(const PairStore &pairs, const BatchOptions &options)
{
    BatchResult result;
    result.outcomes.assign(size_t(pairs.size()), {});

    // The journal and its lock come first, before any folder is opened.
    RenameJournal *const journal = options.journal;
    const bool openedHere = journal && !journal->isOpen() && !pairs.isEmpty();
    if (openedHere) {
        switch (journal->open(options.whileWaiting, &result.journalError)) {
        case RenameJournal::Opened::Ready:
            break;
        case RenameJournal::Opened::Cancelled:
            result.cancelled = true;
            result.outcomes.assign(size_t(pairs.size()), {PairOutcome::Failed, ECANCELED});
            result.failed = pairs.size();
            return result;
        case RenameJournal::Opened::Failed:
            break;
        }
    }
    const auto closeJournal = qScopeGuard([&] {
        if (openedHere)
            journal->close();
    });
    const bool journalOpen = journal && journal->isOpen();

    const FolderRows grouped = groupByFolder(pairs);
    JournalBatch batch;
    batch.id = RenameJournal::newBatchId();
    batch.time = QDateTime::currentMSecsSinceEpoch();

    // Each folder is opened and read once, one at a time; what a row needs of it is kept by row.
    struct RowMove
    {
        int folder = -1; // -1: the row is not moved
        QByteArray target;
        FileIdentity file;
        bool targetFree = false;
        bool witnessed = false;
    };
    std::vector<RowMove> rowMoves(size_t(pairs.size()));
    std::vector<char> caseInsensitive(grouped.count(), false);
    FolderHandles handles;
    std::vector<QByteArrayView> names;
    std::vector<int> movers;
    std::vector<FolderProbe::Found> found;
    for (size_t f = 0; f < grouped.count(); ++f) {
        const QByteArrayView folderPath = pairs.folderPath(grouped.folders[f]);
        FolderProbe probe;
        const int openError = probe.open(folderPath);
        batch.folders.push_back({absoluteFolder(folderPath), probe.device(), probe.inode()});
        caseInsensitive[f] = probe.caseInsensitive();
        names.clear();
        movers.clear();
        for (const int row : grouped.rowsOf(f)) {
            const QByteArrayView name = pairs.name(row);
            QByteArray target = pairs.proposal(row).toByteArray();
            PairOutcome &outcome = result.outcomes[size_t(row)];
            if (unusableReason(name, target, probe.nameMax()) != UnusableReason::None) {
                outcome = {PairOutcome::Unusable, EINVAL};
            } else if (name == target) {
                outcome = {PairOutcome::Unchanged, 0};
            } else if (openError != 0) {
                outcome = {PairOutcome::Failed, openError};
            } else {
                names.push_back(name);
                movers.push_back(row);
                rowMoves[size_t(row)] = {int(f), std::move(target), {}, false, false};
            }
        }
        if (movers.empty())
            continue;
        // The targets too: a name free at the plan is one the batch may find its own file at.
        for (const int row : movers)
            names.push_back(rowMoves[size_t(row)].target);
        // What the row check read counts, and so does its failure: a folder that it could not
        // read (completely) is not asked again by other means.
        FolderListings::Facts facts;
        int readError = options.listings ? options.listings->probe(folderPath, names, found, facts)
                                         : probe.probe(names, found);
        // Where a folder read's inode numbers are not stat's, or not to be trusted alone, each
        // file is asked.
        const bool witnessed = inodesNeedWitness(probe.type());
        const bool statEach = witnessed || !entryInodesAreStatInodes(probe.type());
        const size_t count = movers.size();
        // Where a target is taken: the keys of the files that move, their case-folded names,
        // and the names the folder lists.
        QSet<QByteArray> moving;
        QSet<QByteArray> movingFolded;
        QSet<QByteArray> listed;
        for (size_t i = 0; i < count && readError == 0; ++i) {
            RowMove &move = rowMoves[size_t(movers[i])];
            if (found[i].exists && statEach) {
                const QByteArray name = names[i].toByteArray();
                move.file = FileIdentity::at(probe.fd(), name.constData());
            } else if (found[i].exists) {
                move.file = {true, false, probe.device(), found[i].inode, -1, 0};
            }
            // A file that is gone takes no part in chains or rings.
            if (!move.file.exists) {
                result.outcomes[size_t(movers[i])] = {PairOutcome::Failed, ENOENT};
                move.folder = -1;
                continue;
            }
            move.witnessed = witnessed;
            if (!found[count + i].exists) {
                move.targetFree = true;
                continue;
            }
            // A taken name is free when a file of the batch holds it, or when the folder only
            // answers to it for another spelling of such a file: a folder that ignores case
            // without saying so (exFAT through FUSE) lists that spelling alone.
            if (moving.isEmpty()) {
                for (size_t k = 0; k < count; ++k) {
                    if (found[k].exists) {
                        moving.insert(keyOf(probe.caseInsensitive(), names[k].toByteArray()));
                        movingFolded.insert(foldedName(names[k]));
                    }
                }
            }
            move.targetFree = moving.contains(keyOf(probe.caseInsensitive(), move.target));
            if (!move.targetFree && movingFolded.contains(foldedName(move.target))) {
                if (listed.isEmpty())
                    readError = listedNames(probe.fd(), listed);
                move.targetFree = !listed.contains(move.target);
            }
        }
        // A folder read in part may hold any name: nothing is planned against it.
        if (readError != 0) {
            for (const int row : movers) {
                result.outcomes[size_t(row)] = {PairOutcome::Failed, readError};
                rowMoves[size_t(row)].folder = -1;
            }
            continue;
        }
        handles.add(int(f), folderPath.toByteArray(), probe.device(), probe.inode(),
                    probe.release());
    }

    // The moves in the list's order, whatever the folders, so the plan can go last pair first.
    std::vector<RunMove> moves;
    std::vector<PlanMove> plan;
    std::vector<int> pairOf; // move -> pair
    moves.reserve(size_t(pairs.size()));
    plan.reserve(size_t(pairs.size()));
    pairOf.reserve(size_t(pairs.size()));
    batch.entries.reserve(size_t(pairs.size()));
    for (size_t row = 0; row < size_t(pairs.size()); ++row) {
        RowMove &rowMove = rowMoves[row];
        if (rowMove.folder < 0)
            continue;
        const bool folds = caseInsensitive[size_t(rowMove.folder)];
        JournalEntry entry;
        entry.folder = quint32(rowMove.folder);
        // The name shares the store's bytes, which end in a NUL; the pairs outlive the batch.
        const QByteArrayView name = pairs.name(qsizetype(row));
        entry.from = QByteArray::fromRawData(name.data(), name.size());
        entry.to = std::move(rowMove.target);
        entry.inode = rowMove.file.inode;
        entry.targetFree = rowMove.targetFree;
        entry.witnessed = rowMove.witnessed;
        entry.size = rowMove.file.size;
        entry.modified = rowMove.file.modified;
        plan.push_back({rowMove.folder, keyOf(folds, entry.from), keyOf(folds, entry.to)});
        moves.push_back({rowMove.folder, entry.from, entry.to, {}});
        pairOf.push_back(int(row));
        batch.entries.push_back(std::move(entry));
    }
    rowMoves = {};

    const std::vector<PlanStep> steps = planMoves(plan);
    for (const PlanStep &step : steps) {
        if (!step.isRing())
            continue;
        const size_t first = size_t(step.first());
        batch.entries[first].ring = true;
        moves[first].temporary = RenameJournal::temporaryName(batch.id, first);
    }

    result.batchId = batch.id;
    if (!journal && !moves.empty())
        result.journalError = QCoreApplication::translate("BatchReport", "no journal");
    else if (journalOpen && !moves.empty())
        result.journaled = journal->beginBatch(batch, &result.journalError);

    std::vector<int> errors;
    const quint64 id = batch.id;
    runPlan(
        moves, steps, options, handles,
        [id](int m) { return RenameJournal::temporaryName(id, size_t(m)); }, errors);
    std::vector<bool> done(moves.size());
    for (size_t m = 0; m < moves.size(); ++m) {
        done[m] = errors[m] == 0;
        result.outcomes[size_t(pairOf[m])] = done[m] ? PairOutcome{PairOutcome::Renamed, 0}
                                                     : PairOutcome{PairOutcome::Failed, errors[m]};
    }
    if (result.journaled) {
        // A batch that renamed nothing leaves nothing to undo; Undo takes the one before.
        if (std::find(done.begin(), done.end(), true) == done.end())
            journal->markUndone(batch.id, &result.endError);
        else
            journal->finishBatch(batch.id, done, &result.endError);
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
