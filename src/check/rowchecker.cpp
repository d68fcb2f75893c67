#include "check/rowchecker.h"

#include "base/fanout.h"
#include "base/hashedname.h"
#include "check/acrossfolders.h"
#include "check/folderlistings.h"
#include "check/foldernames.h"
#include "check/folderprobe.h"
#include "check/nameclaims.h"
#include "check/unusablename.h"
#include "fs/nativepath.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <numeric>
#include <thread>

namespace {

// Below this many rows a helper thread costs more than it saves.
constexpr size_t kRowsPerThread = 8192;
constexpr size_t kMaxThreads = 4;

} // namespace

// The checks of one folder's rows at a time, on views of their names and proposals: results[i]
// for names[i], other counting within the folder. One object serves folder after folder, keeping
// the room of its buffers.
class FolderCheck final
{
    Q_DISABLE_COPY_MOVE(FolderCheck)

public:
    FolderCheck() = default;

    // Filled by the caller before run: each row's name and proposal (UTF-8).
    std::vector<QByteArrayView> names;
    std::vector<QByteArrayView> targets;
    std::vector<RowCheck> results;
    // After run with listings: the folder's device and inode, where it could be looked at.
    FolderId id;
    // Names are compared in NFC too; with listings, as they say.
    bool composed = false;

    // The folder's names come from justRead when given, else from listings.
    void run(QByteArrayView folder, FolderListings *listings, const FolderNames *justRead = nullptr)
    {
        const size_t count = names.size();
        results.assign(count, RowCheck());
        id = {};
        if (listings)
            composed = listings->composed();
        const int error = lookUp(folder, listings, justRead);
        for (size_t i = 0; i < count; ++i) {
            RowCheck &row = results[i];
            if (checkUnusable(i, row) || checkUnread(row, error) || checkMissing(i, row) ||
                checkUnchanged(i, row) || checkReadOnly(row))
                continue;
        }
        indexNames();
        for (size_t i = 0; i < count; ++i)
            checkDuplicate(i);
        checkTaken();
    }

private:
    size_t count() const { return names.size(); }
    RowCheck &check(size_t i) { return results[i]; }

    // 0, or the errno value of a folder that could not be read completely.
    int lookUp(QByteArrayView folder, FolderListings *listings, const FolderNames *justRead)
    {
        const size_t count = this->count();
        asked_.clear();
        asked_.insert(asked_.end(), names.begin(), names.end());
        asked_.insert(asked_.end(), targets.begin(), targets.begin() + qsizetype(count));
        if (justRead) {
            facts_ = justRead->facts();
            justRead->lookUp(asked_, found_, composed);
            return 0;
        }
        facts_ = {}; // a folder that cannot be looked at tells nothing
        return listings->probe(folder, asked_, found_, facts_, &id);
    }

    const FolderProbe::Found &source(size_t i) const { return found_[i]; }
    const FolderProbe::Found &target(size_t i) const { return found_[count() + i]; }

    bool checkUnusable(size_t i, RowCheck &check)
    {
        check.reason = unusableReason(names[i], targets[i], facts_);
        if (check.reason == UnusableReason::None)
            return false;
        check.state = RowState::Unusable;
        return true;
    }

    // A folder that is gone takes its files with it; one that could not be read (completely) may
    // hold any name, so nothing is planned against it.
    static bool checkUnread(RowCheck &check, int error)
    {
        if (error == 0 || error == ENOENT || error == ENOTDIR)
            return false;
        check.state = RowState::Unusable;
        check.reason = UnusableReason::FolderUnreadable;
        return true;
    }

    bool checkMissing(size_t i, RowCheck &check)
    {
        if (source(i).exists)
            return false;
        check.state = RowState::Missing;
        return true;
    }

    bool checkUnchanged(size_t i, RowCheck &check)
    {
        if (targets[i] != names[i])
            return false;
        check.state = RowState::Unchanged;
        return true;
    }

