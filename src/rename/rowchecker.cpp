#include "rename/rowchecker.h"

#include "rename/folderlistings.h"
#include "rename/foldernames.h"
#include "rename/folderprobe.h"
#include "rename/hashedname.h"
#include "scan/nativepath.h"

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

// The checks of one folder's rows.
class FolderCheck final
{
    Q_DISABLE_COPY_MOVE(FolderCheck)

public:
    FolderCheck(const std::vector<FilePair> &pairs, const std::vector<int> &rows,
                std::vector<RowCheck> &checks, FolderListings *listings,
                const FolderNames *justRead = nullptr)
        : pairs_(pairs)
        , rows_(rows)
        , checks_(checks)
        , listings_(listings)
        , justRead_(justRead)
    {}

    void run(QByteArrayView folder)
    {
        const bool opened = lookUp(folder);
        for (size_t i = 0; i < rows_.size(); ++i) {
            RowCheck &check = checks_[size_t(rows_[i])];
            check = {};
            if (checkUnusable(i, check) || checkMissing(i, check, opened) ||
                checkUnchanged(i, check))
                continue;
        }
        indexNames();
        for (size_t i = 0; i < rows_.size(); ++i)
            checkDuplicate(i);
        checkTaken();
    }

private:
    RowCheck &check(size_t i) { return checks_[size_t(rows_[i])]; }

    bool lookUp(QByteArrayView folder)
    {
        const size_t count = rows_.size();
        names_.resize(count);
        targets_.resize(count);
        std::vector<QByteArrayView> asked;
        asked.reserve(count * 2);
        for (size_t i = 0; i < count; ++i) {
            const FilePair &pair = pairs_[size_t(rows_[i])];
            names_[i] = nameOf(pair.path);
            targets_[i] = pair.proposal.toUtf8();
            asked.push_back(names_[i]);
        }
        for (size_t i = 0; i < count; ++i)
            asked.push_back(targets_[i]);
        if (justRead_) {
            facts_ = justRead_->facts();
            justRead_->lookUp(asked, found_);
            return true;
        }
        return listings_->probe(folder, asked, found_, facts_) == 0;
    }

    const FolderProbe::Found &source(size_t i) const { return found_[i]; }
    const FolderProbe::Found &target(size_t i) const { return found_[rows_.size() + i]; }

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

    // Later rows go first, so the last row of a name or a file is the one that counts.
    void indexNames()
    {
        sourceKeys_.resize(rows_.size());
        targetKeys_.resize(rows_.size());
        sourceHashed_.resize(rows_.size());
        targetHashed_.resize(rows_.size());
        listed_.reserve(qsizetype(rows_.size()));
        mover_.reserve(qsizetype(rows_.size()));
        winner_.reserve(qsizetype(rows_.size()));
        for (size_t i = 0; i < rows_.size(); ++i) {
            const RowState state = check(i).state;
            if (state == RowState::Missing || state == RowState::Unusable)
                continue;
            sourceKeys_[i] = key(names_[i]);
            sourceHashed_[i] = HashedName(sourceKeys_[i]);
            listed_.insert(sourceHashed_[i], int(i));
            if (state != RowState::Rename)
                continue;
            targetKeys_[i] = key(targets_[i]);
            targetHashed_[i] = HashedName(targetKeys_[i]);
            mover_.insert(sourceHashed_[i], int(i));
            winner_.insert(targetHashed_[i], int(i));
        }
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
            row.other = rows_[size_t(other)];
        }
    }

    // A name held by a file that does not move away is taken, and so is the name of every row
    // that waits for such a row to move.
    void checkTaken()
    {
        const size_t count = rows_.size();
        std::vector<int> waiters(count, -1); // first row waiting for row i to move
        std::vector<int> nextWaiter(count, -1);
        std::vector<size_t> blocked;
        for (size_t i = 0; i < count; ++i) {
            if (check(i).state != RowState::Rename || !target(i).exists)
                continue;
            if (facts_.caseInsensitive && targetKeys_[i] == sourceKeys_[i])
                continue; // another spelling of its own name
            const int holder = mover_.value(targetHashed_[i], -1);
            if (holder >= 0 && holder != int(i) &&
                check(size_t(holder)).state == RowState::Rename) {
                nextWaiter[i] = waiters[size_t(holder)];
                waiters[size_t(holder)] = int(i);
                continue;
            }
            const int listed = listed_.value(targetHashed_[i], -1);
            check(i).state = RowState::Taken;
            check(i).other = listed >= 0 ? rows_[size_t(listed)] : -1;
            blocked.push_back(i);
        }
        while (!blocked.empty()) {
            const size_t holder = blocked.back();
            blocked.pop_back();
            for (int w = waiters[holder]; w >= 0; w = nextWaiter[size_t(w)]) {
                RowCheck &row = check(size_t(w));
                if (row.state != RowState::Rename)
                    continue;
                row.state = RowState::Taken;
                row.other = rows_[holder];
                blocked.push_back(size_t(w));
            }
        }
    }

    const std::vector<FilePair> &pairs_;
    const std::vector<int> &rows_;
    std::vector<RowCheck> &checks_;
    FolderListings *listings_;
    const FolderNames *justRead_; // the folder's names as just read, asked instead of listings_
    FolderListings::Facts facts_;
    std::vector<QByteArrayView> names_;
    std::vector<QByteArray> targets_;
    std::vector<FolderProbe::Found> found_;
    std::vector<QByteArray> sourceKeys_;
    std::vector<QByteArray> targetKeys_;
    // The keys with their hashes, for the tables, which view them.
    std::vector<HashedName> sourceHashed_;
    std::vector<HashedName> targetHashed_;
    QHash<HashedName, int> listed_; // source -> last row listing it
    QHash<HashedName, int> mover_;  // source -> last row that would move it
    QHash<HashedName, int> winner_; // target -> last row that would take it
};

} // namespace

FolderRows groupByFolder(const std::vector<FilePair> &pairs)
{
    FolderRows grouped;
    QHash<QByteArrayView, int> index;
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
                grouped.rows.emplace_back();
            }
            lastFolder = folder;
        }
        grouped.rows[size_t(last)].push_back(int(row));
    }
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
        for (size_t f = from; f < to; ++f) {
            FolderCheck folder(pairs, grouped.rows[f], checks, &listings);
            folder.run(grouped.folders[f]);
        }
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

std::vector<RowCheck> checkReadFolder(const std::vector<FilePair> &pairs, const FolderNames &names)
{
    std::vector<RowCheck> checks(pairs.size());
    std::vector<int> rows(pairs.size());
    std::iota(rows.begin(), rows.end(), 0);
    FolderCheck folder(pairs, rows, checks, nullptr, &names);
    folder.run({});
    return checks;
}

std::vector<RowCheck> checkRows(const std::vector<FilePair> &pairs)
{
    RowChecker checker;
    return checker.check(pairs);
}
