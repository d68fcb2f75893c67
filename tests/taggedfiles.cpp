#include "taggedfiles.h"

#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::string;

void le(Bytes &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xff);
}

void be(Bytes &out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xff);
}

// MPEG-1 Layer III, 32 kbit/s, 44.1 kHz, mono: a 104-byte frame whose side information is all
// zero decodes to silence.
Bytes mp3Stream()
{
    Bytes frame("\xff\xfb\x10\xc4", 4);
    frame.resize(104, '\0');
    Bytes stream;
    for (int i = 0; i < 8; ++i)
        stream += frame;
    return stream;
}

// The marker and a STREAMINFO block of a mono 16-bit stream at 44.1 kHz with no samples.
Bytes flacStream()
{
    Bytes stream = "fLaC";
    stream += char(0x80); // last metadata block, STREAMINFO
    be(stream, 34, 3);
    be(stream, 4096, 2); // block sizes
    be(stream, 4096, 2);
    be(stream, 0, 3); // frame sizes unknown
    be(stream, 0, 3);
    // 20 bits rate, 3 bits channels - 1, 5 bits bits per sample - 1, 36 bits samples
    be(stream, (std::uint64_t(44100) << 44) | (std::uint64_t(0) << 41) | (std::uint64_t(15) << 36),
       8);
    stream.append(16, '\0'); // MD5 of no audio, left unset
    return stream;
}

