#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

// The locale that numbers and quotes are shown in: the user's (QLocale's default, the system's
// unless set), with the plain "C" locale read as American English, the language of the program's
// own texts.
QLocale displayLocale();
// A count with the locale's thousands separators: "2,314" in English, "2.314" in German.
QString groupedNumber(qint64 number);
// Text between the locale's quotation marks: “name” in English, „name“ in German.
QString quoted(const QString &text);
