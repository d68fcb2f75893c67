#pragma once

#include "jobs/foldersearch.h"
#include "jobs/previewjob.h"
#include "jobs/proposaljob.h"

#include <QObject>
#include <QString>
#include <QStringList>

class FilePairList;
class ListJobs;
class QLabel;
class QWidget;
struct NoteCounts;
struct RenameSettings;

// What the list's searches and proposals report, shown in the main window: its caption and
// cursor while they run, the count of what they have done so far, and their results taken into
// the list with what they came to.
class JobReports final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JobReports)

public:
    JobReports(QWidget *window, FilePairList *pairs, QLabel *count, ListJobs *jobs,
               QObject *parent = nullptr);

    // The caption from the work under way.
    void updateCaption();
    static QString renamingCaption();
    // What kept the rules from working: a search text that is no valid regular expression,
    // names the expression gave up on, files whose tags could not be read; empty when nothing.
    static QString proposalProblems(const NoteCounts &counts, const RenameSettings &rules);
    static QString cancelledText();

Q_SIGNALS:
    // What a search or the proposals came to, for the line under the lists; lines and title for
    // the result window, where there is more to tell.
    void outcome(const QString &summary, const QStringList &lines = {}, const QString &title = {});
    // New rows or proposals, whose states are to be worked out anew.
    void rowsChanged();
    // New rows that came with their states: only the sums are to be counted.
    void rowsChecked();
    // What kept the rules of a preview from working, or nothing; a preview without problems
    // takes back what the one before it said.
    void previewProblems(const QString &problems);

private:
    void showCount();
    void searchLanded(FolderSearch::Landing *landing);
    void rebuildLanded(ProposalJob::Result *result);
    void previewLanded(PreviewJob::Result *result);
    void showUnread(const FolderSearch::Landing &landing, const QString &problems);

    QWidget *window_;
    FilePairList *pairs_;
    QLabel *count_;
    ListJobs *jobs_;
};
