/*
 * Starts Rename and Undo batches as background jobs and takes their outcome into the list.
 * rename() and undo() only hand the work to the jobs object; progress and the end come back
 * through the two signals connected in the constructor. rename() locks the list against edits, and
 * landed() unlocks it and picks landRename() or landUndo() by the job's kind. Each landed batch
 * sends ended(), while finished() is sent only when a batch was carried through to a result worth
 * listing.
 */
#include "mainwindow/renamecommands.h"

#include "check/folderlistings.h"
#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "jobs/listjobs.h"
#include "jobs/renamejob.h"
#include "mainwindow/filepairlist.h"
#include "rename/renamejournal.h"
#include "report/batchreport.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QStatusBar>

using namespace Qt::StringLiterals;

RenameCommands::RenameCommands(FilePairList *pairs, QStatusBar *statusBar, ListJobs *jobs,
                               QObject *parent)
    : QObject(parent)
    , pairs_(pairs)
    , statusBar_(statusBar)
    , jobs_(jobs)
    , journalPath_(RenameJournal::defaultPath())
{
    connect(jobs_, &ListJobs::progressed, this, &RenameCommands::showProgress);
    connect(jobs_, &ListJobs::batchLanded, this, &RenameCommands::landed);
}

// Defined here, where QProgressDialog is a complete type; the header only declares it, and the
// unique_ptr must be able to delete it.
RenameCommands::~RenameCommands() = default;

bool RenameCommands::isBusy() const
{
    return jobs_->batch() != nullptr;
}

bool RenameCommands::canUndo() const
{
    // A new RenameJournal at each call, so a path set by setJournalPath() counts from the next
    // question on.
    return RenameJournal(journalPath_).hasBatchToUndo();
}

// A copy of what the list's checks read goes with the batch, which reads the same folders.
void RenameCommands::rename()
{
    // With a batch running or an empty list no job starts, so neither finished() nor ended()
    // follows.
    if (isBusy() || pairs_->count() == 0)
        return;
    pairs_->setEditable(false);
    jobs_->rename(journalPath_, pairs_->folderListings()->copy());
}

void RenameCommands::undo()
{
    jobs_->undo(journalPath_);
}

// While another run holds the journal: a dialog that can cancel the wait.
void RenameCommands::showProgress()
{
    // The signal may arrive with no batch under way; then there is nothing to show.
    const RenameJob *job = jobs_->batch();
    if (!job)
        return;
    if (job->isWaiting()) {
        // Built once for each wait; later signals during the same wait find it and leave it alone.
        if (!waiting_) {
            waiting_ = std::make_unique<QProgressDialog>(statusBar_->window());
            waiting_->setObjectName(u"waitingDialog"_s);
            waiting_->setWindowTitle(QCoreApplication::applicationName());
            waiting_->setLabelText(waitingText());
            // An empty range shows a busy bar, as the length of the wait is unknown.
            waiting_->setRange(0, 0);
            waiting_->setWindowModality(Qt::WindowModal);
            waiting_->setMinimumDuration(0);
            connect(waiting_.get(), &QProgressDialog::canceled, jobs_, &ListJobs::cancelWait);
            waiting_->show();
            statusBar_->showMessage(waitingText());
        }
        // Asks again at each signal for as long as the job still reports that it waits.
        if (waiting_->wasCanceled())
            jobs_->cancelWait();
        return;
    }
    // The job has stopped waiting, so the dialog goes before the counts take over the status bar.
    waiting_.reset();
    // "Renaming... %1 of %2": the moves done and all of them.
    if (job->total() > 0) {
        const QString text = job->kind() == RenameJob::Kind::Rename ? tr("Renaming... %1 of %2")
                                                                    : tr("Undoing... %1 of %2");
        statusBar_->showMessage(text.arg(groupedNumber(job->done()), groupedNumber(job->total())));
    }
}

void RenameCommands::landed(RenameJob *job)
{
    waiting_.reset();
    pairs_->setEditable(true);
    // Cleared before the outcome is taken in: a cancelled Rename puts its own message there, which
    // a later clear would wipe out.
    statusBar_->clearMessage();
    // A failure of the job skips the landing. One thrown by the landing itself is caught, so that
    // ended() still goes out and the window refreshes its states and its Undo command before the
    // failure is passed on.
    std::exception_ptr failure = job->failure();
    if (!failure) {
        try {
            if (job->kind() == RenameJob::Kind::Rename)
                landRename(*job);
            else
                landUndo(*job);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    Q_EMIT ended();
    JobRunner::throwLater(this, failure);
}

// A pair whose file got its new name, or had it already, leaves the list; one whose rename
// failed stays, so the user sees what is left to do. Pairs leave in runs, so that renaming
// thousands of files does not cost thousands of list updates.
void RenameCommands::landRename(const RenameJob &job)
{
    const BatchResult &result = job.renameResult();
    // A cancelled batch takes no rows out of the list and sends no finished(); its summary stands
    // only in the status bar.
    if (result.cancelled) {
        statusBar_->showMessage(renameSummary(result, job.journalPath()));
        return;
    }
    const PairStore &pairs = job.pairs();
    QString firstFailure; // of the failed pair nearest the top of the list
    QStringList notRenamed;
    for (qsizetype row = 0; row < pairs.size(); ++row) {
        // Outcomes and pairs share their row numbers. With Renamed, a failure and Unchanged in
        // rows 0 to 2, only row 1 gets a line.
        const PairOutcome &outcome = result.outcomes[size_t(row)];
        if (outcome.kind == PairOutcome::Renamed || outcome.kind == PairOutcome::Unchanged)
            continue;
        const FilePair pair = pairs.pair(row);
        if (firstFailure.isEmpty())
            firstFailure = failedPairText(pair, outcome);
        notRenamed << tr("%1 \u2192 %2: %3")
                          .arg(displayText(pair.path), quoted(pair.proposal),
                               outcomeReason(outcome));
    }
    // The rows leave before finished() is sent, so its receivers meet the shortened list.
    pairs_->removeRuns(job.leavingRows());
    Q_EMIT finished(renameSummary(result, job.journalPath(), firstFailure), notRenamed);
}

void RenameCommands::landUndo(RenameJob &job)
{
    UndoResult &result = job.undoResult();
    const QString message = undoSummary(result, job.journalPath());
    QStringList notMovedBack;
    for (size_t i = 0; i < result.failed.size(); ++i) {
        const UndoResult::Failure &failure = result.failed[i];
        const QByteArrayView old(failure.pair.path);
        // The file's present path is shown whole, but of its old path only the file name:
        // "/m/b.mp3 back to a.mp3".
        notMovedBack << tr("%1 back to %2: %3")
                            .arg(displayText(failure.path),
                                 quoted(displayText(old.sliced(fileNameOffset(old)))),
                                 undoFailureReason(result, i));
    }
    for (size_t i = 0; i < result.keptFolders.size(); ++i) {
        notMovedBack << tr("%1: folder not removed: %2")
                            .arg(displayText(result.keptFolders[i].path),
                                 keptFolderReason(result, i));
    }
    // Other kinds of result put no rows back, yet still report through finished().
    if (result.kind == UndoResult::Undone) {
        PairStore restored(result.restored);
        // These row numbers count within the restored batch, not within the list, so the marks
        // must be set before the pairs are appended.
        for (const size_t row : result.restoredCompanions)
            restored.setCompanion(qsizetype(row), true);
        pairs_->appendPairs(std::move(restored));
    }
    Q_EMIT finished(message, notMovedBack);
}
