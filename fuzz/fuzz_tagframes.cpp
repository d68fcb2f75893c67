#include "fuzzinput.h"
#include "tags/tagprotocol.h"

// Whatever a tag helper sends, in whatever pieces, each frame taken is within the buffer and the
// bound, and an answer taken holds no text beyond its bound and says the same once sent again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte says where the bytes arrive split in two.
    const qsizetype split =
        bytes.isEmpty() ? 0 : qMin(qsizetype(quint8(bytes.front())), bytes.size() - 1);
    TagProtocol::FrameBuffer buffer;
    qsizetype taken = 0;
    for (const QByteArrayView piece : {bytes.sliced(0, split), bytes.sliced(split)}) {
        buffer.append(piece.data(), piece.size());
        QByteArrayView frame;
        TagProtocol::FrameBuffer::Take take;
        while ((take = buffer.take(frame)) == TagProtocol::FrameBuffer::Frame) {
            FUZZ_CHECK(!frame.isEmpty() && frame.size() <= TagProtocol::maxFrame);
            taken += 4 + frame.size();
            FUZZ_CHECK(taken <= bytes.size());
            if (const std::optional<TrackTags> tags = TagProtocol::parseAnswer(frame)) {
                for (const QString *text : {&tags->title, &tags->artist, &tags->albumArtist,
                                            &tags->album, &tags->genre, &tags->disc, &tags->year})
                    FUZZ_CHECK(text->size() <= TagProtocol::maxText);
                FUZZ_CHECK(tags->lost == TrackTags::Lost::No);
                QByteArray again;
                TagProtocol::appendAnswer(again, *tags);
                const std::optional<TrackTags> back =
                    TagProtocol::parseAnswer(QByteArrayView(again).sliced(4));
                FUZZ_CHECK(back && back->readable == tags->readable && back->track == tags->track &&
                           back->title == tags->title && back->year == tags->year);
            }
            if (const std::optional<TagProtocol::Request> request =
                    TagProtocol::parseRequest(frame))
                FUZZ_CHECK(request->path.size() == frame.size() - 2);
        }
        if (take == TagProtocol::FrameBuffer::Bad)
            break;
    }
    return 0;
}
