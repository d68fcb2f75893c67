/*
 * Turns the results of Rename and Undo Rename into translated sentences: errno values and unusable
 * reasons become short phrases, and two summary functions join such phrases into one line. A
 * summary first picks the one main sentence that fits the outcome, then appends further sentences,
 * each led by a space, for leftovers and journal trouble. Nothing here keeps state, so the
 * functions can be called in any order. File names and error texts enter a sentence through arg()
 * before it is appended, so a percent sign in a name is not read as a placeholder later.
 */
#include "report/batchreport.h"

#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "rename/batchrenamer.h"
#include "rows/pairstore.h"
#include "rows/rowstate.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// The words of this file, in the context "BatchReport"; those of the journal and the waiting
// came with their own context, "Rename".
struct Text
{
    // tr() finds a text by context and source string together, so moving a text between this
    // struct and RenameText, or rewording it, makes its existing translations miss.
    Q_DECLARE_TR_FUNCTIONS(BatchReport)
};
struct RenameText
{
    // The same context string is passed by hand to translate() in waitingText() and in the
    // cancelled sentence of renameSummary(); they have to stay equal.
    Q_DECLARE_TR_FUNCTIONS(Rename)
};

// Said once, by the Rename or Undo that found the journal damaged and moved it aside; with
// problem false where the sentence before said what is damaged.
QString asideText(const JournalAside &aside, bool problem = true)
{
    // An empty path means no journal was moved aside; the empty result lets callers append this
    // text without a test of their own.
    if (aside.path.isEmpty())
        return {};
    // tr() takes its count as an int, so a larger number is clamped instead of wrapping. Here %n
    // also prints the clamped value.
    const int batches = int(qMin<qsizetype>(aside.batches, INT_MAX));
    if (!problem) {
        return u' ' +
               RenameText::tr("It is kept as %1, and a new journal holds the %n batch(es) of it "
                              "that checked.",
                              nullptr, batches)
                   .arg(aside.path);
    }
    // Both texts go into one arg() call, which fills the markers in a single pass, so a path
    // holding "%1" stays as it is. %n was filled earlier, inside tr().
    return u' ' +
           RenameText::tr("The journal was damaged (%1): it is kept as %2, and a new journal holds "
                          "the %n batch(es) of it that checked.",
                          nullptr, batches)
               .arg(aside.problem, aside.path);
}

} // namespace

QString fileCount(qint64 count)
{
    // The clamped int only selects the plural form; the number shown comes from the full 64-bit
    // count. For 3,000,000,000 the form is that of 2,147,483,647, but the text still gives the
    // real count.
    return Text::tr("%1 file(s)", nullptr, int(qMin<qint64>(count, INT_MAX)))
        .arg(groupedNumber(count));
}

QString moveErrorText(int error)
{
    switch (error) {
    case EINVAL:
    case EILSEQ:
        return Text::tr("the disk does not allow this name");
    case ENAMETOOLONG:
        return Text::tr("the name is longer than the disk allows");
    case EROFS:
        return Text::tr("the folder is read-only");
    default:
        // Errors without a phrase above get the system's own message, which does not come from
        // this context's translations.
        return qt_error_string(error);
    }
}

QString outcomeReason(const PairOutcome &outcome)
{
    // The reason is read only for Unusable and the errno value only in the outer default, so a new
    // kind that carries no errno value needs a case of its own here.
    switch (outcome.kind) {
    case PairOutcome::Unusable:
        switch (outcome.reason) {
        case UnusableReason::RefusedOnFat:
        case UnusableReason::RefusedOnNtfs:
        case UnusableReason::RefusedOnSmb:
        case UnusableReason::EndOnFat:
        case UnusableReason::EndOnNtfs:
        case UnusableReason::EndOnSmb:
            // Borrowing the EINVAL phrase makes these six reasons read exactly like a move that
            // failed with EINVAL.
            return moveErrorText(EINVAL);
        case UnusableReason::ReadOnlyFolder:
            return moveErrorText(EROFS);
        case UnusableReason::RelativeLink:
            return Text::tr("a link relative to its folder would lead nowhere from another "
                            "folder");
        case UnusableReason::NotJournaled:
            return Text::tr("the journal could not be written, and without it no file leaves its "
                            "folder");
        // Reasons such as Empty, Slash and TooLong share this short phrase; unusableText() in
        // rowtexts.cpp has a full sentence for each of them.
        default:
            return Text::tr("no usable file name");
        }
    case PairOutcome::Unchanged:
        return Text::tr("the file has this name already");
    default:
        return moveErrorText(outcome.error);
    }
}

QString failedPairText(const FilePair &pair, const PairOutcome &outcome)
{
    // A view into the bytes of pair.path, valid only as long as pair is. The name cut from it is
    // bytes and needs displayText() first, while the proposal goes to quoted() directly.
    const QByteArrayView path(pair.path);
    return Text::tr("%1 to %2: %3")
        .arg(quoted(displayText(path.sliced(fileNameOffset(path)))), quoted(pair.proposal),
             outcomeReason(outcome));
}

