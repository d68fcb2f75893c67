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
#include <memory>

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
        names_ = std::make_unique<FolderNames>(
            folder, FolderNames::Facts{probe.caseInsensitive(), probe.nameMax()});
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

// How surely the file seen is the entry's file: 0 not at all; 1 by its witnesses alone, where a
// file system's inode numbers change (a FAT or exFAT stick plugged in again) and no other file of
// the batch there has the same size and time; 2 by its inode too. Every witness the plan recorded
// must match: an inode number that a deleted file left is soon another file's, and a new mount
// hands out made-up numbers again from the start, so there they never tell alike files apart.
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

} // namespace

UndoFolder::~UndoFolder() = default;

UndoFolder::UndoFolder(const JournalBatch &batch, const std::vector<size_t> &entries,
                       const FolderProbe &probe)
{
    const QByteArray ours = ".vellmark-" + QByteArray::number(batch.id, 36) + '-';
    // Whether any file is listed twice, or under two of its names: most batches list every file
    // once, and are spared the work of sharing out names.
    std::vector<quint64> inodeList;
    inodeList.reserve(entries.size());
    for (const size_t e : entries)
        inodeList.push_back(batch.entries[e].inode);
    std::sort(inodeList.begin(), inodeList.end());
    const bool sharedInodes =
        std::adjacent_find(inodeList.begin(), inodeList.end()) != inodeList.end();
    inodeList = {};
    const bool statEach = inodesNeedWitness(probe.type()) ||
                          !entryInodesAreStatInodes(probe.type()) ||
                          std::any_of(entries.begin(), entries.end(), [&](size_t e) {
                              const JournalEntry &entry = batch.entries[e];
                              return entry.witnessed || entry.timed || entry.hasBorn;
                          });
    // A change of letter case alone is told by the spelling the folder lists, where the
    // folder answers to both spellings (FAT and exFAT, also through FUSE, which does not say
    // that it ignores case, and a casefolded folder); elsewhere the two are two names.
    QSet<QByteArray> spellingsAsked;
    std::vector<bool> caseChange(entries.size());
    for (size_t i = 0; i < entries.size() && probe.caseInsensitive(); ++i) {
        const JournalEntry &entry = batch.entries[entries[i]];
        caseChange[i] = (entry.from.size() == entry.to.size() &&
                         QByteArrayView(entry.from).compare(entry.to, Qt::CaseInsensitive) == 0) ||
                        (!isAscii(entry.from) && foldedName(entry.from) == foldedName(entry.to));
        if (caseChange[i])
            spellingsAsked.insert(foldedName(entry.from));
        // Every name looked at below is then asked under the spelling the folder lists.
        for (const QByteArray &name : {entry.from, entry.to, entry.temporary,
                                       RenameJournal::temporaryName(batch.id, entries[i]),
                                       RenameJournal::temporaryName(batch.id, entries[i], true)}) {
            if (!name.isEmpty())
                spellingsAsked.insert(foldedName(name));
        }
    }
    FolderView view(probe, ours, statEach, spellingsAsked);
    readError_ = view.error();
    if (readError_ != 0)
        return;
    {
        // Where the file most often is: under its new name.
        std::vector<QByteArrayView> newNames;
        newNames.reserve(entries.size());
        for (const size_t e : entries)
            newNames.push_back(batch.entries[e].to);
        view.ask(newNames);
    }
    const quint64 device = probe.device();
    // Sizes and times that several files of the batch share tell none of them apart.
    QHash<QPair<qint64, qint64>, quint64> witnesses;
    QSet<QPair<qint64, qint64>> shared;
    for (const size_t e : entries) {
        const JournalEntry &entry = batch.entries[e];
        if (!entry.witnessed)
            continue;
        const QPair<qint64, qint64> witness{entry.size, entry.modified};
        const auto it = witnesses.constFind(witness);
        if (it == witnesses.constEnd())
            witnesses.insert(witness, entry.inode);
        else if (it.value() != entry.inode)
            shared.insert(witness);
    }
    const auto like = [&](const JournalEntry &entry, const FileIdentity &seen) {
        return likeness(entry, seen, device,
                        entry.witnessed && shared.contains({entry.size, entry.modified}));
    };

    // The entries whose file a name holds, by that name's key; asked only where a name
    // holds a file that may be another entry's.
    std::vector<QByteArray> fromKeys;
    NameClaims fromNames;
    const auto anotherEntryAt = [&](size_t e, const QByteArray &name, const FileIdentity &at) {
        if (fromKeys.empty()) {
            fromKeys.reserve(entries.size());
            fromNames.reset(entries.size());
            for (size_t k = 0; k < entries.size(); ++k) {
                fromKeys.push_back(probe.key(batch.entries[entries[k]].from));
                fromNames.addListed(HashedName(fromKeys.back()), int(k));
            }
            fromNames.finish();
        }
        const QByteArray key = probe.key(name);
        const int k = fromNames.lister(HashedName(key));
        return k >= 0 && entries[size_t(k)] != e &&
               isFile(batch.entries[entries[size_t(k)]], at, device);
    };
    // Since when a Rename or an Undo cut short may have left empty placeholders; 0: none.
    const qint64 placeholdersSince = !batch.finished ? batch.time : batch.undoCutShortAt;
    const auto placeholderAt = [&](const QByteArray &name) {
        return placeholdersSince != 0 &&
               isPlaceholder(view.full(name), placeholdersSince, entries, batch, device);
    };

    std::vector<Where> &where = where_;
    std::vector<QByteArray> &source = source_;
    where.assign(entries.size(), Lost);
    source.assign(entries.size(), {});
    std::vector<char> strayAtNew(entries.size(), false); // to be looked at, when back
    std::vector<char> linked(entries.size(), false);     // one file under several names
    // Names this batch or an Undo gave each entry's file for a moment that hold it now.
    std::vector<std::vector<QByteArray>> held(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t e = entries[i];
        const JournalEntry &entry = batch.entries[e];
        // The names the batch and an earlier Undo gave the file for a moment. A move stopped
        // in its middle may have left the file under one of them and another name too (a
        // hard link not yet followed by the removal of the old name), or left an empty
        // placeholder there: such names are taken away, the file kept under one name.
        std::vector<QByteArray> &temporaries = held[i];
        QByteArrayList candidates;
        if (view.mayHoldOurs()) {
            candidates = {RenameJournal::temporaryName(batch.id, e),
                          RenameJournal::temporaryName(batch.id, e, true)};
        }
        // A ring's temporary name as the plan wrote it down.
        if (!entry.temporary.isEmpty() && !entry.temporary.startsWith(ours) &&
            !candidates.contains(entry.temporary))
            candidates.prepend(entry.temporary);
        for (QByteArray &temporary : candidates) {
            // Only this entry's file ever takes the name: its witnesses tell, shared or not.
            const FileIdentity seen = view.look(temporary);
            if (likeness(entry, seen, device) > 0)
                temporaries.push_back(std::move(temporary));
            else if (seen.exists && isPlaceholder(view.full(temporary), 0, entries, batch, device))
                strays_.push_back(std::move(temporary));
        }

        // Where only size and time tell files apart, a name that only this entry's file ever
        // takes says more than its old and new names, which another file like it may hold.
        // A new name that was taken at the plan may hold a second name of the same file from
        // before. Where both names hold a file like it, the inode decides, else whether the
        // batch says it made the move; a change of case alone, the spelling listed.
        const bool newNameCounts = entry.targetFree || !batch.knowsTargets;
        const QByteArrayList spellings =
            caseChange[i] ? view.spellings(foldedName(entry.from)) : QByteArrayList();
        const bool oneSpelling =
            spellings.size() == 1 && (spellings[0] == entry.from || spellings[0] == entry.to);
        int atOld = 0;
        int atNew = 0;
        if (entry.witnessed && !temporaries.empty()) {
        } else if (oneSpelling) {
            // One entry answers to both spellings; the one listed tells where the file is.
            const int at = like(entry, view.look(spellings[0]));
            if (spellings[0] == entry.from)
                atOld = at;
            else if (newNameCounts)
                atNew = at;
        } else {
            // After a whole batch the file is where the batch says, unless changed since: its
            // old name is asked only where the new one does not hold it.
            const bool atNewFirst = batch.finished && batch.done[e] && !sharedInodes &&
                                    batch.undoCutShortAt == 0 && !entry.witnessed && newNameCounts;
            atNew = atNewFirst ? like(entry, view.look(entry.to)) : 0;
            if (atNew != 2) {
                atOld = like(entry, view.look(entry.from));
                atNew = !newNameCounts || (atOld == 2 && !entry.witnessed)
                            ? 0
                            : like(entry, view.look(entry.to));
            }
        }
        const bool madeMove = batch.finished && batch.done[e];
        if (atOld > 0 && (atOld > atNew || (atOld == atNew && !(entry.witnessed && madeMove)))) {
            where[i] = Back;
            strayAtNew[i] = entry.targetFree && !oneSpelling;
        } else if (atNew > 0) {
            where[i] = Away;
            source[i] = entry.to;
        } else if (!temporaries.empty()) {
            where[i] = Away;
            source[i] = temporaries.front();
        } else {
            where[i] = Lost;
        }
        // An empty placeholder where the file is to go back, or where a move stopped in its
        // middle was taking it. Where one entry answers to both spellings, the spelling listed
        // is asked: through FUSE, another spelling may answer with what it held before.
        if (where[i] == Away && placeholdersSince != 0) {
            QByteArrayList names = spellings;
            if (!caseChange[i] || spellings.isEmpty()) {
                names = {entry.from};
                if (entry.targetFree)
                    names << entry.to;
            }
            for (const QByteArray &name : std::as_const(names)) {
                if (name != source[i] && placeholderAt(name))
                    strays_.push_back(name);
            }
        }
    }

    // Two names of one file (a hard link) that both moved: each name holds the file, so the
    // names are shared out, an entry that has one name to choose from first, then each its
    // old name, its new one, a temporary one, in that order. A name the batch made that is
    // left over is taken away again.
    std::vector<std::pair<quint64, size_t>> inodes;
    for (size_t i = 0; i < entries.size() && sharedInodes; ++i) {
        const JournalEntry &entry = batch.entries[entries[i]];
        if (!entry.witnessed && entry.inode != 0 && where[i] != Lost)
            inodes.push_back({entry.inode, i});
    }
    std::sort(inodes.begin(), inodes.end());
    for (size_t start = 0; start < inodes.size();) {
        size_t end = start + 1;
        while (end < inodes.size() && inodes[end].first == inodes[start].first)
            ++end;
        // The entries of one file by their old names: a file listed twice is one of them.
        std::vector<std::vector<size_t>> names;
        for (size_t k = start; k < end; ++k) {
            const size_t i = inodes[k].second;
            const QByteArray key = probe.key(batch.entries[entries[i]].from);
            const auto same = std::find_if(names.begin(), names.end(), [&](const auto &n) {
                return probe.key(batch.entries[entries[n.front()]].from) == key;
            });
            if (same != names.end())
                same->push_back(i);
            else
                names.push_back({i});
        }
        start = end;
        if (names.size() < 2)
            continue;
        const quint64 inode = batch.entries[entries[names.front().front()]].inode;
        const auto holds = [&](const QByteArray &name) {
            const FileIdentity seen = view.look(name);
            return seen.exists && seen.inode == inode;
        };
        std::vector<QByteArrayList> choices(names.size());
        QByteArrayList made; // names the batch may have made that hold the file
        for (size_t n = 0; n < names.size(); ++n) {
            if (holds(batch.entries[entries[names[n].front()]].from))
                choices[n] << batch.entries[entries[names[n].front()]].from;
            for (const size_t i : names[n]) {
                const JournalEntry &entry = batch.entries[entries[i]];
                if ((entry.targetFree || !batch.knowsTargets) && !choices[n].contains(entry.to) &&
                    holds(entry.to)) {
                    choices[n] << entry.to;
                    if (entry.targetFree && placeholdersSince != 0)
                        made << entry.to;
                }
            }
            for (const size_t i : names[n]) {
                for (const QByteArray &temporary : held[i])
                    choices[n] << temporary;
            }
        }
        // A name the batch made holds the same file as any other: after their own, every old
        // name may take it, so that none is left without one while such a name is taken away.
        for (QByteArrayList &choice : choices) {
            for (const QByteArray &name : std::as_const(made)) {
                if (!choice.contains(name))
                    choice << name;
            }
        }
        std::vector<QByteArray> given(names.size());
        QSet<QByteArray> taken;
        for (size_t round = 0; round < names.size(); ++round) {
            // The entry with the fewest names left to choose from chooses first.
            size_t best = names.size();
            qsizetype fewest = 0;
            for (size_t n = 0; n < names.size(); ++n) {
                if (!given[n].isNull())
                    continue;
                const qsizetype left =
                    std::count_if(choices[n].begin(), choices[n].end(),
                                  [&](const QByteArray &c) { return !taken.contains(c); });
                if (best == names.size() || left < fewest) {
                    best = n;
                    fewest = left;
                }
            }
            given[best] = QByteArray(""); // chosen, even if nothing is left
            for (const QByteArray &choice : std::as_const(choices[best])) {
                if (!taken.contains(choice)) {
                    given[best] = choice;
                    taken.insert(choice);
                    break;
                }
            }
        }
        for (size_t n = 0; n < names.size(); ++n) {
            for (const size_t i : names[n]) {
                const JournalEntry &entry = batch.entries[entries[i]];
                linked[i] = true;
                source[i].clear();
                if (given[n].isEmpty()) {
                    where[i] = Lost;
                } else if (given[n] == entry.from) {
                    where[i] = Back;
                    strayAtNew[i] = entry.targetFree;
                } else {
                    where[i] = Away;
                    source[i] = given[n];
                }
            }
        }
        for (const QByteArray &name : std::as_const(made)) {
            if (!taken.contains(name)) {
                strays_.push_back(name);
                taken.insert(name);
            }
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        for (QByteArray &temporary : held[i]) {
            if (temporary != source[i])
                strays_.push_back(std::move(temporary));
        }
    }
    // Where the file is back, a second name the move made before it removed the old one, or
    // the empty placeholder it made to prove the new name free, is taken away again.
    // Only a Rename or Undo cut short leaves such names.
    for (size_t i = 0; i < entries.size() && placeholdersSince != 0; ++i) {
        if (!strayAtNew[i])
            continue;
        const size_t e = entries[i];
        const JournalEntry &entry = batch.entries[e];
        const FileIdentity target = view.full(entry.to);
        if ((!entry.witnessed && !linked[i] && like(entry, target) == 2 &&
             !anotherEntryAt(e, entry.to, target)) ||
            placeholderAt(entry.to))
            strays_.push_back(entry.to);
    }

    // The same file listed twice: one entry of it moves it back, or says where it is not.
    byAnother_.assign(entries.size(), false);
    newNameTaken_.assign(entries.size(), false);
    QSet<QPair<QByteArray, quint64>> moved;
    QSet<QPair<QByteArray, quint64>> found;
    for (size_t i = 0; i < entries.size() && sharedInodes; ++i) {
        const JournalEntry &entry = batch.entries[entries[i]];
        if (where[i] == Away && !moved.contains({probe.key(source[i]), entry.inode}))
            moved.insert({probe.key(source[i]), entry.inode});
        else if (where[i] == Away)
            byAnother_[i] = true;
        if (where[i] != Lost)
            found.insert({probe.key(entry.from), entry.inode});
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (where[i] != Lost)
            continue;
        const JournalEntry &entry = batch.entries[entries[i]];
        byAnother_[i] = sharedInodes && found.contains({probe.key(entry.from), entry.inode});
        newNameTaken_[i] = view.look(entry.to).exists;
    }
}
