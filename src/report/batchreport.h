// report/: the words for row states, reasons and what Rename and Undo did, for the window and the
// command line alike (QtCore only). On rename/ and rows/.

#pragma once

#include <QString>
#include <QtGlobal>

struct BatchResult;
struct FilePair;
struct PairOutcome;
struct UndoResult;

// The words for what Rename and Undo did, shared by the window's status bar and the command line.

// "1 file", "2,314 files", in the user's language
QString fileCount(qint64 count);
// A move's errno value in words: the kernel's own, except where it says too little for a name
// ("Invalid argument" from a disk that refuses a character).
QString moveErrorText(int error);
// Why a pair was left as it is.
QString outcomeReason(const PairOutcome &outcome);
// "“name” to “proposal”: why"
QString failedPairText(const FilePair &pair, const PairOutcome &outcome);
// What a batch did, in one line: where the failed files stay listed, firstFailure names the
// first of them; a journal that could not be written is named (the batch cannot be undone).
QString renameSummary(const BatchResult &result, const QString &journalPath,
                      const QString &firstFailure = {});
// What an Undo did, or why it did nothing (nothing to undo, a damaged journal).
QString undoSummary(const UndoResult &result, const QString &journalPath);
// Why Undo left a file where it is.
QString undoFailureReason(const UndoResult &result, size_t failure);
// Why Undo could not remove a folder the batch made.
QString keptFolderReason(const UndoResult &result, size_t folder);
// What Rename and Undo say while another Rename or Undo holds the journal.
QString waitingText();
// Why a folder could not be read, from the errno value of the failure, for the search's report.
QString folderReadError(int error);
// Where a search ended because a list holds no more folders (PairStore::folderLimit()).
QString folderLimitText(QByteArrayView stoppedAt);
