#pragma once

#include "rules/renamesettings.h"
#include "tags/tracktags.h"

#include <QString>

// Names from tags by a pattern such as "%track% - %artist% - %title%": the tokens are the
// README's (texts tidied by the name rules on their own, %track% two digits at least), other text
// stays as written, and the file's own extension follows.

// Whether the pattern uses a tag that only a read with extras gives (see readTrackTags).
bool patternNeedsExtras(const QString &pattern);

struct TagName
{
    QString name;        // empty when the tags cannot make one
    QString missing;     // then why, in words: "no title tag"
    bool gaveUp = false; // the regular expression reached its match limit on a tag text
};

// The name for a file (fileName gives the extension) from its tags.
TagName nameFromTags(const QString &fileName, const TrackTags &tags,
                     const RenameSettings &settings);

// A tag text as part of a name: it ends at a NUL, each "/" becomes "_" (the name would leave its
// folder), other control characters become spaces, and it is cut to a length no name exceeds.
QString nameSafeTagText(const QString &text);

// The tags read, one per line ("Artist: ..."), for a tool tip.
QString describeTags(const TrackTags &tags);
