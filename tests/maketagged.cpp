// vellmark_maketagged PATH FORMAT [KEY=VALUE...]: one small tagged file for the end-to-end test,
// FORMAT and KEY as the tables below name them; "untagged" is an MP3 stream without tags, and the
// hostile kinds (chapters, contents, atoms, zeros) are files made to break tag readers.

#include "taggedfiles.h"

#include <cstdio>
#include <map>
#include <string>

// Turns the command line into one call of a writer in taggedfiles, chosen by looking FORMAT up
// first among the hostile kinds, then among the tagged formats. Pairs are parsed into a TagValues
// before anything is written, so a bad one leaves no file behind. Exit status 2 means wrong
// arguments, 1 a failed write, which includes a PATH that already exists.
int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vellmark_maketagged PATH FORMAT [KEY=VALUE...]\n");
        return 2;
    }
    const std::map<std::string, TaggedFormat> formats{
        {"mp3", TaggedFormat::Mp3},        {"mp3v23", TaggedFormat::Mp3Id3v23},
        {"mp3v1", TaggedFormat::Mp3Id3v1}, {"mp3ape", TaggedFormat::Mp3Ape},
        {"flac", TaggedFormat::Flac},      {"ogg", TaggedFormat::OggVorbis},
        {"opus", TaggedFormat::Opus},      {"wma", TaggedFormat::Wma},
        {"m4a", TaggedFormat::M4a},        {"untagged", TaggedFormat::Mp3}};
    const std::map<std::string, HostileFile> hostile{
        {"chapters", HostileFile::NestedChapters},
        {"contents", HostileFile::NestedTablesOfContents},
        {"atoms", HostileFile::NestedAtoms},
        {"zeros", HostileFile::HugeSparse}};
    // Hostile kinds and "untagged" return before the pairs are parsed, so further arguments are
    // ignored there.
    if (const auto kind = hostile.find(argv[2]); kind != hostile.end())
        return writeHostileFile(argv[1], kind->second) ? 0 : 1;
    const auto format = formats.find(argv[2]);
    if (format == formats.end()) {
        std::fprintf(stderr, "vellmark_maketagged: unknown format %s\n", argv[2]);
        return 2;
    }
    // "untagged" and "mp3" map to the same format, so only the name tells them apart.
    if (std::string(argv[2]) == "untagged")
        return writeUntaggedFile(argv[1], format->second) ? 0 : 1;

    TagValues values;
    // Points into values, so an assignment through the map fills the field directly.
    const std::map<std::string, std::string *> keys{
        {"title", &values.title}, {"artist", &values.artist}, {"albumartist", &values.albumArtist},
        {"album", &values.album}, {"genre", &values.genre},   {"date", &values.date},
        {"track", &values.track}, {"disc", &values.disc}};
    for (int i = 3; i < argc; ++i) {
        const std::string pair = argv[i];
        const auto equals = pair.find('=');
        const auto key = keys.find(pair.substr(0, equals));
        // Without "=", substr above yields the whole argument, so a bare "title" would be found as
        // a key; the npos test rejects it. "title=a=b" splits at the first "=" and stores "a=b"; a
        // repeated key keeps its last value.
        if (equals == std::string::npos || key == keys.end()) {
            std::fprintf(stderr, "vellmark_maketagged: no KEY=VALUE: %s\n", argv[i]);
            return 2;
        }
        *key->second = pair.substr(equals + 1);
    }
    if (!writeTaggedFile(argv[1], format->second, values)) {
        std::fprintf(stderr, "vellmark_maketagged: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
