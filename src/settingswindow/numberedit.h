#pragma once

#include <QLineEdit>

// An edit that holds a floating-point number, shown in the user's locale.
class NumberEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberEdit)

public:
    explicit NumberEdit(QWidget *parent = nullptr);

    // The number the text reads as; the last number set while the text reads as none.
    double value() const;
    void setValue(double value);

private:
    double value_ = 0;
};