    // A folder that cannot be changed takes no new name.
    bool checkReadOnly(RowCheck &check) const
    {
        if (!facts_.readOnly)
            return false;
        check.state = RowState::Unusable;
        check.reason = UnusableReason::ReadOnlyFolder;
        return true;
    }

    QByteArray key(QByteArrayView name) const
    {
        if (composed || facts_.caseInsensitive)
            return nameKey(name, facts_.caseInsensitive, composed);
        return QByteArray::fromRawData(name.data(), name.size());
    }

    // The last row of a name or a file is the one that counts.
    void indexNames()
    {
        const size_t count = this->count();
        sourceKeys_.resize(count);
        targetKeys_.resize(count);
        sourceHashed_.assign(count, HashedName());
        targetHashed_.assign(count, HashedName());
        claims_.reset(count);
        for (size_t i = 0; i < count; ++i) {
            const RowState state = check(i).state;
            if (state == RowState::Missing || state == RowState::Unusable)
                continue;
            sourceKeys_[i] = key(names[i]);
            sourceHashed_[i] = HashedName(sourceKeys_[i]);
            claims_.addListed(sourceHashed_[i], int(i));
            if (state != RowState::Rename)
                continue;
            targetKeys_[i] = key(targets[i]);
            targetHashed_[i] = HashedName(targetKeys_[i]);
            claims_.addMove(int(i), sourceHashed_[i], targetHashed_[i]);
        }
        claims_.finish();
    }

    void checkDuplicate(size_t i)
    {
        RowCheck &row = check(i);
        if (row.state != RowState::Rename)
            return;
        const int other = claims_.collision(int(i), sourceHashed_[i], targetHashed_[i]);
        if (other != int(i)) {
            row.state = RowState::Duplicate;
            row.other = other;
        }
    }

    // A name held by a file that does not move away is taken, and so is the name of every row
    // that waits for such a row to move.
    void checkTaken()
    {
        const size_t count = this->count();
        waiters_.assign(count, -1); // first row waiting for row i to move
        nextWaiter_.assign(count, -1);
        blocked_.clear();
        for (size_t i = 0; i < count; ++i) {
            if (check(i).state != RowState::Rename || !target(i).exists)
                continue;
            if (isOwnSpelling(i))
                continue;
            const int holder = claims_.mover(targetHashed_[i]);
            if (holder >= 0 && holder != int(i) &&
                check(size_t(holder)).state == RowState::Rename) {
                nextWaiter_[i] = waiters_[size_t(holder)];
                waiters_[size_t(holder)] = int(i);
                continue;
            }
            const int listed = claims_.lister(targetHashed_[i]);
            check(i).state = RowState::Taken;
            check(i).other = listed;
            blocked_.push_back(i);
        }
        while (!blocked_.empty()) {
            const size_t holder = blocked_.back();
            blocked_.pop_back();
            for (int w = waiters_[holder]; w >= 0; w = nextWaiter_[size_t(w)]) {
                RowCheck &row = check(size_t(w));
                if (row.state != RowState::Rename)
                    continue;
                row.state = RowState::Taken;
                row.other = int(holder);
                blocked_.push_back(size_t(w));
            }
        }
    }

    // The name found for the target is the file's own, spelt otherwise (in other letter case
    // where case is ignored, in other accents where names are composed): the folder then holds
    // no other file of that name.
    bool isOwnSpelling(size_t i) const
    {
        if (targetKeys_[i] != sourceKeys_[i])
            return false;
        if (facts_.caseInsensitive)
            return true;
        return composed && target(i).inode == source(i).inode;
    }

    FolderListings::Facts facts_;
    std::vector<QByteArrayView> asked_;
    std::vector<FolderProbe::Found> found_;
    std::vector<QByteArray> sourceKeys_;
    std::vector<QByteArray> targetKeys_;
    // The keys with their hashes, for the tables, which view them.
    std::vector<HashedName> sourceHashed_;
    std::vector<HashedName> targetHashed_;
    NameClaims claims_;
    std::vector<int> waiters_;
    std::vector<int> nextWaiter_;
    std::vector<size_t> blocked_;
};

