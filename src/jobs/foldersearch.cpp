#include "jobs/foldersearch.h"

#include "check/destinations.h"
#include "check/rowchecker.h"
#include "jobs/jobrunner.h"
#include "jobs/listaccess.h"
#include "scan/dirscan.h"
#include "tags/tagreaders.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThread>

#include <mutex>
#include <utility>

namespace {

// How many proposals are made at once where a file's tags are read: as many as the search has
// reads in flight, since the disk sets the pace.
int proposalThreads(const RenameSettings &rules, int searchThreads)
{
    return rules.tagnames ? searchThreads : QThread::idealThreadCount();
}

// Proposals anew by other rules, on any thread; quick rules take one.
void reproposeAll(PairStore &pairs, ProposalNotes &notes, const RenameSettings &rules, int threads,
                  TagReaders *tags)
{
    std::vector<std::optional<QString>> proposals;
    std::vector<ProposalNote> rowNotes;
    const std::atomic<bool> never{false};
    std::atomic<qint64> done{0};
    proposeForPaths(
        size_t(pairs.size()), [&](size_t row) { return pairs.path(qsizetype(row)); }, rules,
        slowRules(rules) ? threads : 1, proposals, &rowNotes, never, done, tags);
    notes.clear();
    for (qsizetype row = 0; row < pairs.size(); ++row) {
        pairs.setProposal(row, *proposals[size_t(row)]);
        if (!rowNotes[size_t(row)].isEmpty())
            notes.insert(pairs.path(row), std::move(rowNotes[size_t(row)]));
    }
    pairs.compactIfWasteful();
}

} // namespace

// What the search's workers note about the proposals they make, from any of them.
struct FolderSearch::Collected
{
    std::mutex mutex;
    ProposalNotes notes;

    void add(QByteArray path, ProposalNote note)
    {
        const std::lock_guard lock(mutex);
        notes.insert(std::move(path), std::move(note));
    }
};

// The rows of the search on their way into the list.
struct FolderSearch::Join
{
    std::unique_ptr<ParallelScan> scan; // freed off the owner's thread once the rows joined
    std::shared_ptr<Collected> collected;
    // The list when the join began: its revision and rules, and whether the workers' checks
    // count for it as they are.
    quint64 revision = 0;
    RenameSettings rules;
    bool checked = false;
    PairStore whole; // a copy of the list's rows with the batch after them, unless checked
    std::unique_ptr<RowChecker> checker;
    PairStore batch;
    ProposalNotes notes;
    RenameSettings batchRules; // by which the batch's proposals were made
    std::vector<ParallelScan::UnreadFolder> unread;
    QByteArray folderLimitAt;
    std::exception_ptr failure;
    bool failed = false; // the join itself failed: no row joins
    std::atomic<bool> ended{false};

    void run(const RenameSettings &settings, int threads, TagReaders *tags)
    {
        batch = scan->takeResult();
        failure = scan->failure();
        unread = scan->unreadableFolders();
        folderLimitAt = scan->folderLimitReachedAt();
        ParallelScan::KeptNames kept = scan->takeFolderNames();
        checker->reserveFolders(qsizetype(kept.size()));
        for (auto &[folderPart, names] : kept)
            checker->adopt(std::move(names));
        notes = std::move(collected->notes);
        batchRules = settings;
        if (checked)
            return;
        if (!sameRules(settings, rules)) {
            reproposeAll(batch, notes, rules, threads, tags);
            batchRules = rules;
        }
        whole.append(batch.copy());
        checker->check(whole);
    }
};

FolderSearch::FolderSearch(ListAccess &list, JobRunner &runner, const QByteArray &folder,
                           int threads, std::shared_ptr<TagReaders> tags, QObject *parent)
    : QObject(parent)
    , list_(list)
    , runner_(runner)
    , threads_(threads)
    , tags_(std::move(tags))
    , settings_(list.rules())
    , listWasEmpty_(list.count() == 0)
    , startRevision_(list.revision())
    , collected_(std::make_shared<Collected>())
{
    scanCancelled = false;
    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    watcher_ = JobRunner::watch(ended->future(), this, [this] { searched(); });
    // Tags are read, and notes kept, only when the settings ask for it.
    const bool slow = slowRules(settings_);
    // The workers make the proposals as they find the files, and check the rows of each folder
    // against the names they just read there, for a list that holds nothing else.
    scan_ = std::make_unique<ParallelScan>(
        folder, settings_.extensions, threads, [ended] { ended->finish(); },
        [settings = settings_, slow, collected = collected_,
         tags = tags_](QByteArrayView folder, std::span<const std::string_view> names,
                       std::vector<QString> &proposals, const std::atomic<bool> &stop) {
            if (!slow)
                return proposeForFolder(folder, names, settings, proposals, nullptr, stop, nullptr);
            thread_local std::vector<ProposalNote> notes;
            const bool complete =
                proposeForFolder(folder, names, settings, proposals, &notes, stop, tags.get());
            for (size_t i = 0; complete && i < names.size(); ++i) {
                if (!notes[i].isEmpty())
                    collected->add(
                        folder.toByteArray().append(names[i].data(), qsizetype(names[i].size())),
                        std::move(notes[i]));
            }
            return complete;
        },
        // Rows that may lead into other folders are checked across folders once all are found.
        !listWasEmpty_ || settings_.organize ? ParallelScan::Keep::Names
        : settings_.compose                  ? ParallelScan::Keep::NamesAndComposedChecks
                                             : ParallelScan::Keep::NamesAndChecks,
        settings_.organize ? settings_.companions : QString());
}

