#include "check/acrossfolders.h"

#include "base/hashedname.h"
#include "check/destinationfolders.h"
#include "check/destinations.h"
#include "check/folderlistings.h"
#include "check/folderprobe.h"
#include "check/nameclaims.h"
#include "check/rowchecker.h"
#include "check/unusablename.h"
#include "fs/mountid.h"

#include <QSet>

#include <cerrno>
#include <span>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One folder of the check, source or destination: the names asked of it and what was found.
struct Slot
{
    QByteArray path;     // to look into it by
    FolderId id;         // where it exists
    bool exists = false; // a folder that Rename would make holds nothing yet
    int error = 0;       // it could not be looked into (completely)
    quint64 device = 0;
    int mount = -1; // asked only of a folder files leave, where it is first needed
    bool mountAsked = false;
    NameFacts facts;
    std::vector<QByteArrayView> asked;
    std::vector<FolderProbe::Found> found;
};

// Where one row's file would go.
struct Place
{
    int source = -1;    // its folder's slot
    int sourceAsk = -1; // its name among the names asked there
    int target = -1;    // the slot its proposal leads to
    int targetAsk = -1;
    QByteArrayView name;  // the new name there
    bool crosses = false; // it leaves its folder
    int destination = -1; // the folder it goes into, where it crosses
    UnusableReason reason = UnusableReason::None;
};

class AcrossFolders final
{
public:
    AcrossFolders(PairStore &pairs, FolderListings &listings, const Destinations &where)
        : pairs_(pairs)
        , listings_(listings)
        , where_(where)
        , composed_(listings.composed())
        , destinations_(composed_)
        , grouped_(groupByFolder(pairs))
        , places_(size_t(pairs.size()))
    {}

    // Companions that were to follow stay once one of their folder's music files cannot go:
    // the check is made again, at most once more.
    void run()
    {
        readSources();
        placeMusic();
        for (int round = 0; round < 2; ++round) {
            placeCompanions();
            lookUpTargets();
            checkRows();
            if (round == 1 || !keepCompanionsBack())
                break;
        }
        for (qsizetype row = 0; row < pairs_.size(); ++row)
            pairs_.setCheck(row, checks_[size_t(row)]);
    }

private:
    QByteArrayView groupPath(size_t f) const { return pairs_.folderPath(grouped_.folders[f]); }

    int slotById(const FolderId &id, QByteArrayView path)
    {
        if (const auto known = slotOfId_.constFind(id); known != slotOfId_.constEnd())
            return known.value();
        const int slot = newSlot(path);
        slotOfId_.insert(id, slot);
        slots_[size_t(slot)].id = id;
        return slot;
    }
    int newSlot(QByteArrayView path)
    {
        slots_.push_back({});
        slots_.back().path = path.toByteArray();
        return int(slots_.size()) - 1;
    }
    static int ask(Slot &slot, QByteArrayView name)
    {
        slot.asked.push_back(name);
        return int(slot.asked.size()) - 1;
    }

    // Each listed folder once, for its files' names: its identity, what its disk takes, and
    // which of the names are there.
    void readSources()
    {
        for (size_t f = 0; f < grouped_.count(); ++f) {
            names_.clear();
            for (const int row : grouped_.rowsOf(f))
                names_.push_back(pairs_.name(row));
            FolderListings::Facts facts;
            FolderId id;
            const int error = listings_.probe(groupPath(f), names_, found_, facts, &id);
            const int slot = id == FolderId{} ? newSlot(groupPath(f)) : slotById(id, groupPath(f));
            Slot &at = slots_[size_t(slot)];
            at.exists = error == 0 || id != FolderId{};
            at.error = at.error != 0 ? at.error : error;
            at.device = quint64(id.device);
            at.facts = facts;
            for (const int row : grouped_.rowsOf(f))
                places_[size_t(row)].source = slot;
        }
    }

    void placeMusic()
    {
        for (qsizetype row = 0; row < pairs_.size(); ++row) {
            if (!pairs_.isCompanion(row))
                place(row);
        }
    }

