#pragma once

#include <QFrame>
#include <QString>

class QPushButton;
class QTextEdit;

// A line of its own under the lists for what the last command came to, wrapped to the window's
// width, so that nothing else the status bar shows can wipe it before the next command. Details
// opens the list of the files that were left as they were.
class OutcomeBar final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutcomeBar)

public:
    explicit OutcomeBar(QWidget *parent = nullptr);

    QString text() const;
    // Shows text, with the Details button when there are details to show.
    void showOutcome(const QString &text, bool hasDetails);
    void clear();

Q_SIGNALS:
    void detailsRequested();

private:
    QTextEdit *message_;
    QPushButton *details_;
};
