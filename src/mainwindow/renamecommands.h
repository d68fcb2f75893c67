#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class FilePairList;
class QProgressDialog;
class QStatusBar;

// Rename and Undo Rename of the main window: the list's pairs through the batch planner and the
// journal, with their progress in the status bar and their outcome handed on. Events run while a
// long batch goes on (user input waits), so the window stays drawn.
class RenameCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RenameCommands)

public:
    RenameCommands(FilePairList *pairs, QStatusBar *statusBar, QObject *parent = nullptr);
    ~RenameCommands() override;

    void setJournalPath(const QString &path) { journalPath_ = path; }
    const QString &journalPath() const { return journalPath_; }

    bool isBusy() const { return busy_; }
    // Whether the journal holds a batch to undo (or a damaged one to report).
    bool canUndo() const;

    // Carries out every pair; renamed and unchanged pairs leave the list, failed ones stay.
    void rename();
    // Moves the files of the last batch back and lists them again with their proposals.
    void undo();

Q_SIGNALS:
    // What a Rename or an Undo did, in one line, and every file it left as it was with the
    // reason, one line each.
    void finished(const QString &summary, const QStringList &notDone);

private:
    void showProgress(const QString &text, qint64 done, qint64 total);
    // While another Rename or Undo holds the journal: a dialog that can cancel, and the events
    // running a tenth of a second at a time. False once cancelled.
    bool waitForOtherRun();

    FilePairList *pairs_;
    QStatusBar *statusBar_;
    QString journalPath_;
    bool busy_ = false;
    std::unique_ptr<QProgressDialog> waiting_;
};
