#include "rename/undofolder.h"

#include "check/foldernames.h"
#include "check/folderprobe.h"
#include "check/nameclaims.h"
#include "fs/fileidentity.h"
#include "fs/folderentries.h"
#include "fs/nativepath.h"
#include "rename/renamejournal.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>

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
    // spellingsWanted: folded names whose spellings are asked for; where case is ignored, those
    // of every name that is looked at.
    FolderView(const FolderProbe &probe, QByteArrayView ours, bool statEach,
               const QSet<QByteArray> &spellingsWanted)
        : probe_(probe)
        , statEach_(statEach)
        , spellingsWanted_(spellingsWanted)
    {
        const int dir = openat(probe.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat folder;
        if (dir < 0 || fstat(dir, &folder) != 0) {
            if (dir >= 0)
                close(dir);
            return;
        }
        readable_ = true;
        names_ = std::make_unique<FolderNames>(folder, probe.facts());
        const FolderRead read =
            names_->readFrom(dir, false, [&](QByteArrayView name, quint64, quint8) {
                if (name.startsWith(ours))
                    ours_ = true;
                if (!spellingsWanted.isEmpty()) {
                    QByteArray key = foldedName(name);
                    if (spellingsWanted.contains(key))
                        spellings_[key].append(name.toByteArray());
                }
                return true;
            });
        close(dir);
        error_ = read.error;
    }

    // The errno value of a read that failed part-way: what was seen is no picture of the folder.
    int error() const { return error_; }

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
        const auto asked = asked_.constFind(name);
        if (asked != asked_.constEnd())
            return asked.value();
        const QByteArray spelled = listedSpelling(name);
        return spelled.isNull() ? FileIdentity{}
                                : FileIdentity::at(probe_.fd(), spelled.constData());
    }
    // Asks for the witnesses of many names at once, shared out among a few threads; what full()
    // gives for them then.
    void ask(const std::vector<QByteArrayView> &names)
    {
        if (!statEach_ && readable_)
            return;
        std::vector<QByteArray> spelled;
        std::vector<QByteArrayView> listed;
        spelled.reserve(names.size());
        for (const QByteArrayView name : names) {
            spelled.push_back(listedSpelling(name.toByteArray()));
            if (!spelled.back().isNull())
                listed.push_back(spelled.back());
        }
        std::vector<FileIdentity> identities;
        identitiesAt(probe_.fd(), listed, identities);
        asked_.reserve(qsizetype(names.size()));
        for (size_t i = 0, at = 0; i < names.size(); ++i)
            asked_.insert(names[i].toByteArray(),
                          spelled[i].isNull() ? FileIdentity{} : identities[at++]);
    }
    // The names the folder lists that fold to key, as it spells them.
    QByteArrayList spellings(const QByteArray &key) const { return spellings_.value(key); }

private:
    // The name to ask stat for, null where the folder does not hold it. Where case is ignored, a
    // spelling the folder no longer lists may still answer through FUSE with the file it held
    // before a rename under another spelling: the spelling listed is asked.
    QByteArray listedSpelling(const QByteArray &name) const
    {
        if (!readable_ || !probe_.caseInsensitive())
            return name;
        const QByteArray key = foldedName(name);
        if (!spellingsWanted_.contains(key))
            return name;
        const auto listed = spellings_.constFind(key);
        if (listed == spellings_.constEnd())
            return QByteArray();
        return listed->contains(name) ? name : listed->front();
    }

    const FolderProbe &probe_;
    bool statEach_;
    const QSet<QByteArray> &spellingsWanted_;
    bool readable_ = false;
    bool ours_ = false;
    int error_ = 0;
    std::unique_ptr<FolderNames> names_;
    QHash<QByteArray, QByteArrayList> spellings_;
    QHash<QByteArray, FileIdentity> asked_;
};

