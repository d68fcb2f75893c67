#pragma once

#include "mainwindow/pairlistview.h"

#include <QString>

// A list that shows a hint in grey while it has no rows, its accessible description too. Its rows
// are as wide as the list, so a text that does not fit is elided (by textElideMode) rather than
// scrolled.
class HintListView final : public PairListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HintListView)

public:
    explicit HintListView(QWidget *parent = nullptr);

    QString hint() const { return hint_; }
    void setHint(const QString &hint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString hint_;
};
