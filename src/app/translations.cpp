/*
 * Loads the embedded English catalogue and installs it; the application object owns the
 * translator, which is deleted at once when loading fails.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QTranslator>

using namespace Qt::StringLiterals;

void installTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    auto *english = new QTranslator(app);
    if (english->load(u":/i18n/vellmark_en.qm"_s))
        QCoreApplication::installTranslator(english);
    else
        delete english;
}
