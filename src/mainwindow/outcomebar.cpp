/*
 * Builds a bar of an eliding message, a details button and a close button, and keeps no state
 * beyond those widgets. showOutcome fills it, clear empties and hides it, and a click on the
 * details button is passed on as detailsRequested for the owner to answer.
 */
#include "mainwindow/outcomebar.h"

#include "mainwindow/elidedlabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

OutcomeBar::OutcomeBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"OutcomeBar"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);

    message_ = new ElidedLabel(this);
    message_->setObjectName(u"Outcome"_s);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_ = new QPushButton(tr("&Details\u2026"), this);
    details_->setObjectName(u"OutcomeDetails"_s);
    details_->setToolTip(tr("Lists every file that was left as it was, with the reason."));
    auto *close = new QToolButton(this);
    close->setObjectName(u"OutcomeClose"_s);
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(tr("Hide this message"));
    close->setAccessibleName(close->toolTip());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(message_, 1);
    layout->addWidget(details_);
    layout->addWidget(close);

    connect(details_, &QPushButton::clicked, this, &OutcomeBar::detailsRequested);
    connect(close, &QToolButton::clicked, this, &OutcomeBar::clear);
    // Hidden explicitly, so showing the parent window does not bring up an empty bar.
    hide();
}

QString OutcomeBar::text() const
{
    // isHidden asks about the bar's own setting, so the text is still returned while only the
    // window around it is not shown.
    return isHidden() ? QString() : message_->fullText();
}

void OutcomeBar::showOutcome(const QString &text, bool hasDetails)
{
    message_->setFullText(text);
    details_->setVisible(hasDetails);
    // An empty text hides the bar even when hasDetails is true.
    setVisible(!text.isEmpty());
}

void OutcomeBar::clear()
{
    message_->setFullText({});
    hide();
}