QString folderReadError(int error)
{
    // ENAMETOOLONG is worded for the whole path here, whereas moveErrorText() words it for the
    // name.
    return error == ENAMETOOLONG ? Text::tr("its path is longer than the system allows")
                                 : qt_error_string(error);
}

QString folderLimitText(QByteArrayView stoppedAt)
{
    return Text::tr("A list holds at most %1 folders: the search stopped at %2, whose files and "
                    "those of the folders after it are not listed.")
        .arg(groupedNumber(PairStore::folderLimit()), quoted(displayText(stoppedAt)));
}

QString waitingText()
{
    return QCoreApplication::translate("Rename",
                                       "Waiting for another Vellmark to finish renaming\u2026");
}

// One sentence for each way a batch can end, so that a translation can build it as its language
// does; the sentences about the journal follow it.
QString renameSummary(const BatchResult &result, const QString &journalPath,
                      const QString &firstFailure)
{
    // Returns before any count or journal field is read, so a cancelled batch gets this sentence
    // alone.
    if (result.cancelled) {
        return QCoreApplication::translate(
            "Rename", "Rename was cancelled while another Vellmark was renaming; nothing was "
                      "renamed.");
    }
    const QString renamed = fileCount(result.renamed);
    const QString failed = fileCount(result.failed);
    const QString unchanged = fileCount(result.unchanged);
    // One tr() call can agree with one number only. The file counts already carry their own plural
    // from fileCount(), so this number is left to settle the words about the unchanged files.
    const int sameCount = int(qMin<qint64>(result.unchanged, INT_MAX));
    QString message;
    // The branches ask whether files failed, whether some were unchanged and whether a first
    // failure was given. With 5 renamed, 2 failed, 0 unchanged and a firstFailure, the fifth
    // branch names it; with firstFailure empty, the third leaves out both the reason and the words
    // about the list. When nothing failed, firstFailure is ignored.
    if (result.failed == 0 && result.unchanged == 0) {
        message = Text::tr("Renamed %1.").arg(renamed);
    } else if (result.failed == 0) {
        message = Text::tr("Renamed %1; %2 already had their proposed names.", nullptr, sameCount)
                      .arg(renamed, unchanged);
    } else if (firstFailure.isEmpty() && result.unchanged == 0) {
        message = Text::tr("Renamed %1; %2 not renamed.").arg(renamed, failed);
    } else if (firstFailure.isEmpty()) {
        message = Text::tr("Renamed %1; %2 not renamed; %3 already had their proposed names.",
                           nullptr, sameCount)
                      .arg(renamed, failed, unchanged);
    } else if (result.unchanged == 0) {
        message = Text::tr("Renamed %1; %2 not renamed and left in the list (%3).")
                      .arg(renamed, failed, firstFailure);
    } else {
        message = Text::tr("Renamed %1; %2 not renamed and left in the list (%3); %4 already had "
                           "their proposed names.",
                           nullptr, sameCount)
                      .arg(renamed, failed, firstFailure, unchanged);
    }
    // Tested apart from the renamed count, so files stuck under a temporary name are reported even
    // when that count is 0.
    if (result.stranded > 0) {
        message +=
            u' ' + RenameText::tr("%n file(s) of a swap could not be given back their names and "
                                  "wait under a temporary name; Undo Rename puts them back.",
                                  nullptr, int(qMin<qsizetype>(result.stranded, INT_MAX)));
    }
    // A journal that was not written rules out Undo, so this goes before the milder case of an end
    // that was not recorded. Neither is mentioned when no file was renamed.
    if (result.renamed > 0 && !result.journaled) {
        message += u' ' + Text::tr("This Rename cannot be undone: the journal %1 could not be "
                                   "written (%2).")
                              .arg(journalPath, result.journalError);
    } else if (result.renamed > 0 && !result.endError.isEmpty()) {
        message +=
            u' ' + RenameText::tr("The journal %1 could not record the end of this Rename (%2); "
                                  "Undo will look at the disk to see which files were moved.")
                       .arg(journalPath, result.endError);
    }
    return message + asideText(result.journalAside);
}

QString undoFailureReason(const UndoResult &result, size_t failure)
{
    // The index is not checked and must be below result.failed.size(). For a changed file the
    // errno value is not shown.
    const UndoResult::Failure &failed = result.failed[failure];
    return failed.changed ? RenameText::tr("changed since the rename")
                          : moveErrorText(failed.error);
}

QString keptFolderReason(const UndoResult &result, size_t folder)
{
    // Folder removal borrows the phrases for moves, so EROFS reads as a read-only folder here too.
    // The index must be below result.keptFolders.size().
    return moveErrorText(result.keptFolders[folder].error);
}