    // A companion goes where all the music files of its folder go, under its own name; where
    // they go into several folders, or some stay, it stays.
    void placeCompanions()
    {
        for (size_t f = 0; f < grouped_.count(); ++f) {
            const std::span<const int> rows = grouped_.rowsOf(f);
            int into = -1;   // the destination of the music files so far
            int leader = -1; // the music row whose folders the companions take
            bool split = false;
            bool anyLeaves = false;
            bool anyMusic = false;
            for (const int row : rows) {
                if (pairs_.isCompanion(row))
                    continue;
                anyMusic = true;
                const Place &at = places_[size_t(row)];
                const bool leaves = at.crosses && at.reason == UnusableReason::None;
                anyLeaves = anyLeaves || leaves;
                const int destination = leaves ? destinations_.folder(at.destination).same : -1;
                if (leader < 0) {
                    leader = row;
                    into = destination;
                } else if (destination != into) {
                    split = true;
                }
            }
            for (const int row : rows) {
                if (!pairs_.isCompanion(row))
                    continue;
                const QByteArrayView name = pairs_.name(row);
                const bool follow = anyMusic && !split && into >= 0 && !heldBack_.contains(f);
                if (follow) {
                    const ProposalParts parts = splitProposal(pairs_.proposal(leader));
                    pairs_.setProposalBytes(row,
                                            parts.folders.toByteArray().append('/').append(name));
                } else {
                    pairs_.setProposalBytes(row, name);
                }
                place(row);
                if (!follow && anyLeaves)
                    places_[size_t(row)].reason = UnusableReason::CompanionStays;
            }
        }
    }

    // Where the row's proposal leads, and why it cannot go there, where it cannot.
    void place(qsizetype row)
    {
        Place &at = places_[size_t(row)];
        const int source = at.source;
        at = Place{};
        at.source = source;
        const Slot &from = slots_[size_t(source)];
        const QByteArrayView proposal = pairs_.proposal(row);
        at.target = source;
        at.name = proposal;
        // The files of a folder that is gone are missing, wherever they were to go.
        if (!from.exists)
            return;
        if (!where_.movesFolder(proposal)) {
            at.reason = unusableReason(pairs_.name(row), proposal, from.facts);
            return;
        }
        const ProposalParts parts = splitProposal(proposal);
        at.name = parts.name;
        if (where_.rootRefused) {
            at.reason = UnusableReason::NoMusicFolder;
            return;
        }
        const QByteArrayView sourcePath = pairs_.folder(row);
        const int destination = destinations_.resolve(where_.base(sourcePath), parts.folders);
        const DestinationFolders::Folder &into = destinations_.folder(destination);
        if (into.exists && into.id == from.id) {
            // Its own folder, spelt otherwise.
            at.reason = unusableReason(pairs_.name(row), parts.name, from.facts);
            return;
        }
        at.crosses = true;
        at.destination = destination;
        at.reason = destinationReason(into);
        if (at.reason != UnusableReason::None)
            return;
        for (qsizetype start = 0; start <= parts.folders.size();) {
            qsizetype end = parts.folders.indexOf('/', start);
            if (end < 0)
                end = parts.folders.size();
            at.reason = unusableFolderName(parts.folders.sliced(start, end - start), into.facts);
            if (at.reason != UnusableReason::None)
                return;
            start = end + 1;
        }
        if (from.exists && (from.device != into.device || otherMount(source, into.mount))) {
            at.reason = UnusableReason::OtherDisk;
            return;
        }
        at.reason = unusableReason(pairs_.name(row), parts.name, into.facts);
        if (at.reason == UnusableReason::None &&
            isRelativeLink(AT_FDCWD, sourcePath.toByteArray().append(pairs_.name(row)).constData()))
            at.reason = UnusableReason::RelativeLink;
        const int same = into.same;
        if (into.exists) {
            const DestinationFolders::Folder &first = destinations_.folder(same);
            at.target = slotById(first.id, first.path);
        } else if (const auto known = slotOfMissing_.constFind(same);
                   known != slotOfMissing_.constEnd()) {
            at.target = known.value();
        } else {
            at.target = newSlot(into.path);
            slotOfMissing_.insert(same, at.target);
        }
        Slot &target = slots_[size_t(at.target)];
        target.exists = into.exists;
        target.device = into.device;
        target.facts = into.facts;
    }

