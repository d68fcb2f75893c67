#include "rename/batchrenamer.h"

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
#include "rename/folderhandles.h"
#include "rename/moverunner.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"
#include "rows/rowstate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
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

// Whether each move's new name was free at the plan or held by a file of the batch: an empty file
// or a second name of the file found there after a crash is then the move's own. A name that is
// taken counts as free when a file of the batch holds it, or when the folder only answers to it
// for another spelling of such a file: a folder that ignores case without saying so (exFAT
// through FUSE) lists that spelling alone. The errno value where the folder, read for that, could
// not be read completely.
int findFreeTargets(const PlanFolder &folder, std::vector<RowMove> &rowMoves,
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
    for (const int row : folder.rows) {
        RowMove &move = rowMoves[size_t(row)];
        if (!move.targetExists) {
            move.targetFree = true;
            continue;
        }
        if (keys.empty())
            claim(moving, keys, false);
        const QByteArray key = keyOf(folder.caseInsensitive, folder.composed, move.target);
        move.targetFree = moving.lister(HashedName(key)) >= 0;
        if (move.targetFree)
            continue;
        if (foldedKeys.empty())
            claim(movingFolded, foldedKeys, true);
        const QByteArray folded = foldedName(move.target);
        if (movingFolded.lister(HashedName(folded)) < 0)
            continue;
        if (!listed) {
            int error = 0;
            listed = exactNames(handle, &error);
            if (!listed)
                return error;
        }
        move.targetFree = !listed->find(move.target);
    }
    return 0;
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
    if (journalOpen)
        result.journalAside = journal->aside();

    const FolderRows grouped = groupByFolder(pairs);
    JournalBatch batch;
    batch.id = RenameJournal::newBatchId();
    batch.time = QDateTime::currentMSecsSinceEpoch();

    // Each spelling of a folder is opened and read once, one at a time; what a row needs of it is
    // kept by row. Spellings that lead to one folder (a link and the real path) are one folder
    // of the plan, so that their rows' chains, rings and duplicates are seen.
    std::vector<RowMove> rowMoves(size_t(pairs.size()));
    std::vector<PlanFolder> planFolders(grouped.count());
    QHash<FolderId, int> canonical;
    FolderHandles handles;
    std::vector<QByteArrayView> names;
    std::vector<int> movers;
    std::vector<FolderProbe::Found> found;
    std::vector<FileIdentity> identities;
    DeviceFacts devices;
    const bool composed = options.listings && options.listings->composed();
    for (size_t f = 0; f < grouped.count(); ++f) {
        const QByteArrayView folderPath = pairs.folderPath(grouped.folders[f]);
        FolderProbe probe;
        const int openError = probe.open(folderPath, true, &devices);
        batch.folders.push_back({absoluteFolder(folderPath), probe.device(), probe.inode()});
        names.clear();
        movers.clear();
        for (const int row : grouped.rowsOf(f)) {
            const QByteArrayView name = pairs.name(row);
            QByteArray target = pairs.proposal(row).toByteArray();
            PairOutcome &outcome = result.outcomes[size_t(row)];
            // As the row check says: a name the disk refuses, a folder that cannot be changed.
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
                names.push_back(name);
                movers.push_back(row);
                rowMoves[size_t(row)].target = std::move(target);
            }
        }
        if (movers.empty())
            continue;
        // The targets too: a name free at the plan is one the batch may find its own file at.
        const size_t count = movers.size();
        for (const int row : movers)
            names.push_back(rowMoves[size_t(row)].target);
        // What the row check read counts, and so does its failure: a folder that it could not
        // read (completely) is not asked again by other means.
        FolderListings::Facts facts;
        const int readError = options.listings
                                  ? options.listings->probe(folderPath, names, found, facts)
                                  : probe.probe(names, found);
        // A folder read in part may hold any name: nothing is planned against it.
        if (readError != 0) {
            for (const int row : movers)
                result.outcomes[size_t(row)] = {PairOutcome::Failed, readError};
            continue;
        }
        const FolderId id{dev_t(probe.device()), ino_t(probe.inode())};
        const int c = canonical.value(id, int(f));
        canonical.insert(id, c);
        if (c == int(f)) {
            planFolders[f].caseInsensitive = probe.caseInsensitive() || facts.caseInsensitive;
            planFolders[f].composed = composed;
        }
        // Every file that moves is asked for its witnesses, whatever a folder read gave.
        names.resize(count);
        identitiesAt(probe.fd(), names, identities);
        const bool witnessed = inodesNeedWitness(probe.type());
        for (size_t i = 0; i < count; ++i) {
            const int row = movers[i];
            RowMove &move = rowMoves[size_t(row)];
            move.file = identities[i];
            // A file that is gone takes no part in chains or rings.
            if (!found[i].exists || !move.file.exists) {
                result.outcomes[size_t(row)] = {PairOutcome::Failed, ENOENT};
                continue;
            }
            move.folder = c;
            move.spelling = int(f);
            move.witnessed = witnessed;
            move.targetExists = found[count + i].exists;
            planFolders[size_t(c)].rows.push_back(row);
        }
        if (c == int(f))
            handles.add(c, folderPath.toByteArray(), probe.device(), probe.inode(),
                        probe.release());
    }
    for (PlanFolder &folder : planFolders) {
        if (folder.rows.empty())
            continue;
        int error = 0;
        const int handle = handles.handle(int(&folder - planFolders.data()), &error);
        error = handle < 0 ? error : findFreeTargets(folder, rowMoves, pairs, handle);
        for (const int row : folder.rows) {
            RowMove &move = rowMoves[size_t(row)];
            // A name held by a file that stays is not tried: the disk would refuse it, or, where
            // the check compares more widely than the disk (accents in NFC), take a second
            // spelling of it.
            const int rowError = error != 0 ? error : move.targetFree ? 0 : EEXIST;
            if (rowError == 0)
                continue;
            result.outcomes[size_t(row)] = {PairOutcome::Failed, rowError};
            move.folder = -1;
        }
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
        const PlanFolder &planFolder = planFolders[size_t(rowMove.folder)];
        JournalEntry entry;
        entry.folder = quint32(rowMove.spelling);
        // The name shares the store's bytes, which end in a NUL; the pairs outlive the batch.
        const QByteArrayView name = pairs.name(qsizetype(row));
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
        plan.push_back({rowMove.folder,
                        keyOf(planFolder.caseInsensitive, planFolder.composed, entry.from),
                        keyOf(planFolder.caseInsensitive, planFolder.composed, entry.to)});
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
        batch.entries[first].temporary = RenameJournal::temporaryName(batch.id, first);
        moves[first].temporary = batch.entries[first].temporary;
    }

    result.batchId = batch.id;
    if (!journal && !moves.empty())
        result.journalError = QCoreApplication::translate("BatchReport", "no journal");
    else if (journalOpen && !moves.empty())
        result.journaled = journal->beginBatch(batch, &result.journalError);

    std::vector<int> errors;
    std::vector<MoveFate> fates;
    const quint64 id = batch.id;
    runPlan(
        moves, steps, options, handles,
        [id](int m) { return RenameJournal::temporaryName(id, size_t(m)); }, errors, fates);
    // A file left under its ring's temporary name counts as moved for Undo, which takes it back.
    std::vector<bool> done(moves.size());
    for (size_t m = 0; m < moves.size(); ++m) {
        const bool stranded = fates[m] == MoveFate::Stranded;
        done[m] = errors[m] == 0 || stranded;
        result.stranded += stranded ? 1 : 0;
        result.outcomes[size_t(pairOf[m])] = errors[m] == 0
                                                 ? PairOutcome{PairOutcome::Renamed, 0}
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
