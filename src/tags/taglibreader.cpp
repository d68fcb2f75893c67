#include "tags/taglibreader.h"

#include <taglib/fileref.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stream on a descriptor opened here, which still tells TagLib the file's name, so the
// extension picks the format before the content is looked at.
class NamedStream final : public TagLib::FileStream
{
public:
    NamedStream(int fd, const QByteArray &path)
        : TagLib::FileStream(fd, true)
        , path_(path)
    {}

    TagLib::FileName name() const override { return path_.constData(); }

private:
    QByteArray path_;
};

QString text(const TagLib::String &value)
{
    return QString::fromStdString(value.to8Bit(true));
}

QString joined(const TagLib::StringList &values)
{
    return values.isEmpty() ? QString() : text(values.toString());
}

QString leadingDigits(const QString &value)
{
    qsizetype end = 0;
    while (end < value.size() && value.at(end).unicode() >= u'0' && value.at(end).unicode() <= u'9')
        ++end;
    return value.first(end);
}

// "2004-05-03" and "03.05.2004" both give 2004.
QString firstFourDigits(const QString &date)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < date.size(); ++i) {
        const char16_t c = date.at(i).unicode();
        run = c >= u'0' && c <= u'9' ? run + 1 : 0;
        if (run == 4)
            return date.sliced(i - 3, 4);
    }
    return {};
}

void read(const TagLib::FileRef &file, bool withExtras, TrackTags &tags)
{
    const TagLib::Tag *tag = file.tag();
    if (!tag)
        return;
    tags.readable = true;
    tags.title = text(tag->title());
    tags.artist = text(tag->artist());
    tags.album = text(tag->album());
    tags.genre = text(tag->genre());
    tags.track = tag->track();
    if (tag->year() > 0)
        tags.year = QString::number(tag->year());
    if (!withExtras)
        return;
    const TagLib::PropertyMap properties = file.file()->properties();
    const auto values = [&](const char *key) {
        const auto found = properties.find(key);
        return found == properties.end() ? TagLib::StringList() : found->second;
    };
    tags.albumArtist = joined(values("ALBUMARTIST"));
    tags.disc = leadingDigits(joined(values("DISCNUMBER")));
    if (const QString year = firstFourDigits(joined(values("DATE"))); !year.isEmpty())
        tags.year = year;
}

// Reaches the protected accessors of TagLib's ID3v2 key tables; never made.
struct Id3v2Tables : TagLib::ID3v2::Frame
{
    static void fill()
    {
        frameIDToKey("TIT2");
        keyToFrameID("TITLE");
        txxxToKey("ALBUMARTIST");
        keyToTXXX("ALBUMARTIST");
    }
};

// TagLib 1.x fills some ID3v2 tables on their first use without a lock, so threads reading their
// first tags at once could fill them twice over; they are filled here, once, before that. A
// helper reads on one thread, but the function stays safe wherever it is called.
void fillTagLibTables()
{
    static std::once_flag filled;
    std::call_once(filled, [] {
        TagLib::ID3v2::FrameFactory::instance();
        Id3v2Tables::fill();
        TagLib::ID3v2::TextIdentificationFrame::involvedPeopleMap();
    });
}

} // namespace

TrackTags readTrackTags(const QByteArray &path, bool withExtras)
{
    fillTagLibTables();
    TrackTags tags;
    // Non-blocking: a pipe named like a music file must not stop a worker.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return tags;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return tags;
    }
    NamedStream stream(fd, path);
    if (!stream.isOpen()) {
        ::close(fd);
        return tags;
    }
    try {
        const TagLib::FileRef file(&stream, false);
        if (!file.isNull())
            read(file, withExtras, tags);
    } catch (...) {
        // A broken file that makes TagLib throw (memory for a size it believed) has no tags.
        tags = TrackTags();
    }
    return tags;
}
