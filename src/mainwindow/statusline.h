#pragma once

#include "rows/statecounts.h"

#include <QObject>
#include <QString>

class ElidedLabel;
class FilePairFilter;
class FilePairList;
class QItemSelectionModel;
class QLabel;
class QStatusBar;

// The standing parts of the main window's status bar: on the left what Rename will do with the
// current row, on the right the count of the work under way and the sums of the rows' states.
class StatusLine final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusLine)

public:
    StatusLine(QStatusBar *bar, FilePairList *pairs, FilePairFilter *filter,
               QItemSelectionModel *selection, QObject *parent = nullptr);

    // Where the work under way counts what it has done; hidden while nothing runs.
    QLabel *workCount() const { return workCount_; }
    QString sums() const;
    QString reason() const;
    void showSums(const StateCounts &counts);

Q_SIGNALS:
    void sumsShown(const StateCounts &counts);

private:
    void showReason();

    FilePairList *pairs_;
    FilePairFilter *filter_;
    QItemSelectionModel *selection_;
    ElidedLabel *reason_;
    QLabel *workCount_;
    QLabel *sums_;
    StateCounts counts_;
};
