#include "rename/batchrenamer.h"

#include "check/destinations.h"
#include "check/folderlistings.h"
#include "check/foldernames.h"
#include "check/folderprobe.h"
#include "check/nameclaims.h"
#include "check/rowchecker.h"
#include "check/unusablename.h"
#include "fs/devicefacts.h"
#include "fs/fileidentity.h"
#include "fs/folderentries.h"
#include "fs/folderid.h"
#include "fs/nativepath.h"
#include "rename/crossingmoves.h"
#include "rename/folderhandles.h"
#include "rename/journalhold.h"
#include "rename/moverunner.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"
#include "rows/rowstate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The row check's key: the plan must see the same names as one that the check saw as one.
QByteArray keyOf(bool caseInsensitive, bool composed, const QByteArray &name)
{
    return caseInsensitive || composed ? nameKey(name, caseInsensitive, composed) : name;
}

// The exact names the folder handle dir lists, with the one folder reader.
std::unique_ptr<FolderNames> exactNames(int dir, int *error)
{
    const int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        *error = errno;
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    auto names = std::make_unique<FolderNames>(info, FolderNames::Facts{});
    *error = names->readFrom(fd, false).error;
    close(fd);
    return *error == 0 ? std::move(names) : nullptr;
}

// What the plan knows of a row that moves.
struct RowMove
{
    int folder = -1;   // the canonical folder; -1: the row is not moved
    int spelling = -1; // the folder as the list spells it, which the journal keeps
    QByteArray target;
    FileIdentity file;
    bool targetExists = false; // at the plan, in any spelling the folder answers to
    bool targetFree = false;
    bool witnessed = false;
};

// One folder as the plan sees it: every spelling of it in the list is one folder, the one its
// first spelling opened.
struct PlanFolder
{
    bool caseInsensitive = false;
    bool composed = false; // names compared in NFC too, as the row check compared them
    std::vector<int> rows; // the rows that move, of every spelling
};

// Whether each move's new name was free at the plan or held by a file of the batch that moves (also
// as the spelling of such a file that an exFAT folder through FUSE answers to): after a crash, a
// file found there is then the move's own. The errno value of a folder read in part for it.
int findFreeTargetsIn(const PlanFolder &folder, std::vector<RowMove> &rowMoves,
                      const PairStore &pairs, int handle)
{
    // Built when first needed: most batches give names that are free.
    std::vector<QByteArray> keys;
    std::vector<QByteArray> foldedKeys;
    NameClaims moving;       // the batch's files of the folder, by the folder's keys
    NameClaims movingFolded; // the same, case-folded
    std::unique_ptr<FolderNames> listed;
    const auto claim = [&](NameClaims &claims, std::vector<QByteArray> &keys, bool folded) {
        keys.reserve(folder.rows.size());
        claims.reset(folder.rows.size());
        for (const int other : folder.rows) {
            const QByteArray name = pairs.name(other).toByteArray();
            keys.push_back(folded ? foldedName(name)
                                  : keyOf(folder.caseInsensitive, folder.composed, name));
            claims.addListed(HashedName(keys.back()), other);
        }
        claims.finish();
    };
    std::vector<std::pair<int, int>> waiting; // (holder, row): row's new name is holder's file's
    std::vector<int> blocked;                 // rows whose new name a file that stays holds
    for (const int row : folder.rows) {
        RowMove &move = rowMoves[size_t(row)];
        if (!move.targetExists) {
            move.targetFree = true;
            continue;
        }
        if (keys.empty())
            claim(moving, keys, false);
        const QByteArray key = keyOf(folder.caseInsensitive, folder.composed, move.target);
        int holder = moving.lister(HashedName(key));
        if (holder < 0) {
            if (foldedKeys.empty())
                claim(movingFolded, foldedKeys, true);
            holder = movingFolded.lister(HashedName(foldedName(move.target)));
            if (holder >= 0 && !listed) {
                int error = 0;
                listed = exactNames(handle, &error);
                if (!listed)
                    return error;
            }
            if (holder >= 0 && listed->find(move.target))
                holder = -1;
        }
        move.targetFree = holder >= 0;
        if (holder < 0)
            blocked.push_back(row);
        else if (holder != row)
            waiting.push_back({holder, row});
    }
    // A name held by a file of the batch comes free only when that file moves: where a file that
    // stays holds its new name, the rows waiting for it cannot move either (nor may Undo take a
    // second name of their file there for one the batch gave).
    std::sort(waiting.begin(), waiting.end());
    while (!blocked.empty() && !waiting.empty()) {
        const int holder = blocked.back();
        blocked.pop_back();
        for (auto it = std::lower_bound(waiting.begin(), waiting.end(), std::pair(holder, -1));
             it != waiting.end() && it->first == holder; ++it) {
            RowMove &move = rowMoves[size_t(it->second)];
            if (!move.targetFree)
                continue;
            move.targetFree = false;
            blocked.push_back(it->second);
        }
    }
    return 0;
}