QString undoSummary(const UndoResult &result, const QString &journalPath)
{
    // Has to come before the switch, whose Damaged case says nothing of a kept journal. The first
    // sentence already names the damage, so asideText() gets false to leave it out. The advice to
    // undo again is added only when the new journal holds at least one batch.
    if (!result.journalAside.path.isEmpty() && result.kind == UndoResult::Damaged) {
        return Text::tr("Cannot undo: the journal %1 is damaged (%2); nothing was moved.")
                   .arg(journalPath, result.problem) +
               asideText(result.journalAside, false) +
               (result.journalAside.batches > 0
                    ? u' ' + RenameText::tr("Undo Rename again takes the newest of them.")
                    : QString());
    }
    // Appended to the Nothing and Undone texts, where the main sentence does not speak of a
    // journal moved aside.
    QString aside = asideText(result.journalAside);
    switch (result.kind) {
    case UndoResult::Nothing:
        return (result.planCutShort
                    ? RenameText::tr("There is no Rename to undo: the last Rename was "
                                     "cut short before it renamed any file.")
                    : Text::tr("There is no Rename to undo.")) +
               aside;
    // Reached only with an empty aside path, since the test at the top has taken the other case.
    case UndoResult::Damaged:
        return Text::tr("Cannot undo: the journal %1 is damaged (%2); nothing was moved.")
            .arg(journalPath, result.problem);
    case UndoResult::Unreadable:
        return RenameText::tr("Cannot undo: the journal %1 cannot be read (%2); nothing was moved.")
            .arg(journalPath, result.problem);
    case UndoResult::Cancelled:
        return RenameText::tr(
            "Undo Rename was cancelled while another Vellmark was renaming; nothing "
            "was moved.");
    // The one kind that goes on to the sentences below; the other four have returned.
    case UndoResult::Undone:
        break;
    }
    const QString movedBack = fileCount(qint64(result.restored.size()));
    QString message;
    // No file moved and none failed, yet folders went: the plain sentence would report 0 files and
    // hide what was done.
    if (result.failed.empty() && result.restored.empty() && result.removedFolders > 0) {
        // What an Undo that had to keep folders left for this one.
        message = RenameText::tr("Undo Rename: moved %1 back and removed %n folder(s) the Rename "
                                 "had made.",
                                 nullptr, int(qMin<qsizetype>(result.removedFolders, INT_MAX)))
                      .arg(movedBack);
    } else if (result.failed.empty()) {
        message = Text::tr("Undo Rename: moved %1 back.").arg(movedBack);
    } else {
        QStringList named;
        // At most three files are named, which keeps the line short however many failed.
        for (size_t i = 0; i < result.failed.size() && i < 3; ++i) {
            named << Text::tr("%1 (%2)").arg(quoted(displayText(result.failed[i].path)),
                                             undoFailureReason(result, i));
        }
        // The size is unsigned and the subtraction would wrap below three, so the test must guard
        // it. Five failures give three names and "2 more".
        if (result.failed.size() > 3)
            named << Text::tr("%1 more").arg(groupedNumber(qint64(result.failed.size() - 3)));
        // The int only picks the plural form for the failed files; the number itself is shown by
        // fileCount().
        message = Text::tr("Undo Rename: moved %1 back; %2 could not be moved back and stay as "
                           "they are: %3.",
                           nullptr, int(qMin<size_t>(result.failed.size(), INT_MAX)))
                      .arg(movedBack, fileCount(qint64(result.failed.size())),
                           named.join(Text::tr(", ")));
    }
    // Independent of the files: folders can be left over even when every listed file went back.
    if (!result.keptFolders.empty()) {
        QStringList named;
        for (size_t i = 0; i < result.keptFolders.size() && i < 3; ++i)
            named << Text::tr("%1 (%2)").arg(quoted(displayText(result.keptFolders[i].path)),
                                             keptFolderReason(result, i));
        if (result.keptFolders.size() > 3)
            named << Text::tr("%1 more").arg(groupedNumber(qint64(result.keptFolders.size() - 3)));
        message +=
            u' ' + RenameText::tr("%n folder(s) made by the Rename could not be removed: %1. Undo "
                                  "Rename again removes them once it can.",
                                  nullptr, int(qMin<size_t>(result.keptFolders.size(), INT_MAX)))
                       .arg(named.join(Text::tr(", ")));
    }
    // Counted apart from the failed files: those stay as they are, while these can still be moved
    // back by another Undo.
    if (result.unsettled > 0) {
        message +=
            u' ' + RenameText::tr("Undo Rename again to move back the %n file(s) that could not "
                                  "be reached now.",
                                  nullptr, int(result.unsettled));
    }
    // In an Undone result the flag means that an older batch than the last Rename was undone; in a
    // Nothing result it has already changed the main sentence.
    if (result.planCutShort) {
        message +=
            u' ' + RenameText::tr("The last Rename was cut short before it renamed any file; this "
                                  "was the one before it.");
    }
    // For an Undone result the problem is a note, not a failure: the files were dealt with all the
    // same.
    if (!result.problem.isEmpty()) {
        message += u' ' + Text::tr("The journal is partly damaged (%1); the disk was read instead.")
                              .arg(result.problem);
    }
    if (!result.journalError.isEmpty()) {
        message +=
            u' ' + Text::tr("The journal could not note the Undo (%1).").arg(result.journalError);
    }
    return message + aside;
}
