#include "search/parallelscan.h"

#include "fs/foldernames.h"
#include "rename/rowchecker.h"
#include "scan/dirscan.h"
#include "scan/filemask.h"
#include "scan/folderlisting.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>
#include <unordered_set>
#include <vector>

#include <limits.h>

namespace {

// One folder of the tree, from the moment its parent was read to the end of the search. Nodes
// stay until the search ends, so no worker can hold one that is gone.
struct Node
{
    enum State : quint8
    {
        Pending,    // waiting for a worker
        Reading,    // a worker has it
        Read,       // its files and subfolders are known
        Unreadable, // cannot be opened
        Duplicate,  // a folder that a worker had already claimed; not read
        Stopped,    // the search was cancelled while it was read
    };

    QByteArray path; // ends in "/"
    Node *parent = nullptr;
    State state = Pending;
    bool forced = false;    // to be read even though another node claimed its folder
    bool abandoned = false; // the walk passed it over, so its subfolders need not be read
    FolderId id;
    std::vector<std::unique_ptr<Node>> children; // its subfolders, in name order
    // Its matching files with their descriptions, mask by mask and each mask's in name order,
    // as the result lists them.
    std::vector<FilePair> files;
    std::vector<qint32> masks;                // the first mask each file matches
    std::vector<RowCheck> checks;             // of the files, when asked for
    std::shared_ptr<const FolderNames> names; // all of them, when kept
};

} // namespace

// Workers read folders in any order; the walk, which any of them advances under the lock once it
// has read a folder, takes them in scanFolder's order and decides there, as scanFolder does,
// which path a folder reached twice is walked at.
struct ParallelScan::Shared
{
    explicit Shared(const QString &maskText)
        : masks([&] {
            QStringList list;
            splitMasks(maskText, list);
            return list;
        }())
    {
        claimed.reserve(1024);
        visited.reserve(1024);
    }

    void work();
    void workOn(FolderListing &listing, FolderChecker &checker, std::unique_lock<std::mutex> &lock);
    // Ends the search from a worker whose read failed; the walk stops at node.
    void fail(Node *node, std::unique_lock<std::mutex> &lock);
    void readNode(Node *node, FolderListing &listing, FolderChecker &checker,
                  std::unique_lock<std::mutex> &lock);
    bool abandoned(const Node *node) const;
    // Takes the nodes that are ready in the walk's order; true when the walk is complete.
    bool advance(bool mayForce);
    void reportEnded();

    const FileMaskList masks;
    std::unique_ptr<Node> root;

    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable ended;
    std::vector<Node *> speculative; // last in, first out: close to the walk's order
    std::vector<Node *> forced;      // asked for by the walk; before the others
    std::unordered_set<FolderId> claimed;
    bool walkComplete = false;