// One Rename, pass by pass: the folders read, the free names found, the moves listed and
// planned, the plan journaled, the moves carried out. Each pass keeps what the next one needs.
class BatchRun final
{
public:
    BatchRun(const PairStore &pairs, const BatchOptions &options, BatchResult &result)
        : pairs_(pairs)
        , options_(options)
        , result_(result)
        , grouped_(groupByFolder(pairs))
        , rowMoves_(size_t(pairs.size()))
        , planFolders_(grouped_.count())
        , composed_(options.listings && options.listings->composed())
    {
        // With Move into Folders, proposals that hold "/" lead into other folders.
        if (options.listings && options.listings->destinations().organize)
            crossings_ =
                std::make_unique<CrossingMoves>(options.listings->destinations(), composed_);
        batch_.id = RenameJournal::newBatchId();
        batch_.time = QDateTime::currentMSecsSinceEpoch();
        result_.batchId = batch_.id;
    }

    // Each spelling of a folder is opened and read once, one at a time; what a row needs of it
    // is kept by row. Spellings that lead to one folder (a link and the real path) are one
    // folder of the plan, so that their rows' chains, rings and duplicates are seen.
    void readFolders()
    {
        for (size_t f = 0; f < grouped_.count(); ++f)
            readFolder(f);
    }

    // A folder whose names cannot be told now takes no part, and a name held by a file that stays
    // is not tried: the disk would refuse it, or, where the check compares more widely than the
    // disk (accents in NFC), take a second spelling of it.
    void findFreeTargets()
    {
        for (PlanFolder &folder : planFolders_) {
            if (folder.rows.empty())
                continue;
            int error = 0;
            const int handle = handles_.handle(int(&folder - planFolders_.data()), &error);
            error = handle < 0 ? error : findFreeTargetsIn(folder, rowMoves_, pairs_, handle);
            for (const int row : folder.rows) {
                RowMove &move = rowMoves_[size_t(row)];
                const int rowError = error != 0 ? error : move.targetFree ? 0 : EEXIST;
                if (rowError == 0)
                    continue;
                result_.outcomes[size_t(row)] = {PairOutcome::Failed, rowError};
                move.folder = -1;
            }
        }
    }

    // The moves in the list's order, whatever the folders, so the plan can go last pair first;
    // each with the journal entry that lets Undo find its file again.
    void listMoves()
    {
        const auto count = size_t(pairs_.size());
        moves_.reserve(count);
        plan_.reserve(count);
        pairOf_.reserve(count);
        batch_.entries.reserve(count);
        for (size_t row = 0; row < count; ++row) {
            RowMove &rowMove = rowMoves_[row];
            if (rowMove.folder < 0)
                continue;
            const PlanFolder &folder = planFolders_[size_t(rowMove.folder)];
            JournalEntry entry = entryFor(qsizetype(row), rowMove);
            plan_.push_back({rowMove.folder,
                             keyOf(folder.caseInsensitive, folder.composed, entry.from),
                             keyOf(folder.caseInsensitive, folder.composed, entry.to)});
            moves_.push_back({rowMove.folder, entry.from, entry.to, {}});
            pairOf_.push_back(int(row));
            batch_.entries.push_back(std::move(entry));
        }
        rowMoves_ = {};
    }

    // Chains from their free end, rings through a temporary name that the journal knows.
    void planChains()
    {
        steps_ = planMoves(plan_);
        for (const PlanStep &step : steps_) {
            if (!step.isRing())
                continue;
            const size_t first = size_t(step.first());
            batch_.entries[first].ring = true;
            batch_.entries[first].temporary = RenameJournal::temporaryName(batch_.id, first);
            moves_[first].temporary = batch_.entries[first].temporary;
        }
    }

    // The moves into other folders follow the batch's own, their folders after its folders.
    void planCrossings()
    {
        if (crossings_)
            crossings_->plan(batch_, result_.outcomes);
    }

    // The plan is on disk before the first move, or the batch is told it cannot be undone.
    void journalBatch(RenameJournal *journal, bool journalOpen)
    {
        if (moves_.empty() && (!crossings_ || crossings_->empty()))
            return;
        if (!journal)
            result_.journalError = QCoreApplication::translate("BatchReport", "no journal");
        else if (journalOpen)
            result_.journaled = journal->beginBatch(batch_, &result_.journalError);
    }

