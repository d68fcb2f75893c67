#pragma once

#include "tags/tracktags.h"

#include <QByteArray>

// The file's tags with TagLib in this process, read-only, never waiting on a pipe or device; the
// extras (album artist, disc, full date) cost a pass over every field. Only the tag helpers call
// it, since a hostile file can crash or stall TagLib.
TrackTags readTrackTags(const QByteArray &path, bool withExtras);
