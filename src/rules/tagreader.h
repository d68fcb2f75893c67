#pragma once

#include <QByteArray>
#include <QString>

// What a music file's tags say, as far as names are made from them. Texts are as the tags hold
// them; an empty text or a zero number is a tag the file lacks.
struct TrackTags
{
    bool readable = false; // false: no file, no regular file, or no format TagLib reads
    QString title;
    QString artist;
    QString albumArtist;
    QString album;
    QString genre;
    unsigned int track = 0;
    QString disc; // the disc number as written, up to any "/"
    QString year; // the first four digits in a row of the date
};

// Reads the tags of the file at path (native bytes) with TagLib, by the file's extension or,
// where that fails, its content; the audio itself is not read. Album artist, disc and the full
// date are read only when withExtras is set: the generic tag lacks them, and fetching them costs
// a pass over every field. Opens the file read-only and never waits on a pipe or device.
TrackTags readTrackTags(const QByteArray &path, bool withExtras);
