#include "rename/batchrenamer.h"

#include "fs/fileidentity.h"
#include "fs/filemovecalls.h"
#include "fs/folderentries.h"
#include "fs/foldernames.h"
#include "fs/folderprobe.h"
#include "fs/nativepath.h"
#include "rename/folderhandles.h"
#include "rename/moverunner.h"
#include "rename/renamejournal.h"
#include "rename/renameplan.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <numeric>

#include <fcntl.h>
#include <unistd.h>

namespace {

// How far a file system's times may lie behind the clock (FAT keeps two seconds).
constexpr qint64 kClockSlackNs = 2'000'000'000;

// What Undo sees of one folder of the batch: its names as one read gives them, or as stat gives
// them one by one where a read's inode numbers do not count or the folder cannot be read.
class FolderView final
{
public:
    FolderView(const FolderProbe &probe, QByteArrayView ours, bool statEach,
               const QSet<QByteArray> &spellingsWanted)
        : probe_(probe)
        , statEach_(statEach)
    {
        const int dir = openat(probe.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat folder;
        if (dir < 0 || fstat(dir, &folder) != 0) {
            if (dir >= 0)
                close(dir);
            return;
        }
        readable_ = true;
        names_ = std::make_unique<FolderNames>(
            folder, FolderNames::Facts{probe.caseInsensitive(), probe.nameMax()});
        readFolderEntries(dir, false, [&](QByteArrayView name, quint64 inode, quint8) {
            names_->add(name, inode);
            if (name.startsWith(ours))
                ours_ = true;
            if (!spellingsWanted.isEmpty()) {
                QByteArray key = probe.key(name);
                if (spellingsWanted.contains(key))
                    spellings_.insert(std::move(key), name.toByteArray());
            }
            return true;
        });
        close(dir);
        names_->finish();
    }

    // Whether the folder may hold names this batch gave its files for a moment.
    bool mayHoldOurs() const { return ours_ || !readable_; }
    bool readable() const { return readable_; }

    FileIdentity look(const QByteArray &name) const
    {
        if (statEach_ || !readable_)
            return full(name);
        const quint64 *inode = names_->find(probe_.key(name));
        return inode ? FileIdentity{true, false, probe_.device(), *inode, -1, 0} : FileIdentity{};
    }
    FileIdentity full(const QByteArray &name) const
    {
        return FileIdentity::at(probe_.fd(), name.constData());
    }
    // The spelling under which the folder holds a name that it tells from others by key alone.
    QByteArray spelling(const QByteArray &key) const { return spellings_.value(key); }

private:
    const FolderProbe &probe_;
    bool statEach_;
    bool readable_ = false;
    bool ours_ = false;
    std::unique_ptr<FolderNames> names_;
    QHash<QByteArray, QByteArray> spellings_;
};

bool isFile(const JournalEntry &entry, const FileIdentity &seen, quint64 device)
{
    if (!seen.exists || entry.inode == 0 || seen.inode != entry.inode || seen.device != device)
        return false;
    return !entry.witnessed || (seen.size == entry.size && seen.modified == entry.modified);
}

// An empty file that none of the batch's files is, made after since: a placeholder that a move
// made to prove a name free and was stopped before it renamed over it.
bool isPlaceholder(const FileIdentity &seen, qint64 sinceMs, const std::vector<size_t> &entries,
                   const JournalBatch &batch, quint64 device)
{
    if (!seen.exists || !seen.regular || seen.size != 0 ||
        seen.modified < sinceMs * 1'000'000 - kClockSlackNs)
        return false;
    return std::none_of(entries.begin(), entries.end(),
                        [&](size_t e) { return isFile(batch.entries[e], seen, device); });
}

} // namespace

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

