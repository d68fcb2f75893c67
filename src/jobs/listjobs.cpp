/*
 * Starts the searches, proposals, previews and batches of one list and hands each result to the
 * list's owner through a signal. A job's finished signal leads to a landing step that drops out
 * once stopped_ is set, takes the result and emits it. Searches, intakes and previews also hold
 * back while batch_ is set, and batchEnded() lets them go on. Intakes and previews made by rules
 * that no longer apply are made again before they land. State changes end in changed(), which
 * keeps the ticker in step with the work.
 */
#include "jobs/listjobs.h"

#include "check/folderlistings.h"
#include "jobs/listaccess.h"
#include "jobs/renamejob.h"
#include "jobs/tagcache.h"
#include "rules/pathproposal.h"
#include "scan/dirscan.h"
#include "scan/namedpath.h"

#include <QScopedValueRollback>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// How often a running job's count is shown anew.
constexpr std::chrono::milliseconds progressInterval{50};

} // namespace

// One drop on its way into the list. It stays in intakes_ until its rows land, with or without a
// job, so its place in the queue is kept.
struct ListJobs::PendingIntake
{
    Intake intake;
    ProposalJob *job = nullptr; // while the proposals are made off this thread
};

struct ListJobs::PendingRevert
{
    std::vector<int> rows;
    ProposalJob *job = nullptr;
};

ListJobs::ListJobs(ListAccess &list, QObject *parent)
    : QObject(parent)
    , list_(list)
    , searchThreads_(ParallelScan::defaultThreads())
    , rebuild_(new ProposalJob(runner_, this))
    , preview_(new PreviewJob(runner_, this))
{
    ticker_.setInterval(progressInterval);
    connect(&ticker_, &QTimer::timeout, this, &ListJobs::progressed);
    connect(rebuild_, &ProposalJob::finished, this, [this] {
        ProposalJob::Result result = rebuild_->takeResult();
        changed();
        if (stopped_)
            return;
        Q_EMIT rebuildLanded(&result);
        // Noted after the emit, because taking the proposals may change the list's revision. A
        // failed or cancelled set, or one whose rules have been replaced meanwhile, does not count
        // as showing the current rules.
        if (!result.failure && result.complete && sameRules(result.rules, list_.rules()))
            shown_.emplace(list_.revision(), result.rules);
    });
    connect(preview_, &PreviewJob::finished, this, &ListJobs::landPreview);
}

// Its owner may be half gone by now: nothing is reported any more.
ListJobs::~ListJobs()
{
    blockSignals(true);
    stopAll();
}

const RenameSettings &ListJobs::rules() const
{
    return list_.rules();
}

int ListJobs::proposalThreads(const RenameSettings &rules) const
{
    // Reading tags waits on the disk, so it takes as many reads in flight as the search.
    return rules.tagnames ? searchThreads_ : QThread::idealThreadCount();
}

void ListJobs::search(const QByteArray &folder)
{
    startSearch(folder);
}

FolderSearch *ListJobs::startSearch(const QByteArray &folder)
{
    auto *search = new FolderSearch(list_, runner_, folder, searchThreads_, tags_, this);
    connect(search, &FolderSearch::phaseChanged, this, &ListJobs::changed);
    connect(search, &FolderSearch::ready, this, [this, search] { landSearch(search); });
    searches_.push_back(search);
    changed();
    return search;
}

void ListJobs::landSearch(FolderSearch *search)
{
    // The search stays in searches_ while a batch runs; landWaiting() tries it again afterwards.
    if (stopped_ || batch_)
        return;
    FolderSearch::Landing landing;
    if (!search->land(landing))
        return;
    // Taken out before the signal, so whoever receives it no longer finds this search among those
    // at work. The object itself must outlive this call, which may come from its own ready()
    // signal.
    searches_.erase(std::find(searches_.begin(), searches_.end(), search));
    search->deleteLater();
    const bool named = search == pathsSearch_;
    if (named)
        pathsSearch_ = nullptr;
    Q_EMIT searchLanded(&landing);
    changed();
    // Only after the rows have been handed over, so the paths named behind this folder come after
    // its files.
    if (named)
        continuePaths();
}

void ListJobs::openPaths(const QByteArrayList &arguments)
{
    pendingPaths_ += arguments;
    continuePaths();
}

