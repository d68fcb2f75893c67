/*
 * A strip with one message, hidden whenever there is none. showOutcome() sets the text and shows
 * or hides the strip to match, and the close button runs clear(). Details only emits
 * detailsRequested(), so the list itself is left to whoever is connected.
 */
#include "mainwindow/outcomebar.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

OutcomeBar::OutcomeBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"OutcomeBar"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);

    // Text that can be selected and copied as it stands, wrapped to the room there is and broken
    // inside a path that is longer than a line, as a label cannot; as high as its lines.
    message_ = new QTextEdit(this);
    message_->setObjectName(u"Outcome"_s);
    message_->setReadOnly(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting with the mouse then takes no keyboard focus from the widget that has it.
    message_->setFocusPolicy(Qt::NoFocus);
    message_->setFrameShape(QFrame::NoFrame);
    // Lets the bar's own background show through behind the text.
    message_->viewport()->setAutoFillBackground(false);
    message_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    message_->document()->setDocumentMargin(0);
    // Ignored keeps the text edit's size hint from setting a least width for the window; the
    // height is fixed by the handler below.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The document's size changes with a new text and also when another width wraps it anew, so
    // both end here. A height of 33.2 is rounded up to 34, as the last line would be cut without a
    // scroll bar.
    connect(
        message_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
        message_, [this](const QSizeF &size) {
            message_->setFixedHeight(int(std::ceil(size.height())) + 2 * message_->frameWidth());
        });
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
    // isHidden() asks about this widget alone, so the text is also returned while the window
    // around it is not yet shown.
    return isHidden() ? QString() : message_->toPlainText();
}

void OutcomeBar::showOutcome(const QString &text, bool hasDetails)
{
    // Set as plain text, so that a file name with < or & in it is not read as markup.
    message_->setPlainText(text);
    details_->setVisible(hasDetails);
    setVisible(!text.isEmpty());
}

void OutcomeBar::clear()
{
    message_->clear();
    hide();
}