// How surely the file seen is the entry's: 0 not; 1 by its witnesses alone (inode numbers that
// change, as on a FAT stick plugged in again, with no other file of the batch alike); 2 by its
// inode too. Every witness must match: a deleted file's inode number is soon another file's, and
// a new mount gives made-up numbers out again from the start, so they never tell alike files apart.
int likeness(const JournalEntry &entry, const FileIdentity &seen, quint64 device,
             bool witnessShared = false)
{
    if (!seen.exists)
        return 0;
    if (entry.timed && (seen.size != entry.size || seen.modified != entry.modified))
        return 0;
    if (entry.hasBorn && (!seen.hasBorn || seen.born != entry.born))
        return 0;
    const bool sameInode = entry.inode != 0 && seen.inode == entry.inode;
    if (!entry.witnessed)
        return sameInode && seen.device == device ? 2 : 0;
    if (witnessShared)
        return 0;
    return sameInode ? 2 : 1;
}

bool isFile(const JournalEntry &entry, const FileIdentity &seen, quint64 device)
{
    return likeness(entry, seen, device) > 0;
}

// An empty file that none of the batch's files is, made after since (any time for 0): a
// placeholder that a move made to prove a name free and was stopped before it renamed over it.
bool isPlaceholder(const FileIdentity &seen, qint64 sinceMs, const std::vector<size_t> &entries,
                   const JournalBatch &batch, quint64 device)
{
    if (!seen.exists || !seen.regular || seen.size != 0 ||
        (sinceMs > 0 && seen.modified < sinceMs * 1'000'000 - kClockSlackNs))
        return false;
    return std::none_of(entries.begin(), entries.end(),
                        [&](size_t e) { return isFile(batch.entries[e], seen, device); });
}

// Whether any file is listed twice, or under two of its names: most batches list every file once,
// and are spared the work of sharing out names.
bool listsAFileTwice(const JournalBatch &batch, const std::vector<size_t> &entries)
{
    std::vector<quint64> inodes;
    inodes.reserve(entries.size());
    for (const size_t e : entries)
        inodes.push_back(batch.entries[e].inode);
    std::sort(inodes.begin(), inodes.end());
    return std::adjacent_find(inodes.begin(), inodes.end()) != inodes.end();
}

// Whether a read's inode numbers say too little, so that each name is asked with stat.
bool statsEach(const JournalBatch &batch, const std::vector<size_t> &entries,
               const FolderProbe &probe)
{
    return inodesNeedWitness(probe.type()) || !entryInodesAreStatInodes(probe.type()) ||
           std::any_of(entries.begin(), entries.end(), [&](size_t e) {
               const JournalEntry &entry = batch.entries[e];
               return entry.witnessed || entry.timed || entry.hasBorn;
           });
}

// Where a folder answers to both spellings (FAT, exFAT, also through FUSE, a casefolded folder), a
// change of letter case alone is told by the spelling it lists; folded gets every name looked at,
// whose spellings are then asked for.
std::vector<bool> caseChangesOf(const JournalBatch &batch, const std::vector<size_t> &entries,
                                const FolderProbe &probe, QSet<QByteArray> &folded)
{
    std::vector<bool> caseChange(entries.size());
    for (size_t i = 0; i < entries.size() && probe.caseInsensitive(); ++i) {
        const JournalEntry &entry = batch.entries[entries[i]];
        caseChange[i] = (entry.from.size() == entry.to.size() &&
                         QByteArrayView(entry.from).compare(entry.to, Qt::CaseInsensitive) == 0) ||
                        (!isAscii(entry.from) && foldedName(entry.from) == foldedName(entry.to));
        for (const QByteArray &name : {entry.from, entry.to, entry.temporary,
                                       RenameJournal::temporaryName(batch.id, entries[i]),
                                       RenameJournal::temporaryName(batch.id, entries[i], true)}) {
            if (!name.isEmpty())
                folded.insert(foldedName(name));
        }
    }
    return caseChange;
}

} // namespace

// Where each entry's file is, pass by pass: the folder and the witnesses read, each entry's file
// looked for, then the names that a file under several names, or a stop in the middle of a move,
// leaves over.
class UndoFolder::Finder final
{
public:
    Finder(const JournalBatch &batch, const std::vector<size_t> &entries, const FolderProbe &probe,
           UndoFolder &out)
        : batch_(batch)
        , entries_(entries)
        , probe_(probe)
        , out_(out)
        , ours_(".vellmark-" + QByteArray::number(batch.id, 36) + '-')
        , sharedInodes_(listsAFileTwice(batch, entries))
        , caseChange_(caseChangesOf(batch, entries, probe, foldedNames_))
        , view_(probe, ours_, statsEach(batch, entries, probe), foldedNames_)
        , device_(probe.device())
        , placeholdersSince_(!batch.finished ? batch.time : batch.undoCutShortAt)
        , strayAtNew_(entries.size(), false)
        , linked_(entries.size(), false)
        , held_(entries.size())
    {
        out_.where_.assign(entries.size(), Lost);
        out_.source_.assign(entries.size(), {});
    }

