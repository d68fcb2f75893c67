#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class FilePairList;
class ListJobs;
class QProgressDialog;
class QStatusBar;
class RenameJob;

// Rename and Undo Rename of the main window, run as the list's jobs: their progress in the
// status bar, a dialog that can cancel while another run holds the journal, and their outcome
// taken into the list and handed on.
class RenameCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RenameCommands)

public:
    RenameCommands(FilePairList *pairs, QStatusBar *statusBar, ListJobs *jobs,
                   QObject *parent = nullptr);
    ~RenameCommands() override;

    void setJournalPath(const QString &path) { journalPath_ = path; }
    const QString &journalPath() const { return journalPath_; }

    bool isBusy() const;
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
    // A Rename or an Undo has ended, whatever it came to.
    void ended();

private:
    void showProgress();
    void landed(RenameJob *job);
    void landRename(const RenameJob &job);
    void landUndo(RenameJob &job);

    FilePairList *pairs_;
    QStatusBar *statusBar_;
    ListJobs *jobs_;
    QString journalPath_;
    std::unique_ptr<QProgressDialog> waiting_;
};
