#include "rename/batchreport.h"

#include "fs/nativepath.h"
#include "rename/batchrenamer.h"
#include "rename/rowstate.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString fileCount(qint64 count)
{
    return count == 1 ? u"1 file"_s : u"%1 files"_s.arg(groupedNumber(count));
}

QString outcomeReason(const PairOutcome &outcome)
{
    return outcome.kind == PairOutcome::Unusable ? u"no usable file name"_s
                                                 : qt_error_string(outcome.error);
}

QString failedPairText(const FilePair &pair, const PairOutcome &outcome)
{
    const QByteArrayView path(pair.path);
    return u"%1 to %2: %3"_s.arg(quoted(displayText(path.sliced(fileNameOffset(path)))),
                                 quoted(pair.proposal), outcomeReason(outcome));
}

QString renameSummary(const BatchResult &result, const QString &journalPath,
                      const QString &failedNote)
{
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
    if (result.renamed > 0 && !result.journaled) {
        message +=
            u" This Rename cannot be undone: the journal %1 could not be written (%2)."_s.arg(
                journalPath, result.journalError);
    }
    return message;
}

QString undoSummary(const UndoResult &result, const QString &journalPath)
{
    switch (result.kind) {
    case UndoResult::Nothing:
        return u"There is no Rename to undo."_s;
    case UndoResult::Damaged:
        return u"Cannot undo: the journal %1 is damaged (%2); nothing was moved."_s.arg(
            journalPath, result.problem);
    case UndoResult::Undone:
        break;
    }
    QString message =
        u"Undo Rename: moved %1 back"_s.arg(fileCount(qint64(result.restored.size())));
    if (!result.failed.empty()) {
        QStringList named;
        for (size_t i = 0; i < result.failed.size() && i < 3; ++i) {
            named << u"%1 (%2)"_s.arg(quoted(displayText(result.failed[i].path)),
                                      qt_error_string(result.failed[i].error));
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
    if (!result.problem.isEmpty())
        message += u" The journal is partly damaged (%1); the disk was read instead."_s.arg(
            result.problem);
    if (!result.journalError.isEmpty())
        message += u" The journal could not note the Undo (%1)."_s.arg(result.journalError);
    return message;
}