    // The walk: a path from the root down to the node it waits for.
    struct Step
    {
        Node *node;
        size_t next; // next child to walk; notEntered before the node itself was taken
    };
    static constexpr size_t notEntered = std::numeric_limits<size_t>::max();
    std::vector<Step> cursor;
    std::unordered_set<FolderId> visited;
    std::vector<Node *> walked; // the folders whose files are part of the result, in order
    QByteArrayList unreadable;  // the folders of the walk that could not be read, in order
    Describe describe;
    bool keepNames = false;
    bool checkRows = false;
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
void ParallelScan::Shared::work()
{
    std::unique_lock lock(mutex, std::defer_lock);
    try {
        FolderListing listing;
        listing.setKeepNames(keepNames);
        FolderChecker checker;
        lock.lock();
        workOn(listing, checker, lock);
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
                                  std::unique_lock<std::mutex> &lock)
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
            readNode(node, listing, checker, lock);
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
                                    std::unique_lock<std::mutex> &lock)
{
    node->state = Node::Reading;
    const bool forcedRead = node->forced;
    lock.unlock();

    const auto outcome = listing.read(
        node->path.constData(), masks,
        [&](const FolderId &id) {
            node->id = id;
            const std::lock_guard claim(mutex);
            return claimed.insert(id).second || forcedRead;
        },
        [this] { return stop.load(std::memory_order_relaxed); });

    std::vector<std::unique_ptr<Node>> children;
    std::vector<FilePair> matching;
    std::vector<qint32> matchingMasks;
    std::vector<RowCheck> checks;
    std::shared_ptr<const FolderNames> names;
    if (outcome == FolderListing::Complete) {
        const QByteArray &path = node->path;
        const auto &entries = listing.entries();
        const auto fileCount = std::count_if(entries.begin(), entries.end(),
                                             [](const auto &entry) { return entry.mask >= 0; });
        matching.reserve(size_t(fileCount));
        matchingMasks.reserve(size_t(fileCount));
        children.reserve(entries.size() - size_t(fileCount));
        bool maskOrder = true;
        for (const FolderListing::Entry &entry : listing.entries()) {
            if (entry.mask >= 0) {
                if (path.size() + entry.length < PATH_MAX) {
                    QByteArray filePath = listing.path(path, entry);
                    QString description;
                    if (describe)
                        description = describe(filePath);
                    maskOrder =
                        maskOrder && (matchingMasks.empty() || matchingMasks.back() <= entry.mask);
                    matching.push_back({std::move(filePath), std::move(description)});
                    matchingMasks.push_back(entry.mask);
                }
            } else if (path.size() + entry.length + 1 < PATH_MAX) {
                auto child = std::make_unique<Node>();
                child->path = listing.path(path, entry).append('/');
                child->parent = node;
                children.push_back(std::move(child));
            }
        }
        if (!maskOrder) {
            std::vector<size_t> order(matching.size());
            std::iota(order.begin(), order.end(), size_t(0));
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return matchingMasks[a] < matchingMasks[b];
            });
            std::vector<FilePair> sorted;
            std::vector<qint32> sortedMasks;
            sorted.reserve(matching.size());
            sortedMasks.reserve(matching.size());
            for (size_t i : order) {
                sorted.push_back(std::move(matching[i]));
                sortedMasks.push_back(matchingMasks[i]);
            }
            matching = std::move(sorted);
            matchingMasks = std::move(sortedMasks);
        }
        names = listing.takeNames();
        // The folder's rows are checked against its names as just read, while they are at hand;
        // no other folder's rows bear on them.
        if (checkRows && names)
            checks = checker.check(matching, *names);
    }

    lock.lock();
    switch (outcome) {
    case FolderListing::Unreadable:
        node->state = Node::Unreadable;
        break;
    case FolderListing::Refused:
        node->state = Node::Duplicate;
        break;
    case FolderListing::Stopped:
        node->state = Node::Stopped;
        break;
    case FolderListing::Complete:
        node->state = Node::Read;
        files.fetch_add(matching.size(), std::memory_order_relaxed);
        folders.fetch_add(1, std::memory_order_relaxed);
        node->files = std::move(matching);
        node->masks = std::move(matchingMasks);
        node->checks = std::move(checks);
        node->names = std::move(names);
        node->children = std::move(children);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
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
                unreadable.append(node->path);
                cursor.pop_back();
                continue;
            case Node::Duplicate:
                if (visited.contains(node->id)) {
                    cursor.pop_back();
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
                if (!visited.insert(node->id).second) {
                    node->abandoned = true;
                    cursor.pop_back();
                    continue;
                }
                if (!node->files.empty())
                    walked.push_back(node);
                step.next = 0;
                break;
            }
        }
        if (step.next < node->children.size())
            cursor.push_back({node->children[step.next++].get(), notEntered});
        else
            cursor.pop_back();
    }
    return true;
}

void ParallelScan::Shared::reportEnded()
{
    if (!endReported.exchange(true) && onEnded)
        onEnded();
}