// Files named before a folder join before its files: a folder's search starts once the drops
// before it have joined, and the paths after it wait for its rows.
void ListJobs::continuePaths()
{
    // Joining a drop of them at once comes back here.
    if (continuingPaths_)
        return;
    const QScopedValueRollback continuing(continuingPaths_, true);
    QByteArrayList files;
    // For a file a, a folder D and a file b: a is collected, then taken in when D comes up. If a
    // cannot land yet, D stays first in pendingPaths_ and the loop is left. Otherwise D's search
    // starts, which ends the loop with b still pending, and landSearch() resumes with b.
    while (!pathsSearch_ && !pendingPaths_.isEmpty() && !stopped_) {
        const NamedPath named = NamedPath::look(pendingPaths_.first());
        if (named.kind == NamedPath::File) {
            files << named.path;
            pendingPaths_.removeFirst();
            continue;
        }
        // Anything but a file closes the group collected so far, so neighbouring files share one
        // intake while the order across folders holds.
        if (!files.isEmpty())
            intake(std::exchange(files, {}));
        if (named.kind == NamedPath::Folder) {
            if (!intakes_.empty())
                return; // landIntakes() comes back here
            pathsSearch_ = startSearch(named.path);
        } else {
            missingPaths_ << pendingPaths_.first();
        }
        pendingPaths_.removeFirst();
    }
    if (!files.isEmpty())
        intake(files);
    // Reached on every pass that is not waiting for an intake, but reports only when nothing named
    // or dropped is left to join. The exchange empties the list, so each missing path is told
    // once.
    if (!pathsSearch_ && pendingPaths_.isEmpty() && intakes_.empty() && !missingPaths_.isEmpty())
        Q_EMIT notFound(std::exchange(missingPaths_, {}));
}

void ListJobs::intake(const QByteArrayList &paths)
{
    PendingIntake pending;
    for (const QByteArray &path : paths)
        pending.intake.rows.append(path, QString());
    intakes_.push_back(std::move(pending));
    propose(intakes_.back());
    // With quick rules the rows can land before this returns, unless an earlier drop is still
    // waiting or a batch runs.
    landIntakes();
}

void ListJobs::propose(PendingIntake &pending)
{
    Intake &intake = pending.intake;
    // Kept with the rows, so landIntakes() can tell whether the settings have changed since.
    intake.rules = list_.rules();
    if (!slowRules(intake.rules)) {
        QString name; // one buffer for every file-name part
        for (qsizetype row = 0; row < intake.rows.size(); ++row)
            intake.rows.setProposal(row, proposeForPath(intake.rows.path(row), intake.rules, name));
        intake.rows.compactIfWasteful();
        // An earlier round under slow rules may have left notes and a cancelled state behind;
        // neither holds for proposals just made in full.
        intake.notes.clear();
        intake.complete = true;
        return;
    }
    pending.job = new ProposalJob(runner_, this);
    connect(pending.job, &ProposalJob::finished, this, &ListJobs::landIntakes);
    // The job gets its own copy of the rows, and its proposals are matched to the originals by
    // index. The revision is a plain 0 because these rows are not in the list yet; landIntakes()
    // compares the rules alone.
    pending.job->start(intake.rows.copy(), 0, intake.rules, proposalThreads(intake.rules), tags_);
    changed();
}

// In the order dropped; settings applied meanwhile count for the rows too.
void ListJobs::landIntakes()
{
    while (!intakes_.empty() && !batch_ && !stopped_) {
        PendingIntake &front = intakes_.front();
        if (front.job) {
            // Only the front is looked at: if the second drop finishes first, it waits here until
            // the first has landed.
            if (front.job->isRunning())
                return;
            ProposalJob::Result result = front.job->takeResult();
            std::exchange(front.job, nullptr)->deleteLater();
            Intake &intake = front.intake;
            intake.failure = result.failure;
            intake.complete = result.complete;
            intake.notes = result.notesByPath();
            for (qsizetype row = 0; !intake.failure && row < intake.rows.size(); ++row)
                intake.rows.setProposal(row, result.proposals[size_t(row)]);
            intake.rows.compactIfWasteful();
        }
        // After propose() the loop looks at the same front again: quick rules have left no job, so
        // it lands at once, while slow ones have started a job that is waited for above. A failed
        // intake is not tried again.
        if (!front.intake.failure && !sameRules(front.intake.rules, list_.rules())) {
            propose(front);
            continue;
        }
        Intake landed = std::move(front.intake);
        // Removed before the signal, so a receiver that drops more files meets a consistent queue.
        // After a failure the intake still lands, without rows, to deliver the exception.
        intakes_.pop_front();
        if (landed.failure)
            landed.rows.clear();
        Q_EMIT intakeLanded(&landed);
    }
    changed();
    if (intakes_.empty())
        continuePaths();
}

