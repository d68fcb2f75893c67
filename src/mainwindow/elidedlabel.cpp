/*
 * Keeps the full text in text_ and gives QLabel only what fits the present width. A new text and
 * each resize both lead to elide(), which cuts from text_ again, so a widened label regains what
 * it lost.
 */
#include "mainwindow/elidedlabel.h"

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    // The size hint is measured from the full text, so layouts must hear of the change even where
    // the cut text stays the same.
    updateGeometry();
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(text_) + margins.left() + margins.right() +
                2 * margin() + 2,
            QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == text_ ? QString() : text_);
    // Read out whole, however much of it is shown.
    setAccessibleName(text_);
}
