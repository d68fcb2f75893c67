#include "mainwindow/outcomebar.h"

#include <QHBoxLayout>
#include <QLabel>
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

    message_ = new QLabel(this);
    message_->setObjectName(u"Outcome"_s);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wraps to the room there is, however long a path in it.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
    hide();
}

QString OutcomeBar::text() const
{
    return isHidden() ? QString() : message_->text();
}

void OutcomeBar::showOutcome(const QString &text, bool hasDetails)
{
    message_->setText(text);
    details_->setVisible(hasDetails);
    setVisible(!text.isEmpty());
}

void OutcomeBar::clear()
{
    message_->clear();
    hide();
}
