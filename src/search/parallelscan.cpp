#include "search/parallelscan.h"

#include "base/fanout.h"
#include "check/foldernames.h"
#include "check/rowchecker.h"
#include "scan/dirscan.h"
#include "scan/filemask.h"
#include "scan/folderlisting.h"

#include <QStringList>

#include <span>
#include <string_view>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <limits.h>

namespace {

// One folder of the tree, from the moment its parent was read until the walk is done with its
// parent (see leave()) or the search ends.
struct Node
{
    enum State : quint8
    {
        Pending,    // waiting for a worker
        Reading,    // a worker has it
        Read,       // its files and subfolders are known
        Unreadable, // cannot be opened or read completely, or its path is too long
        Duplicate,  // a folder that a worker had already claimed; not read
        Stopped,    // the search was cancelled while it was read
    };

    QByteArray path; // ends in "/"
    Node *parent = nullptr;
    FolderId id;
    std::vector<std::unique_ptr<Node>> children; // its subfolders, in name order
    // Its matching files in the result's order, checked where asked (other counting within them),
    // then from masksAt the mask of each; a block of their own, freed once the walk copied it,
    // their bytes in the reading worker's arena.
    std::unique_ptr<char[]> rowBlock;
    qsizetype bytes = 0;                      // what the rows point at
    std::shared_ptr<const FolderNames> names; // all of them, when kept
    qint32 rowCount = 0;
    qint32 masksAt = 0; // in rows
    State state = Pending;
    int error = 0;               // Unreadable: why; Read: ENAMETOOLONG for names passed over
    bool forced = false;         // to be read even though another node claimed its folder
    bool abandoned = false;      // the walk passed it over, so its subfolders need not be read
    bool holdsAbandoned = false; // a node under it was passed over: workers may still hold some

    PairRow *rows() const { return reinterpret_cast<PairRow *>(rowBlock.get()); }
    const qint32 *masks() const
    {
        return reinterpret_cast<const qint32 *>(rowBlock.get() + size_t(masksAt) * sizeof(PairRow));
    }
};

// What one worker writes: the bytes of the rows it makes, which the result takes over.
struct WorkerArenas
{
    ByteArena bytes{64 * 1024};
};

// What a worker made of a folder it read, until the node takes it under the lock: the rows of its
// matching files (their masks after them in the block), its subfolders, its names when kept.
struct NodeRead
{
    explicit NodeRead(std::vector<std::string_view> &names)
        : fileNames(names)
    {}

    std::vector<std::unique_ptr<Node>> children;
    std::unique_ptr<char[]> rowBlock;
    PairRow *rows = nullptr;
    qint32 *rowMasks = nullptr;
    qint32 rowCount = 0;
    qint32 masksAt = 0;
    qsizetype bytes = 0; // what the rows point at
    std::shared_ptr<const FolderNames> names;
    bool longNames = false; // some files' paths are longer than the kernel takes
    bool maskOrder = true;  // the rows are in mask order already
    // The files' names for describe, in a buffer that the worker keeps from folder to folder.
    std::vector<std::string_view> &fileNames;
};

// A row the walk copied before the rows it names had their places in the result: its mask's
// rows and the place among them, for it and for the row it names.
struct OtherFixup
{
    qint32 mask;
    qint32 at;
    qint32 otherMask;
    qint32 otherAt;
};

} // namespace

// Workers read folders in any order; the walk, which any of them advances under the lock once it
// has read a folder, takes them in scanFolder's order and decides there, as scanFolder does,
// which path a folder reached twice is walked at.
struct ParallelScan::Shared
{
    Shared(const QString &maskText, const QString &companionText)
        : masks([&] {
            QStringList list;
            splitMasks(maskText, list);
            musicMasks = list.size();
            if (!companionText.isEmpty())
                splitMasks(companionText, list);
            return list;
        }())
    {
        folderIds.reserve(1024);
    }