    void carryOut()
    {
        std::vector<int> errors;
        std::vector<MoveFate> fates;
        const quint64 id = batch_.id;
        runPlan(
            moves_, steps_, options_, handles_,
            [id](int m) { return RenameJournal::temporaryName(id, size_t(m)); }, errors, fates);
        // A file left under its ring's temporary name counts as moved for Undo, which takes it
        // back.
        done_.assign(moves_.size(), false);
        for (size_t m = 0; m < moves_.size(); ++m) {
            const bool stranded = fates[m] == MoveFate::Stranded;
            done_[m] = errors[m] == 0 || stranded;
            result_.stranded += stranded ? 1 : 0;
            result_.outcomes[size_t(pairOf_[m])] =
                errors[m] == 0 ? PairOutcome{PairOutcome::Renamed, 0}
                               : PairOutcome{PairOutcome::Failed, errors[m]};
        }
        // Folders are made, files moved into them and folders removed only where the journal
        // has the plan: Undo could find none of them otherwise.
        if (crossings_ && result_.journaled) {
            crossings_->carryOut(result_.outcomes, done_, options_);
            crossings_->removeEmptied();
        } else if (crossings_) {
            crossings_->refuse(result_.outcomes);
        }
    }

    // A batch that renamed nothing leaves nothing to undo; Undo takes the one before.
    void finishJournal(RenameJournal *journal)
    {
        if (!result_.journaled)
            return;
        if (std::find(done_.begin(), done_.end(), true) == done_.end())
            journal->markUndone(batch_.id, &result_.endError);
        else
            journal->finishBatch(batch_.id, done_, &result_.endError);
    }

private:
    void readFolder(size_t f)
    {
        const QByteArrayView folderPath = pairs_.folderPath(grouped_.folders[f]);
        FolderProbe probe;
        const int openError = probe.open(folderPath, true, &devices_);
        batch_.folders.push_back({absoluteFolder(folderPath), probe.device(), probe.inode()});
        if (!sortRows(f, folderPath, probe, openError))
            return;
        // The targets too: a name free at the plan is one the batch may find its own file at.
        const size_t count = movers_.size();
        for (const int row : movers_)
            names_.push_back(rowMoves_[size_t(row)].target);
        // What the row check read counts, and so does its failure: a folder that it could not
        // read (completely) is not asked again by other means.
        FolderListings::Facts facts;
        const int readError = options_.listings
                                  ? options_.listings->probe(folderPath, names_, found_, facts)
                                  : probe.probe(names_, found_);
        // A folder read in part may hold any name: nothing is planned against it.
        if (readError != 0) {
            for (const int row : movers_)
                result_.outcomes[size_t(row)] = {PairOutcome::Failed, readError};
            return;
        }
        const FolderId id{dev_t(probe.device()), ino_t(probe.inode())};
        const int c = canonical_.value(id, int(f));
        canonical_.insert(id, c);
        if (c == int(f)) {
            planFolders_[f].caseInsensitive = probe.caseInsensitive() || facts.caseInsensitive;
            planFolders_[f].composed = composed_;
        }
        readWitnesses(probe, count, c, int(f));
        if (c == int(f))
            handles_.add(c, folderPath.toByteArray(), probe.device(), probe.inode(),
                         probe.release());
    }

    // The rows of folder f that Rename leaves as they are get their outcomes, as the row check
    // says (a name the disk refuses, a folder that cannot be changed); the others are movers,
    // their names in names_. False where none moves.
    bool sortRows(size_t f, QByteArrayView folderPath, const FolderProbe &probe, int openError)
    {
        names_.clear();
        movers_.clear();
        for (const int row : grouped_.rowsOf(f)) {
            const QByteArrayView name = pairs_.name(row);
            QByteArray target = pairs_.proposal(row).toByteArray();
            PairOutcome &outcome = result_.outcomes[size_t(row)];
            // A companion left behind says why, as the row check did.
            if (crossings_ && pairs_.isCompanion(row) &&
                pairs_.check(row).reason == UnusableReason::CompanionStays) {
                outcome = {PairOutcome::Unusable, EINVAL, UnusableReason::CompanionStays};
                continue;
            }
            if (crossings_ && crossings_->leads(target)) {
                if (openError != 0) {
                    outcome = {PairOutcome::Failed, openError};
                    continue;
                }
                if (probe.facts().readOnly) {
                    outcome = {PairOutcome::Unusable, EROFS, UnusableReason::ReadOnlyFolder};
                    continue;
                }
                if (crossings_->take(row, int(f), folderPath, probe, name, target, outcome,
                                     pairs_.isCompanion(row)))
                    continue;
            }
            if (const UnusableReason reason = unusableReason(name, target, probe.facts());
                reason != UnusableReason::None) {
                outcome = {PairOutcome::Unusable, EINVAL, reason};
            } else if (name == target) {
                outcome = {PairOutcome::Unchanged, 0};
            } else if (openError != 0) {
                outcome = {PairOutcome::Failed, openError};
            } else if (probe.facts().readOnly) {
                outcome = {PairOutcome::Unusable, EROFS, UnusableReason::ReadOnlyFolder};
            } else {
                names_.push_back(name);
                movers_.push_back(row);
                rowMoves_[size_t(row)].target = std::move(target);
            }
        }
        return !movers_.empty();
    }

