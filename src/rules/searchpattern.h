#pragma once

#include <QString>

#include <optional>

// The search text of the name rules' first step read as a Perl-compatible regular expression
// (Unicode properties on). Every match attempt is bounded by a match limit, so a pattern that
// backtracks without end gives up on a name instead of hanging the program.

// Where and why a pattern is not a valid expression; offset counts code units from 0.
struct PatternError
{
    QString message;
    qsizetype offset = 0;
};

// Nothing for a valid pattern.
std::optional<PatternError> patternError(const QString &pattern);

enum class RegexReplace
{
    Done,    // every match replaced, or none found
    Invalid, // the pattern is no valid expression: text unchanged
    GaveUp,  // a match attempt reached the match limit: text unchanged
    TooLong, // the text passed maxLength: it holds its first maxLength + 1 units
};

// Replaces every match of pattern in text by replacement, in which \0 stands for the whole match
// and \1 to \9 for the captured texts (empty where a group took no part). A replacement is never
// searched again. Stops as soon as the text passes maxLength.
RegexReplace replaceMatches(QString &text, const QString &pattern, const QString &replacement,
                            qsizetype maxLength);
