#pragma once

#include "jobs/listjobs.h"

#include <QByteArrayList>
#include <QObject>
#include <QString>

class FilePairList;

// Files dropped on the list, and paths named on the command line, on their way into the list:
// started as the list's jobs, and taken in with what their proposals came to once they join.
class DropIntake final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropIntake)

public:
    DropIntake(FilePairList *pairs, ListJobs *jobs, QObject *parent = nullptr);

    // Refused while a Rename or an Undo runs.
    void drop(const QByteArrayList &paths);
    // Files join as dropped ones do, folders are searched; a path that is not there is named
    // under the lists.
    void openPaths(const QByteArrayList &paths);

Q_SIGNALS:
    // The line under the lists is to be cleared: a new command begins.
    void started();
    void outcome(const QString &summary);
    // New rows, whose states are to be worked out.
    void rowsChanged();

private:
    void landed(ListJobs::Intake *intake);

    FilePairList *pairs_;
    ListJobs *jobs_;
};
