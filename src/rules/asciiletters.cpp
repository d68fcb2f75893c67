#include "rules/asciiletters.h"

#include <memory>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Built once, as its rules never change (that takes milliseconds); every thread spells with a
// copy of its own, since one ICU transliterator must not serve two threads at once.
const icu::Transliterator *sharedTransliterator()
{
    static const std::unique_ptr<const icu::Transliterator> shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<const icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString(u"Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return shared.get();
}

const icu::Transliterator *threadTransliterator()
{
    thread_local const std::unique_ptr<icu::Transliterator> own(
        sharedTransliterator() ? sharedTransliterator()->clone() : nullptr);
    return own.get();
}

void appendSpelled(QStringView piece, QString &out)
{
    const icu::Transliterator *transliterator = threadTransliterator();
    if (isAscii(piece) || !transliterator) {
        out += piece;
        return;
    }
    icu::UnicodeString text(piece.utf16(), int32_t(piece.size()));
    transliterator->transliterate(text);
    const qsizetype from = out.size();
    out += QStringView(text.getBuffer(), text.length());
    for (qsizetype i = from; i < out.size(); ++i) {
        if (out.at(i) == u'/')
            out[i] = u'_';
    }
}

} // namespace

void spellInAscii(QString &text)
{
    if (isAscii(text))
        return;
    // The slashes already there (a replacement may hold one) stay slashes.
    QString out;
    out.reserve(text.size() + 8);
    qsizetype from = 0;
    for (;;) {
        const qsizetype slash = text.indexOf(u'/', from);
        appendSpelled(QStringView(text).sliced(from, (slash < 0 ? text.size() : slash) - from),
                      out);
        if (slash < 0)
            break;
        out += u'/';
        from = slash + 1;
    }
    text = std::move(out);
}