    // A worker; its arenas are arenas[worker].
    void work(size_t worker);
    void workOn(FolderListing &listing, FolderChecker &checker, WorkerArenas &arenas,
                std::unique_lock<std::mutex> &lock);
    // Ends the search from a worker whose read failed; the walk stops at node.
    void fail(Node *node, std::unique_lock<std::mutex> &lock);
    void readNode(Node *node, FolderListing &listing, FolderChecker &checker, WorkerArenas &arenas,
                  std::unique_lock<std::mutex> &lock);
    void takeEntries(Node *node, const FolderListing &listing, ByteArena &bytes, NodeRead &read);
    bool describeRows(const QByteArray &path, ByteArena &bytes, NodeRead &read);
    static void sortByMask(NodeRead &read, qsizetype maskCount);
    void publish(Node *node, NodeRead &read, FolderListing::Outcome outcome, int error);
    bool abandoned(const Node *node) const;
    // Takes the nodes that are ready in the walk's order; true when the walk is complete.
    bool advance(bool mayForce);
    // The walk is done with the cursor's last node and everything under it.
    void leave();
    // Copies a node's rows to their masks' places in the result, as the walk passes it.
    void place(Node *node);
    void reportEnded();

    qsizetype musicMasks = 0; // the masks before are the files' own, those after companions'
    const FileMaskList masks;
    std::unique_ptr<Node> root;

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable ended;
    std::vector<Node *> speculative; // last in, first out: close to the walk's order
    std::vector<Node *> forced;      // asked for by the walk; before the others
    // Every folder a worker has claimed, and whether the walk has passed it: one table for both,
    // as a search of a million files sees 130,000 folders.
    std::unordered_map<FolderId, bool> folderIds;
    bool walkComplete = false;

    // The walk: a path from the root down to the node it waits for.
    struct Step
    {
        Node *node;
        size_t next; // next child to walk; notEntered before the node itself was taken
    };
    static constexpr size_t notEntered = std::numeric_limits<size_t>::max();
    std::vector<Step> cursor;
    std::vector<UnreadFolder> unreadable; // the folders of the walk not read (completely), in order
    QByteArray folderLimitAt; // the folder with files that the result had no number left for
    // The result as the walk has passed it: each mask's rows, their folders, and the rows whose
    // other is to be set once every mask's rows are known.
    std::vector<PodBuffer<PairRow>> byMask;
    std::vector<QByteArray> folderTable;
    std::vector<OtherFixup> fixups;
    std::vector<std::pair<qint32, qint32>> placed; // where place() put each row of a node
    qsizetype listedBytes = 0;
    std::vector<WorkerArenas> arenas; // one per worker
    Describe describe;
    bool keepNames = false;
    bool checkRows = false;
    bool composedChecks = false;
    KeptNames keptNames;

    std::atomic<bool> stop{false};
    std::atomic<qint64> files{0};
    std::atomic<qint64> folders{0};
    std::exception_ptr failure;
    std::atomic<bool> endReported{false};
    std::function<void()> onEnded;
    std::vector<std::thread> workers;
};

// Nothing may leave a worker thread: it would end the program. A failure stops the search as a
// cancel would, and is handed to the owner with what was found.
void ParallelScan::Shared::work(size_t worker)
{
    std::unique_lock lock(mutex, std::defer_lock);
    try {
        FolderListing listing;
        listing.setKeepNames(keepNames);
        FolderChecker checker;
        checker.setComposed(composedChecks);
        lock.lock();
        workOn(listing, checker, arenas[worker], lock);
    } catch (...) {
        if (!lock.owns_lock())
            lock.lock();
        if (!failure)
            failure = std::current_exception();
        fail(nullptr, lock);
    }
}

void ParallelScan::Shared::fail(Node *node, std::unique_lock<std::mutex> &lock)
{
    if (node && node->state == Node::Reading)
        node->state = Node::Stopped;
    stop = true;
    lock.unlock();
    workReady.notify_all();
    ended.notify_all();
    reportEnded();
}

