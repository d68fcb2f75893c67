// jobs/: the work the main window starts and never waits for (search, proposals, Rename, Undo),
// QtCore only. On the core's floors below it.

#pragma once

#include "jobs/foldersearch.h"
#include "jobs/jobrunner.h"
#include "jobs/previewjob.h"
#include "jobs/proposaljob.h"
#include "rows/pairstore.h"
#include "search/parallelscan.h"

#include <QByteArrayList>
#include <QObject>
#include <QTimer>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FolderListings;
class ListAccess;
class RenameJob;
class TagCache;
class TagReaders;

// The jobs on a list for its window, which starts them here and takes their reports from the
// signals: which work runs off its thread, in which order results join, which still count. Rows
// that would join while a Rename or Undo runs wait, so its report lands on the rows it had.
class ListJobs final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListJobs)

public:
    // Dropped files, or files named on the command line, with their proposals.
    struct Intake
    {
        PairStore rows;
        ProposalNotes notes;
        RenameSettings rules;       // the proposals'
        bool complete = true;       // false: a cancel left some rows with their names as proposals
        std::exception_ptr failure; // the proposals could not be made: no row joins
    };
    // Proposals given back to rows edited by hand; rows as they were when asked for.
    struct Revert
    {
        std::vector<int> rows;
        ProposalJob::Result result;
    };
    struct Progress
    {
        qint64 done = 0;
        qint64 total = 0;
        bool tags = false; // tags are read
    };

    explicit ListJobs(ListAccess &list, QObject *parent = nullptr);
    // Stops every job and waits for it.
    ~ListJobs() override;

    void setSearchThreads(int threads) { searchThreads_ = threads; }
    int searchThreads() const { return searchThreads_; }
    // Shared with the work under way, which may outlast a change.
    void setTagReaders(std::shared_ptr<TagReaders> tags) { tags_ = std::move(tags); }
    // The active settings, as the list's owner has them.
    const RenameSettings &rules() const;

    // Add Folder's search of folder (native bytes), with the settings of now.
    void search(const QByteArray &folder);
    // Files join as dropped ones do, folders are searched; each joins after those named before.
    // Paths not there are told through notFound() once all have joined.
    void openPaths(const QByteArrayList &arguments);
    // Dropped files, in the order given; several drops join in the order dropped.
    void intake(const QByteArrayList &paths);
    // Every proposal anew under the settings of now, where they are slow to make: true, and a
    // rebuild under way is overtaken. False: they are quick, for the caller to make at once.
    bool rebuild();
    // The same for rows edited by hand (ascending) that get the rules' proposals back.
    bool revert(std::vector<int> rows);
    // While the settings window is open: the tags its previews read are kept until it closes, so
    // a change of the settings reads no file again.
    void beginPreview();
    void endPreview();
    bool keepsTags() const { return tagCache_ != nullptr; }
    // Every proposal anew under the settings of now, with the rows' states, off this thread
    // however quick the rules; one under way is overtaken. A rebuild overtakes it too.
    void preview();
    // Whether every proposal follows the settings of now: the rows have not changed since the
    // last whole set of proposals landed, none is under way, and the rules are the same.
    bool showsRules() const;
    // The owner has made every proposal by the settings of now itself.
    void noteShown();
    // The list's rows carried out, with the journal at journalPath and a copy of what the
    // list's checks read; false while a Rename or an Undo runs already.
    bool rename(const QString &journalPath, std::unique_ptr<FolderListings> listings);
    bool undo(const QString &journalPath);
    // Cancel File Search: searches and proposals stop soon, and what they made joins.
    void cancel();
    // A Rename or Undo that waits for another run gives up.
    void cancelWait();
    // The window closes: every job stops and is waited for; nothing joins the list any more,
    // but a Rename or Undo that moves files goes to its end and is still reported.
    void stopAll();
    // The window shows again after stopAll().
    void resume() { stopped_ = false; }

    bool isWorking() const;
    bool isSearching() const;
    // A search has found its files; they are on their way into the list.
    bool isJoining() const;
    bool isProposing() const;
    bool isPreviewing() const { return preview_->isPending(); }
    const RenameJob *batch() const { return batch_; }
    ParallelScan::Progress searchProgress() const;
    Progress proposalProgress() const;

Q_SIGNALS:
    // A job started or ended, or a search went on to join its rows.
    void workChanged();
    // Now and then while a job runs, for its count.
    void progressed();
    // Results to take into the list at once (their data may be moved out).
    void searchLanded(FolderSearch::Landing *landing);
    void intakeLanded(ListJobs::Intake *intake);
    void rebuildLanded(ProposalJob::Result *result);
    // The rows whole with their new proposals and states, to replace the list's.
    void previewLanded(PreviewJob::Result *result);
    void revertLanded(ListJobs::Revert *revert);
    void batchLanded(RenameJob *job);
    void notFound(const QByteArrayList &paths);

private:
    struct PendingIntake;
    struct PendingRevert;
    FolderSearch *startSearch(const QByteArray &folder);
    void landSearch(FolderSearch *search);
    // The results that waited for a Rename or Undo to land.
    void landWaiting();
    void propose(PendingIntake &pending);
    void landIntakes();
    void landReverts();
    void landPreview();
    void continuePaths();
    bool startBatch(RenameJob *job);
    void batchEnded();
    int proposalThreads(const RenameSettings &rules) const;
    // After every change of the jobs.
    void changed();

    ListAccess &list_;
    JobRunner runner_; // before the jobs, so it is destroyed after them
    int searchThreads_;
    std::shared_ptr<TagReaders> tags_;
    std::vector<FolderSearch *> searches_;
    std::deque<PendingIntake> intakes_;
    std::vector<PendingRevert> reverts_;
    ProposalJob *rebuild_;
    PreviewJob *preview_;
    std::shared_ptr<TagCache> tagCache_;
    // The list's revision and rules when its last whole set of proposals landed.
    std::optional<std::pair<quint64, RenameSettings>> shown_;
    quint64 previewRevision_ = 0; // of the rows the preview under way was given
    RenameJob *batch_ = nullptr;
    // The paths named on the command line still to join, after the search of pathsSearch_.
    QByteArrayList pendingPaths_;
    QByteArrayList missingPaths_;
    FolderSearch *pathsSearch_ = nullptr;
    QTimer ticker_;
    bool stopped_ = false;
    bool continuingPaths_ = false;
};
