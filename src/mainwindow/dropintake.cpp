/*
 * Starts jobs for dropped or named paths and puts their results into the list. Both commands emit
 * started() before they hand over to the jobs; the rows come back later through intakeLanded, and
 * landed appends them, asks for their states and reports problems or a cancelled run.
 */
#include "mainwindow/dropintake.h"

#include "fs/nativepath.h"
#include "mainwindow/filepairlist.h"
#include "mainwindow/jobreports.h"

DropIntake::DropIntake(FilePairList *pairs, ListJobs *jobs, QObject *parent)
    : QObject(parent)
    , pairs_(pairs)
    , jobs_(jobs)
{
    connect(jobs_, &ListJobs::intakeLanded, this, &DropIntake::landed);
    connect(jobs_, &ListJobs::notFound, this, [this](const QByteArrayList &paths) {
        QStringList names;
        for (const QByteArray &path : paths)
            names << displayText(path);
        Q_EMIT outcome(tr("Not found: %1").arg(names.join(tr(", "))));
    });
}

void DropIntake::drop(const QByteArrayList &paths)
{
    // Checked before started(), so a refused drop leaves the line under the lists as it was.
    if (jobs_->batch())
        return;
    Q_EMIT started();
    jobs_->intake(paths);
}

void DropIntake::openPaths(const QByteArrayList &paths)
{
    Q_EMIT started();
    jobs_->openPaths(paths);
}

void DropIntake::landed(ListJobs::Intake *intake)
{
    std::exception_ptr failure = intake->failure;
    if (!failure) {
        // Counted now, because the notes are moved into the list below.
        const NoteCounts counts = countNotes(intake->notes);
        try {
            pairs_->appendPairs(std::move(intake->rows));
            pairs_->addNotes(std::move(intake->notes));
        } catch (...) {
            // Kept rather than thrown on, so that rowsChanged() still goes out for rows that got
            // in before the failure.
            failure = std::current_exception();
        }
        Q_EMIT rowsChanged();
        if (const QString problems = JobReports::proposalProblems(counts, intake->rules);
            !problems.isEmpty())
            Q_EMIT outcome(problems);
        if (!intake->complete)
            Q_EMIT outcome(JobReports::cancelledText());
    }
    JobRunner::throwLater(this, failure);
}