bool ListJobs::rebuild()
{
    const RenameSettings &rules = list_.rules();
    // A preview would bring a whole set of its own, so it is stopped even where the caller makes
    // the proposals itself.
    preview_->stop();
    if (!slowRules(rules) || list_.count() == 0) {
        rebuild_->stop();
        changed();
        return false;
    }
    rebuild_->start(list_.copyRows(), list_.revision(), rules, proposalThreads(rules), tags_);
    changed();
    return true;
}

void ListJobs::beginPreview()
{
    if (!tagCache_)
        tagCache_ = std::make_shared<TagCache>();
    // The tags are read once, now, for the changes to come.
    if (list_.rules().tagnames && list_.count() > 0)
        preview();
}

void ListJobs::endPreview()
{
    // A set under way keeps the cache it was given.
    tagCache_.reset();
}

void ListJobs::preview()
{
    rebuild_->stop();
    if (list_.count() == 0) {
        preview_->stop();
        changed();
        return;
    }
    const RenameSettings &rules = list_.rules();
    // The set under way is the one asked for again.
    if (preview_->isPending() && previewRevision_ == list_.revision() &&
        sameRules(*preview_->rules(), rules))
        return;
    previewRevision_ = list_.revision();
    PreviewJob::Input input;
    input.rows = list_.copyRows();
    input.revision = list_.revision();
    input.rules = rules;
    input.checker = list_.copyChecker();
    input.notes = list_.copyNotes();
    input.threads = proposalThreads(rules);
    input.tags = tags_;
    input.cache = tagCache_;
    preview_->start(std::move(input));
    changed();
}

// A set made for rows or rules that are gone is made anew; the list takes the rest whole.
void ListJobs::landPreview()
{
    // Leaves the result untaken while a batch runs; landWaiting() calls again once the batch has
    // ended.
    if (stopped_ || batch_ || preview_->isRunning())
        return;
    PreviewJob::Result result = preview_->takeResult();
    if (!result.failure &&
        (result.revision != list_.revision() || !sameRules(result.rules, list_.rules()))) {
        preview();
        return;
    }
    changed();
    Q_EMIT previewLanded(&result);
    // Counted once the list has taken the rows, which changes its revision.
    if (!result.failure && result.complete)
        shown_.emplace(list_.revision(), result.rules);
}

bool ListJobs::showsRules() const
{
    // The revision catches changed rows and the comparison of rules catches changed settings, so
    // shown_ need not be cleared when either happens.
    return shown_ && shown_->first == list_.revision() && !rebuild_->isPending() &&
           !preview_->isPending() && sameRules(shown_->second, list_.rules());
}

void ListJobs::noteShown()
{
    shown_.emplace(list_.revision(), list_.rules());
}

bool ListJobs::revert(std::vector<int> rows)
{
    const RenameSettings &rules = list_.rules();
    if (!slowRules(rules))
        return false;
    // Proposals come back by position in picked, not by list row: for rows 2 and 5, proposal 0
    // belongs to row 2 and proposal 1 to row 5.
    PairStore picked;
    for (const int row : rows)
        picked.append(list_.path(row), QString());
    PendingRevert pending{std::move(rows), new ProposalJob(runner_, this)};
    connect(pending.job, &ProposalJob::finished, this, &ListJobs::landReverts);
    pending.job->start(std::move(picked), list_.revision(), rules, proposalThreads(rules), tags_);
    reverts_.push_back(std::move(pending));
    changed();
    return true;
}

void ListJobs::landReverts()
{
    // Lands in the order asked for. A later job that finishes early stays queued, and the loop
    // takes it together with the one it waited for.
    while (!reverts_.empty() && !reverts_.front().job->isRunning()) {
        Revert revert{std::move(reverts_.front().rows), reverts_.front().job->takeResult()};
        reverts_.front().job->deleteLater();
        reverts_.erase(reverts_.begin());
        if (!stopped_)
            Q_EMIT revertLanded(&revert);
    }
    changed();
}

bool ListJobs::rename(const QString &journalPath, std::unique_ptr<FolderListings> listings)
{
    if (batch_)
        return false;
    auto *job = new RenameJob(runner_, this);
    job->rename(list_.copyRows(), journalPath, std::move(listings));
    return startBatch(job);
}

bool ListJobs::undo(const QString &journalPath)
{
    if (batch_)
        return false;
    auto *job = new RenameJob(runner_, this);
    job->undo(journalPath);
    return startBatch(job);
}

bool ListJobs::startBatch(RenameJob *job)
{
    // From here on rename() and undo() refuse, and searches, intakes and previews wait to land
    // until batchEnded() clears this.
    batch_ = job;
    connect(job, &RenameJob::finished, this, &ListJobs::batchEnded);
    changed();
    return true;
}

