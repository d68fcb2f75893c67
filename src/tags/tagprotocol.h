#pragma once

#include "tags/tracktags.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The frames between the program and its tag helpers: a 32-bit little-endian length, then the
// bytes, the first its kind; one answer per request, in order. Whatever a helper sends is checked,
// since a hostile file may have taken TagLib over there.
namespace TagProtocol {

inline constexpr char helperOption[] = "--read-tags";
// No request or answer comes near it: paths are below PATH_MAX, texts are cut at maxText.
inline constexpr qsizetype maxFrame = 1 << 20;
// Each text of an answer in UTF-16 units; more than any name or tool tip shows.
inline constexpr qsizetype maxText = 4096;

struct Request
{
    QByteArray path;
    bool withExtras = false;
};

// What a helper says first: a program that is not the helper, or another version of it, does
// not say it.
void appendHello(QByteArray &out);
bool isHello(QByteArrayView frame);

void appendRequest(QByteArray &out, QByteArrayView path, bool withExtras);
std::optional<Request> parseRequest(QByteArrayView frame);

void appendAnswer(QByteArray &out, const TrackTags &tags);
std::optional<TrackTags> parseAnswer(QByteArrayView frame);

// Bytes as they arrive, taken off frame by frame.
class FrameBuffer final
{
public:
    enum Take
    {
        Frame,      // frame holds the next one, valid until the next call
        Incomplete, // more bytes are needed
        Bad,        // a length beyond maxFrame, or an empty frame: the sender is not to be trusted
    };

    void append(const char *data, qsizetype size);
    Take take(QByteArrayView &frame);
    bool isEmpty() const { return start_ == bytes_.size(); }

private:
    QByteArray bytes_;
    qsizetype start_ = 0;
};

} // namespace TagProtocol
