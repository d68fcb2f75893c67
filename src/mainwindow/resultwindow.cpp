/*
 * Lays out a top-level window with a summary over a read-only list of lines. Each setResult() call
 * replaces title, summary and lines together, whether the window is shown or hidden. The Close
 * button and Escape both end in close(), which just hides the window, so the same object can be
 * shown again with newer text.
 */
#include "mainwindow/resultwindow.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ResultWindow::ResultWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"ResultWindow"_s);
    // Left open, this window does not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    summary_ = new QLabel(this);
    summary_->setObjectName(u"ResultSummary"_s);
    // By default a label guesses the format, so a summary that resembles HTML would be rendered
    // instead of shown literally.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    list_ = new QPlainTextEdit(this);
    list_->setObjectName(u"ResultList"_s);
    list_->setReadOnly(true);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *copy = buttons->addButton(tr("&Copy All"), QDialogButtonBox::ActionRole);
    copy->setObjectName(u"ResultCopyAll"_s);
    // Copies the list alone; the summary above it is not included.
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(list_->toPlainText()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(720, 360);
}

void ResultWindow::setResult(const QString &title, const QString &summary, const QStringList &lines)
{
    setWindowTitle(title);
    summary_->setText(summary);
    lines_ = lines;
    list_->setPlainText(lines.join(u'\n'));
    // With no lines the box would stand empty, so only the summary shows.
    list_->setVisible(!lines.isEmpty());
}

QString ResultWindow::summary() const
{
    return summary_->text();
}

void ResultWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
