#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The whole outcome of the last Rename or Undo, beside the main window: what it did, and every
// file it left as it was with the reason, as text to select and copy.
class ResultWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultWindow)

public:
    explicit ResultWindow(QWidget *parent = nullptr);

    void setResult(const QString &title, const QString &summary, const QStringList &lines);
    QString summary() const;
    QStringList lines() const { return lines_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *summary_;
    QPlainTextEdit *list_;
    QStringList lines_;
};
