/*
 * Keeps the status bar in step with the list, the filter and the selection. The sums are pushed in
 * through showSums(), which stores the counts so that they can be shown again when the filter's
 * rows change. The reason is worked out afresh by showReason() from the current row and the
 * selection at each change.
 */
#include "mainwindow/statusline.h"

#include "fs/localetext.h"
#include "mainwindow/elidedlabel.h"
#include "mainwindow/filepairfilter.h"
#include "mainwindow/filepairlist.h"
#include "report/rowtexts.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

// The selection must be one over the filter's rows, as its row numbers are looked up in the
// filter.
StatusLine::StatusLine(QStatusBar *bar, FilePairList *pairs, FilePairFilter *filter,
                       QItemSelectionModel *selection, QObject *parent)
    : QObject(parent)
    , pairs_(pairs)
    , filter_(filter)
    , selection_(selection)
    , reason_(new ElidedLabel(bar))
    , workCount_(new QLabel(bar))
    , sums_(new QLabel(bar))
{
    bar->setObjectName(u"StatusBar1"_s);
    reason_->setObjectName(u"RowReason"_s);
    // Takes all the spare width. As a normal widget it gives way to temporary messages, while the
    // permanent ones on the right stay in view.
    bar->addWidget(reason_, 1);
    workCount_->setObjectName(u"SearchCount"_s);
    workCount_->hide();
    bar->addPermanentWidget(workCount_);
    sums_->setObjectName(u"StateSums"_s);
    bar->addPermanentWidget(sums_);
    // A long note is cut at the window's edge; the tool tip shows it whole.
    connect(bar, &QStatusBar::messageChanged, bar, &QWidget::setToolTip);

    // Both signals are needed: the current row can move without the selection changing, and the
    // selection can grow while the current row stays.
    connect(selection_, &QItemSelectionModel::currentChanged, this, &StatusLine::showReason);
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &StatusLine::showReason);
    // The states' counts are the last ones given; what changes here is the number of rows shown.
    const auto shownRowsChanged = [this] {
        showReason();
        showSums(counts_);
    };
    connect(filter_, &QAbstractItemModel::rowsInserted, this, shownRowsChanged);
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, shownRowsChanged);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, shownRowsChanged);
    connect(filter_, &QAbstractItemModel::modelReset, this, shownRowsChanged);
    // Changed data leaves the number of rows as it was, so only the reason is renewed.
    connect(filter_, &QAbstractItemModel::dataChanged, this, &StatusLine::showReason);
}

QString StatusLine::sums() const
{
    return sums_->text();
}

QString StatusLine::reason() const
{
    return reason_->fullText();
}

void StatusLine::showSums(const StateCounts &counts)
{
    counts_ = counts;
    // Sent before the empty list returns early, so listeners learn of that too.
    Q_EMIT sumsShown(counts_);
    if (pairs_->count() == 0) {
        sums_->clear();
        return;
    }
    const QString sums = summaryText(counts_);
    if (!filter_->isFiltered()) {
        sums_->setText(sums);
        return;
    }
    // With 12 of 300 rows passing the filter, the sums are followed by "; showing 12 of 300".
    sums_->setText(
        tr("%1; showing %2 of %3")
            .arg(sums, groupedNumber(filter_->rowCount()), groupedNumber(pairs_->count())));
}

// What the current row will do, in words, wherever the selection moves; with several rows
// selected, how many.
void StatusLine::showReason()
{
    const QModelIndex current = selection_->currentIndex();
    QString reason;
    // Without a current row that the filter still has, the reason stays empty.
    if (current.isValid() && current.row() < filter_->rowCount()) {
        // From the filter's row to the list's own: the two differ once rows are hidden.
        const int row = filter_->sourceRow(current.row());
        reason = describeRow(pairs_->pairs(), row);
        if (pairs_->isEdited(row))
            reason = tr("%1 The proposal was edited by hand.").arg(reason);
    }
    qint64 selected = 0;
    // Adds up whole runs, so runs of 3 and 5 rows give 8.
    for (const RowRun &run : FilePairFilter::selectedRuns(selection_->selection()))
        selected += run.count;
    if (selected > 1) {
        // The plain number picks the plural form, the grouped one is displayed. Trimming drops the
        // space left at the end when there is no reason.
        reason = tr("%1 file(s) selected. %2", nullptr, int(selected))
                     .arg(groupedNumber(selected), reason)
                     .trimmed();
    }
    reason_->setFullText(reason);
}
