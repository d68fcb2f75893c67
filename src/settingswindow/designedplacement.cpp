#include "settingswindow/designedplacement.h"

#include "settingswindow/labelededit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// The default font, 9 pt at 96 pixels per inch. Taken in pixels, so that a desktop that grows
// its fonts through their resolution grows this window too.
constexpr int kDesignPixelSize = 12;

} // namespace

DesignedPlacement::DesignedPlacement(QWidget *window, QSize designedSize)
    : window_(window)
    , designedSize_(designedSize)
{}

void DesignedPlacement::add(QWidget *control, const QRect &designed, int column)
{
    controls_.append({control, nullptr, designed, column});
}

void DesignedPlacement::add(LabeledEdit *control, const QRect &designedEdit, int column)
{
    controls_.append({control, control, designedEdit, column});
}

void DesignedPlacement::addBeside(QWidget *control, int designedWidth)
{
    const Control &before = controls_.constLast();
    const QRect designed(before.designed.right() + 5, before.designed.top(), designedWidth,
                         before.designed.height());
    controls_.append({control, nullptr, designed, before.column, true});
}

// The text, the edit's frame and margins, and the cursor at its end.
int DesignedPlacement::editWidthFor(const LabeledEdit *control) const
{
    if (fitText_.isEmpty())
        return 0;
    const QLineEdit *edit = control->edit();
    const QMargins margins = edit->textMargins();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    constexpr int lineEditMargin = 2; // QLineEdit's own, on either side
    return edit->fontMetrics().horizontalAdvance(fitText_) + 2 * (frame + lineEditMargin) +
           margins.left() + margins.right() + 2;
}

double DesignedPlacement::scale() const
{
    QFont designFont = window_->font();
    designFont.setPixelSize(kDesignPixelSize);
    const double height = QFontMetricsF(window_->font()).height();
    return qMax(1.0, height / QFontMetricsF(designFont).height());
}

void DesignedPlacement::apply()
{
    const double factor = scale();
    const auto scaled = [factor](int value) { return qRound(value * factor); };
    const bool grown = factor > 1.0;
    const int gap = scaled(4);

    QList<Control> byTop = controls_;
    std::stable_sort(byTop.begin(), byTop.end(), [](const Control &a, const Control &b) {
        return a.column != b.column ? a.column < b.column : a.designed.top() < b.designed.top();
    });

    QRect last;     // where the control placed before stands: a control beside it follows it
    int bottom = 0; // of the lowest control placed so far in this column
    int lowest = 0;
    int right = 0;
    int columnLeft = 0;
    int column = 0;
    // The row of the control placed last: controls designed side by side stay side by side.
    const Control *rowStart = nullptr;
    QRect rowPlaced;
    int bottomAbove = 0; // of the controls above that row
    for (const Control &control : byTop) {
        if (control.column != column) {
            column = control.column;
            columnLeft = right;
            lowest = qMax(lowest, bottom);
            bottom = 0;
            rowStart = nullptr;
        }
        const bool sameRow = rowStart && !control.labeled && !rowStart->labeled &&
                             control.designed.top() == rowStart->designed.top();
        if (!sameRow)
            bottomAbove = bottom;
        const QRect &d = control.designed;
        if (control.beside) {
            const QRect rect(last.right() + 1 + gap, last.top(),
                             qMax(scaled(d.width()), control.widget->sizeHint().width()),
                             last.height());
            control.widget->setGeometry(rect);
            right = qMax(right, rect.right() + 1);
            last = rect;
            continue;
        }
        QRect rect(columnLeft + scaled(d.left()), scaled(d.top()), scaled(d.width()),
                   scaled(d.height()));
        int above = 0; // the label's rows above the edit
        int labelHeight = LabeledEdit::labelHeight;
        if (control.labeled) {
            labelHeight = scaled(LabeledEdit::labelHeight);
            if (grown) {
                const QSize label = control.labeled->label()->sizeHint();
                const QSize edit = control.labeled->edit()->sizeHint();
                labelHeight = qMax(labelHeight, label.height());
                rect.setWidth(std::max({rect.width(), label.width(), edit.width()}));
                rect.setHeight(qMax(rect.height(), edit.height()));
            }
            above = labelHeight + LabeledEdit::labelSpacing;
            // The first column's edits show the masks; the second column's are as designed.
            if (control.column == 0)
                rect.setWidth(qMax(rect.width(), editWidthFor(control.labeled)));
        } else if (grown) {
            rect.setSize(rect.size().expandedTo(control.widget->sizeHint()));
        } else if (!qobject_cast<const QPushButton *>(control.widget)) {
            // No text is cut sideways, whatever the font's letters are like (a button's hint
            // is the style's least width, not its text's).
            rect.setWidth(qMax(rect.width(), control.widget->sizeHint().width()));
        }
        if (sameRow) {
            rect.moveTop(rowPlaced.top());
            rect.moveLeft(qMax(rect.left(), rowPlaced.right() + 1 + gap));
        } else if (grown && rect.top() - above < bottomAbove + gap) {
            // A control that grew must not run into the next one down.
            rect.moveTop(bottomAbove + gap + above);
        }

        if (control.labeled) {
            control.labeled->setEditGeometry(rect.left(), rect.top(), rect.width(), rect.height(),
                                             labelHeight);
            last = rect; // the edit, not its label
        } else {
            last = rect;
            control.widget->setGeometry(rect);
        }
        bottom = qMax(bottom, rect.bottom() + 1);
        right = qMax(right, rect.right() + 1);
        if (!sameRow)
            rowStart = &control;
        rowPlaced = rect;
    }

    lowest = qMax(lowest, bottom);
    QSize size(scaled(designedSize_.width()), scaled(designedSize_.height()));
    size = size.expandedTo(QSize(right + scaled(13), lowest + scaled(8)));
    window_->resize(size);
}
