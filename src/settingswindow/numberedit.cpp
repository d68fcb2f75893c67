/*
 * Converts between number and text through IniFile's locale-aware helpers; typing changes the text
 * but not value_.
 */
#include "settingswindow/numberedit.h"

#include "settingsfile/inifile.h"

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
