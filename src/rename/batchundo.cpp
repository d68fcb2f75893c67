#include "rename/batchrenamer.h"

#include "check/folderprobe.h"
#include "fs/filemovecalls.h"
#include "fs/folderentries.h"
#include "fs/folderid.h"
#include "fs/nativepath.h"
#include "rename/folderhandles.h"
#include "rename/moverunner.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"
#include "rename/undofolder.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <optional>

UndoResult undoLastBatch(RenameJournal &journal, const BatchOptions &options)
{
    UndoResult result;
    const bool openedHere = !journal.isOpen();
    if (openedHere) {
        switch (journal.open(options.whileWaiting, &result.problem)) {
        case RenameJournal::Opened::Ready:
            break;
        case RenameJournal::Opened::Cancelled:
            result.kind = UndoResult::Cancelled;
            return result;
        case RenameJournal::Opened::Failed:
            // Where no journal can be, there is nothing to undo either.
            if (journal.lastBatch().kind != RenameJournal::Latest::Nothing)
                result.kind = UndoResult::Unreadable;
            return result;
        }
    }
    const auto closeJournal = qScopeGuard([&] {
        if (openedHere)
            journal.close();
    });
    // A damaged journal was just moved aside: where what did not check may have been the last
    // batch, the one before it is not taken for it. The next Undo takes it.
    result.journalAside = journal.aside();
    if (!result.journalAside.path.isEmpty() && result.journalAside.newestInDoubt) {
        result.kind = UndoResult::Damaged;
        result.problem = result.journalAside.problem;
        result.batchId = result.journalAside.damagedId;
        return result;
    }

    RenameJournal::Latest latest = journal.lastBatch();
    result.problem = latest.problem;
    result.planCutShort = latest.planCutShort;
    switch (latest.kind) {
    case RenameJournal::Latest::Nothing:
        return result;
    case RenameJournal::Latest::Damaged:
        result.kind = UndoResult::Damaged;
        result.batchId = latest.damagedId;
        return result;
    case RenameJournal::Latest::Unreadable:
        result.kind = UndoResult::Unreadable;
        return result;
    case RenameJournal::Latest::Ready:
        break;
    }
    const JournalBatch &batch = latest.batch;
    result.kind = UndoResult::Undone;
    result.batchId = batch.id;

    // A move the batch never made leaves nothing to take back.
    const size_t entryCount = batch.entries.size();
    std::vector<bool> settled = batch.settled;
    settled.resize(entryCount, false);
    std::vector<std::vector<size_t>> byFolder(batch.folders.size());
    for (size_t e = 0; e < entryCount; ++e) {
        if (batch.finished && !batch.done[e])
            settled[e] = true;
        if (!settled[e])
            byFolder[batch.entries[e].folder].push_back(e);
    }
    if (std::any_of(byFolder.begin(), byFolder.end(), [](const auto &e) { return !e.empty(); }))
        journal.beginUndo(batch.id, &result.journalError);

    const auto failure = [&](size_t e, const QByteArray &where, int error, bool changed) {
        const JournalEntry &entry = batch.entries[e];
        const QByteArray &folder = batch.folders[entry.folder].path;
        result.failed.push_back(
            {folder + where, error, {folder + entry.from, displayText(entry.to)}, changed});
    };

    // Spellings of one folder (a link and the real path) are one folder, as at the plan, whose
    // entries are looked at and planned together.
    std::vector<std::vector<size_t>> spellings;
    {
        QHash<FolderId, size_t> group;
        for (size_t f = 0; f < batch.folders.size(); ++f) {
            if (byFolder[f].empty())
                continue;
            const JournalFolder &folder = batch.folders[f];
            const FolderId id{dev_t(folder.device), ino_t(folder.inode)};
            const auto it = folder.device == 0 ? group.constEnd() : group.constFind(id);
            if (it != group.constEnd()) {
                spellings[it.value()].push_back(f);
                continue;
            }
            if (folder.device != 0)
                group.insert(id, spellings.size());
            spellings.push_back({f});
        }
    }

    FolderHandles handles;
    std::vector<RunMove> moves;
    std::vector<PlanMove> plan;
    std::vector<size_t> entryOf;
    std::vector<std::pair<int, QByteArray>> strays; // names the batch or an Undo left
    std::vector<size_t> entries;
    for (size_t g = 0; g < spellings.size(); ++g) {
        // The first spelling that still leads to the folder of the plan.
        std::optional<FolderProbe> probe;
        int openError = 0;
        size_t opened = spellings[g].front();
        for (const size_t f : spellings[g]) {
            const JournalFolder &folder = batch.folders[f];
            probe.emplace();
            openError = probe->open(folder.path);
            // A folder that cannot be reached now may be back later: its files stay to be
            // undone. Where inode numbers change, a folder's change with the next mount as well.
            if (openError == 0 &&
                (folder.device == 0 || inodesNeedWitness(probe->type()) ||
                 (probe->device() == folder.device && probe->inode() == folder.inode))) {
                opened = f;
                break;
            }
            probe.reset();
        }
        entries.clear();
        for (const size_t f : spellings[g])
            entries.insert(entries.end(), byFolder[f].begin(), byFolder[f].end());
        if (!probe) {
            for (const size_t e : entries)
                failure(e, batch.entries[e].to, openError ? openError : ESTALE, openError == 0);
            continue;
        }
        const UndoFolder found(batch, entries, *probe);
        // A folder read in part tells nothing of the names not seen: its files stay to be undone.
        if (found.readError() != 0) {
            for (const size_t e : entries)
                failure(e, batch.entries[e].to, found.readError(), false);
            continue;
        }
        for (const QByteArray &name : found.strays())
            strays.push_back({int(g), name});
        for (size_t i = 0; i < entries.size(); ++i) {
            const size_t e = entries[i];
            const JournalEntry &entry = batch.entries[e];
            switch (found.where(i)) {
            case UndoFolder::Back:
                ++result.alreadyBack;
                settled[e] = true;
                break;
            case UndoFolder::Lost:
                settled[e] = true;
                if (!found.byAnother(i))
                    failure(e, entry.to, found.newNameTaken(i) ? EEXIST : ENOENT,
                            found.newNameTaken(i));
                break;
            case UndoFolder::Away:
                settled[e] = found.byAnother(i);
                if (found.byAnother(i))
                    break;
                plan.push_back({int(g), probe->key(found.source(i)), probe->key(entry.from)});
                moves.push_back({int(g), found.source(i), entry.from, {}});
                entryOf.push_back(e);
                break;
            }
        }
        const JournalFolder &folder = batch.folders[opened];
        handles.add(int(g), folder.path, probe->device(), probe->inode(), probe->release());
    }

    const FileMoveCalls &calls = fileMoveCalls();
    for (const auto &[f, name] : strays) {
        int error = 0;
        const int dir = handles.handle(f, &error);
        if (dir >= 0)
            calls.unlinkat(dir, name.constData(), 0);
    }

    const std::vector<PlanStep> steps = planMoves(plan);
    for (const PlanStep &step : steps) {
        if (step.isRing()) {
            const size_t first = size_t(step.first());
            moves[first].temporary = RenameJournal::temporaryName(batch.id, entryOf[first], true);
        }
    }
    std::vector<int> errors;
    std::vector<MoveFate> fates;
    const quint64 id = batch.id;
    runPlan(
        moves, steps, options, handles,
        [id, &entryOf](int m) { return RenameJournal::temporaryName(id, entryOf[m], true); },
        errors, fates);
    // Back into the list in the batch's order.
    std::vector<size_t> order(moves.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return entryOf[a] < entryOf[b]; });
    for (const size_t m : order) {
        const size_t e = entryOf[m];
        const JournalEntry &entry = batch.entries[e];
        const QByteArray &folder = batch.folders[entry.folder].path;
        // A name taken meanwhile stays taken; a file that could not be moved for another reason,
        // or whose ring failed (the error is the ring's), is left to the next Undo.
        settled[e] = fates[m] == MoveFate::Own && (errors[m] == 0 || errors[m] == EEXIST);
        if (errors[m] == 0)
            result.restored.push_back({folder + entry.from, displayText(entry.to)});
        else
            failure(e, fates[m] == MoveFate::Stranded ? moves[m].temporary : moves[m].from,
                    errors[m], false);
    }
    result.unsettled = std::count(settled.begin(), settled.end(), false);
    if (result.unsettled == 0)
        settled.clear();
    QString error;
    if (!journal.markSettled(batch.id, settled, &error) && result.journalError.isEmpty())
        result.journalError = error;
    return result;
}