FolderRows groupByFolder(const PairStore &pairs)
{
    FolderRows grouped;
    const qsizetype rows = pairs.size();
    // The store holds each folder once, so its number tells the folder: a counting sort.
    std::vector<int> dense(size_t(pairs.folderCount()), -1);
    std::vector<int> counts;
    std::vector<int> folderOf(static_cast<size_t>(rows));
    for (qsizetype row = 0; row < rows; ++row) {
        const quint32 folder = pairs.row(row).folder;
        int &at = dense[folder];
        if (at < 0) {
            at = int(grouped.folders.size());
            grouped.folders.push_back(folder);
            counts.push_back(0);
        }
        folderOf[size_t(row)] = at;
        ++counts[size_t(at)];
    }
    grouped.starts.resize(counts.size() + 1);
    grouped.starts[0] = 0;
    for (size_t f = 0; f < counts.size(); ++f)
        grouped.starts[f + 1] = grouped.starts[f] + counts[f];
    grouped.rows.resize(size_t(rows));
    std::vector<int> next(grouped.starts.begin(), grouped.starts.end() - 1);
    for (qsizetype row = 0; row < rows; ++row)
        grouped.rows[size_t(next[size_t(folderOf[size_t(row)])]++)] = int(row);
    return grouped;
}

namespace {

// The rows of one folder of a store through check, their states back into the store; gives the
// folder's identity.
FolderId checkFolder(FolderCheck &check, PairStore &pairs, QByteArrayView folder,
                     std::span<const int> rows, FolderListings *listings)
{
    check.names.resize(rows.size());
    check.targets.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const PairRow &row = pairs.row(rows[i]);
        check.names[i] = row.nameBytes();
        check.targets[i] = row.proposalBytes();
    }
    check.run(folder, listings);
    for (size_t i = 0; i < rows.size(); ++i) {
        RowCheck result = check.results[i];
        if (result.other >= 0)
            result.other = rows[size_t(result.other)];
        pairs.setCheck(rows[i], result);
    }
    return check.id;
}

// One folder reached under two spellings (a link and the folder itself) is one folder: its rows
// are checked again together, in list order, so two files bound for one name there collide.
void checkSpellingsTogether(PairStore &pairs, const FolderRows &grouped,
                            const std::vector<FolderId> &ids, FolderListings &listings)
{
    std::vector<std::pair<FolderId, size_t>> byId;
    byId.reserve(ids.size());
    for (size_t f = 0; f < ids.size(); ++f) {
        if (ids[f] != FolderId{})
            byId.push_back({ids[f], f});
    }
    const auto before = [](const auto &a, const auto &b) {
        return a.first.device != b.first.device ? a.first.device < b.first.device
                                                : a.first.inode < b.first.inode;
    };
    std::sort(byId.begin(), byId.end(), before);
    FolderCheck check;
    std::vector<int> rows;
    for (size_t first = 0; first < byId.size();) {
        size_t end = first + 1;
        while (end < byId.size() && byId[end].first == byId[first].first)
            ++end;
        if (end - first > 1) {
            rows.clear();
            size_t earliest = byId[first].second;
            for (size_t k = first; k < end; ++k) {
                const std::span<const int> folderRows = grouped.rowsOf(byId[k].second);
                rows.insert(rows.end(), folderRows.begin(), folderRows.end());
                earliest = std::min(earliest, byId[k].second);
            }
            std::sort(rows.begin(), rows.end());
            checkFolder(check, pairs, pairs.folderPath(grouped.folders[earliest]), rows, &listings);
        }
        first = end;
    }
}

} // namespace

RowChecker::RowChecker()
    : listings_(std::make_unique<FolderListings>())
{}

