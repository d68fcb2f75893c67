#include "rename/rowchecker.h"

#include "fs/foldernames.h"
#include "fs/folderprobe.h"
#include "fs/hashedname.h"
#include "fs/nativepath.h"
#include "rename/folderlistings.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <numeric>
#include <thread>

namespace {

// Below this many rows a helper thread costs more than it saves.
constexpr size_t kRowsPerThread = 8192;
constexpr size_t kMaxThreads = 4;

QByteArrayView nameOf(const QByteArray &path)
{
    const QByteArrayView bytes(path);
    return bytes.sliced(fileNameOffset(bytes));
}

// Each name with the last row that holds it, for the rows of one folder. A small folder gets a
// sorted table that keeps its room from folder to folder, where a hash table would cost
// allocations for each; a big one, asked thousands of names, gets a hash table.
class LastRowTable final
{
public:
    // Empties the table for at most expected names.
    void reset(size_t expected)
    {
        entries_.clear();
        hash_.clear();
        hashed_ = expected > kSortedOnly;
        if (hashed_)
            hash_.reserve(qsizetype(expected));
        else
            entries_.reserve(expected);
    }
    // Rows come in ascending order.
    void add(const HashedName &name, int row)
    {
        if (hashed_)
            hash_.insert(name, row);
        else
            entries_.push_back({name, row});
    }
    void finish()
    {
        if (hashed_)
            return;
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry &a, const Entry &b) {
            return a.name.hash != b.name.hash ? a.name.hash < b.name.hash
                                              : a.name.name < b.name.name;
        });
    }
    int value(const HashedName &name, int missing = 0) const
    {
        if (hashed_)
            return hash_.value(name, missing);
        auto it = std::lower_bound(entries_.begin(), entries_.end(), name.hash,
                                   [](const Entry &e, size_t hash) { return e.name.hash < hash; });
        int found = missing;
        for (; it != entries_.end() && it->name.hash == name.hash; ++it) {
            if (it->name == name)
                found = it->row; // the last of equal names, by the stable sort
        }
        return found;
    }

private:
    static constexpr size_t kSortedOnly = 64;

    struct Entry
    {
        HashedName name;
        int row;
    };
    bool hashed_ = false;
    std::vector<Entry> entries_;
    QHash<HashedName, int> hash_;
};

} // namespace

// The checks of one folder's rows at a time. One object serves folder after folder, keeping the
// room of its buffers.
class FolderCheck final
{
    Q_DISABLE_COPY_MOVE(FolderCheck)

public:
    FolderCheck() = default;

    // The folder's names come from justRead when given, else from listings.
    void run(QByteArrayView folder, const std::vector<FilePair> &pairs,
             const std::vector<int> &rows, std::vector<RowCheck> &checks, FolderListings *listings,
             const FolderNames *justRead = nullptr)
    {
        pairs_ = &pairs;
        rows_ = &rows;
        checks_ = &checks;
        const bool opened = lookUp(folder, listings, justRead);
        for (size_t i = 0; i < rows.size(); ++i) {
            RowCheck &row = check(i);
            row = {};
            if (checkUnusable(i, row) || checkMissing(i, row, opened) || checkUnchanged(i, row))
                continue;
        }
        indexNames();
        for (size_t i = 0; i < rows.size(); ++i)
            checkDuplicate(i);
        checkTaken();
    }

private:
    size_t count() const { return rows_->size(); }
    RowCheck &check(size_t i) { return (*checks_)[size_t((*rows_)[i])]; }

    bool lookUp(QByteArrayView folder, FolderListings *listings, const FolderNames *justRead)
    {
        const size_t count = this->count();
        names_.resize(count);
        targets_.resize(count);
        asked_.clear();
        for (size_t i = 0; i < count; ++i) {
            const FilePair &pair = (*pairs_)[size_t((*rows_)[i])];
            names_[i] = nameOf(pair.path);
            targets_[i] = pair.proposal.toUtf8();
            asked_.push_back(names_[i]);
        }
        for (size_t i = 0; i < count; ++i)
            asked_.push_back(targets_[i]);
        if (justRead) {
            facts_ = justRead->facts();
            justRead->lookUp(asked_, found_);
            return true;
        }
        return listings->probe(folder, asked_, found_, facts_) == 0;
    }

