// rules/: RenameSettings, proposeName and the name options, names from tags, proposals for paths.
// On tags/, base/ and fs/.

#pragma once

#include "rules/renamesettings.h"

#include <QString>

// The name proposed for a file-name part, on UTF-16 code units with no locale, ending in the
// input's own extension; of the name options, compose puts the name into NFC first and portable
// makes the extension what other systems' disks take too.
QString proposeName(const QString &name, const RenameSettings &settings);

// The extension the last step keeps: from the last dot, unless a backslash or colon follows it.
QStringView nameExtension(const QString &name);

// The last step for a stem made by the chain or otherwise (from tags): the stem trimmed
// (stemtrim), the extension put back, the name made portable (portable).
QString finishName(QString stem, QStringView extension, const RenameSettings &settings);

// No proposal is built longer than this, in UTF-16 code units: no file system takes such a name,
// and a replacement text repeated at every match could otherwise fill the memory. A longer one is
// cut one unit past it, so every check finds it too long.
inline constexpr qsizetype maxProposalLength = 4096;

// What the first step did to a name or text.
enum class ReplaceOutcome
{
    Done,
    InvalidPattern, // regular expression not valid: the step was skipped
    GaveUp,         // the expression reached its match limit: the step was skipped
    TooLong,        // the result passed maxProposalLength and was cut one unit past it
};
QString proposeName(const QString &name, const RenameSettings &settings, ReplaceOutcome &outcome);
// The chain without its last step, for a text that is no file name (a tag's): replace, characters
// to spaces, case, digits, double spaces, dashes, trim.
QString tidyText(const QString &text, const RenameSettings &settings, ReplaceOutcome &outcome);
