/*
 * Runs proposeForPaths through the runner and hands the outcome back to the owner. start() puts
 * rows, rules and flags in a Run that job and work share, so stop() can let go of it while the
 * work still winds down. Until the work ends, the owner reads the atomics and the rows and rules,
 * which the work only reads too; takeResult() collects the rest after it has seen ended set.
 */
#include "jobs/proposaljob.h"

#include "fs/nativepath.h"
#include "jobs/jobrunner.h"
#include "tags/tagreaders.h"

#include <QFutureWatcher>

#include <utility>

struct ProposalJob::Run
{
    std::atomic<bool> stop{false};
    std::atomic<qint64> done{0};
    std::atomic<bool> ended{false};
    Result result;
    // An entry still empty at the end marks a row the work did not reach.
    std::vector<std::optional<QString>> proposals;
};

// Every field but the masks, so that an option added later counts without being named here.
bool sameRules(const RenameSettings &a, const RenameSettings &b)
{
    // Starts as b and takes over a's value of each field that must not count, so the comparison
    // sees only the others: settings that differ in pruneempty alone come out the same.
    RenameSettings asA = b;
    asA.extensions = a.extensions;
    // Where folders lead, which files go along and what is removed change no proposal.
    asA.organizeroot = a.organizeroot;
    asA.companions = a.companions;
    asA.pruneempty = a.pruneempty;
    // If just one side has tagnames set, that field differs already and the pattern no longer
    // matters.
    if (!a.tagnames && !b.tagnames)
        asA.tagpattern = a.tagpattern;
    return asA == a;
}

bool slowRules(const RenameSettings &rules)
{
    return rules.tagnames || (rules.regex && !rules.ersetze.isEmpty());
}

ProposalNotes ProposalJob::Result::notesByPath() const
{
    ProposalNotes byPath;
    // The index in notes is the row; where two rows share a path, the later note replaces the
    // earlier.
    for (size_t row = 0; row < notes.size(); ++row) {
        if (!notes[row].isEmpty())
            byPath.insert(rows.path(qsizetype(row)), notes[row]);
    }
    return byPath;
}

ProposalJob::ProposalJob(JobRunner &runner, QObject *parent)
    : QObject(parent)
    , runner_(runner)
{}

ProposalJob::~ProposalJob()
{
    stop();
}

void ProposalJob::start(PairStore rows, quint64 revision, const RenameSettings &rules, int threads,
                        std::shared_ptr<TagReaders> tags)
{
    stop();
    auto run = std::make_shared<Run>();
    run->result.rows = std::move(rows);
    run->result.revision = revision;
    run->result.rules = rules;
    run_ = run;
    // Captures the Run and not the job, which may be gone before the work returns.
    const QFuture<void> future = runner_.run([run, threads, tags = std::move(tags)] {
        const PairStore &rows = run->result.rows;
        try {
            proposeForPaths(
                size_t(rows.size()), [&rows](size_t row) { return rows.path(qsizetype(row)); },
                run->result.rules, threads, run->proposals, &run->result.notes, run->stop,
                run->done, tags.get());
        } catch (...) {
            run->result.failure = std::current_exception();
        }
        // Set last and after a failure too, since takeResult() hands out nothing without it.
        run->ended.store(true, std::memory_order_release);
    });
    watcher_ = JobRunner::watch(future, this, [this] { Q_EMIT finished(); });
}

void ProposalJob::cancel()
{
    if (run_)
        run_->stop = true;
}

void ProposalJob::stop()
{
    if (!run_)
        return;
    run_->stop = true;
    // Its thread ends on its own; the runner waits for it.
    JobRunner::forget(watcher_);
    run_.reset();
}

bool ProposalJob::isRunning() const
{
    return run_ && !run_->ended;
}

qint64 ProposalJob::done() const
{
    return run_ ? run_->done.load(std::memory_order_relaxed) : 0;
}

qint64 ProposalJob::total() const
{
    return run_ ? run_->result.rows.size() : 0;
}

bool ProposalJob::readsTags() const
{
    return run_ && run_->result.rules.tagnames;
}

ProposalJob::Result ProposalJob::takeResult()
{
    if (!run_)
        return {};
    // Taking the Run out ends isPending(), and a second call gets an empty result.
    const std::shared_ptr<Run> run = std::exchange(run_, {});
    JobRunner::forget(watcher_);
    // What the work wrote is seen here through this flag, whatever told of its end.
    if (!run->ended.load(std::memory_order_acquire))
        return {};
    Result result = std::move(run->result);
    if (result.failure)
        return result;
    result.proposals.reserve(run->proposals.size());
    // Gives each proposal a note, so that notes[row] below is in range.
    result.notes.resize(run->proposals.size());
    result.complete = true;
    for (size_t row = 0; row < run->proposals.size(); ++row) {
        if (run->proposals[row]) {
            result.proposals.push_back(std::move(*run->proposals[row]));
            continue;
        }
        result.complete = false;
        result.proposals.push_back(displayText(result.rows.name(qsizetype(row))));
        result.notes[row] = ProposalNote();
        result.notes[row].reason =
            tr("Cancelled before a proposal was made: the file keeps its name.");
    }
    return result;
}
