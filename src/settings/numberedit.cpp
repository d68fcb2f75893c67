/*
 * Keeps a number beside its editable text; value() gives that number whenever the text cannot be
 * parsed.
 */
#include "settings/numberedit.h"

#include "settings/inifile.h"

NumberEdit::NumberEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValue(0);
}

double NumberEdit::value() const
{
    return IniFile::toFloat(text()).value_or(value_);
}

void NumberEdit::setValue(double value)
{
    value_ = value;
    setText(IniFile::floatToText(value));
}
