#include "startup/translations.h"

#include "fs/localetext.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

void install(bool loaded, QTranslator *translator)
{
    if (loaded)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void installTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    // %Ln and every other number that follows QLocale's default agree with groupedNumber.
    if (QLocale().language() == QLocale::C)
        QLocale::setDefault(displayLocale());
    const QLocale locale;

    auto *english = new QTranslator(app);
    install(english->load(u":/i18n/vellmark_en.qm"_s), english);
    // Installed later, asked first: a text the user's language lacks stays English. The
    // languages are the user's in order of preference (LANGUAGE, LC_MESSAGES, LANG).
    auto *qt = new QTranslator(app);
    install(
        qt->load(locale, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
        qt);
    auto *own = new QTranslator(app);
    install(own->load(locale, u"vellmark"_s, u"_"_s, u":/i18n"_s) && own->language() != u"en"_s,
            own);
}