void ListJobs::batchEnded()
{
    // Cleared before the signal, so the receiver already finds no batch running and may start the
    // next. The job is deleted later and stays valid for the receiver.
    RenameJob *job = std::exchange(batch_, nullptr);
    job->deleteLater();
    Q_EMIT batchLanded(job);
    changed();
    landWaiting();
}

void ListJobs::landWaiting()
{
    // A copy, because landSearch() erases from searches_ and may start the next named folder's
    // search, which adds to it.
    const std::vector<FolderSearch *> waiting = searches_;
    for (FolderSearch *search : waiting) {
        if (search->phase() == FolderSearch::Phase::Joining)
            landSearch(search);
    }
    landIntakes();
    if (preview_->isPending() && !preview_->isRunning())
        landPreview();
}

void ListJobs::cancel()
{
    // Nothing is removed from the queues here: cancelled jobs still report their end, and what
    // they made lands the usual way.
    scanCancelled = true;
    for (FolderSearch *search : searches_)
        search->cancel();
    for (PendingIntake &pending : intakes_) {
        if (pending.job)
            pending.job->cancel();
    }
    for (PendingRevert &pending : reverts_)
        pending.job->cancel();
    rebuild_->cancel();
    preview_->cancel();
}

void ListJobs::cancelWait()
{
    if (batch_)
        batch_->cancel();
}

void ListJobs::stopAll()
{
    // Set first, so a landing step reached from here on hands nothing to the list.
    stopped_ = true;
    scanCancelled = true;
    for (FolderSearch *search : std::exchange(searches_, {})) {
        search->abandon();
        search->deleteLater();
    }
    pathsSearch_ = nullptr;
    pendingPaths_.clear();
    missingPaths_.clear();
    for (PendingIntake &pending : intakes_) {
        if (pending.job) {
            pending.job->stop();
            pending.job->deleteLater();
        }
    }
    intakes_.clear();
    for (PendingRevert &pending : reverts_) {
        pending.job->stop();
        pending.job->deleteLater();
    }
    reverts_.clear();
    rebuild_->stop();
    preview_->stop();
    // batch_ is kept, so batchEnded() still reports the run after waitForAll() has waited for its
    // work.
    cancelWait();
    runner_.waitForAll();
    changed();
}

bool ListJobs::isWorking() const
{
    // Named paths not yet looked at count too, so the work does not seem to end between one
    // folder's search and the next.
    return !searches_.empty() || !intakes_.empty() || !reverts_.empty() || rebuild_->isPending() ||
           preview_->isPending() || batch_ || !pendingPaths_.isEmpty();
}

bool ListJobs::isSearching() const
{
    return std::any_of(searches_.begin(), searches_.end(), [](const FolderSearch *search) {
        return search->phase() == FolderSearch::Phase::Searching;
    });
}

bool ListJobs::isJoining() const
{
    return std::any_of(searches_.begin(), searches_.end(), [](const FolderSearch *search) {
        return search->phase() == FolderSearch::Phase::Joining;
    });
}

bool ListJobs::isProposing() const
{
    // An intake counts for as long as it has a job, even a finished one whose rows wait to land.
    // One with quick proposals never counts.
    return rebuild_->isPending() || preview_->isPending() || !reverts_.empty() ||
           std::any_of(intakes_.begin(), intakes_.end(),
                       [](const PendingIntake &pending) { return pending.job != nullptr; });
}

ParallelScan::Progress ListJobs::searchProgress() const
{
    ParallelScan::Progress sum;
    for (const FolderSearch *search : searches_) {
        const ParallelScan::Progress progress = search->progress();
        sum.files += progress.files;
        sum.folders += progress.folders;
    }
    return sum;
}

ListJobs::Progress ListJobs::proposalProgress() const
{
    Progress sum;
    // Jobs that have ended drop out of both sums: 30 of 100 and 5 of 20 show as 35 of 120, and
    // once the second ends, as 30 of 100.
    const auto add = [&sum](const ProposalJob *job) {
        if (!job || !job->isRunning())
            return;
        sum.done += job->done();
        sum.total += job->total();
        sum.tags = sum.tags || job->readsTags();
    };
    add(rebuild_);
    if (preview_->isRunning()) {
        sum.done += preview_->done();
        sum.total += preview_->total();
        sum.tags = sum.tags || preview_->readsTags();
    }
    for (const PendingIntake &pending : intakes_)
        add(pending.job);
    for (const PendingRevert &pending : reverts_)
        add(pending.job);
    return sum;
}

void ListJobs::changed()
{
    // A running ticker is left alone, since starting it again would restart its interval, and
    // frequent changes could then hold back progressed().
    if (isWorking() && !ticker_.isActive())
        ticker_.start();
    else if (!isWorking())
        ticker_.stop();
    Q_EMIT workChanged();
}
