/*
 * Formats counts and quotes text through one locale, so that both helpers share the fallback from
 * the C locale.
 */
#include "fs/localetext.h"

QLocale displayLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString groupedNumber(qint64 number)
{
    return displayLocale().toString(number);
}

QString quoted(const QString &text)
{
    return displayLocale().quoteString(text);
}
