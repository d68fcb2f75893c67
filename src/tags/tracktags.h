#pragma once

// Reading tags: TagLib in helper processes of the program (the helper mode, its frames, the pool
// that keeps the helpers), so that a file that crashes or stalls TagLib costs only its own tags.

#include <QString>
#include <QtGlobal>

// What a music file's tags say, as far as names are made from them. Texts are as the tags hold
// them; an empty text or a zero number is a tag the file lacks.
struct TrackTags
{
    // Why a file's tags are not known though it may have some; it is then named from its file
    // name, as a file without tags is.
    enum class Lost : quint8
    {
        No,
        Crashed,  // the helper reading it ended (a crash, or its memory bound)
        TimedOut, // the helper took longer than its time bound and was stopped
        NoHelper, // no helper could be started
    };

    bool readable = false; // false: no file, no regular file, or no format TagLib reads
    Lost lost = Lost::No;
    QString title;
    QString artist;
    QString albumArtist;
    QString album;
    QString genre;
    unsigned int track = 0;
    QString disc; // the disc number as written, up to any "/"
    QString year; // the first four digits in a row of the date
};
