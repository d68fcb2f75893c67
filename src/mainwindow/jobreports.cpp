/*
 * Turns the progress and results of the list's jobs into what the user sees: window title, cursor,
 * a count label and messages sent as signals. The constructor ties the jobs' signals to these
 * methods. A landed search, rebuild or preview first puts its rows or proposals into the pair
 * list, then signals whether their states came with them (rowsChecked) or not (rowsChanged), and
 * then reports problems. Results are partly moved from on the way, so what the reports need is
 * counted beforehand. A failure is passed on last.
 */
#include "mainwindow/jobreports.h"

#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "jobs/listjobs.h"
#include "jobs/renamejob.h"
#include "mainwindow/filepairlist.h"
#include "report/batchreport.h"
#include "rules/searchpattern.h"

#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QString searchCountText(qint64 files, qint64 folders)
{
    // Each count is used twice: as an int it picks the plural form, as grouped text it is what is
    // shown.
    return JobReports::tr("Searching\u2026 %1 found in %2. Escape or Ctrl+C stops the search.")
        .arg(JobReports::tr("%1 file(s)", nullptr, int(files)).arg(groupedNumber(files)),
             JobReports::tr("%1 folder(s)", nullptr, int(folders)).arg(groupedNumber(folders)));
}

} // namespace

// The window, list, label and jobs are used but not owned; they must not be null and must outlive
// this object's use of them.
JobReports::JobReports(QWidget *window, FilePairList *pairs, QLabel *count, ListJobs *jobs,
                       QObject *parent)
    : QObject(parent)
    , window_(window)
    , pairs_(pairs)
    , count_(count)
    , jobs_(jobs)
{
    connect(jobs_, &ListJobs::workChanged, this, [this] {
        updateCaption();
        showCount();
    });
    connect(jobs_, &ListJobs::progressed, this, &JobReports::showCount);
    connect(jobs_, &ListJobs::searchLanded, this, &JobReports::searchLanded);
    connect(jobs_, &ListJobs::rebuildLanded, this, &JobReports::rebuildLanded);
    connect(jobs_, &ListJobs::previewLanded, this, &JobReports::previewLanded);
}

QString JobReports::renamingCaption()
{
    return tr("Rename Files...");
}

QString JobReports::cancelledText()
{
    return tr("Cancelled: the files not reached keep their names as their proposals.");
}

void JobReports::updateCaption()
{
    const RenameJob *batch = jobs_->batch();
    QString caption = u"Vellmark"_s;
    // The first match wins: a running rename hides a search in the title, while a batch of another
    // kind falls through to the tests below.
    if (batch && batch->kind() == RenameJob::Kind::Rename)
        caption = renamingCaption();
    else if (jobs_->isSearching())
        caption = tr("Search Files ...");
    else if (jobs_->isJoining())
        caption = tr("Parse Filenames ...");
    window_->setWindowTitle(caption);
    // The wait cursor follows search and joining alone; a rename by itself does not set it.
    if (jobs_->isSearching() || jobs_->isJoining())
        window_->setCursor(Qt::WaitCursor);
    else
        window_->unsetCursor();
}

// In a place of its own, so it never wipes what a command reported.
void JobReports::showCount()
{
    QString text;
    // A search goes before proposals if both are under way, and its count stays up while its rows
    // are joining.
    if (jobs_->isSearching() || jobs_->isJoining()) {
        const ParallelScan::Progress progress = jobs_->searchProgress();
        text = searchCountText(progress.files, progress.folders);
    } else if (jobs_->isProposing()) {
        const ListJobs::Progress progress = jobs_->proposalProgress();
        const QString done = groupedNumber(progress.done);
        const int total = int(progress.total);
        text = progress.tags
                   ? tr("Reading tags: %1 of %Ln files (Ctrl+C cancels)", nullptr, total).arg(done)
                   : tr("Making proposals: %1 of %Ln files (Ctrl+C cancels)", nullptr, total)
                         .arg(done);
    }
    count_->setText(text);
    // With none of this work under way the text is empty and the label hides, so the same call
    // clears the count when work ends.
    count_->setVisible(!text.isEmpty());
}