RowChecker::~RowChecker() = default;

void RowChecker::check(PairStore &pairs)
{
    if (listings_->destinations().organize) {
        checkAcrossFolders(pairs, *listings_, listings_->destinations());
        return;
    }
    const FolderRows grouped = groupByFolder(pairs);
    std::vector<FolderId> ids(grouped.count());
    const auto checkFolders = [&](size_t from, size_t to, FolderListings &listings) {
        FolderCheck folder;
        for (size_t f = from; f < to; ++f)
            ids[f] = checkFolder(folder, pairs, pairs.folderPath(grouped.folders[f]),
                                 grouped.rowsOf(f), &listings);
    };
    // Folders are checked apart from each other, so a long list is shared out among the cores:
    // each helper gets a run of folders, writes only their rows, and a copy of what was kept.
    const size_t rows = size_t(pairs.size());
    const size_t threads =
        rows < kRowsPerThread
            ? 1
            : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads);
    if (threads == 1) {
        checkFolders(0, grouped.count(), *listings_);
        checkSpellingsTogether(pairs, grouped, ids, *listings_);
        return;
    }
    std::vector<size_t> starts{0};
    for (size_t f = 0; f < grouped.count(); ++f) {
        const auto done = size_t(grouped.starts[f + 1]);
        if (done * threads >= rows * starts.size() && starts.size() < threads)
            starts.push_back(f + 1);
    }
    starts.push_back(grouped.count());
    // Runs are taken one at a time by whichever thread is free, so a helper that could not be
    // started leaves its run to the others.
    std::vector<std::unique_ptr<FolderListings>> copies;
    for (size_t t = 2; t < starts.size(); ++t)
        copies.push_back(listings_->copy());
    fanOut(starts.size() - 1, int(starts.size() - 1), [&](size_t run, size_t lane) {
        checkFolders(starts[run], starts[run + 1], lane == 0 ? *listings_ : *copies[lane - 1]);
    });
    // What the helpers read counts for the next check too.
    for (const auto &copy : copies)
        listings_->takeNewFrom(*copy);
    checkSpellingsTogether(pairs, grouped, ids, *listings_);
}

std::vector<RowCheck> RowChecker::checksOf(const PairStore &pairs)
{
    PairStore checked = pairs.copy();
    check(checked);
    std::vector<RowCheck> checks;
    checks.reserve(size_t(checked.size()));
    for (qsizetype row = 0; row < checked.size(); ++row)
        checks.push_back(checked.check(row));
    return checks;
}

void RowChecker::setComposed(bool composed)
{
    listings_->setComposed(composed);
}

void RowChecker::setDestinations(const Destinations &where)
{
    listings_->setDestinations(where);
}

void RowChecker::forget()
{
    listings_->clear();
}

void RowChecker::adopt(std::shared_ptr<const FolderNames> names)
{
    listings_->adopt(std::move(names));
}

void RowChecker::reserveFolders(qsizetype count)
{
    listings_->reserve(count);
}

std::unique_ptr<RowChecker> RowChecker::copy() const
{
    auto copy = std::make_unique<RowChecker>();
    copy->listings_ = listings_->copy();
    return copy;
}

FolderChecker::FolderChecker()
    : check_(std::make_unique<FolderCheck>())
{}

FolderChecker::~FolderChecker() = default;

void FolderChecker::setComposed(bool composed)
{
    check_->composed = composed;
}

void FolderChecker::check(std::span<PairRow> rows, const FolderNames &names)
{
    FolderCheck &check = *check_;
    check.names.resize(rows.size());
    check.targets.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        check.names[i] = rows[i].nameBytes();
        check.targets[i] = rows[i].proposalBytes();
    }
    check.run({}, nullptr, &names);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].setCheck(check.results[i]);
}

std::vector<RowCheck> checkRows(const PairStore &pairs)
{
    RowChecker checker;
    return checker.checksOf(pairs);
}
