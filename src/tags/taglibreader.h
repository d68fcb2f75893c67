#pragma once

#include "tags/tracktags.h"

#include <QByteArray>

// Reads the tags of the file at path (native bytes) with TagLib, in this process, by the file's
// extension or, where that fails, its content; the audio itself is not read. Album artist, disc
// and the full date are read only when withExtras is set: the generic tag lacks them, and
// fetching them costs a pass over every field. Opens the file read-only and never waits on a
// pipe or device. Only the tag helpers call it: a hostile file can crash or stall TagLib.
TrackTags readTrackTags(const QByteArray &path, bool withExtras);
