#include "settingswindow/labelededit.h"

#include <QLabel>
#include <QLineEdit>

LabeledEdit::LabeledEdit(const QString &label, QWidget *parent)
    : QWidget(parent)
    , label_(new QLabel(label, this))
    , edit_(new QLineEdit(this))
{
    label_->setBuddy(edit_);
    setFocusProxy(edit_);
    // A one-line setting takes no line breaks; a pasted or dropped one becomes a blank.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.contains(u'\r') && !text.contains(u'\n'))
            return;
        QString flat = text;
        for (QChar &c : flat) {
            if (c == u'\r' || c == u'\n')
                c = u' ';
        }
        const int cursor = edit_->cursorPosition();
        edit_->setText(flat);
        edit_->setCursorPosition(cursor);
    });
}

QString LabeledEdit::text() const
{
    return edit_->text();
}

void LabeledEdit::setText(const QString &text)
{
    edit_->setText(text);
    // Show a long text from its start, not from its end.
    edit_->setCursorPosition(0);
}

void LabeledEdit::setEditGeometry(int left, int top, int width, int height, int labelRows)
{
    const int above = labelRows + labelSpacing;
    setGeometry(left, top - above, width, height + above);
    label_->setGeometry(0, 0, width, labelRows);
    edit_->setGeometry(0, above, width, height);
}