void ParallelScan::Shared::workOn(FolderListing &listing, FolderChecker &checker,
                                  WorkerArenas &arenas, std::unique_lock<std::mutex> &lock)
{
    for (;;) {
        workReady.wait(lock, [this] {
            return stop || walkComplete || !forced.empty() || !speculative.empty();
        });
        if (stop || walkComplete)
            return;
        std::vector<Node *> &queue = forced.empty() ? speculative : forced;
        Node *node = queue.back();
        queue.pop_back();
        if (!node->forced && abandoned(node))
            continue;
        try {
            readNode(node, listing, checker, arenas, lock);
        } catch (...) {
            if (!lock.owns_lock())
                lock.lock();
            if (!failure)
                failure = std::current_exception();
            fail(node, lock);
            return;
        }
        if (stop)
            return;
        if (advance(true)) {
            walkComplete = true;
            workReady.notify_all();
            ended.notify_all();
            reportEnded();
            return;
        }
    }
}

// Called and left with the lock held; reads without it.
void ParallelScan::Shared::readNode(Node *node, FolderListing &listing, FolderChecker &checker,
                                    WorkerArenas &arenas, std::unique_lock<std::mutex> &lock)
{
    node->state = Node::Reading;
    const bool forcedRead = node->forced;
    lock.unlock();

    auto outcome = listing.read(
        node->path.constData(), masks,
        [&](const FolderId &id) {
            node->id = id;
            const std::lock_guard claim(mutex);
            return folderIds.try_emplace(id, false).second || forcedRead;
        },
        [this] { return stop.load(std::memory_order_relaxed); });
    thread_local std::vector<std::string_view> fileNames;
    NodeRead read(fileNames);
    if (outcome == FolderListing::Complete) {
        takeEntries(node, listing, arenas.bytes, read);
        // Cut short, the folder is not read completely.
        if (!describeRows(node->path, arenas.bytes, read))
            outcome = FolderListing::Stopped;
        for (qint32 i = 0; i < read.rowCount; ++i)
            read.bytes += PairStore::bytesOf(read.rows[i]);
        if (!read.maskOrder)
            sortByMask(read, masks.count());
        read.names = listing.takeNames();
        // The folder's rows are checked against its names as just read, while they are at hand;
        // no other folder's rows bear on them.
        if (checkRows && read.names)
            checker.check(std::span<PairRow>(read.rows, size_t(read.rowCount)), *read.names);
    }
    lock.lock();
    publish(node, read, outcome, listing.error());
}