QString JobReports::proposalProblems(const NoteCounts &counts, const RenameSettings &rules)
{
    QString lost;
    if (counts.tagsLost > 0)
        lost = tr("The tags of %Ln file(s) could not be read (the tag reader crashed on them or "
                  "took too long); they are named from their file names.",
                  nullptr, int(counts.tagsLost));
    // Puts the sentence on lost tags, if there is one, before another problem, so that both fit
    // into one message.
    const auto with = [&lost](const QString &problem) {
        return lost.isEmpty() ? problem : lost + u' ' + problem;
    };
    // A pattern that is not valid is reported instead of the count of names it gave up on.
    if (rules.regex && !rules.ersetze.isEmpty()) {
        if (const std::optional<PatternError> error = patternError(rules.ersetze)) {
            // The offset counts from 0 and the message from 1: an error at offset 0 is shown as
            // character 1.
            return with(
                tr("The search text is no valid regular expression (%1 at character %2): nothing "
                   "is replaced until it is mended in the settings.")
                    .arg(error->message)
                    .arg(error->offset + 1));
        }
    }
    if (counts.regexGaveUp > 0)
        return with(tr("The regular expression gave up on %Ln names (it backtracks too much); "
                       "nothing was replaced in them.",
                       nullptr, int(counts.regexGaveUp)));
    return lost;
}

void JobReports::searchLanded(FolderSearch::Landing *landing)
{
    std::exception_ptr failure = landing->failure;
    // Must be counted before the notes are moved into the list below.
    const NoteCounts noted = countNotes(landing->notes);
    try {
        // The rows join as the workers left them: their bytes change hands, not places.
        if (landing->whole) {
            pairs_->appendChecked(std::move(landing->rows), std::move(landing->checker));
            // Notes go in after the rows, because appending drops the notes of the paths it adds.
            pairs_->addNotes(std::move(landing->notes));
            Q_EMIT rowsChecked();
        } else {
            pairs_->appendPairs(std::move(landing->rows));
            pairs_->addNotes(std::move(landing->notes));
            Q_EMIT rowsChanged();
        }
    } catch (...) {
        // Refused rows, as at the folder limit, end up here. The exception takes the place of an
        // earlier failure, and the reports below still go out before it is passed on.
        failure = std::current_exception();
    }
    const QString problems = proposalProblems(noted, landing->rules);
    if (!landing->unread.empty() || !landing->folderLimitAt.isEmpty())
        showUnread(*landing, problems);
    else if (!problems.isEmpty())
        Q_EMIT outcome(problems);
    // Called in any case; the pointer is null when nothing failed.
    JobRunner::throwLater(this, failure);
}

// Folders that could not be read are counted once the search is over and named in the result
// window; their files are not listed.
void JobReports::showUnread(const FolderSearch::Landing &landing, const QString &problems)
{
    QString note;
    QStringList lines;
    if (!landing.unread.empty()) {
        note = tr("%Ln folder(s) could not be read.", nullptr, int(landing.unread.size()));
        for (const ParallelScan::UnreadFolder &folder : landing.unread)
            lines << tr("%1: %2").arg(displayText(folder.path), folderReadError(folder.error));
    }
    // The limit goes first in the message, then the number of unread folders, then the problems
    // with proposals.
    if (!landing.folderLimitAt.isEmpty()) {
        const QString limit = folderLimitText(landing.folderLimitAt);
        note = note.isEmpty() ? limit : limit + u' ' + note;
    }
    Q_EMIT outcome(problems.isEmpty() ? note : note + u' ' + problems, lines, tr("Search Result"));
}

void JobReports::rebuildLanded(ProposalJob::Result *result)
{
    if (!result->failure) {
        pairs_->setProposals(result->revision, result->rows, result->proposals, result->notes);
        Q_EMIT rowsChanged();
        if (const QString problems = proposalProblems(countNotes(result->notes), result->rules);
            !problems.isEmpty())
            Q_EMIT outcome(problems);
        // A cancelled job's proposals are taken over as well; this message follows the one on
        // problems.
        if (!result->complete)
            Q_EMIT outcome(cancelledText());
    }
    JobRunner::throwLater(this, result->failure);
}

void JobReports::previewLanded(PreviewJob::Result *result)
{
    if (!result->failure) {
        // Counted before adoptRows() takes the notes away.
        const NoteCounts counts = countNotes(result->notes);
        pairs_->adoptRows(std::move(result->rows), std::move(result->checker),
                          std::move(result->notes));
        Q_EMIT rowsChecked();
        // Sent even when the text is empty, unlike the outcome of a rebuild, so a receiver can
        // tell that earlier problems are gone.
        Q_EMIT previewProblems(proposalProblems(counts, result->rules));
        if (!result->complete)
            Q_EMIT outcome(cancelledText());
    }
    JobRunner::throwLater(this, result->failure);
}
