#include "jobs/previewjob.h"

#include "base/bytearena.h"
#include "base/fanout.h"
#include "check/destinations.h"
#include "jobs/jobrunner.h"
#include "jobs/tagcache.h"
#include "rules/pathproposal.h"
#include "tags/tagreaders.h"

#include <QFutureWatcher>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

struct PreviewJob::Run
{
    Input input;
    std::atomic<bool> stop{false};
    std::atomic<bool> keep{false}; // what was made when it stopped is reported
    std::atomic<qint64> done{0};
    std::atomic<bool> ended{false};
    bool stopped = false;
    qint64 total = 0;
    Result result;
};

namespace {

// A row's proposal from the tags cached or read; without a reader, the file counts as one whose
// tags could not be read.
TrackTags cachedTags(const TagCache *cache, const QByteArray &path)
{
    if (cache) {
        if (std::optional<TrackTags> found = cache->find(path))
            return std::move(*found);
    }
    TrackTags lost;
    lost.lost = TrackTags::Lost::NoHelper;
    return lost;
}

// Reads the tags of the rows first to end that are not cached yet, into the cache. False once
// stop is set.
bool readMissingTags(const PairStore &rows, qsizetype first, qsizetype end, TagReaders &readers,
                     TagCache &cache, const std::atomic<bool> &stop)
{
    std::vector<QByteArray> missing;
    for (qsizetype row = first; row < end; ++row) {
        if (rows.isEdited(row))
            continue;
        QByteArray path = rows.path(row);
        if (!cache.find(path))
            missing.push_back(std::move(path));
    }
    if (missing.empty())
        return true;
    // With extras always, so a pattern changed later needs no file read again.
    return readers.read(
        missing.size(), [&missing](size_t i) { return missing[i]; }, true,
        [&](size_t i, TrackTags &&tags) { cache.insert(missing[i], std::move(tags)); }, &stop);
}

// A row that a cancel left unreached keeps its name, and its tool tip says why.
void keepNames(PairStore &rows, const std::vector<char> &reached, qsizetype run,
               std::vector<std::pair<qsizetype, ProposalNote>> &notes)
{
    ProposalNote cancelled;
    cancelled.reason = ProposalJob::tr("Cancelled before a proposal was made: the file keeps its "
                                       "name.");
    for (size_t taken = 0; taken < reached.size(); ++taken) {
        if (reached[taken])
            continue;
        const qsizetype end = std::min(qsizetype(taken + 1) * run, rows.size());
        for (qsizetype row = qsizetype(taken) * run; row < end; ++row) {
            PairRow &pair = rows.rowForWriting(row);
            if (pair.edited)
                continue;
            pair.proposal = pair.name;
            pair.sameAsName = true;
            notes.emplace_back(row, cancelled);
        }
    }
}

void makePreview(PreviewJob::Result &result, PreviewJob::Input &input,
                 const std::atomic<bool> &stop, const std::atomic<bool> &keep,
                 std::atomic<qint64> &done)
{
    PairStore &rows = result.rows;
    const RenameSettings &rules = result.rules;
    const qsizetype count = rows.size();
    TagReaders *readers = rules.tagnames ? input.tags.get() : nullptr;
    // Tags read now are kept for the next set even without a cache of the window's.
    std::shared_ptr<TagCache> cache = input.cache;
    if (rules.tagnames && !cache)
        cache = std::make_shared<TagCache>();
    int threads = std::max(1, input.threads);
    if (readers)
        threads = std::min(threads, readers->helpers());
    // Rows are taken a run at a time; with tags, one request to a helper each.
    const qsizetype run = rules.tagnames ? 64 : 2048;
    const auto lanes = static_cast<size_t>(threads);
    std::vector<ByteArena> arenas(lanes);
    std::vector<QString> buffers(lanes);
    std::vector<std::vector<std::pair<qsizetype, ProposalNote>>> notes(lanes);
    std::vector<char> reached(size_t((count + run - 1) / run), false);
    fanOut(reached.size(), threads, [&](size_t taken, size_t lane) {
        if (stop.load(std::memory_order_relaxed))
            return;
        const qsizetype first = qsizetype(taken) * run;
        const qsizetype end = std::min(first + run, count);
        if (readers && !readMissingTags(rows, first, end, *readers, *cache, stop))
            return;
        for (qsizetype row = first; row < end; ++row) {
            PairRow &pair = rows.rowForWriting(row);
            if (pair.edited)
                continue;
            ProposalNote note;
            const TrackTags tags =
                rules.tagnames ? cachedTags(cache.get(), rows.path(row)) : TrackTags();
            const QString proposal =
                proposeForPath(rows.name(row), rules, buffers[lane], tags, &note);
            PairStore::storeProposal(arenas[lane], pair, proposal);
            if (!note.isEmpty())
                notes[lane].emplace_back(row, std::move(note));
        }
        reached[taken] = true;
        done.fetch_add(end - first, std::memory_order_relaxed);
    });
    if (stop.load(std::memory_order_relaxed)) {
        if (!keep.load(std::memory_order_relaxed))
            return;
        result.complete = false;
        keepNames(rows, reached, run, notes.front());
    }
    rows.adoptArenas(std::move(arenas));
    rows.compactIfWasteful();
    // A proposal edited by hand keeps what was noted of its file.
    for (qsizetype row = 0; !input.notes.isEmpty() && row < count; ++row) {
        if (!rows.isEdited(row))
            continue;
        const QByteArray path = rows.path(row);
        if (const auto found = input.notes.constFind(path); found != input.notes.constEnd())
            result.notes.insert(path, *found);
    }
    for (auto &lane : notes) {
        for (auto &[row, note] : lane)
            result.notes.insert(rows.path(row), std::move(note));
    }
    result.checker = std::move(input.checker);
    // Where proposals lead and how names compare follow the rules being tried.
    result.checker->setComposed(input.rules.compose);
    result.checker->setDestinations(
        Destinations::of(input.rules.organize, input.rules.organizeroot, input.rules.pruneempty));
    result.checker->check(rows);
}

} // namespace