// The folder's matching files become rows in a block of the node's own, its subfolders nodes.
void ParallelScan::Shared::takeEntries(Node *node, const FolderListing &listing, ByteArena &bytes,
                                       NodeRead &read)
{
    const QByteArray &path = node->path;
    const auto &entries = listing.entries();
    // Companions are listed only beside the files they go along with.
    const auto music = std::count_if(entries.begin(), entries.end(), [this](const auto &entry) {
        return entry.mask >= 0 && entry.mask < musicMasks;
    });
    const auto fileCount =
        music == 0 ? 0 : std::count_if(entries.begin(), entries.end(), [](const auto &entry) {
            return entry.mask >= 0;
        });
    read.children.reserve(entries.size() - size_t(fileCount));
    read.masksAt = qint32(fileCount);
    if (fileCount > 0) {
        static_assert(alignof(PairRow) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        read.rowBlock = std::make_unique_for_overwrite<char[]>(size_t(fileCount) *
                                                               (sizeof(PairRow) + sizeof(qint32)));
        read.rows = reinterpret_cast<PairRow *>(read.rowBlock.get());
        read.rowMasks =
            reinterpret_cast<qint32 *>(read.rowBlock.get() + size_t(fileCount) * sizeof(PairRow));
    }
    read.fileNames.clear();
    for (const FolderListing::Entry &entry : entries) {
        if (entry.mask >= 0 && fileCount == 0)
            continue;
        if (entry.mask < 0) {
            auto child = std::make_unique<Node>();
            child->path = listing.path(path, entry).append('/');
            child->parent = node;
            if (child->path.size() >= PATH_MAX) {
                child->state = Node::Unreadable;
                child->error = ENAMETOOLONG;
            }
            read.children.push_back(std::move(child));
            continue;
        }
        // A path the kernel does not take is said, not passed over.
        if (path.size() + entry.length >= PATH_MAX) {
            read.longNames = true;
            continue;
        }
        const std::string_view name = listing.name(entry);
        PairRow &row = read.rows[read.rowCount];
        row = PairRow{};
        row.other = -1;
        row.name = PairStore::storeName(bytes, name);
        row.companion = entry.mask >= musicMasks;
        if (row.companion)
            PairStore::storeProposalUtf8(bytes, row,
                                         QByteArrayView(name.data(), qsizetype(name.size())));
        else if (describe)
            read.fileNames.push_back(name);
        else
            PairStore::storeProposalUtf8(bytes, row, {});
        read.maskOrder = read.maskOrder &&
                         (read.rowCount == 0 || read.rowMasks[read.rowCount - 1] <= entry.mask);
        read.rowMasks[read.rowCount++] = entry.mask;
    }
}

// What describe makes of the files' names becomes their proposals; false where it was stopped.
bool ParallelScan::Shared::describeRows(const QByteArray &path, ByteArena &bytes, NodeRead &read)
{
    if (!describe || read.rowCount == 0)
        return true;
    thread_local std::vector<QString> descriptions;
    descriptions.assign(read.fileNames.size(), QString());
    const bool described = describe(path, read.fileNames, descriptions, stop);
    size_t describedAt = 0; // companions were given their proposals already
    for (qint32 i = 0; i < read.rowCount; ++i) {
        if (!read.rows[i].companion)
            PairStore::storeProposal(bytes, read.rows[i], descriptions[describedAt++]);
    }
    descriptions.clear();
    return described;
}

// A counting sort by mask, stable within each.
void ParallelScan::Shared::sortByMask(NodeRead &read, qsizetype maskCount)
{
    thread_local std::vector<qint32> starts;
    starts.assign(size_t(maskCount) + 1, 0);
    for (qint32 i = 0; i < read.rowCount; ++i)
        ++starts[size_t(read.rowMasks[i]) + 1];
    for (size_t m = 1; m < starts.size(); ++m)
        starts[m] += starts[m - 1];
    thread_local std::vector<PairRow> sorted;
    sorted.resize(size_t(read.rowCount));
    for (qint32 i = 0; i < read.rowCount; ++i)
        sorted[size_t(starts[size_t(read.rowMasks[i])]++)] = read.rows[i];
    std::copy(sorted.begin(), sorted.end(), read.rows);
    qint32 at = 0;
    for (size_t m = 0; m + 1 < starts.size(); ++m) {
        while (at < starts[m])
            read.rowMasks[at++] = qint32(m);
    }
}

// With the lock held: the node takes what was read, and its subfolders wait for a worker.
void ParallelScan::Shared::publish(Node *node, NodeRead &read, FolderListing::Outcome outcome,
                                   int error)
{
    switch (outcome) {
    case FolderListing::Unreadable:
        node->state = Node::Unreadable;
        node->error = error;
        break;
    case FolderListing::Refused:
        node->state = Node::Duplicate;
        break;
    case FolderListing::Stopped:
        node->state = Node::Stopped;
        break;
    case FolderListing::Complete:
        node->state = Node::Read;
        files.fetch_add(read.rowCount, std::memory_order_relaxed);
        folders.fetch_add(1, std::memory_order_relaxed);
        node->rowBlock = std::move(read.rowBlock);
        node->masksAt = read.masksAt;
        node->rowCount = read.rowCount;
        node->bytes = read.bytes;
        node->names = std::move(read.names);
        node->error = read.longNames ? ENAMETOOLONG : 0;
        node->children = std::move(read.children);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            if ((*child)->state != Node::Pending)
                continue;
            speculative.push_back(child->get());
            workReady.notify_one();
        }
        break;
    }
}

bool ParallelScan::Shared::abandoned(const Node *node) const
{
    for (; node; node = node->parent) {
        if (node->abandoned)
            return true;
    }
    return false;
}

