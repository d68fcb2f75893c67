#pragma once

#include <string>

// Music files for tests and benchmarks, made on the spot: the smallest stream each format takes
// (a few frames of silence for MP3 and Opus, the headers alone for the others), tagged with
// TagLib. Plain C++, so the benchmarks' tree generator writes them too.

enum class TaggedFormat
{
    Mp3, // ID3v2.4
    Mp3Id3v23,
    Mp3Id3v1, // nothing but an ID3v1 tag
    Mp3Ape,   // nothing but an APE tag
    Flac,
    OggVorbis,
    Opus,
    Wma,
    M4a,
};

// UTF-8 texts; an empty one is not written. track and disc as a tag holds them ("3/12").
struct TagValues
{
    std::string title;
    std::string artist;
    std::string albumArtist;
    std::string album;
    std::string genre;
    std::string date;
    std::string track;
    std::string disc;
};

// Writes a new file at path (which must not exist yet); false when it could not.
bool writeTaggedFile(const std::string &path, TaggedFormat format, const TagValues &values);

// The stream alone, without tags.
bool writeUntaggedFile(const std::string &path, TaggedFormat format);

// Files made to break a tag reader, of the kinds found in the wild: an ID3v2 tag whose chapter
// (CHAP) or table-of-contents (CTOC) frames nest 20,000 deep, an M4A whose atoms nest 100,000
// deep, and a 2 GiB MP3 of nothing but zeros, sparse, so it costs no disk.
enum class HostileFile
{
    NestedChapters,
    NestedTablesOfContents,
    NestedAtoms,
    HugeSparse,
};

bool writeHostileFile(const std::string &path, HostileFile kind);
