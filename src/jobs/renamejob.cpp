/*
 * Runs renameBatch or undoLastBatch through the runner and reports its end by finished(). rename()
 * and undo() each fill a new Run and give start() a function that opens the journal where the
 * batch runs. Meanwhile the owner reads the Run's atomics and can set cancelled under its mutex.
 * Results and failure are reached through ended(), so only after the batch.
 */
#include "jobs/renamejob.h"

#include "check/folderlistings.h"
#include "jobs/jobrunner.h"
#include "rename/renamejournal.h"

#include <QFutureWatcher>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// How long one wait for another run lasts before the lock is tried again.
constexpr std::chrono::milliseconds waitStep{100};

} // namespace

struct RenameJob::Run
{
    PairStore pairs;
    std::unique_ptr<FolderListings> listings;
    // Taken where the Run is made, in rename() or undo(), for whileWaiting() to tell whether the
    // batch runs on that same thread.
    std::thread::id owner = std::this_thread::get_id();
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> waiting{false};
    std::atomic<bool> ended{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false; // under mutex
    BatchResult renamed;
    UndoResult undone;
    std::exception_ptr failure;

    // Called by the journal while another run holds it: false gives up.
    bool whileWaiting()
    {
        // Run in place, on the owner's thread (no thread could be started): waiting would freeze
        // the window with no way to cancel, so it gives up at once.
        if (std::this_thread::get_id() == owner)
            return false;
        // Stays set between two waits, so isWaiting() does not flicker while the lock is tried
        // again; a progress report or the batch's end clears it.
        waiting = true;
        std::unique_lock lock(mutex);
        // A cancel made before the wait ends it at once, as cancelled is checked before sleeping.
        // Otherwise 100 ms pass and true asks for another try.
        wake.wait_for(lock, waitStep, [this] { return cancelled; });
        return !cancelled;
    }
    BatchOptions options(RenameJournal *journal)
    {
        BatchOptions options;
        options.journal = journal;
        options.listings = listings.get();
        options.progress = [this](qint64 movesDone, qint64 moves) {
            waiting = false;
            total = moves;
            done = movesDone;
        };
        options.whileWaiting = [this] { return whileWaiting(); };
        return options;
    }
};

RenameJob::RenameJob(JobRunner &runner, QObject *parent)
    : QObject(parent)
    , runner_(runner)
{}

RenameJob::~RenameJob()
{
    // This ends only a wait for another run; moves under way are waited for on the next line.
    cancel();
    future_.waitForFinished();
}

void RenameJob::rename(PairStore pairs, const QString &journalPath,
                       std::unique_ptr<FolderListings> listings)
{
    kind_ = Kind::Rename;
    journalPath_ = journalPath;
    run_ = std::make_shared<Run>();
    run_->pairs = std::move(pairs);
    run_->listings = std::move(listings);
    start([path = journalPath](Run &run) {
        RenameJournal journal(path);
        run.renamed = renameBatch(run.pairs, run.options(&journal));
    });
}

void RenameJob::undo(const QString &journalPath)
{
    kind_ = Kind::Undo;
    journalPath_ = journalPath;
    run_ = std::make_shared<Run>();
    start([path = journalPath](Run &run) {
        RenameJournal journal(path);
        // The journal goes in as an argument, so the options carry none, and no listings either,
        // as undo() sets none.
        run.undone = undoLastBatch(journal, run.options(nullptr));
    });
}

void RenameJob::start(std::function<void(Run &)> batch)
{
    future_ = runner_.run([run = run_, batch = std::move(batch)] {
        try {
            batch(*run);
        } catch (...) {
            run->failure = std::current_exception();
        }
        // A batch that gave up waiting may have reported no progress, so the flag is cleared here
        // as well.
        run->waiting = false;
        run->ended.store(true, std::memory_order_release);
    });
    watcher_ = JobRunner::watch(future_, this, [this] {
        // Let go before the signal: a slot that starts the next batch sets a new watcher_, which
        // must not be forgotten here.
        JobRunner::forget(watcher_);
        Q_EMIT finished();
    });
}

void RenameJob::cancel()
{
    if (!run_)
        return;
    {
        // Without the mutex, the change could fall between the waiter's check and its sleep, and
        // the wake-up would be lost.
        const std::lock_guard lock(run_->mutex);
        run_->cancelled = true;
    }
    run_->wake.notify_all();
}

bool RenameJob::isWaiting() const
{
    return run_ && run_->waiting;
}

qint64 RenameJob::done() const
{
    return run_ ? run_->done.load() : 0;
}

qint64 RenameJob::total() const
{
    return run_ ? run_->total.load() : 0;
}

// What the batch wrote is seen here through this flag, whatever told of its end.
RenameJob::Run &RenameJob::ended() const
{
    // The load is needed even where Q_ASSERT compiles to nothing: its acquire makes the batch's
    // writes visible to the caller.
    const bool done = run_->ended.load(std::memory_order_acquire);
    Q_ASSERT(done);
    Q_UNUSED(done);
    return *run_;
}

const PairStore &RenameJob::pairs() const
{
    return ended().pairs;
}

const BatchResult &RenameJob::renameResult() const
{
    return ended().renamed;
}

UndoResult &RenameJob::undoResult()
{
    return ended().undone;
}

std::exception_ptr RenameJob::failure() const
{
    return ended().failure;
}

std::vector<RowRun> RenameJob::leavingRows() const
{
    // Outcomes Renamed, Unchanged, some other kind, Renamed give the runs {0, 2} and {3, 1}.
    std::vector<RowRun> runs;
    const std::vector<PairOutcome> &outcomes = ended().renamed.outcomes;
    for (size_t row = 0; row < outcomes.size(); ++row) {
        const PairOutcome::Kind kind = outcomes[row].kind;
        if (kind != PairOutcome::Renamed && kind != PairOutcome::Unchanged)
            continue;
        if (!runs.empty() && runs.back().first + runs.back().count == int(row))
            ++runs.back().count;
        else
            runs.push_back({int(row), 1});
    }
    return runs;
}
