#pragma once

#include <QLabel>
#include <QString>

// One line of text that gives way when there is not room for it: cut with an ellipsis, the
// whole text in its tool tip and its accessible name. With room enough it is shown whole and has
// no tool tip.
class ElidedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QString fullText() const { return text_; }
    void setFullText(const QString &text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString text_;
};
