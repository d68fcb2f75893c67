/*
 * Shows the manual, a Markdown resource, in a text browser above a Close button. The text is
 * loaded once, in the constructor, so a later change of locale does not reach an open window.
 */
#include "mainwindow/manualwindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ManualWindow::ManualWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , browser_(new QTextBrowser(this))
{
    setObjectName(u"ManualWindow"_s);
    setWindowTitle(tr("Vellmark Manual"));
    // Left open, this window does not keep the program running after the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_->setObjectName(u"ManualText"_s);
    // Links to the web go to the browser.
    browser_->setOpenExternalLinks(true);
    QFile manual(resourceFor(QLocale()));
    if (manual.open(QIODevice::ReadOnly))
        browser_->setMarkdown(QString::fromUtf8(manual.readAll()));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(browser_, 1);
    layout->addWidget(buttons);
    resize(760, 640);
}

QString ManualWindow::resourceFor(const QLocale &locale)
{
    // The languages come in order of preference, and only the part before the first hyphen counts:
    // de-AT looks for manual_de.md.
    for (const QString &language : locale.uiLanguages()) {
        const QString resource =
            u":/manual/manual_%1.md"_s.arg(language.section(u'-', 0, 0).toLower());
        if (QFile::exists(resource))
            return resource;
    }
    return u":/manual/manual_en.md"_s;
}

// A plain QWidget window, unlike a QDialog, does not close on Escape by itself.
void ManualWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