    // Every file that moves is asked for its witnesses, whatever a folder read gave; a file that
    // is gone takes no part in chains or rings.
    void readWitnesses(const FolderProbe &probe, size_t count, int c, int spelling)
    {
        names_.resize(count);
        identitiesAt(probe.fd(), names_, identities_);
        const bool witnessed = inodesNeedWitness(probe.type());
        for (size_t i = 0; i < count; ++i) {
            const int row = movers_[i];
            RowMove &move = rowMoves_[size_t(row)];
            move.file = identities_[i];
            if (!found_[i].exists || !move.file.exists) {
                result_.outcomes[size_t(row)] = {PairOutcome::Failed, ENOENT};
                continue;
            }
            move.folder = c;
            move.spelling = spelling;
            move.witnessed = witnessed;
            move.targetExists = found_[count + i].exists;
            planFolders_[size_t(c)].rows.push_back(row);
        }
    }

    JournalEntry entryFor(qsizetype row, RowMove &rowMove) const
    {
        JournalEntry entry;
        entry.folder = quint32(rowMove.spelling);
        // The name shares the store's bytes, which end in a NUL; the pairs outlive the batch.
        const QByteArrayView name = pairs_.name(row);
        entry.from = QByteArray::fromRawData(name.data(), name.size());
        entry.to = std::move(rowMove.target);
        entry.inode = rowMove.file.inode;
        entry.targetFree = rowMove.targetFree;
        entry.witnessed = rowMove.witnessed;
        entry.timed = true;
        entry.size = rowMove.file.size;
        entry.modified = rowMove.file.modified;
        entry.hasBorn = rowMove.file.hasBorn;
        entry.born = rowMove.file.born;
        return entry;
    }

    const PairStore &pairs_;
    const BatchOptions &options_;
    BatchResult &result_;
    const FolderRows grouped_;
    JournalBatch batch_;
    std::vector<RowMove> rowMoves_;
    std::vector<PlanFolder> planFolders_;
    QHash<FolderId, int> canonical_;
    FolderHandles handles_;
    DeviceFacts devices_; // what each file system allows, learnt once
    const bool composed_; // the row check compares names in NFC, so the plan does too
    std::unique_ptr<CrossingMoves> crossings_;
    // What a folder's read needs, kept from folder to folder.
    std::vector<QByteArrayView> names_;
    std::vector<int> movers_;
    std::vector<FolderProbe::Found> found_;
    std::vector<FileIdentity> identities_;
    // The plan: move m is the row pairOf_[m]'s.
    std::vector<RunMove> moves_;
    std::vector<PlanMove> plan_;
    std::vector<int> pairOf_;
    std::vector<PlanStep> steps_;
    std::vector<bool> done_;
};

void countOutcomes(BatchResult &result)
{
    for (const PairOutcome &outcome : result.outcomes) {
        if (outcome.kind == PairOutcome::Renamed)
            ++result.renamed;
        else if (outcome.kind == PairOutcome::Unchanged)
            ++result.unchanged;
        else
            ++result.failed;
    }
}

} // namespace

BatchResult renameBatch(const PairStore &pairs, const BatchOptions &options)
{
    BatchResult result;
    result.outcomes.assign(size_t(pairs.size()), {});
    const JournalHold hold(options.journal, !pairs.isEmpty(), options.whileWaiting,
                           &result.journalError);
    if (hold.opened() == RenameJournal::Opened::Cancelled) {
        result.cancelled = true;
        result.outcomes.assign(size_t(pairs.size()), {PairOutcome::Failed, ECANCELED});
        result.failed = pairs.size();
        return result;
    }
    if (hold.isOpen())
        result.journalAside = options.journal->aside();

    BatchRun run(pairs, options, result);
    run.readFolders();
    run.findFreeTargets();
    run.listMoves();
    run.planChains();
    run.planCrossings();
    run.journalBatch(options.journal, hold.isOpen());
    run.carryOut();
    run.finishJournal(options.journal);
    countOutcomes(result);
    return result;
}