bool ParallelScan::Shared::advance(bool mayForce)
{
    while (!cursor.empty()) {
        Step &step = cursor.back();
        Node *node = step.node;
        if (step.next == notEntered) {
            switch (node->state) {
            case Node::Pending:
            case Node::Reading:
            case Node::Stopped:
                return false;
            case Node::Unreadable:
                unreadable.push_back({node->path, node->error});
                leave();
                continue;
            case Node::Duplicate:
                if (const auto seen = folderIds.find(node->id);
                    seen != folderIds.end() && seen->second) {
                    leave();
                    continue;
                }
                // The node that claimed this folder comes later in the walk, so this one is
                // walked after all, and that one will be passed over.
                if (mayForce && !node->forced) {
                    node->forced = true;
                    node->state = Node::Pending;
                    forced.push_back(node);
                    workReady.notify_one();
                }
                return false;
            case Node::Read:
                if (std::exchange(folderIds[node->id], true)) {
                    node->abandoned = true;
                    leave();
                    continue;
                }
                // Folder numbers do not wrap: the search ends before the first folder with files
                // that the list could not hold, as if it were cancelled there.
                if (node->rowCount > 0 &&
                    qsizetype(folderTable.size()) >= PairStore::folderLimit()) {
                    folderLimitAt = node->path;
                    stop = true;
                    return true;
                }
                if (node->error != 0)
                    unreadable.push_back({node->path, node->error});
                if (node->rowCount > 0)
                    place(node);
                step.next = 0;
                break;
            }
        }
        if (step.next < node->children.size())
            cursor.push_back({node->children[step.next++].get(), notEntered});
        else
            leave();
    }
    return true;
}

// A folder walked to its end is freed with everything under it (no worker holds any of it), so a
// long search reuses the memory; under a folder passed over, subfolders may still wait for a
// worker, which looks up their parents, so those stay.
void ParallelScan::Shared::leave()
{
    Node *node = cursor.back().node;
    cursor.pop_back();
    if (node->abandoned || node->holdsAbandoned) {
        if (node->parent)
            node->parent->holdsAbandoned = true;
        return;
    }
    node->children = std::vector<std::unique_ptr<Node>>();
}

void ParallelScan::Shared::place(Node *node)
{
    const auto folder = quint32(folderTable.size());
    folderTable.push_back(node->path);
    listedBytes += node->bytes;
    placed.resize(size_t(node->rowCount));
    const PairRow *const nodeRows = node->rows();
    const qint32 *const masks = node->masks();
    // The rows are in mask order: each mask's run goes to the end of that mask's rows.
    for (qint32 first = 0; first < node->rowCount;) {
        const qint32 mask = masks[first];
        qint32 end = first + 1;
        while (end < node->rowCount && masks[end] == mask)
            ++end;
        PodBuffer<PairRow> &rows = byMask[size_t(mask)];
        const qsizetype at = rows.size();
        rows.append(nodeRows + first, end - first);
        for (qint32 i = first; i < end; ++i) {
            rows[at + (i - first)].folder = folder;
            placed[size_t(i)] = {mask, qint32(at + (i - first))};
        }
        first = end;
    }
    for (qint32 i = 0; i < node->rowCount; ++i) {
        const qint32 other = nodeRows[i].other;
        if (other < 0)
            continue;
        const auto [mask, at] = placed[size_t(i)];
        const auto [otherMask, otherAt] = placed[size_t(other)];
        fixups.push_back({mask, at, otherMask, otherAt});
    }
    if (node->names)
        keptNames.emplace_back(node->path, std::move(node->names));
    node->rowBlock.reset();
}

void ParallelScan::Shared::reportEnded()
{
    if (!endReported.exchange(true) && onEnded)
        onEnded();
}

