#include "rename/batchrenamer.h"

#include "check/folderprobe.h"
#include "fs/filemovecalls.h"
#include "fs/folderentries.h"
#include "fs/folderid.h"
#include "fs/nativepath.h"
#include "rename/crossingmoves.h"
#include "rename/folderhandles.h"
#include "rename/journalhold.h"
#include "rename/moverunner.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"
#include "rename/undofolder.h"

#include <QHash>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <optional>

namespace {

// The journal's last batch as Undo takes it: false, with the result said, where there is none to
// undo or it cannot be trusted.
bool takeLatest(const RenameJournal::Latest &latest, UndoResult &result)
{
    result.problem = latest.problem;
    result.planCutShort = latest.planCutShort;
    switch (latest.kind) {
    case RenameJournal::Latest::Nothing:
        return false;
    case RenameJournal::Latest::Damaged:
        result.kind = UndoResult::Damaged;
        result.batchId = latest.damagedId;
        return false;
    case RenameJournal::Latest::Unreadable:
        result.kind = UndoResult::Unreadable;
        return false;
    case RenameJournal::Latest::Ready:
        break;
    }
    result.kind = UndoResult::Undone;
    result.batchId = latest.batch.id;
    return true;
}

// One Undo, pass by pass: the entries still to undo by folder, each folder looked at once for
// where its files are, the names left by a stop taken away, the way back planned and carried out,
// and the journal told what is settled.
class UndoRun final
{
public:
    UndoRun(const JournalBatch &batch, RenameJournal &journal, const BatchOptions &options,
            UndoResult &result)
        : batch_(batch)
        , journal_(journal)
        , options_(options)
        , result_(result)
    {}

    // A move the batch never made leaves nothing to take back.
    void settleUnmade()
    {
        const size_t entryCount = batch_.entries.size();
        settled_ = batch_.settled;
        settled_.resize(entryCount, false);
        byFolder_.assign(batch_.folders.size(), {});
        for (size_t e = 0; e < entryCount; ++e) {
            if (batch_.finished && !batch_.done[e])
                settled_[e] = true;
            if (!settled_[e])
                (batch_.entries[e].crosses() ? crossing_ : byFolder_[batch_.entries[e].folder])
                    .push_back(e);
        }
        if (!crossing_.empty() || std::any_of(byFolder_.begin(), byFolder_.end(),
                                              [](const auto &e) { return !e.empty(); }))
            journal_.beginUndo(batch_.id, &result_.journalError);
    }

    // Spellings of one folder (a link and the real path) are one folder, as at the plan, whose
    // entries are looked at and planned together.
    void groupSpellings()
    {
        QHash<FolderId, size_t> group;
        for (size_t f = 0; f < batch_.folders.size(); ++f) {
            if (byFolder_[f].empty())
                continue;
            const JournalFolder &folder = batch_.folders[f];
            const FolderId id{dev_t(folder.device), ino_t(folder.inode)};
            const auto it = folder.device == 0 ? group.constEnd() : group.constFind(id);
            if (it != group.constEnd()) {
                spellings_[it.value()].push_back(f);
                continue;
            }
            if (folder.device != 0)
                group.insert(id, spellings_.size());
            spellings_.push_back({f});
        }
    }

    void findFiles()
    {
        for (size_t g = 0; g < spellings_.size(); ++g)
            findFilesIn(g);
    }

    // Names the batch or an earlier Undo left go before anything moves.
    void removeStrays()
    {
        const FileMoveCalls &calls = fileMoveCalls();
        for (const auto &[f, name] : strays_) {
            int error = 0;
            const int dir = handles_.handle(f, &error);
            if (dir >= 0)
                calls.unlinkat(dir, name.constData(), 0);
        }
    }

    void planChains()
    {
        steps_ = planMoves(plan_);
        for (const PlanStep &step : steps_) {
            if (step.isRing()) {
                const size_t first = size_t(step.first());
                moves_[first].temporary =
                    RenameJournal::temporaryName(batch_.id, entryOf_[first], true);
            }
        }
    }

    // The files go back, and into the result in the batch's order.
    void carryOut()
    {
        std::vector<int> errors;
        std::vector<MoveFate> fates;
        const quint64 id = batch_.id;
        const std::vector<size_t> &entryOf = entryOf_;
        runPlan(
            moves_, steps_, options_, handles_,
            [id, &entryOf](int m) { return RenameJournal::temporaryName(id, entryOf[m], true); },
            errors, fates);
        std::vector<size_t> order(moves_.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return entryOf_[a] < entryOf_[b]; });
        for (const size_t m : order) {
            const size_t e = entryOf_[m];
            const JournalEntry &entry = batch_.entries[e];
            const QByteArray &folder = batch_.folders[entry.folder].path;
            // A name taken meanwhile stays taken; a file that could not be moved for another
            // reason, or whose ring failed (the error is the ring's), is left to the next Undo.
            settled_[e] = fates[m] == MoveFate::Own && (errors[m] == 0 || errors[m] == EEXIST);
            if (errors[m] == 0)
                result_.restored.push_back({folder + entry.from, displayText(entry.to)});
            else
                failure(e, fates[m] == MoveFate::Stranded ? moves_[m].temporary : moves_[m].from,
                        errors[m], false);
        }
    }

    // Files that left their folders go back after the others, then the folders made for them.
    void carryOutCrossings()
    {
        if (crossing_.empty())
            return;
        std::vector<journal::FolderRenewal> renewals;
        heldForFolders_ = undoCrossings(batch_, crossing_, settled_, result_, renewals);
        for (const journal::FolderRenewal &renewal : renewals) {
            QString error;
            if (!journal_.renewFolder(batch_.id, renewal, &error) && result_.journalError.isEmpty())
                result_.journalError = error;
        }
    }

