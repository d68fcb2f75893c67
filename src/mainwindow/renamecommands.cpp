#include "mainwindow/renamecommands.h"

#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "mainwindow/filepairlist.h"
#include "rename/batchrenamer.h"
#include "rename/renamejournal.h"
#include "report/batchreport.h"
#include "rows/rowstate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

RenameCommands::RenameCommands(FilePairList *pairs, QStatusBar *statusBar, QObject *parent)
    : QObject(parent)
    , pairs_(pairs)
    , statusBar_(statusBar)
    , journalPath_(RenameJournal::defaultPath())
{}

RenameCommands::~RenameCommands() = default;

bool RenameCommands::canUndo() const
{
    return RenameJournal(journalPath_).hasBatchToUndo();
}

// text holds the two counts: "Renaming... %1 of %2".
void RenameCommands::showProgress(const QString &text, qint64 done, qint64 total)
{
    statusBar_->showMessage(text.arg(groupedNumber(done), groupedNumber(total)));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool RenameCommands::waitForOtherRun()
{
    if (!waiting_) {
        waiting_ = std::make_unique<QProgressDialog>(statusBar_->window());
        waiting_->setObjectName(u"waitingDialog"_s);
        waiting_->setWindowTitle(QCoreApplication::applicationName());
        waiting_->setLabelText(waitingText());
        waiting_->setRange(0, 0);
        waiting_->setWindowModality(Qt::WindowModal);
        waiting_->setMinimumDuration(0);
        waiting_->show();
        statusBar_->showMessage(waitingText());
    }
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    connect(waiting_.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    loop.exec();
    return !waiting_->wasCanceled();
}

// A pair whose file got its new name, or had it already, leaves the list; one whose rename
// failed stays, so the user sees what is left to do. Pairs leave in runs, so that renaming
// thousands of files does not cost thousands of list updates.
void RenameCommands::rename()
{
    if (busy_ || pairs_->count() == 0)
        return;
    const QScopedValueRollback busy(busy_, true);
    pairs_->setEditable(false);

    RenameJournal journal(journalPath_);
    BatchOptions options;
    options.journal = &journal;
    options.listings = pairs_->folderListings();
    options.progress = [this](qint64 done, qint64 total) {
        showProgress(tr("Renaming... %1 of %2"), done, total);
    };
    options.whileWaiting = [this] { return waitForOtherRun(); };
    // A copy: the list may change while the batch lets events run.
    const PairStore pairs = pairs_->pairs().copy();
    const BatchResult result = renameBatch(pairs, options);
    waiting_.reset();
    pairs_->setEditable(true);
    if (result.cancelled) {
        statusBar_->showMessage(renameSummary(result, journal.path()));
        return;
    }

    QString firstFailure; // of the failed pair nearest the top of the list
    QStringList notRenamed;
    int runStart = -1; // the pairs from runStart to runEnd - 1 are waiting to leave
    int runEnd = -1;
    const auto flushRun = [&] {
        if (runStart >= 0)
            pairs_->removePair(runStart, runEnd - runStart);
        runStart = runEnd = -1;
    };
    for (int row = int(pairs.size()) - 1; row >= 0; --row) {
        const PairOutcome &outcome = result.outcomes[size_t(row)];
        if (outcome.kind == PairOutcome::Renamed || outcome.kind == PairOutcome::Unchanged) {
            if (runStart != row + 1) {
                flushRun();
                runEnd = row + 1;
            }
            runStart = row;
            continue;
        }
        const FilePair pair = pairs.pair(row);
        firstFailure = failedPairText(pair, outcome);
        notRenamed << tr("%1 \u2192 %2: %3")
                          .arg(displayText(pair.path), quoted(pair.proposal),
                               outcomeReason(outcome));
    }
    flushRun();

    std::reverse(notRenamed.begin(), notRenamed.end());
    statusBar_->clearMessage();
    Q_EMIT finished(renameSummary(result, journal.path(), firstFailure), notRenamed);
}

void RenameCommands::undo()
{
    if (busy_)
        return;
    const QScopedValueRollback busy(busy_, true);
    RenameJournal journal(journalPath_);
    BatchOptions options;
    options.progress = [this](qint64 done, qint64 total) {
        showProgress(tr("Undoing... %1 of %2"), done, total);
    };
    options.whileWaiting = [this] { return waitForOtherRun(); };
    UndoResult result = undoLastBatch(journal, options);
    waiting_.reset();
    const QString message = undoSummary(result, journal.path());
    QStringList notMovedBack;
    for (size_t i = 0; i < result.failed.size(); ++i) {
        const UndoResult::Failure &failure = result.failed[i];
        const QByteArrayView old(failure.pair.path);
        notMovedBack << tr("%1 back to %2: %3")
                            .arg(displayText(failure.path),
                                 quoted(displayText(old.sliced(fileNameOffset(old)))),
                                 undoFailureReason(result, i));
    }
    if (result.kind == UndoResult::Undone)
        pairs_->appendPairs(PairStore(result.restored));
    statusBar_->clearMessage();
    Q_EMIT finished(message, notMovedBack);
}