    const FolderProbe::Found &source(size_t i) const { return found_[i]; }
    const FolderProbe::Found &target(size_t i) const { return found_[count() + i]; }

    bool checkUnusable(size_t i, RowCheck &check)
    {
        check.reason = unusableReason(names_[i], targets_[i], facts_.nameMax);
        if (check.reason == UnusableReason::None)
            return false;
        check.state = RowState::Unusable;
        return true;
    }

    bool checkMissing(size_t i, RowCheck &check, bool opened)
    {
        if (opened && source(i).exists)
            return false;
        check.state = RowState::Missing;
        return true;
    }

    bool checkUnchanged(size_t i, RowCheck &check)
    {
        if (targets_[i] != names_[i])
            return false;
        check.state = RowState::Unchanged;
        return true;
    }

    QByteArray key(QByteArrayView name) const
    {
        return facts_.caseInsensitive ? foldedName(name)
                                      : QByteArray::fromRawData(name.data(), name.size());
    }

    // The last row of a name or a file is the one that counts.
    void indexNames()
    {
        const size_t count = this->count();
        sourceKeys_.resize(count);
        targetKeys_.resize(count);
        sourceHashed_.assign(count, HashedName());
        targetHashed_.assign(count, HashedName());
        listed_.reset(count);
        mover_.reset(count);
        winner_.reset(count);
        for (size_t i = 0; i < count; ++i) {
            const RowState state = check(i).state;
            if (state == RowState::Missing || state == RowState::Unusable)
                continue;
            sourceKeys_[i] = key(names_[i]);
            sourceHashed_[i] = HashedName(sourceKeys_[i]);
            listed_.add(sourceHashed_[i], int(i));
            if (state != RowState::Rename)
                continue;
            targetKeys_[i] = key(targets_[i]);
            targetHashed_[i] = HashedName(targetKeys_[i]);
            mover_.add(sourceHashed_[i], int(i));
            winner_.add(targetHashed_[i], int(i));
        }
        listed_.finish();
        mover_.finish();
        winner_.finish();
    }

    void checkDuplicate(size_t i)
    {
        RowCheck &row = check(i);
        if (row.state != RowState::Rename)
            return;
        int other = mover_.value(sourceHashed_[i]);
        if (other == int(i))
            other = winner_.value(targetHashed_[i]);
        if (other != int(i)) {
            row.state = RowState::Duplicate;
            row.other = (*rows_)[size_t(other)];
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
            if (facts_.caseInsensitive && targetKeys_[i] == sourceKeys_[i])
                continue; // another spelling of its own name
            const int holder = mover_.value(targetHashed_[i], -1);
            if (holder >= 0 && holder != int(i) &&
                check(size_t(holder)).state == RowState::Rename) {
                nextWaiter_[i] = waiters_[size_t(holder)];
                waiters_[size_t(holder)] = int(i);
                continue;
            }
            const int listed = listed_.value(targetHashed_[i], -1);
            check(i).state = RowState::Taken;
            check(i).other = listed >= 0 ? (*rows_)[size_t(listed)] : -1;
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
                row.other = (*rows_)[holder];
                blocked_.push_back(size_t(w));
            }
        }
    }

    const std::vector<FilePair> *pairs_ = nullptr;
    const std::vector<int> *rows_ = nullptr;
    std::vector<RowCheck> *checks_ = nullptr;
    FolderListings::Facts facts_;
    std::vector<QByteArrayView> names_;
    std::vector<QByteArray> targets_;
    std::vector<QByteArrayView> asked_;
    std::vector<FolderProbe::Found> found_;
    std::vector<QByteArray> sourceKeys_;
    std::vector<QByteArray> targetKeys_;
    // The keys with their hashes, for the tables, which view them.
    std::vector<HashedName> sourceHashed_;
    std::vector<HashedName> targetHashed_;
    LastRowTable listed_; // source -> last row listing it
    LastRowTable mover_;  // source -> last row that would move it
    LastRowTable winner_; // target -> last row that would take it
    std::vector<int> waiters_;
    std::vector<int> nextWaiter_;
    std::vector<size_t> blocked_;
};

namespace {} // namespace