    // The batch counts as undone once every entry is back or beyond reach.
    void settle()
    {
        const qsizetype unsettled = std::count(settled_.begin(), settled_.end(), false);
        result_.unsettled = unsettled - heldForFolders_;
        if (unsettled == 0)
            settled_.clear();
        QString error;
        if (!journal_.markSettled(batch_.id, settled_, &error) && result_.journalError.isEmpty())
            result_.journalError = error;
    }

private:
    void failure(size_t e, const QByteArray &where, int error, bool changed)
    {
        const JournalEntry &entry = batch_.entries[e];
        const QByteArray &folder = batch_.folders[entry.folder].path;
        result_.failed.push_back(
            {folder + where, error, {folder + entry.from, displayText(entry.to)}, changed});
    }

    // Opens the first spelling of group g that still leads to the plan's folder (on file systems
    // whose inode numbers change, any folder there counts); none where it cannot be reached now
    // (openError says why; 0: another folder is there).
    void openFolder(size_t g, std::optional<FolderProbe> &probe, size_t &opened,
                    int &openError) const
    {
        opened = spellings_[g].front();
        openError = 0;
        for (const size_t f : spellings_[g]) {
            const JournalFolder &folder = batch_.folders[f];
            probe.emplace();
            openError = probe->open(folder.path);
            if (openError == 0 &&
                (folder.device == 0 || inodesNeedWitness(probe->type()) ||
                 (probe->device() == folder.device && probe->inode() == folder.inode))) {
                opened = f;
                return;
            }
            probe.reset();
        }
    }

    // Where the files of group g are; those of a folder that cannot be reached or read completely
    // stay to be undone, since it may be back later.
    void findFilesIn(size_t g)
    {
        std::optional<FolderProbe> probe;
        size_t opened = 0;
        int openError = 0;
        openFolder(g, probe, opened, openError);
        entries_.clear();
        for (const size_t f : spellings_[g])
            entries_.insert(entries_.end(), byFolder_[f].begin(), byFolder_[f].end());
        if (!probe) {
            for (const size_t e : entries_)
                failure(e, batch_.entries[e].to, openError ? openError : ESTALE, openError == 0);
            return;
        }
        const UndoFolder found(batch_, entries_, *probe);
        if (found.readError() != 0) {
            for (const size_t e : entries_)
                failure(e, batch_.entries[e].to, found.readError(), false);
            return;
        }
        for (const QByteArray &name : found.strays())
            strays_.push_back({int(g), name});
        for (size_t i = 0; i < entries_.size(); ++i)
            takeWhere(found, i, int(g), *probe);
        const JournalFolder &folder = batch_.folders[opened];
        handles_.add(int(g), folder.path, probe->device(), probe->inode(), probe->release());
    }

    // Entry i of the folder: back already, beyond reach, or a move back to plan.
    void takeWhere(const UndoFolder &found, size_t i, int g, const FolderProbe &probe)
    {
        const size_t e = entries_[i];
        const JournalEntry &entry = batch_.entries[e];
        switch (found.where(i)) {
        case UndoFolder::Back:
            ++result_.alreadyBack;
            settled_[e] = true;
            break;
        case UndoFolder::Lost:
            settled_[e] = true;
            if (!found.byAnother(i))
                failure(e, entry.to, found.newNameTaken(i) ? EEXIST : ENOENT,
                        found.newNameTaken(i));
            break;
        case UndoFolder::Away:
            settled_[e] = found.byAnother(i);
            if (found.byAnother(i))
                break;
            plan_.push_back({g, probe.key(found.source(i)), probe.key(entry.from)});
            moves_.push_back({g, found.source(i), entry.from, {}});
            entryOf_.push_back(e);
            break;
        }
    }

    const JournalBatch &batch_;
    RenameJournal &journal_;
    const BatchOptions &options_;
    UndoResult &result_;
    std::vector<bool> settled_;
    std::vector<std::vector<size_t>> byFolder_;
    std::vector<size_t> crossing_; // entries whose files left their folders
    qsizetype heldForFolders_ = 0; // unsettled only for a made folder not removed
    std::vector<std::vector<size_t>> spellings_;
    FolderHandles handles_;
    std::vector<size_t> entries_;                    // of the folder being looked at
    std::vector<std::pair<int, QByteArray>> strays_; // names the batch or an Undo left
    // The way back: move m takes entry entryOf_[m]'s file back.
    std::vector<RunMove> moves_;
    std::vector<PlanMove> plan_;
    std::vector<size_t> entryOf_;
    std::vector<PlanStep> steps_;
};

} // namespace

UndoResult undoLastBatch(RenameJournal &journal, const BatchOptions &options)
{
    UndoResult result;
    const JournalHold hold(&journal, true, options.whileWaiting, &result.problem);
    switch (hold.opened()) {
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
    // A damaged journal was just moved aside: where what did not check may have been the last
    // batch, the one before it is not taken for it. The next Undo takes it.
    result.journalAside = journal.aside();
    if (!result.journalAside.path.isEmpty() && result.journalAside.newestInDoubt) {
        result.kind = UndoResult::Damaged;
        result.problem = result.journalAside.problem;
        result.batchId = result.journalAside.damagedId;
        return result;
    }
    const RenameJournal::Latest latest = journal.lastBatch();
    if (!takeLatest(latest, result))
        return result;

    UndoRun run(latest.batch, journal, options, result);
    run.settleUnmade();
    run.groupSpellings();
    run.findFiles();
    run.removeStrays();
    run.planChains();
    run.carryOut();
    run.carryOutCrossings();
    run.settle();
    return result;
}