std::uint32_t oggCrc(const Bytes &page)
{
    std::uint32_t crc = 0;
    for (const unsigned char byte : page) {
        crc ^= std::uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// One Ogg page holding whole packets, each below 255 bytes * 255 segments.
Bytes oggPage(const std::vector<Bytes> &packets, std::uint64_t granule, std::uint32_t sequence,
              int flags)
{
    Bytes segments;
    Bytes body;
    for (const Bytes &packet : packets) {
        std::size_t left = packet.size();
        while (left >= 255) {
            segments += char(255);
            left -= 255;
        }
        segments += char(left);
        body += packet;
    }
    Bytes page = "OggS";
    page += char(0);
    page += char(flags);
    le(page, granule, 8);
    le(page, 0x5645'4c4d, 4); // stream serial number
    le(page, sequence, 4);
    le(page, 0, 4); // checksum, filled in below
    page += char(segments.size());
    page += segments;
    page += body;
    const std::uint32_t crc = oggCrc(page);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = char((crc >> (8 * i)) & 0xff);
    return page;
}

// Identification and empty comment header as the format defines them; the setup header holds
// its packet type and name only (TagLib, and this program, never read further).
Bytes vorbisStream()
{
    Bytes identification = "\x01vorbis";
    le(identification, 0, 4); // version
    identification += char(1);
    le(identification, 44100, 4);
    le(identification, 0, 4);     // bit rate maximum
    le(identification, 64000, 4); // nominal
    le(identification, 0, 4);     // minimum
    identification += char(0xb8); // block sizes 256 and 2048
    identification += char(1);    // framing
    Bytes comment = "\x03vorbis";
    le(comment, 6, 4);
    comment += "Vellmk";
    le(comment, 0, 4);
    comment += char(1);
    const Bytes setup = "\x05vorbis";
    return oggPage({identification}, 0, 0, 0x02) + oggPage({comment, setup}, 0, 1, 0);
}

// The two headers, then a page of 20 ms packets that carry no frame data: silence.
Bytes opusStream()
{
    Bytes head = "OpusHead";
    head += char(1); // version
    head += char(1); // channels
    le(head, 312, 2);
    le(head, 48000, 4);
    le(head, 0, 2);
    head += char(0); // mapping family
    Bytes tags = "OpusTags";
    le(tags, 6, 4);
    tags += "Vellmk";
    le(tags, 0, 4);
    const std::vector<Bytes> audio(5, Bytes(1, char(0xf8)));
    return oggPage({head}, 0, 0, 0x02) + oggPage({tags}, 0, 1, 0) +
           oggPage(audio, 312 + 5 * 960, 2, 0x04);
}

Bytes guid(const char *bytes)
{
    return Bytes(bytes, 16);
}

// A header object with the two objects every file has (file and stream properties of a mono
// stream of no length), and an empty data object.
Bytes asfStream()
{
    Bytes file = guid("\xa1\xdc\xab\x8c\x47\xa9\xcf\x11\x8e\xe4\x00\xc0\x0c\x20\x53\x65");
    le(file, 104, 8);
    file.append(16, '\x5a');         // file id
    le(file, 30 + 104 + 96 + 50, 8); // the whole file
    le(file, 0, 8);                  // created
    le(file, 0, 8);                  // data packets
    le(file, 0, 8);                  // play duration
    le(file, 0, 8);                  // send duration
    le(file, 0, 8);                  // preroll
    le(file, 2, 4);                  // seekable
    le(file, 0, 4);
    le(file, 0, 4);
    le(file, 32000, 4);
    Bytes stream = guid("\x91\x07\xdc\xb7\xb7\xa9\xcf\x11\x8e\xe6\x00\xc0\x0c\x20\x53\x65");
    le(stream, 96, 8);
    stream += guid("\x40\x9e\x69\xf8\x4d\x5b\xcf\x11\xa8\xfd\x00\x80\x5f\x5c\x44\x2b"); // audio
    stream += guid("\x00\x57\xfb\x20\x55\x5b\xcf\x11\xa8\xfd\x00\x80\x5f\x5c\x44\x2b");
    le(stream, 0, 8);  // time offset
    le(stream, 18, 4); // format
    le(stream, 0, 4);  // error correction data
    le(stream, 1, 2);  // stream number
    le(stream, 0, 4);
    le(stream, 0x0161, 2); // WMA 2
    le(stream, 1, 2);
    le(stream, 44100, 4);
    le(stream, 4000, 4);
    le(stream, 1, 2);
    le(stream, 16, 2);
    le(stream, 0, 2);

    Bytes out = guid("\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c");
    le(out, 30 + file.size() + stream.size(), 8);
    le(out, 2, 4);
    out += "\x01\x02";
    out += file;
    out += stream;
    out += guid("\x36\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c");
    le(out, 50, 8);
    out.append(16, '\x5a'); // file id
    le(out, 0, 8);          // data packets
    out += "\x01\x01";
    return out;
}

Bytes box(std::string_view type, const Bytes &content)
{
    Bytes out;
    be(out, 8 + content.size(), 4);
    out += type;
    out += content;
    return out;
}

// ftyp, a movie header of no length, and an empty media data box.
Bytes m4aStream()
{
    Bytes ftyp = "M4A ";
    be(ftyp, 0, 4);
    ftyp += "M4A mp42isom";
    Bytes mvhd;
    be(mvhd, 0, 4); // version and flags
    be(mvhd, 0, 4); // created
    be(mvhd, 0, 4); // modified
    be(mvhd, 44100, 4);
    be(mvhd, 0, 4);          // duration
    be(mvhd, 0x00010000, 4); // rate 1.0
    be(mvhd, 0x0100, 2);     // volume 1.0
    mvhd.append(10, '\0');
    for (const std::uint32_t m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u})
        be(mvhd, m, 4);
    mvhd.append(24, '\0');
    be(mvhd, 1, 4); // next track
    return box("ftyp", ftyp) + box("moov", box("mvhd", mvhd)) + box("mdat", {});
}

Bytes stream(TaggedFormat format)
{
    switch (format) {
    case TaggedFormat::Mp3:
    case TaggedFormat::Mp3Id3v23:
    case TaggedFormat::Mp3Id3v1:
    case TaggedFormat::Mp3Ape:
        return mp3Stream();
    case TaggedFormat::Flac:
        return flacStream();
    case TaggedFormat::OggVorbis:
        return vorbisStream();
    case TaggedFormat::Opus:
        return opusStream();
    case TaggedFormat::Wma:
        return asfStream();
    case TaggedFormat::M4a:
        return m4aStream();
    }
    return {};
}

TagLib::PropertyMap properties(const TagValues &values)
{
    TagLib::PropertyMap map;
    const auto put = [&](const char *key, const std::string &value) {
        if (!value.empty())
            map.insert(key, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
    };
    put("TITLE", values.title);
    put("ARTIST", values.artist);
    put("ALBUMARTIST", values.albumArtist);
    put("ALBUM", values.album);
    put("GENRE", values.genre);
    put("DATE", values.date);
    put("TRACKNUMBER", values.track);
    put("DISCNUMBER", values.disc);
    return map;
}

template<typename File>
bool tag(const std::string &path, const TagValues &values)
{
    File file(path.c_str(), false);
    if (!file.isValid())
        return false;
    file.setProperties(properties(values));
    return file.save();
}

bool tagMp3(const std::string &path, TaggedFormat format, const TagValues &values)
{
    TagLib::MPEG::File file(path.c_str(), false);
    if (!file.isValid())
        return false;
    const TagLib::PropertyMap map = properties(values);
    switch (format) {
    case TaggedFormat::Mp3Id3v1:
        file.ID3v1Tag(true)->setProperties(map);
        return file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers);
    case TaggedFormat::Mp3Ape:
        file.APETag(true)->setProperties(map);
        return file.save(TagLib::MPEG::File::APE, TagLib::File::StripOthers);
    default:
        file.ID3v2Tag(true)->setProperties(map);
        return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                         format == TaggedFormat::Mp3Id3v23 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4,
                         TagLib::File::DoNotDuplicate);
    }
}

// An ID3v2.4 frame header; sizes are syncsafe.
void id3Header(Bytes &out, std::string_view id, std::uint32_t size)
{
    out += id;
    for (int shift = 21; shift >= 0; shift -= 7)
        out += char((size >> shift) & 0x7f);
    out += Bytes(2, '\0');
}

// depth frames, each the only embedded frame of the one before; written outside in, since each
// size is known from the depth alone.
Bytes nestedId3v2(std::string_view id, const Bytes &fields, int depth)
{
    const std::uint32_t level = std::uint32_t(10 + fields.size());
    Bytes frames;
    frames.reserve(std::size_t(depth) * level);
    for (int i = depth - 1; i >= 0; --i) {
        id3Header(frames, id, std::uint32_t(fields.size()) + std::uint32_t(i) * level);
        frames += fields;
    }
    Bytes tag = "ID3";
    tag += "\x04";
    tag += Bytes(2, '\0');
    const auto size = std::uint32_t(frames.size());
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += char((size >> shift) & 0x7f);
    return tag + frames + mp3Stream();
}

Bytes nestedAtoms(int depth)
{
    Bytes ftyp = "M4A ";
    be(ftyp, 0, 4);
    ftyp += "M4A mp42isom";
    Bytes out = box("ftyp", ftyp);
    out.reserve(out.size() + std::size_t(depth) * 8);
    for (int i = depth; i > 0; --i) {
        be(out, std::uint64_t(i) * 8, 4);
        out += "moov";
    }
    return out;
}

bool writeBytes(const std::string &path, const Bytes &bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return close(fd) == 0 && written;
}

} // namespace