    int readError() const { return view_.error(); }

    // Where the file most often is, under its new name, is asked for all at once; sizes and times
    // that several files of the batch share tell none of them apart.
    void readWitnesses()
    {
        std::vector<QByteArrayView> newNames;
        newNames.reserve(entries_.size());
        for (const size_t e : entries_)
            newNames.push_back(batch_.entries[e].to);
        view_.ask(newNames);
        QHash<QPair<qint64, qint64>, quint64> witnesses;
        for (const size_t e : entries_) {
            const JournalEntry &entry = batch_.entries[e];
            if (!entry.witnessed)
                continue;
            const QPair<qint64, qint64> witness{entry.size, entry.modified};
            const auto it = witnesses.constFind(witness);
            if (it == witnesses.constEnd())
                witnesses.insert(witness, entry.inode);
            else if (it.value() != entry.inode)
                sharedWitnesses_.insert(witness);
        }
    }

    void findEntry(size_t i)
    {
        holdTemporaries(i);
        const JournalEntry &entry = this->entry(i);
        const QByteArrayList spellings =
            caseChange_[i] ? view_.spellings(foldedName(entry.from)) : QByteArrayList();
        placeByWitnesses(i, spellings);
        if (out_.where_[i] == Away && placeholdersSince_ != 0)
            dropPlaceholders(i, spellings);
    }

    // Two names of one file (a hard link) that both moved: each name holds the file, so the
    // names are shared out.
    void shareLinkedNames()
    {
        std::vector<std::pair<quint64, size_t>> inodes;
        for (size_t i = 0; i < entries_.size() && sharedInodes_; ++i) {
            const JournalEntry &entry = this->entry(i);
            if (!entry.witnessed && entry.inode != 0 && out_.where_[i] != Lost)
                inodes.push_back({entry.inode, i});
        }
        std::sort(inodes.begin(), inodes.end());
        for (size_t start = 0; start < inodes.size();) {
            size_t end = start + 1;
            while (end < inodes.size() && inodes[end].first == inodes[start].first)
                ++end;
            shareNamesOf(std::span(inodes).subspan(start, end - start));
            start = end;
        }
    }

    // Names held for a moment that the file is not kept under, and, where the file is back, a
    // second name the move made before it removed the old one, or the empty placeholder it made
    // to prove the new name free. Only a Rename or Undo cut short leaves the latter.
    void dropLeftNames()
    {
        for (size_t i = 0; i < entries_.size(); ++i) {
            for (QByteArray &temporary : held_[i]) {
                if (temporary != out_.source_[i])
                    out_.strays_.push_back(std::move(temporary));
            }
        }
        for (size_t i = 0; i < entries_.size() && placeholdersSince_ != 0; ++i) {
            if (!strayAtNew_[i])
                continue;
            const size_t e = entries_[i];
            const JournalEntry &entry = batch_.entries[e];
            const FileIdentity target = view_.full(entry.to);
            if ((!entry.witnessed && !linked_[i] && like(entry, target) == 2 &&
                 !anotherEntryAt(e, entry.to, target)) ||
                placeholderAt(entry.to))
                out_.strays_.push_back(entry.to);
        }
    }