ParallelScan::ParallelScan(QByteArrayView folder, const QString &masks, int threads,
                           std::function<void()> ended, Describe describe, Keep keep)
    : shared_(std::make_unique<Shared>(masks))
{
    Shared &shared = *shared_;
    shared.onEnded = std::move(ended);
    shared.describe = std::move(describe);
    shared.keepNames = keep != Keep::Paths;
    shared.checkRows = keep == Keep::NamesAndChecks;
    QByteArray path(folder.data(), folder.size());
    if (!path.isEmpty() && !path.endsWith('/'))
        path.append('/');
    if (path.isEmpty() || path.size() >= PATH_MAX || !shared.masks.canMatch()) {
        shared.walkComplete = true;
        shared.reportEnded();
        return;
    }
    shared.root = std::make_unique<Node>();
    shared.root->path = std::move(path);
    shared.speculative.push_back(shared.root.get());
    shared.cursor.push_back({shared.root.get(), Shared::notEntered});
    threads = std::clamp(threads, 1, 64);
    shared.workers.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        shared.workers.emplace_back([&shared] { shared.work(); });
}

ParallelScan::~ParallelScan()
{
    cancel();
    for (std::thread &worker : shared_->workers)
        worker.join();
}

// Measured on the benchmark tree with 2 cores: on a cold cache 16 reads in flight beat 8 and 32;
// on a warm one the threads beyond the cores cost next to nothing.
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

void ParallelScan::takeResult(QByteArrayList &output, QStringList *descriptions)
{
    std::vector<FilePair> found;
    takeResult(found);
    output.reserve(output.size() + qsizetype(found.size()));
    if (descriptions)
        descriptions->reserve(descriptions->size() + qsizetype(found.size()));
    for (FilePair &pair : found) {
        output.append(std::move(pair.path));
        if (descriptions)
            descriptions->append(std::move(pair.proposal));
    }
}

void ParallelScan::takeResult(std::vector<FilePair> &output, std::vector<RowCheck> *checks)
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

    size_t total = 0;
    for (const Node *node : shared.walked)
        total += node->files.size();
    const size_t first = output.size();
    output.reserve(first + total);
    // Each node's files are in mask order, so every mask takes the next run of each node's files.
    // rowOf[base[n] + i] is where file i of node n goes, for the checks, which name their rows
    // by their places in their folder.
    std::vector<size_t> next(shared.walked.size(), 0);
    std::vector<size_t> base;
    std::vector<int> rowOf;
    if (checks) {
        base.reserve(shared.walked.size());
        size_t at = 0;
        for (const Node *node : shared.walked) {
            base.push_back(at);
            at += node->files.size();
        }
        rowOf.resize(total);
    }
    for (qint32 mask = 0; mask < shared.masks.count(); ++mask) {
        for (size_t n = 0; n < shared.walked.size(); ++n) {
            Node *node = shared.walked[n];
            size_t &i = next[n];
            for (; i < node->masks.size() && node->masks[i] == mask; ++i) {
                if (checks)
                    rowOf[base[n] + i] = int(output.size());
                output.push_back(std::move(node->files[i]));
            }
        }
    }
    if (checks) {
        checks->resize(first + total);
        for (size_t n = 0; n < shared.walked.size(); ++n) {
            const Node *node = shared.walked[n];
            const int *rows = rowOf.data() + base[n];
            for (size_t i = 0; i < node->checks.size(); ++i) {
                RowCheck check = node->checks[i];
                if (check.other >= 0)
                    check.other = rows[check.other];
                (*checks)[size_t(rows[i])] = check;
            }
        }
    }
    if (shared.keepNames) {
        shared.keptNames.reserve(shared.walked.size());
        for (Node *node : shared.walked) {
            if (node->names)
                shared.keptNames.emplace_back(node->path, std::move(node->names));
        }
    }
    shared.walked.clear();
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

QByteArrayList ParallelScan::unreadableFolders() const
{
    return shared_->unreadable;
}
