#include "rules/searchpattern.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// PCRE2 counts the steps of one match attempt and stops at this limit. It takes a pattern's own
// lower limit, never a higher one, so a pattern cannot lift it. A file name needs a few hundred
// steps; the classic runaway patterns reach the limit within a few milliseconds.
constexpr QStringView kLimit = u"(*LIMIT_MATCH=100000)";

// Compiled once per thread and pattern: the name rules run on the search's worker threads, and
// QRegularExpression promises no more than reentrancy.
const QRegularExpression &compiled(const QString &pattern)
{
    thread_local QString cachedPattern;
    thread_local QRegularExpression cached;
    thread_local bool filled = false;
    if (!filled || cachedPattern != pattern) {
        cached = QRegularExpression(kLimit.toString() + pattern,
                                    QRegularExpression::UseUnicodePropertiesOption);
        cached.optimize();
        cachedPattern = pattern;
        filled = true;
    }
    return cached;
}

// Appends what fits below limit + 1 units; false once out has passed limit.
bool appendBounded(QString &out, QStringView text, qsizetype limit)
{
    const qsizetype room = limit + 1 - out.size();
    out += text.first(qMin(text.size(), room));
    return out.size() <= limit;
}

bool appendReplacement(QString &out, const QString &replacement,
                       const QRegularExpressionMatch &match, qsizetype limit)
{
    const qsizetype size = replacement.size();
    qsizetype plain = 0; // where the text since the last group began
    for (qsizetype i = 0; i < size; ++i) {
        if (replacement.at(i) == u'\\' && i + 1 < size && replacement.at(i + 1).isDigit() &&
            replacement.at(i + 1).unicode() <= u'9') {
            const int group = replacement.at(i + 1).unicode() - u'0';
            if (!appendBounded(out, QStringView(replacement).sliced(plain, i - plain), limit) ||
                (group <= match.lastCapturedIndex() &&
                 !appendBounded(out, match.capturedView(group), limit)))
                return false;
            plain = ++i + 1;
        }
    }
    return appendBounded(out, QStringView(replacement).sliced(plain), limit);
}

} // namespace

std::optional<PatternError> patternError(const QString &pattern)
{
    const QRegularExpression &expression = compiled(pattern);
    if (expression.isValid())
        return std::nullopt;
    return PatternError{expression.errorString(),
                        qMax(qsizetype(0), expression.patternErrorOffset() - kLimit.size())};
}

RegexReplace replaceMatches(QString &text, const QString &pattern, const QString &replacement,
                            qsizetype maxLength)
{
    const QRegularExpression &expression = compiled(pattern);
    if (!expression.isValid())
        return RegexReplace::Invalid;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text);
    if (!matches.hasNext())
        return matches.isValid() ? RegexReplace::Done : RegexReplace::GaveUp;
    QString out;
    out.reserve(qMin(text.size() + replacement.size(), maxLength + 1));
    qsizetype done = 0;
    bool emptyAtEnd = false;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (!appendBounded(out, QStringView(text).sliced(done, match.capturedStart() - done),
                           maxLength) ||
            !appendReplacement(out, replacement, match, maxLength)) {
            text = std::move(out);
            return RegexReplace::TooLong;
        }
        done = match.capturedEnd();
        emptyAtEnd = match.capturedLength() == 0 && done == text.size();
    }
    // The iterator stops at the first attempt that fails, which is invalid when the attempt
    // reached the match limit, or when an empty match at the very end left nowhere to go on.
    if (!matches.isValid() && !emptyAtEnd)
        return RegexReplace::GaveUp;
    const bool fits = appendBounded(out, QStringView(text).sliced(done), maxLength);
    text = std::move(out);
    return fits ? RegexReplace::Done : RegexReplace::TooLong;
}