PreviewJob::PreviewJob(JobRunner &runner, QObject *parent)
    : QObject(parent)
    , runner_(runner)
{}

PreviewJob::~PreviewJob()
{
    stop();
}

void PreviewJob::start(Input input)
{
    stop();
    auto run = std::make_shared<Run>();
    run->result.rows = std::move(input.rows);
    run->result.revision = input.revision;
    run->result.rules = input.rules;
    run->total = run->result.rows.size();
    run->input = std::move(input);
    run_ = run;
    const QFuture<void> future = runner_.run([run] {
        try {
            makePreview(run->result, run->input, run->stop, run->keep, run->done);
        } catch (...) {
            run->result.failure = std::current_exception();
        }
        run->stopped =
            run->stop.load(std::memory_order_relaxed) && !run->keep && !run->result.failure;
        // What the list no longer needs goes here, off the owner's thread.
        run->input = Input();
        run->ended.store(true, std::memory_order_release);
    });
    watcher_ = JobRunner::watch(future, this, [this] { Q_EMIT finished(); });
}

void PreviewJob::cancel()
{
    if (!run_)
        return;
    run_->keep = true;
    run_->stop = true;
}

void PreviewJob::stop()
{
    if (!run_)
        return;
    run_->stop = true;
    JobRunner::forget(watcher_);
    run_.reset();
}

bool PreviewJob::isRunning() const
{
    return run_ && !run_->ended;
}

const RenameSettings *PreviewJob::rules() const
{
    return run_ ? &run_->result.rules : nullptr;
}

qint64 PreviewJob::done() const
{
    return run_ ? run_->done.load(std::memory_order_relaxed) : 0;
}

qint64 PreviewJob::total() const
{
    return run_ ? run_->total : 0;
}

bool PreviewJob::readsTags() const
{
    return run_ && run_->result.rules.tagnames;
}

PreviewJob::Result PreviewJob::takeResult()
{
    if (!run_)
        return {};
    const std::shared_ptr<Run> run = std::exchange(run_, {});
    JobRunner::forget(watcher_);
    // What the work wrote is seen here through this flag, whatever told of its end.
    if (!run->ended.load(std::memory_order_acquire) || run->stopped)
        return {};
    return std::move(run->result);
}