FolderSearch::~FolderSearch()
{
    abandon();
}

ParallelScan::Progress FolderSearch::progress() const
{
    return scan_ ? scan_->progress() : found_;
}

void FolderSearch::cancel()
{
    if (scan_)
        scan_->cancel();
    if (proposing_)
        proposing_->cancel();
}

void FolderSearch::abandon()
{
    // The workers are waited for; a join under way ends on its own, and the runner waits for it.
    scan_.reset();
    JobRunner::forget(watcher_);
    if (proposing_) {
        proposing_->stop();
        std::exchange(proposing_, nullptr)->deleteLater();
    }
    join_.reset();
    phase_ = Phase::Done;
}

// The list is copied as it is now; the workers' checks count for a list that held nothing else
// and has not changed since the start (a drop and a Rename meanwhile may leave it empty, with
// the files renamed away), under the same rules.
void FolderSearch::searched()
{
    JobRunner::forget(watcher_);
    if (!scan_)
        return;
    phase_ = Phase::Joining;
    Q_EMIT phaseChanged();
    found_ = scan_->progress();
    auto join = std::make_shared<Join>();
    join->revision = list_.revision();
    join->rules = list_.rules();
    join->checked = listWasEmpty_ && join->revision == startRevision_ &&
                    sameRules(settings_, join->rules) && !settings_.organize;
    if (!join->checked)
        join->whole = list_.copyRows();
    join->checker = list_.copyChecker();
    join->checker->setComposed(join->rules.compose);
    join->checker->setDestinations(
        Destinations::of(join->rules.organize, join->rules.organizeroot, join->rules.pruneempty));
    join->scan = std::move(scan_);
    join->collected = collected_;
    join_ = join;
    const QFuture<void> joining =
        runner_.run([join, settings = settings_, threads = threads_, tags = tags_] {
            try {
                join->run(settings, threads, tags.get());
            } catch (...) {
                join->failure = std::current_exception();
                join->failed = true;
            }
            join->ended.store(true, std::memory_order_release);
        });
    watcher_ = JobRunner::watch(joining, this, [this] {
        JobRunner::forget(watcher_);
        joined_ = true;
        Q_EMIT ready();
    });
}

bool FolderSearch::land(Landing &landing)
{
    // What the join wrote is seen here through its flag, whatever told of its end.
    if (!joined_ || proposing_ || !join_->ended.load(std::memory_order_acquire))
        return false;
    Join &join = *join_;
    const RenameSettings &now = list_.rules();
    if (join.failed) {
        join.batch.clear();
    } else if (list_.revision() == join.revision && sameRules(join.rules, now)) {
        landing.whole = true;
        landing.rows = join.checked ? std::move(join.batch) : std::move(join.whole);
        landing.checker = std::move(join.checker);
    } else {
        join.whole.clear();
        // Settings applied meanwhile count for these rows too.
        if (!sameRules(join.batchRules, now)) {
            if (slowRules(now)) {
                propose(now);
                return false;
            }
            reproposeAll(join.batch, join.notes, now, 1, nullptr);
            join.batchRules = now;
        }
        landing.rows = std::move(join.batch);
    }
    landing.notes = std::move(join.notes);
    landing.rules = join.batchRules;
    landing.unread = std::move(join.unread);
    landing.folderLimitAt = std::move(join.folderLimitAt);
    landing.failure = join.failure;
    phase_ = Phase::Done;
    // A search of 100,000 files leaves hundreds of thousands of small blocks, which take long
    // enough to free to be seen.
    runner_.run([spent = std::exchange(join_, {})]() mutable { spent.reset(); });
    return true;
}

void FolderSearch::propose(const RenameSettings &rules)
{
    proposing_ = new ProposalJob(runner_, this);
    connect(proposing_, &ProposalJob::finished, this, &FolderSearch::proposed);
    proposing_->start(join_->batch.copy(), 0, rules, proposalThreads(rules, threads_), tags_);
}

void FolderSearch::proposed()
{
    ProposalJob::Result result = proposing_->takeResult();
    std::exchange(proposing_, nullptr)->deleteLater();
    Join &join = *join_;
    if (result.failure) {
        join.failure = result.failure;
        join.failed = true;
    } else {
        for (qsizetype row = 0; row < join.batch.size(); ++row)
            join.batch.setProposal(row, result.proposals[size_t(row)]);
        join.notes = result.notesByPath();
        join.batchRules = result.rules;
    }
    Q_EMIT ready();
}