bool writeHostileFile(const std::string &path, HostileFile kind)
{
    switch (kind) {
    case HostileFile::NestedChapters: {
        Bytes fields("c\0", 2); // element ID, then start and end time and offset
        fields += Bytes(16, '\0');
        return writeBytes(path, nestedId3v2("CHAP", fields, 20'000));
    }
    case HostileFile::NestedTablesOfContents: {
        Bytes fields("t\0", 2); // element ID, flags, no child elements
        fields += Bytes(2, '\0');
        return writeBytes(path, nestedId3v2("CTOC", fields, 20'000));
    }
    case HostileFile::NestedAtoms:
        return writeBytes(path, nestedAtoms(100'000));
    case HostileFile::HugeSparse: {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool sized = ftruncate(fd, off_t(2) << 30) == 0;
        return close(fd) == 0 && sized;
    }
    }
    return false;
}

bool writeUntaggedFile(const std::string &path, TaggedFormat format)
{
    return writeBytes(path, stream(format));
}

bool writeTaggedFile(const std::string &path, TaggedFormat format, const TagValues &values)
{
    if (!writeUntaggedFile(path, format))
        return false;
    switch (format) {
    case TaggedFormat::Mp3:
    case TaggedFormat::Mp3Id3v23:
    case TaggedFormat::Mp3Id3v1:
    case TaggedFormat::Mp3Ape:
        return tagMp3(path, format, values);
    case TaggedFormat::Flac:
        return tag<TagLib::FLAC::File>(path, values);
    case TaggedFormat::OggVorbis:
        return tag<TagLib::Ogg::Vorbis::File>(path, values);
    case TaggedFormat::Opus:
        return tag<TagLib::Ogg::Opus::File>(path, values);
    case TaggedFormat::Wma:
        return tag<TagLib::ASF::File>(path, values);
    case TaggedFormat::M4a:
        return tag<TagLib::MP4::File>(path, values);
    }
    return false;
}
