#include "rules/asciiletters.h"

#include <QHash>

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

QString spelled(QStringView word, const icu::Transliterator &transliterator)
{
    icu::UnicodeString text(word.utf16(), int32_t(word.size()));
    transliterator.transliterate(text);
    QString done(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    done.replace(u'/', u'_');
    return done;
}

// ICU takes microseconds a word, and a list repeats its words (an artist's name on every file of
// an album), so each thread keeps the spellings of the words it has seen. Words are cut at spaces,
// where no transliteration looks across.
void appendSpelled(QStringView piece, QString &out)
{
    constexpr qsizetype kKeptWords = 4096;
    thread_local QHash<QString, QString> known;
    const icu::Transliterator *transliterator = threadTransliterator();
    for (qsizetype from = 0; from <= piece.size();) {
        qsizetype space = piece.indexOf(u' ', from);
        if (space < 0)
            space = piece.size();
        const QStringView word = piece.sliced(from, space - from);
        if (isAscii(word) || !transliterator) {
            out += word;
        } else {
            auto found = known.constFind(word.toString());
            if (found == known.cend()) {
                if (known.size() >= kKeptWords)
                    known.clear();
                found = known.insert(word.toString(), spelled(word, *transliterator));
            }
            out += *found;
        }
        if (space < piece.size())
            out += u' ';
        from = space + 1;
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
