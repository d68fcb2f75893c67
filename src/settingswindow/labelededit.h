#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// A one-line edit with its label above it.
class LabeledEdit final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LabeledEdit)

public:
    explicit LabeledEdit(const QString &label, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    QLabel *label() const { return label_; }
    QLineEdit *edit() const { return edit_; }

    // Places the edit at this rectangle of the parent, the label above it.
    void setEditGeometry(int left, int top, int width, int height, int labelRows = labelHeight);

    static constexpr int labelHeight = 16;
    static constexpr int labelSpacing = 3;

private:
    QLabel *label_;
    QLineEdit *edit_;
};
