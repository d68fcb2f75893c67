#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

class QTextBrowser;

// The manual, beside the main window: what the program does, its rule chain, its menus and keys
// and its settings, in the user's language (German or English), from the program's resources.
class ManualWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ManualWindow)

public:
    explicit ManualWindow(QWidget *parent = nullptr);

    QTextBrowser *browser() const { return browser_; }
    // The manual's resource for a locale: the first of its languages that has one, else English.
    static QString resourceFor(const QLocale &locale);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTextBrowser *browser_;
};
