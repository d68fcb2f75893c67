#include "mainwindow/renamecommands.h"

#include "mainwindow/filepairlist.h"
#include "rename/batchrenamer.h"
#include "rename/renamejournal.h"
#include "rename/rowstate.h"
#include "scan/nativepath.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

QString files(qint64 count)
{
    return count == 1 ? u"1 file"_s : u"%1 files"_s.arg(groupedNumber(count));
}

QString nameOf(const QByteArray &path)
{
    const QByteArrayView bytes(path);
    return displayText(bytes.sliced(fileNameOffset(bytes)));
}

QString quoted(const QString &text)
{
    return u"\u201c"_s + text + u"\u201d"_s;
}

} // namespace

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

void RenameCommands::showProgress(const QString &verb, qint64 done, qint64 total)
{
    statusBar_->showMessage(
        u"%1... %2 of %3"_s.arg(verb, groupedNumber(done), groupedNumber(total)));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
        showProgress(u"Renaming"_s, done, total);
    };
    const std::vector<FilePair> pairs = pairs_->pairs();
    const BatchResult result = renameBatch(pairs, options);
    pairs_->setEditable(true);

    QString firstFailure; // of the failed pair nearest the top of the list
    int runStart = -1;    // the pairs from runStart to runEnd - 1 are waiting to leave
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
        const QString reason = outcome.kind == PairOutcome::Unusable
                                   ? u"no usable file name"_s
                                   : qt_error_string(outcome.error);
        firstFailure = u"%1 to %2: %3"_s.arg(quoted(nameOf(pairs[size_t(row)].path)),
                                             quoted(pairs[size_t(row)].proposal), reason);
    }
    flushRun();

    QString message = u"Renamed %1"_s.arg(files(result.renamed));
    if (result.failed > 0) {
        message +=
            u"; %1 not renamed and left in the list (%2)"_s.arg(files(result.failed), firstFailure);
    }
    if (result.unchanged > 0) {
        message += result.unchanged == 1
                       ? u"; 1 file already had its proposed name"_s
                       : u"; %1 already had their proposed names"_s.arg(files(result.unchanged));
    }
    message += u'.';
    if (result.renamed > 0 && !result.journaled) {
        message +=
            u" This Rename cannot be undone: the journal %1 could not be written (%2)."_s.arg(
                journal.path(), result.journalError);
    }
    statusBar_->showMessage(message);
}

void RenameCommands::undo()
{
    if (busy_)
        return;
    const QScopedValueRollback busy(busy_, true);
    RenameJournal journal(journalPath_);
    BatchOptions options;
    options.progress = [this](qint64 done, qint64 total) {
        showProgress(u"Undoing"_s, done, total);
    };
    UndoResult result = undoLastBatch(journal, options);
    switch (result.kind) {
    case UndoResult::Nothing:
        statusBar_->showMessage(u"There is no Rename to undo."_s);
        return;
    case UndoResult::Damaged:
        statusBar_->showMessage(
            u"Cannot undo: the journal %1 is damaged (%2); nothing was moved."_s.arg(
                journal.path(), result.problem));
        return;
    case UndoResult::Undone:
        break;
    }

    QString message = u"Undo Rename: moved %1 back"_s.arg(files(qint64(result.restored.size())));
    pairs_->appendPair(std::move(result.restored));
    if (!result.failed.empty()) {
        QStringList named;
        for (size_t i = 0; i < result.failed.size() && i < 3; ++i) {
            named << u"%1 (%2)"_s.arg(quoted(displayText(result.failed[i].path)),
                                      qt_error_string(result.failed[i].error));
        }
        if (result.failed.size() > 3)
            named << u"%1 more"_s.arg(groupedNumber(qint64(result.failed.size() - 3)));
        message += u"; %1 could not be moved back and stay as they are: %2"_s.arg(
            files(qint64(result.failed.size())), named.join(u", "_s));
    }
    message += u'.';
    if (!result.problem.isEmpty())
        message += u" The journal is partly damaged (%1); the disk was read instead."_s.arg(
            result.problem);
    if (!result.journalError.isEmpty())
        message += u" The journal could not note the Undo (%1)."_s.arg(result.journalError);
    statusBar_->showMessage(message);
}