ParallelScan::ParallelScan(QByteArrayView folder, const QString &masks, int threads,
                           std::function<void()> ended, Describe describe, Keep keep,
                           const QString &companions)
    : shared_(std::make_unique<Shared>(masks, companions))
{
    Shared &shared = *shared_;
    shared.onEnded = std::move(ended);
    shared.describe = std::move(describe);
    shared.keepNames = keep != Keep::Paths;
    shared.checkRows = keep == Keep::NamesAndChecks || keep == Keep::NamesAndComposedChecks;
    shared.composedChecks = keep == Keep::NamesAndComposedChecks;
    QByteArray path(folder.data(), folder.size());
    if (!path.isEmpty() && !path.endsWith('/'))
        path.append('/');
    if (path.size() >= PATH_MAX && shared.masks.canMatch())
        shared.unreadable.push_back({path, ENAMETOOLONG});
    if (path.isEmpty() || path.size() >= PATH_MAX || !shared.masks.canMatch()) {
        shared.walkComplete = true;
        shared.reportEnded();
        return;
    }
    shared.root = std::make_unique<Node>();
    shared.root->path = std::move(path);
    shared.speculative.push_back(shared.root.get());
    shared.cursor.push_back({shared.root.get(), Shared::notEntered});
    shared.byMask.resize(size_t(shared.masks.count()));
    threads = std::clamp(threads, 1, 64);
    shared.arenas.resize(size_t(threads));
    shared.workers.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i) {
        std::thread worker;
        if (!startThread(worker, [&shared, i] { shared.work(size_t(i)); }))
            break;
        shared.workers.push_back(std::move(worker));
    }
    // Workers take folders from one queue, so the ones that started do the whole search; where
    // not one could start, the search is done here before the constructor returns.
    if (shared.workers.empty())
        shared.work(0);
}

ParallelScan::~ParallelScan()
{
    cancel();
    for (std::thread &worker : shared_->workers)
        worker.join();
}

// Reads in flight pay on a cold cache, where the disk sets the pace; on a warm one threads beyond
// the cores cost next to nothing (bench/README.md has the figures).
int ParallelScan::defaultThreads()
{
    return 16;
}

void ParallelScan::cancel()
{
    Shared &shared = *shared_;
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.walkComplete)
            return;
        shared.stop = true;
    }
    shared.workReady.notify_all();
    shared.ended.notify_all();
    shared.reportEnded();
}

bool ParallelScan::isFinished() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->walkComplete;
}

ParallelScan::Progress ParallelScan::progress() const
{
    return {shared_->files.load(std::memory_order_relaxed),
            shared_->folders.load(std::memory_order_relaxed)};
}

void ParallelScan::takeResult(QByteArrayList &output)
{
    const PairStore found = takeResult();
    output.reserve(output.size() + found.size());
    for (qsizetype row = 0; row < found.size(); ++row)
        output.append(found.path(row));
}

PairStore ParallelScan::takeResult()
{
    Shared &shared = *shared_;
    {
        std::unique_lock lock(shared.mutex);
        shared.ended.wait(lock, [&] { return shared.walkComplete || shared.stop; });
    }
    for (std::thread &worker : shared.workers)
        worker.join();
    shared.workers.clear();
    // Alone now: after a cancel, the folders read completely that the walk can still take.
    if (!shared.walkComplete)
        shared.advance(false);

    // The masks' rows one after the other: the first mask's are taken as they are.
    std::vector<qsizetype> base(shared.byMask.size() + 1, 0);
    for (size_t m = 0; m < shared.byMask.size(); ++m)
        base[m + 1] = base[m] + shared.byMask[m].size();
    PodBuffer<PairRow> rows;
    if (!shared.byMask.empty()) {
        rows = std::move(shared.byMask.front());
        rows.reserve(base.back());
        for (size_t m = 1; m < shared.byMask.size(); ++m) {
            rows.append(shared.byMask[m].data(), shared.byMask[m].size());
            shared.byMask[m].clear();
        }
    }
    for (const OtherFixup &fixup : shared.fixups) {
        rows[base[size_t(fixup.mask)] + fixup.at].other =
            qint32(base[size_t(fixup.otherMask)] + fixup.otherAt);
    }
    shared.fixups.clear();
    ByteArena bytes;
    for (WorkerArenas &arenas : shared.arenas)
        bytes.adopt(std::move(arenas.bytes));
    return PairStore::assemble(std::move(rows), std::move(shared.folderTable), std::move(bytes),
                               shared.listedBytes);
}

std::exception_ptr ParallelScan::failure() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

ParallelScan::KeptNames ParallelScan::takeFolderNames()
{
    return std::move(shared_->keptNames);
}

QByteArray ParallelScan::folderLimitReachedAt() const
{
    return shared_->folderLimitAt;
}

std::vector<ParallelScan::UnreadFolder> ParallelScan::unreadableFolders() const
{
    return shared_->unreadable;
}