FolderRows groupByFolder(const std::vector<FilePair> &pairs)
{
    FolderRows grouped;
    QHash<QByteArrayView, int> index;
    std::vector<int> folderOf(pairs.size());
    std::vector<int> counts;
    int last = -1;
    QByteArrayView lastFolder;
    for (size_t row = 0; row < pairs.size(); ++row) {
        const QByteArrayView path(pairs[row].path);
        const QByteArrayView folder = path.first(fileNameOffset(path));
        // A list holds the files of one folder together, mostly.
        if (last < 0 || folder != lastFolder) {
            const auto it = index.constFind(folder);
            if (it != index.constEnd()) {
                last = it.value();
            } else {
                last = int(grouped.folders.size());
                index.insert(folder, last);
                grouped.folders.push_back(folder);
                counts.push_back(0);
            }
            lastFolder = folder;
        }
        folderOf[row] = last;
        ++counts[size_t(last)];
    }
    // Each folder's rows get their room at once: a hundred thousand rows would otherwise cost
    // several growths of ten thousand lists.
    grouped.rows.resize(grouped.folders.size());
    for (size_t f = 0; f < counts.size(); ++f)
        grouped.rows[f].reserve(size_t(counts[f]));
    for (size_t row = 0; row < pairs.size(); ++row)
        grouped.rows[size_t(folderOf[row])].push_back(int(row));
    return grouped;
}

RowChecker::RowChecker()
    : listings_(std::make_unique<FolderListings>())
{}

RowChecker::~RowChecker() = default;

std::vector<RowCheck> RowChecker::check(const std::vector<FilePair> &pairs)
{
    std::vector<RowCheck> checks(pairs.size());
    const FolderRows grouped = groupByFolder(pairs);
    const auto checkFolders = [&](size_t from, size_t to, FolderListings &listings) {
        FolderCheck folder;
        for (size_t f = from; f < to; ++f)
            folder.run(grouped.folders[f], pairs, grouped.rows[f], checks, &listings);
    };
    // Folders are checked apart from each other, so a long list is shared out among the cores:
    // each helper gets a run of folders, writes only their rows, and a copy of what was kept.
    const size_t threads =
        pairs.size() < kRowsPerThread
            ? 1
            : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads);
    if (threads == 1) {
        checkFolders(0, grouped.folders.size(), *listings_);
        return checks;
    }
    std::vector<size_t> starts{0};
    size_t rows = 0;
    for (size_t f = 0; f < grouped.folders.size(); ++f) {
        rows += grouped.rows[f].size();
        if (rows * threads >= pairs.size() * starts.size() && starts.size() < threads)
            starts.push_back(f + 1);
    }
    starts.push_back(grouped.folders.size());
    std::vector<std::unique_ptr<FolderListings>> copies;
    std::vector<std::thread> helpers;
    for (size_t t = 1; t + 1 < starts.size(); ++t) {
        copies.push_back(listings_->copy());
        helpers.emplace_back(checkFolders, starts[t], starts[t + 1], std::ref(*copies.back()));
    }
    checkFolders(starts[0], starts[1], *listings_);
    for (std::thread &helper : helpers)
        helper.join();
    // What the helpers read counts for the next check too.
    for (const auto &copy : copies)
        listings_->takeNewFrom(*copy);
    return checks;
}

void RowChecker::forget()
{
    listings_->clear();
}

void RowChecker::adopt(const QByteArray &folder, std::shared_ptr<const FolderNames> names)
{
    listings_->adopt(folder, std::move(names));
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

std::vector<RowCheck> FolderChecker::check(const std::vector<FilePair> &pairs,
                                           const FolderNames &names)
{
    std::vector<RowCheck> checks(pairs.size());
    // Every row of pairs, in order; the room is kept, and the numbers stay.
    const size_t had = rows_.size();
    rows_.resize(pairs.size());
    if (rows_.size() > had)
        std::iota(rows_.begin() + qsizetype(had), rows_.end(), int(had));
    check_->run({}, pairs, rows_, checks, nullptr, &names);
    return checks;
}

std::vector<RowCheck> checkRows(const std::vector<FilePair> &pairs)
{
    RowChecker checker;
    return checker.check(pairs);
}