    // Another mount of the same file system (a bind mount) takes no rename from here either. A
    // mount that cannot be told is taken for the same one.
    bool otherMount(int source, int mount)
    {
        Slot &from = slots_[size_t(source)];
        if (!from.mountAsked) {
            from.mountAsked = true;
            const QByteArray own = from.path.isEmpty() ? QByteArray(".") : from.path;
            const int fd = ::open(own.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            from.mount = mountIdOf(fd);
            if (fd >= 0)
                close(fd);
        }
        return from.mount >= 0 && mount >= 0 && from.mount != mount;
    }

    UnusableReason destinationReason(const DestinationFolders::Folder &into) const
    {
        if (into.error == 0)
            return UnusableReason::None;
        if (into.error == ENOTDIR)
            return UnusableReason::FolderBlocked;
        // The music folder is the only base that can be missing: a file's own folder is there.
        if (!where_.root.isEmpty() && (into.error == ENOENT || into.error == EACCES))
            return UnusableReason::NoMusicFolder;
        return UnusableReason::FolderUnreadable;
    }

    // Every folder that targets lead to is asked for them at once; a folder to be made holds
    // none.
    void lookUpTargets()
    {
        for (Slot &slot : slots_)
            slot.asked.clear();
        for (qsizetype row = 0; row < pairs_.size(); ++row) {
            Place &at = places_[size_t(row)];
            at.sourceAsk = ask(slots_[size_t(at.source)], pairs_.name(row));
            at.targetAsk =
                at.reason == UnusableReason::None ? ask(slots_[size_t(at.target)], at.name) : -1;
        }
        for (Slot &slot : slots_) {
            if (!slot.exists || slot.asked.empty()) {
                slot.found.assign(slot.asked.size(), FolderProbe::Found{});
                continue;
            }
            FolderListings::Facts facts;
            FolderId id;
            const int error = listings_.probe(slot.path, slot.asked, slot.found, facts, &id);
            if (slot.error == 0)
                slot.error = error != 0 ? error : id != slot.id ? ESTALE : 0;
        }
    }

    // Where the folder compares names as bytes, the key is the name itself, not a copy: the
    // rows' names and proposals stay where they are while the check runs.
    QByteArray key(QByteArrayView name, const Slot &slot) const
    {
        if (!slot.facts.caseInsensitive && !composed_)
            return QByteArray::fromRawData(name.data(), name.size());
        return nameKey(name, slot.facts.caseInsensitive, composed_);
    }

    // One named check per state, in the row check's order, over all folders at once.
    void checkRows()
    {
        const auto count = size_t(pairs_.size());
        checks_.assign(count, RowCheck());
        for (size_t row = 0; row < count; ++row) {
            RowCheck &check = checks_[row];
            const Place &at = places_[row];
            const Slot &from = slots_[size_t(at.source)];
            if (at.reason != UnusableReason::None) {
                check = {RowState::Unusable, at.reason, -1};
                continue;
            }
            const Slot &into = slots_[size_t(at.target)];
            // A folder that is gone takes its files with it.
            const int unread = from.error == ENOENT || from.error == ENOTDIR ? 0 : from.error;
            if (unread != 0 || (at.crosses && into.error != 0)) {
                check = {RowState::Unusable, UnusableReason::FolderUnreadable, -1};
                continue;
            }
            if (!from.found[size_t(at.sourceAsk)].exists) {
                check.state = RowState::Missing;
                continue;
            }
            if (!at.crosses && at.name == pairs_.name(qsizetype(row))) {
                check.state = RowState::Unchanged;
                continue;
            }
            if (from.facts.readOnly || into.facts.readOnly)
                check = {RowState::Unusable, UnusableReason::ReadOnlyFolder, -1};
        }
        claimNames();
        for (size_t row = 0; row < count; ++row)
            checkDuplicate(row);
        checkTaken();
    }

    // The last row of a name or a file is the one that counts, as within one folder.
    void claimNames()
    {
        const auto count = size_t(pairs_.size());
        sourceKeys_.assign(count, {});
        targetKeys_.assign(count, {});
        sourceHashed_.assign(count, {});
        targetHashed_.assign(count, {});
        claims_.reset(count);
        for (size_t row = 0; row < count; ++row) {
            const RowState state = checks_[row].state;
            if (state == RowState::Missing || state == RowState::Unusable)
                continue;
            const Place &at = places_[row];
            sourceKeys_[row] = key(pairs_.name(qsizetype(row)), slots_[size_t(at.source)]);
            sourceHashed_[row] = HashedName(sourceKeys_[row], at.source);
            claims_.addListed(sourceHashed_[row], int(row));
            if (state != RowState::Rename)
                continue;
            targetKeys_[row] = key(at.name, slots_[size_t(at.target)]);
            targetHashed_[row] = HashedName(targetKeys_[row], at.target);
            claims_.addMove(int(row), sourceHashed_[row], targetHashed_[row]);
        }
        claims_.finish();
    }

    void checkDuplicate(size_t row)
    {
        RowCheck &check = checks_[row];
        if (check.state != RowState::Rename)
            return;
        const int other = claims_.collision(int(row), sourceHashed_[row], targetHashed_[row]);
        if (other != int(row))
            check = {RowState::Duplicate, UnusableReason::None, other};
    }

    const FolderProbe::Found &targetFound(size_t row) const
    {
        const Place &at = places_[row];
        return slots_[size_t(at.target)].found[size_t(at.targetAsk)];
    }

    // The name found is the file's own, spelt otherwise, in its own folder.
    bool isOwnSpelling(size_t row) const
    {
        const Place &at = places_[row];
        if (at.crosses || targetKeys_[row] != sourceKeys_[row])
            return false;
        const Slot &folder = slots_[size_t(at.source)];
        if (folder.facts.caseInsensitive)
            return true;
        return composed_ && targetFound(row).inode ==
                                slots_[size_t(at.source)].found[size_t(at.sourceAsk)].inode;
    }

    // A name held by a file that does not move away is taken, and so is the name of every row
    // that waits for such a row to move, whichever folders they lie in.
    void checkTaken()
    {
        const auto count = size_t(pairs_.size());
        waiters_.assign(count, -1);
        nextWaiter_.assign(count, -1);
        std::vector<size_t> blocked;
        for (size_t row = 0; row < count; ++row) {
            if (checks_[row].state != RowState::Rename || !targetFound(row).exists ||
                isOwnSpelling(row))
                continue;
            // Rename moves a file into another folder only onto a name free at the plan, and
            // takes no name over that a file leaving its folder holds.
            const int holder = claims_.mover(targetHashed_[row]);
            if (holder >= 0 && holder != int(row) &&
                checks_[size_t(holder)].state == RowState::Rename && !places_[row].crosses &&
                !places_[size_t(holder)].crosses) {
                nextWaiter_[row] = waiters_[size_t(holder)];
                waiters_[size_t(holder)] = int(row);
                continue;
            }
            checks_[row] = {RowState::Taken, UnusableReason::None,
                            claims_.lister(targetHashed_[row])};
            blocked.push_back(row);
        }
        while (!blocked.empty()) {
            const size_t holder = blocked.back();
            blocked.pop_back();
            for (int w = waiters_[holder]; w >= 0; w = nextWaiter_[size_t(w)]) {
                if (checks_[size_t(w)].state != RowState::Rename)
                    continue;
                checks_[size_t(w)] = {RowState::Taken, UnusableReason::None, int(holder)};
                blocked.push_back(size_t(w));
            }
        }
    }

    // Folders whose companions were to follow, but one of whose music files cannot go.
    bool keepCompanionsBack()
    {
        bool held = false;
        for (size_t f = 0; f < grouped_.count(); ++f) {
            if (heldBack_.contains(f))
                continue;
            bool follows = false;
            bool musicStays = false;
            for (const int row : grouped_.rowsOf(f)) {
                if (pairs_.isCompanion(row))
                    follows = follows || places_[size_t(row)].crosses;
                else
                    musicStays = musicStays || checks_[size_t(row)].state != RowState::Rename;
            }
            if (follows && musicStays) {
                heldBack_.insert(f);
                held = true;
            }
        }
        return held;
    }

    PairStore &pairs_;
    FolderListings &listings_;
    const Destinations &where_;
    const bool composed_;
    DestinationFolders destinations_;
    const FolderRows grouped_;
    std::vector<Place> places_;
    std::vector<Slot> slots_;
    QHash<FolderId, int> slotOfId_;
    QHash<int, int> slotOfMissing_; // by the folder to be made
    QSet<size_t> heldBack_;
    std::vector<RowCheck> checks_;
    std::vector<QByteArray> sourceKeys_;
    std::vector<QByteArray> targetKeys_;
    std::vector<HashedName> sourceHashed_;
    std::vector<HashedName> targetHashed_;
    NameClaims claims_;
    std::vector<int> waiters_;
    std::vector<int> nextWaiter_;
    std::vector<QByteArrayView> names_;
    std::vector<FolderProbe::Found> found_;
};

} // namespace

void checkAcrossFolders(PairStore &pairs, FolderListings &listings, const Destinations &where)
{
    AcrossFolders(pairs, listings, where).run();
}
