/*
 * Turns the results of Rename and Undo into the sentences shown to the user. The two summaries
 * build their text in steps, a main count first and then a clause or sentence for each thing that
 * applies, while the smaller functions supply the counts and reasons put into them. Nothing is
 * kept between calls: the text comes from the result passed in and, for some of the sentences,
 * from the installed translation.
 */
#include "rename/batchreport.h"

#include "fs/nativepath.h"
#include "rename/batchrenamer.h"
#include "rename/rowstate.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

QString fileCount(qint64 count)
{
    // Only exactly 1 takes the singular, so 0 reads as a plural too.
    return count == 1 ? u"1 file"_s : u"%1 files"_s.arg(groupedNumber(count));
}

// An unusable pair may carry an error such as EINVAL or EXDEV, but its system text would not tell
// the user that the name is at fault, so the kind is tested first.
QString outcomeReason(const PairOutcome &outcome)
{
    return outcome.kind == PairOutcome::Unusable ? u"no usable file name"_s
                                                 : qt_error_string(outcome.error);
}

QString failedPairText(const FilePair &pair, const PairOutcome &outcome)
{
    const QByteArrayView path(pair.path);
    // One arg call with all three values fills the places in a single pass, so a file name that
    // itself holds "%2" is not taken for a place to fill.
    return u"%1 to %2: %3"_s.arg(quoted(displayText(path.sliced(fileNameOffset(path)))),
                                 quoted(pair.proposal), outcomeReason(outcome));
}

QString waitingText()
{
    return QCoreApplication::translate("Rename",
                                       "Waiting for another Vellmark to finish renaming\u2026");
}

// The note in failedNote is joined straight to the count of files not renamed, so it must bring
// its own leading space or punctuation; it is dropped when nothing failed.
QString renameSummary(const BatchResult &result, const QString &journalPath,
                      const QString &failedNote)
{
    if (result.cancelled) {
        return QCoreApplication::translate(
            "Rename", "Rename was cancelled while another Vellmark was renaming; nothing was "
                      "renamed.");
    }
    QString message = u"Renamed %1"_s.arg(fileCount(result.renamed));
    if (result.failed > 0)
        message += u"; %1 not renamed%2"_s.arg(fileCount(result.failed), failedNote);
    if (result.unchanged > 0) {
        message +=
            result.unchanged == 1
                ? u"; 1 file already had its proposed name"_s
                : u"; %1 already had their proposed names"_s.arg(fileCount(result.unchanged));
    }
    message += u'.';
    // With nothing renamed there is nothing to undo, so journal trouble is left out. A batch that
    // was not journaled at all outranks a missing end record, and only one of the two is told.
    if (result.renamed > 0 && !result.journaled) {
        message +=
            u" This Rename cannot be undone: the journal %1 could not be written (%2)."_s.arg(
                journalPath, result.journalError);
    } else if (result.renamed > 0 && !result.endError.isEmpty()) {
        message +=
            u' ' + QCoreApplication::translate("Rename", "The journal %1 could not record the end "
                                                         "of this Rename (%2); Undo will look at "
                                                         "the disk to see which files were moved.")
                       .arg(journalPath, result.endError);
    }
    return message;
}

// The index must be below result.failed.size(); it is not checked here. The changed flag goes
// before the error, which for such a file may be ESTALE or EEXIST.
QString undoFailureReason(const UndoResult &result, size_t failure)
{
    const UndoResult::Failure &failed = result.failed[failure];
    return failed.changed ? QCoreApplication::translate("Rename", "changed since the rename")
                          : qt_error_string(failed.error);
}

QString undoSummary(const UndoResult &result, const QString &journalPath)
{
    // Each kind but Undone returns from the switch, so the text below it can rely on files having
    // been looked at.
    switch (result.kind) {
    case UndoResult::Nothing:
        return result.planCutShort
                   ? QCoreApplication::translate("Rename",
                                                 "There is no Rename to undo: the last Rename was "
                                                 "cut short before it renamed any file.")
                   : u"There is no Rename to undo."_s;
    case UndoResult::Damaged:
        return u"Cannot undo: the journal %1 is damaged (%2); nothing was moved."_s.arg(
            journalPath, result.problem);
    case UndoResult::Unreadable:
        return QCoreApplication::translate(
                   "Rename", "Cannot undo: the journal %1 cannot be read (%2); nothing was moved.")
            .arg(journalPath, result.problem);
    case UndoResult::Cancelled:
        return QCoreApplication::translate(
            "Rename", "Undo Rename was cancelled while another Vellmark was renaming; nothing "
                      "was moved.");
    case UndoResult::Undone:
        break;
    }
    QString message =
        u"Undo Rename: moved %1 back"_s.arg(fileCount(qint64(result.restored.size())));
    if (!result.failed.empty()) {
        QStringList named;
        // At most three files are named: with 5 failures the list holds three names and then "2
        // more".
        for (size_t i = 0; i < result.failed.size() && i < 3; ++i) {
            named << u"%1 (%2)"_s.arg(quoted(displayText(result.failed[i].path)),
                                      undoFailureReason(result, i));
        }
        if (result.failed.size() > 3)
            named << u"%1 more"_s.arg(groupedNumber(qint64(result.failed.size() - 3)));
        message += result.failed.size() == 1
                       ? u"; 1 file could not be moved back and stays as it is: %1"_s.arg(
                             named.join(u", "_s))
                       : u"; %1 could not be moved back and stay as they are: %2"_s.arg(
                             fileCount(qint64(result.failed.size())), named.join(u", "_s));
    }
    message += u'.';
    // These files can also be among the failures listed above, since one whose folder could not be
    // opened is both failed and unsettled.
    if (result.unsettled > 0) {
        message += u' ' + QCoreApplication::translate("Rename",
                                                      "Undo Rename again to move back the %n "
                                                      "file(s) that could not be reached now.",
                                                      nullptr, int(result.unsettled));
    }
    if (result.planCutShort) {
        message +=
            u' ' + QCoreApplication::translate("Rename", "The last Rename was cut short before it "
                                                         "renamed any file; this was the one "
                                                         "before it.");
    }
    // After an Undo that ran, the problem is a damaged end record, not a reason for stopping as in
    // the cases above.
    if (!result.problem.isEmpty())
        message += u" The journal is partly damaged (%1); the disk was read instead."_s.arg(
            result.problem);
    if (!result.journalError.isEmpty())
        message += u" The journal could not note the Undo (%1)."_s.arg(result.journalError);
    return message;
}