    const QByteArray ours = ".vellmark-" + QByteArray::number(batch.id, 36) + '-';
    FolderHandles handles;
    std::vector<RunMove> moves;
    std::vector<PlanMove> plan;
    std::vector<size_t> entryOf;
    std::vector<std::pair<int, QByteArray>> strays; // names the batch or an Undo left
    for (size_t f = 0; f < batch.folders.size(); ++f) {
        const std::vector<size_t> &entries = byFolder[f];
        if (entries.empty())
            continue;
        const JournalFolder &folder = batch.folders[f];
        FolderProbe probe;
        const int openError = probe.open(folder.path);
        // A folder that cannot be reached now may be back later: its files stay to be undone.
        if (openError != 0 || (folder.device != 0 && (probe.device() != folder.device ||
                                                      probe.inode() != folder.inode))) {
            for (const size_t e : entries)
                failure(e, batch.entries[e].to, openError ? openError : ESTALE, openError == 0);
            continue;
        }
        const bool folds = probe.caseInsensitive();
        const bool statEach = inodesNeedWitness(probe.type()) ||
                              !entryInodesAreStatInodes(probe.type()) ||
                              std::any_of(entries.begin(), entries.end(),
                                          [&](size_t e) { return batch.entries[e].witnessed; });
        // A change of letter case alone is told by the spelling the folder keeps.
        QSet<QByteArray> caseOnly;
        for (const size_t e : entries) {
            const JournalEntry &entry = batch.entries[e];
            if (folds && probe.key(entry.from) == probe.key(entry.to))
                caseOnly.insert(probe.key(entry.from));
        }
        const FolderView view(probe, ours, statEach, caseOnly);
        const quint64 device = probe.device();

        // The entries whose file a name holds, by that name's key; asked only where a name
        // holds a file that may be another entry's.
        QHash<QByteArray, size_t> fromKeys;
        const auto anotherEntryAt = [&](size_t e, const QByteArray &name, const FileIdentity &at) {
            if (fromKeys.isEmpty()) {
                for (const size_t k : entries)
                    fromKeys.insert(probe.key(batch.entries[k].from), k);
            }
            const auto it = fromKeys.constFind(probe.key(name));
            return it != fromKeys.constEnd() && it.value() != e &&
                   isFile(batch.entries[it.value()], at, device);
        };
        const bool cutShort = !batch.finished || batch.undoCutShortAt != 0;

        enum Where : quint8
        {
            Unknown,
            Back,
            Away,
            Lost
        };
        std::vector<Where> where(entries.size(), Unknown);
        std::vector<QByteArray> source(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const size_t e = entries[i];
            const JournalEntry &entry = batch.entries[e];
            // The names the batch and an earlier Undo gave the file for a moment come first.
            if (view.mayHoldOurs()) {
                for (const bool undo : {false, true}) {
                    QByteArray temporary = RenameJournal::temporaryName(batch.id, e, undo);
                    if (where[i] == Unknown && isFile(entry, view.look(temporary), device)) {
                        where[i] = Away;
                        source[i] = std::move(temporary);
                    }
                }
            }
            if (where[i] != Unknown)
                continue;
            if (caseOnly.contains(probe.key(entry.from))) {
                if (!isFile(entry, view.look(entry.from), device)) {
                    where[i] = Lost;
                    continue;
                }
                const QByteArray spelling = view.spelling(probe.key(entry.from));
                if (spelling == entry.from) {
                    where[i] = Back;
                } else if (spelling == entry.to) {
                    where[i] = Away;
                    source[i] = entry.to;
                } else {
                    where[i] = Lost;
                }
                continue;
            }
            if (isFile(entry, view.look(entry.from), device)) {
                where[i] = Back;
                // A second name the move made before it removed the old one, or the empty
                // placeholder it made to prove the new name free, is taken away again.
                if (!cutShort || !entry.targetFree)
                    continue;
                const FileIdentity atNew = view.full(entry.to);
                if ((isFile(entry, atNew, device) && !anotherEntryAt(e, entry.to, atNew)) ||
                    (!batch.finished && isPlaceholder(atNew, batch.time, entries, batch, device)))
                    strays.push_back({int(f), entry.to});
                continue;
            }
            if (isFile(entry, view.look(entry.to), device)) {
                where[i] = Away;
                source[i] = entry.to;
            } else {
                where[i] = Lost;
            }
        }

        for (size_t i = 0; i < entries.size(); ++i) {
            const size_t e = entries[i];
            const JournalEntry &entry = batch.entries[e];
            switch (where[i]) {
            case Unknown:
            case Back:
                ++result.alreadyBack;
                settled[e] = true;
                break;
            case Lost: {
                // The same file listed twice: another entry of it accounts for it.
                bool elsewhere = false;
                for (size_t j = 0; j < entries.size() && !elsewhere; ++j) {
                    const JournalEntry &other = batch.entries[entries[j]];
                    elsewhere = j != i && where[j] != Lost && other.inode == entry.inode &&
                                probe.key(other.from) == probe.key(entry.from);
                }
                settled[e] = true;
                if (elsewhere)
                    break;
                const FileIdentity atNew = view.look(entry.to);
                failure(e, entry.to, atNew.exists ? EEXIST : ENOENT, atNew.exists);
                break;
            }
            case Away:
                // An Undo stopped in its middle may have left the placeholder of its own move.
                if (batch.undoCutShortAt != 0 && probe.key(entry.from) != probe.key(source[i])) {
                    const FileIdentity atOld = view.full(entry.from);
                    if (isPlaceholder(atOld, batch.undoCutShortAt, entries, batch, device))
                        strays.push_back({int(f), entry.from});
                }
                plan.push_back({int(f), probe.key(source[i]), probe.key(entry.from)});
                moves.push_back({int(f), std::move(source[i]), entry.from, {}});
                entryOf.push_back(e);
                break;
            }
        }
        handles.add(int(f), folder.path, probe.device(), probe.inode(), probe.release());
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
    const quint64 id = batch.id;
    runPlan(
        moves, steps, options, handles,
        [id, &entryOf](int m) { return RenameJournal::temporaryName(id, entryOf[m], true); },
        errors);
    // Back into the list in the batch's order.
    std::vector<size_t> order(moves.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return entryOf[a] < entryOf[b]; });
    for (const size_t m : order) {
        const size_t e = entryOf[m];
        const JournalEntry &entry = batch.entries[e];
        const QByteArray &folder = batch.folders[entry.folder].path;
        // A name taken meanwhile stays taken; a file that could not be moved for another reason
        // is left to the next Undo.
        settled[e] = errors[m] == 0 || errors[m] == EEXIST;
        if (errors[m] == 0)
            result.restored.push_back({folder + entry.from, displayText(entry.to)});
        else
            failure(e, moves[m].from, errors[m], false);
    }
    result.unsettled = std::count(settled.begin(), settled.end(), false);
    if (result.unsettled == 0)
        settled.clear();
    QString error;
    if (!journal.markSettled(batch.id, settled, &error) && result.journalError.isEmpty())
        result.journalError = error;
    return result;
}
