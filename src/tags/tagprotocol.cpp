/*
 * Builds and takes apart the length-prefixed frames that carry tag requests and answers. Each
 * frame writer opens with begin(), appends its fields and closes with finish(), so several frames
 * can queue in one buffer. On the receiving side, FrameBuffer collects bytes and take() yields a
 * frame without its length, which isHello(), parseRequest() or parseAnswer() then checks. Writer
 * and parser of a kind must keep the same field order, since fields carry no names.
 */
#include "tags/tagprotocol.h"

#include <QtEndian>

namespace TagProtocol {

namespace {

enum Kind : char
{
    HelloKind = 'H',
    RequestKind = 'R',
    AnswerKind = 'A',
};

constexpr QByteArrayView helloText = "vellmark tags 1";

// Starts a frame of kind; finish() fills in its length once the rest is appended.
qsizetype begin(QByteArray &out, Kind kind)
{
    // An offset, not a pointer, because later appends may reallocate out.
    const qsizetype at = out.size();
    out.append(4, '\0');
    out.append(char(kind));
    return at;
}

void finish(QByteArray &out, qsizetype at)
{
    // The length counts the kind byte but not its own four bytes: the hello frame holds 1 + 15 and
    // so stores 16.
    qToLittleEndian(quint32(out.size() - at - 4), out.data() + at);
}

void appendNumber(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = QStringView(text).first(qMin(text.size(), maxText)).toUtf8();
    appendNumber(out, quint32(utf8.size()));
    out.append(utf8);
}

// Reads from a frame, failing for good at the first field that does not fit.
struct Reader
{
    QByteArrayView rest;
    // Never set back to true, so a caller can read every field and test once at the end.
    bool ok = true;

    quint32 number()
    {
        if (rest.size() < 4) {
            ok = false;
            return 0;
        }
        const auto value = qFromLittleEndian<quint32>(rest.data());
        rest = rest.sliced(4);
        return value;
    }

    quint8 byte()
    {
        if (rest.isEmpty()) {
            ok = false;
            return 0;
        }
        const auto value = quint8(rest.front());
        rest = rest.sliced(1);
        return value;
    }

    QString text()
    {
        const quint32 size = number();
        // number() also returns 0 on failure, so ok tells a missing size from an empty text.
        if (!ok || size > quint32(rest.size())) {
            ok = false;
            return {};
        }
        QString value = QString::fromUtf8(rest.first(size));
        rest = rest.sliced(size);
        // Counted in UTF-16 units after decoding, the same measure by which appendText cuts.
        if (value.size() > maxText)
            ok = false;
        return value;
    }
};

} // namespace

void appendHello(QByteArray &out)
{
    const qsizetype at = begin(out, HelloKind);
    out.append(helloText);
    finish(out, at);
}

bool isHello(QByteArrayView frame)
{
    return frame.size() == helloText.size() + 1 && frame.front() == HelloKind &&
           frame.sliced(1) == helloText;
}

void appendRequest(QByteArray &out, QByteArrayView path, bool withExtras)
{
    const qsizetype at = begin(out, RequestKind);
    out.append(char(withExtras ? 1 : 0));
    out.append(path);
    finish(out, at);
}

std::optional<Request> parseRequest(QByteArrayView frame)
{
    // The size test comes first, as the later ones read bytes 0 and 1; a two-byte frame passes
    // with an empty path.
    if (frame.size() < 2 || frame.front() != RequestKind || quint8(frame.at(1)) > 1)
        return std::nullopt;
    return Request{frame.sliced(2).toByteArray(), frame.at(1) == 1};
}

void appendAnswer(QByteArray &out, const TrackTags &tags)
{
    const qsizetype at = begin(out, AnswerKind);
    out.append(char(tags.readable ? 1 : 0));
    appendNumber(out, tags.track);
    for (const QString *text : {&tags.title, &tags.artist, &tags.albumArtist, &tags.album,
                                &tags.genre, &tags.disc, &tags.year})
        appendText(out, *text);
    finish(out, at);
}

std::optional<TrackTags> parseAnswer(QByteArrayView frame)
{
    if (frame.isEmpty() || frame.front() != AnswerKind)
        return std::nullopt;
    Reader reader{frame.sliced(1)};
    TrackTags tags;
    const quint8 readable = reader.byte();
    tags.readable = readable == 1;
    tags.track = reader.number();
    for (QString *text : {&tags.title, &tags.artist, &tags.albumArtist, &tags.album, &tags.genre,
                          &tags.disc, &tags.year})
        *text = reader.text();
    // Leftover bytes reject the answer just as missing ones do.
    if (!reader.ok || readable > 1 || !reader.rest.isEmpty())
        return std::nullopt;
    return tags;
}

void FrameBuffer::append(const char *data, qsizetype size)
{
    // What was taken is dropped before the buffer would grow.
    if (start_ > 0 && bytes_.size() + size > bytes_.capacity()) {
        bytes_.remove(0, start_);
        start_ = 0;
    }
    bytes_.append(data, size);
}

FrameBuffer::Take FrameBuffer::take(QByteArrayView &frame)
{
    const qsizetype available = bytes_.size() - start_;
    if (available < 4)
        return Incomplete;
    const auto length = qFromLittleEndian<quint32>(bytes_.constData() + start_);
    // Checked before waiting for the body, so an oversized claim is refused at once instead of
    // being buffered.
    if (length == 0 || length > quint32(maxFrame))
        return Bad;
    // start_ stays put here, so the next call reads the length again: a length of 16 needs 20
    // bytes, and 19 still wait.
    if (available - 4 < qsizetype(length))
        return Incomplete;
    frame = QByteArrayView(bytes_.constData() + start_ + 4, qsizetype(length));
    start_ += 4 + qsizetype(length);
    return Frame;
}

} // namespace TagProtocol