    // The same file listed twice: one entry of it moves it back, or says where it is not.
    void markListedTwice()
    {
        const std::vector<Where> &where = out_.where_;
        out_.byAnother_.assign(entries_.size(), false);
        out_.newNameTaken_.assign(entries_.size(), false);
        QSet<QPair<QByteArray, quint64>> moved;
        QSet<QPair<QByteArray, quint64>> found;
        for (size_t i = 0; i < entries_.size() && sharedInodes_; ++i) {
            const JournalEntry &entry = this->entry(i);
            const QByteArray source = probe_.key(out_.source_[i]);
            if (where[i] == Away && !moved.contains({source, entry.inode}))
                moved.insert({source, entry.inode});
            else if (where[i] == Away)
                out_.byAnother_[i] = true;
            if (where[i] != Lost)
                found.insert({probe_.key(entry.from), entry.inode});
        }
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (where[i] != Lost)
                continue;
            const JournalEntry &entry = this->entry(i);
            out_.byAnother_[i] =
                sharedInodes_ && found.contains({probe_.key(entry.from), entry.inode});
            out_.newNameTaken_[i] = view_.look(entry.to).exists;
        }
    }

private:
    const JournalEntry &entry(size_t i) const { return batch_.entries[entries_[i]]; }

    int like(const JournalEntry &entry, const FileIdentity &seen) const
    {
        return likeness(entry, seen, device_,
                        entry.witnessed && sharedWitnesses_.contains({entry.size, entry.modified}));
    }

    // Whether the file at name is another entry's, one listed under that name; the entries are
    // claimed by their old names when first asked.
    bool anotherEntryAt(size_t e, const QByteArray &name, const FileIdentity &at)
    {
        if (fromKeys_.empty()) {
            fromKeys_.reserve(entries_.size());
            fromNames_.reset(entries_.size());
            for (size_t k = 0; k < entries_.size(); ++k) {
                fromKeys_.push_back(probe_.key(entry(k).from));
                fromNames_.addListed(HashedName(fromKeys_.back()), int(k));
            }
            fromNames_.finish();
        }
        const QByteArray key = probe_.key(name);
        const int k = fromNames_.lister(HashedName(key));
        return k >= 0 && entries_[size_t(k)] != e && isFile(entry(size_t(k)), at, device_);
    }

    bool placeholderAt(const QByteArray &name) const
    {
        return placeholdersSince_ != 0 &&
               isPlaceholder(view_.full(name), placeholdersSince_, entries_, batch_, device_);
    }

    // The names the batch and an earlier Undo gave the file for a moment: a stopped move may have
    // left it there as well as under another name (a link not yet followed by the unlink), or an
    // empty placeholder; such names are taken away, the file kept under one name.
    void holdTemporaries(size_t i)
    {
        const size_t e = entries_[i];
        const JournalEntry &entry = batch_.entries[e];
        QByteArrayList candidates;
        if (view_.mayHoldOurs()) {
            candidates = {RenameJournal::temporaryName(batch_.id, e),
                          RenameJournal::temporaryName(batch_.id, e, true)};
        }
        // A ring's temporary name as the plan wrote it down.
        if (!entry.temporary.isEmpty() && !entry.temporary.startsWith(ours_) &&
            !candidates.contains(entry.temporary))
            candidates.prepend(entry.temporary);
        // Only this entry's file ever takes them: its witnesses tell, shared or not.
        for (QByteArray &temporary : candidates) {
            const FileIdentity seen = view_.look(temporary);
            if (likeness(entry, seen, device_) > 0)
                held_[i].push_back(std::move(temporary));
            else if (seen.exists &&
                     isPlaceholder(view_.full(temporary), 0, entries_, batch_, device_))
                out_.strays_.push_back(std::move(temporary));
        }
    }

    // Where only size and time tell files apart, a name only this file takes says more than its
    // old and new names; a new name taken at the plan may hold a second name from before. Where
    // both hold a file like it, the inode decides, else the journal; case alone, the spelling.
    void placeByWitnesses(size_t i, const QByteArrayList &spellings)
    {
        const size_t e = entries_[i];
        const JournalEntry &entry = batch_.entries[e];
        const std::vector<QByteArray> &temporaries = held_[i];
        const bool newNameCounts = entry.targetFree || !batch_.knowsTargets;
        const bool oneSpelling =
            spellings.size() == 1 && (spellings[0] == entry.from || spellings[0] == entry.to);
        int atOld = 0;
        int atNew = 0;
        if (entry.witnessed && !temporaries.empty()) {
        } else if (oneSpelling) {
            // One entry answers to both spellings; the one listed tells where the file is.
            const int at = like(entry, view_.look(spellings[0]));
            if (spellings[0] == entry.from)
                atOld = at;
            else if (newNameCounts)
                atNew = at;
        } else {
            // After a whole batch the file is where the batch says, unless changed since: its
            // old name is asked only where the new one does not hold it.
            const bool atNewFirst = batch_.finished && batch_.done[e] && !sharedInodes_ &&
                                    batch_.undoCutShortAt == 0 && !entry.witnessed && newNameCounts;
            atNew = atNewFirst ? like(entry, view_.look(entry.to)) : 0;
            if (atNew != 2) {
                atOld = like(entry, view_.look(entry.from));
                atNew = !newNameCounts || (atOld == 2 && !entry.witnessed)
                            ? 0
                            : like(entry, view_.look(entry.to));
            }
        }
        const bool madeMove = batch_.finished && batch_.done[e];
        Where &where = out_.where_[i];
        QByteArray &source = out_.source_[i];
        if (atOld > 0 && (atOld > atNew || (atOld == atNew && !(entry.witnessed && madeMove)))) {
            where = Back;
            strayAtNew_[i] = entry.targetFree && !oneSpelling;
        } else if (atNew > 0) {
            where = Away;
            source = entry.to;
        } else if (!temporaries.empty()) {
            where = Away;
            source = temporaries.front();
        } else {
            where = Lost;
        }
    }

    // An empty placeholder where the file is to go back, or where a move stopped in its middle
    // was taking it. Where one entry answers to both spellings, the spelling listed is asked:
    // through FUSE, another spelling may answer with what it held before.
    void dropPlaceholders(size_t i, const QByteArrayList &spellings)
    {
        const JournalEntry &entry = this->entry(i);
        QByteArrayList names = spellings;
        if (!caseChange_[i] || spellings.isEmpty()) {
            names = {entry.from};
            if (entry.targetFree)
                names << entry.to;
        }
        for (const QByteArray &name : std::as_const(names)) {
            if (name != out_.source_[i] && placeholderAt(name))
                out_.strays_.push_back(name);
        }
    }

    // The entries of one file (same inode): each old name of it gets one of the names that hold
    // the file (its old name, its new one, a temporary one), as many of them as can be. A name
    // the batch made that is left over is taken away again.
    void shareNamesOf(std::span<const std::pair<quint64, size_t>> file)
    {
        // The file's entries by their old names: a file listed twice is one of them.
        std::vector<std::vector<size_t>> names;
        for (const auto &[inode, i] : file) {
            const QByteArray key = probe_.key(entry(i).from);
            const auto same = std::find_if(names.begin(), names.end(), [&](const auto &n) {
                return probe_.key(entry(n.front()).from) == key;
            });
            if (same != names.end())
                same->push_back(i);
            else
                names.push_back({i});
        }
        if (names.size() < 2)
            return;
        QByteArrayList made; // names the batch may have made that hold the file
        const std::vector<QByteArrayList> choices = choicesOf(names, made);
        std::vector<bool> holdsOwn(names.size());
        for (size_t n = 0; n < names.size(); ++n)
            holdsOwn[n] =
                !choices[n].isEmpty() && choices[n].front() == entry(names[n].front()).from;
        QSet<QByteArray> taken;
        const std::vector<QByteArray> given = chooseNames(choices, holdsOwn, taken);
        for (size_t n = 0; n < names.size(); ++n) {
            for (const size_t i : names[n])
                giveName(i, given[n]);
        }
        for (const QByteArray &name : std::as_const(made)) {
            if (!taken.contains(name)) {
                out_.strays_.push_back(name);
                taken.insert(name);
            }
        }
    }

    // The names that hold the file, for each of its old names.
    std::vector<QByteArrayList> choicesOf(const std::vector<std::vector<size_t>> &names,
                                          QByteArrayList &made) const
    {
        const quint64 inode = entry(names.front().front()).inode;
        const auto holds = [&](const QByteArray &name) {
            const FileIdentity seen = view_.look(name);
            return seen.exists && seen.inode == inode;
        };
        std::vector<QByteArrayList> choices(names.size());
        for (size_t n = 0; n < names.size(); ++n) {
            if (holds(entry(names[n].front()).from))
                choices[n] << entry(names[n].front()).from;
            for (const size_t i : names[n]) {
                const JournalEntry &entry = this->entry(i);
                if ((entry.targetFree || !batch_.knowsTargets) && !choices[n].contains(entry.to) &&
                    holds(entry.to)) {
                    choices[n] << entry.to;
                    if (entry.targetFree && placeholdersSince_ != 0)
                        made << entry.to;
                }
            }
            for (const size_t i : names[n]) {
                for (const QByteArray &temporary : held_[i])
                    choices[n] << temporary;
            }
        }
        return choices;
    }

    // Each old name gets one of its choices, no two the same, as many as can be: one that holds
    // the file keeps it unless another has no other way back; the rest take a free choice, or one
    // that another can give up for a choice of its own. An empty name where none is left.
    static std::vector<QByteArray> chooseNames(const std::vector<QByteArrayList> &choices,
                                               const std::vector<bool> &holdsOwn,
                                               QSet<QByteArray> &taken)
    {
        std::vector<QByteArray> given(choices.size());
        QHash<QByteArray, size_t> owner;
        for (size_t n = 0; n < choices.size(); ++n) {
            if (holdsOwn[n] && !owner.contains(choices[n].front())) {
                given[n] = choices[n].front();
                owner.insert(given[n], n);
            }
        }
        QSet<QByteArray> seen;
        // Whether old name n gets a choice, moving others along on the way.
        const std::function<bool(size_t)> place = [&](size_t n) {
            for (const QByteArray &choice : choices[n]) {
                if (!owner.contains(choice)) {
                    given[n] = choice;
                    owner.insert(choice, n);
                    return true;
                }
            }
            for (const QByteArray &choice : choices[n]) {
                if (seen.contains(choice))
                    continue;
                seen.insert(choice);
                const size_t other = owner.value(choice);
                if (place(other)) {
                    given[n] = choice;
                    owner.insert(choice, n);
                    return true;
                }
            }
            return false;
        };
        for (size_t n = 0; n < choices.size(); ++n) {
            if (!given[n].isNull())
                continue;
            seen.clear();
            if (!place(n))
                given[n] = QByteArray(""); // chosen, even if nothing is left
        }
        for (auto it = owner.cbegin(); it != owner.cend(); ++it)
            taken.insert(it.key());
        return given;
    }

    void giveName(size_t i, const QByteArray &name)
    {
        const JournalEntry &entry = this->entry(i);
        linked_[i] = true;
        out_.source_[i].clear();
        if (name.isEmpty()) {
            out_.where_[i] = Lost;
        } else if (name == entry.from) {
            out_.where_[i] = Back;
            strayAtNew_[i] = entry.targetFree;
        } else {
            out_.where_[i] = Away;
            out_.source_[i] = name;
        }
    }

    const JournalBatch &batch_;
    const std::vector<size_t> &entries_;
    const FolderProbe &probe_;
    UndoFolder &out_;
    const QByteArray ours_;
    const bool sharedInodes_;
    QSet<QByteArray> foldedNames_;
    const std::vector<bool> caseChange_;
    FolderView view_;
    const quint64 device_;
    // Since when a Rename or an Undo cut short may have left empty placeholders; 0: none.
    const qint64 placeholdersSince_;
    QSet<QPair<qint64, qint64>> sharedWitnesses_;
    std::vector<char> strayAtNew_; // to be looked at, when back
    std::vector<char> linked_;     // one file under several names
    // Names this batch or an Undo gave each entry's file for a moment that hold it now.
    std::vector<std::vector<QByteArray>> held_;
    std::vector<QByteArray> fromKeys_;
    NameClaims fromNames_;
};

UndoFolder::~UndoFolder() = default;

UndoFolder::UndoFolder(const JournalBatch &batch, const std::vector<size_t> &entries,
                       const FolderProbe &probe)
{
    Finder finder(batch, entries, probe, *this);
    readError_ = finder.readError();
    if (readError_ != 0)
        return;
    finder.readWitnesses();
    for (size_t i = 0; i < entries.size(); ++i)
        finder.findEntry(i);
    finder.shareLinkedNames();
    finder.dropLeftNames();
    finder.markListedTwice();
}
