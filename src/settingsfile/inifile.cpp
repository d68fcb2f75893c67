/*
 * Turns the bytes of an INI file into sections and lines in memory and back, and moves those bytes
 * to and from disk. A load passes through reach, which settles the folder handle and the name in
 * it, then a bounded read, then fromBytes; a save runs the other way, from toBytes to
 * replaceRegularFile. Typed values travel as text: readers find an entry with findEntry and parse
 * its value, writers format theirs and hand it to writeString. The encoding found while decoding
 * stays with the copy, so a save puts the same byte-order mark back.
 */
#include "settingsfile/inifile.h"

#include "fs/ownedpath.h"
#include "fs/windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kUtf8Mark = "\xEF\xBB\xBF";
constexpr QByteArrayView kUtf16LeMark = "\xFF\xFE";
constexpr QByteArrayView kUtf16BeMark = "\xFE\xFF";

// Blanks and every control character go at both ends.
QStringView trimmed(QStringView text)
{
    // The range is half open: "  a b " ends with first 2 and last 5, giving "a b". Where nothing
    // but blanks is found, first meets last and the result is empty. The view still points into
    // the caller's text.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.sliced(first, last - first);
}

QString decode(QByteArrayView bytes, IniFile::Encoding &encoding)
{
    // Only the first mark is the file's; a second one belongs to the text.
    auto decodeAs = [](QStringDecoder::Encoding kind, QByteArrayView data) {
        // ConvertInitialBom keeps a further mark as a character instead of dropping it. Stateless
        // treats the data as complete, so a sequence cut short at the end is an error, not
        // something held over for a next call.
        QStringDecoder decoder(kind, QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInitialBom);
        return QString(decoder(data));
    };
    if (bytes.startsWith(kUtf16LeMark)) {
        encoding = IniFile::Encoding::Utf16LittleEndian;
        return decodeAs(QStringDecoder::Utf16LE, bytes.sliced(kUtf16LeMark.size()));
    }
    if (bytes.startsWith(kUtf16BeMark)) {
        encoding = IniFile::Encoding::Utf16BigEndian;
        return decodeAs(QStringDecoder::Utf16BE, bytes.sliced(kUtf16BeMark.size()));
    }
    if (bytes.startsWith(kUtf8Mark)) {
        encoding = IniFile::Encoding::Utf8;
        return decodeAs(QStringDecoder::Utf8, bytes.sliced(kUtf8Mark.size()));
    }
    // Set for both outcomes below: a file read as Windows-1252 is therefore written as UTF-8 by
    // the next save.
    encoding = IniFile::Encoding::Utf8NoMark;
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder runs only when its result becomes a QString, so hasError means something only
    // after this line. A single bad sequence sends the whole file to Windows-1252: in the bytes 63
    // 61 66 E9 the E9 opens a longer UTF-8 sequence that never comes.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(IniFile)
};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Each break character becomes one blank, so "\r\n" leaves two. A blank that ends up at either end
// of a value lasts only until the next load, which trims it.
QString flat(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

// A refusal of fs/ownedpath.h as a sentence of its own.
QString sentence(const PathRefusal &why)
{
    QString text = why.text();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text + u'.';
}

// The temporary file beside name in dir, created here so it is proven new and ours.
int createTemporary(int dir, const QByteArray &name, QByteArray &temporary)
{
    // O_EXCL fails with EEXIST on a name already taken, even by a link, and the next number is
    // tried. Any other error ends the loop at once; after 100 taken names errno still holds EEXIST
    // for the caller.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            name + ".tmp" + QByteArray::number(getpid()) + '-' + QByteArray::number(attempt);
        const int fd = openat(dir, temporary.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Where a write or a read goes: the folder handle and the name in it.
struct Place
{
    // A successful reach fills either owned or plain, and folder() picks the one in use.
    OwnedFolder owned;
    int plain = -1; // a handle of the path's folder as the path leads there
    QByteArray name;

    Place() = default;
    // The destructor closes plain, so a copy would close the same handle twice.
    Q_DISABLE_COPY(Place)
    ~Place()
    {
        if (plain >= 0)
            close(plain);
    }
    int folder() const { return owned.isOpen() ? owned.fd() : plain; }
};

// False with why (or errno) set where the place cannot be reached.
bool reach(const QString &path, IniFile::Links links, Place &place, PathRefusal &why)
{
    const QByteArray native = QFile::encodeName(path);
    if (links == IniFile::Links::Own) {
        std::optional<OwnedFileName> found = OwnedFileName::resolve(native, &why);
        if (!found)
            return false;
        place.owned = std::move(found->folder);
        place.name = std::move(found->name);
        return true;
    }
    // "/a/b.ini" splits into "/a/" and "b.ini". Without a slash the index is -1, so the folder is
    // "." and the name starts at 0.
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : native.first(slash + 1);
    // O_PATH is enough for a handle that only serves as the starting point of openat, fstatat and
    // renameat; it needs no read permission on the folder.
    place.plain = open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    place.name = native.sliced(slash + 1);
    if (place.plain < 0)
        why = {PathRefusal::Failed, errno, folder};
    return place.plain >= 0;
}

// Writes bytes to a new file in dir and renames it over name, which is replaced even where it is
// a link (the link goes, its target stays). Returns 0, the errno of the failure, -1 where name is
// no regular file, or -2 where the temporary file cannot be made (errno in created).
int replaceRegularFile(int dir, const QByteArray &name, QByteArrayView bytes, int &created)
{
    struct stat old;
    // The name itself is examined, not what a link points to, so a link counts as no regular file
    // and gives -1 before anything is created.
    const bool exists = fstatat(dir, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return -1;
    QByteArray temporary;
    const int fd = createTemporary(dir, name, temporary);
    // Kept apart from the later errors so that writeBytes can report a file that cannot be created
    // rather than one that cannot be written.
    if (fd < 0) {
        created = errno;
        return -2;
    }
    int error = 0;
    // The rename puts a new file in place of the old one, so the old mode has to be carried over.
    // The mask drops the file type: 0100640 becomes 0640.
    if (exists)
        fchmod(fd, old.st_mode & 07777);
    // A write may take fewer bytes than asked: of 10 bytes, 6 may go first and the next round asks
    // for 4. EINTR leaves error at 0 and repeats the call. Empty input skips the loop and gives an
    // empty file.
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno != EINTR)
            error = errno;
        else if (wrote > 0)
            done += wrote;
    }
    // This must come before the rename; otherwise a power loss could leave the name pointing at
    // content that has not reached the disk.
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    // The handle is closed on failure too, but an earlier error is the one reported.
    if (close(fd) != 0 && error == 0)
        error = errno;
    // Checked again just before the rename, so a link put there meanwhile is not replaced.
    if (error == 0 && fstatat(dir, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(old.st_mode))
        error = -1;
    // Both names are in the same folder, so the rename is one atomic step: a reader opens either
    // the old file or the new one.
    if (error == 0 && renameat(dir, temporary.constData(), dir, name.constData()) != 0)
        error = errno;
    // Failures after the temporary file was made come through here, so none leaves it behind on
    // purpose. The cause is already in error, whatever unlinkat does to errno.
    if (error != 0)
        unlinkat(dir, temporary.constData(), 0);
    return error;
}

} // namespace

// The message is stored as UTF-8, so what() has to be read back with QString::fromUtf8.
IniFileError::IniFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

IniFile IniFile::load(const QString &path, Links links)
{
    const std::optional<QByteArray> bytes = readBytes(path, links);
    // A missing file and an empty one look the same here; a caller that must tell them apart uses
    // readBytes.
    return bytes ? fromBytes(*bytes) : IniFile();
}

std::optional<QByteArray> IniFile::readBytes(const QString &path, Links links)
{
    const auto openFailed = [&](const QString &reason) {
        return IniFileError(Text::tr("Cannot open file \"%1\". %2").arg(path, reason));
    };
    Place place;
    PathRefusal why;
    if (!reach(path, links, place, why)) {
        if (why.missing())
            return std::nullopt;
        throw openFailed(sentence(why));
    }
    // Opening a pipe or a device would wait or read forever.
    const int fd =
        openat(place.folder(), place.name.constData(),
               O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Own ? O_NOFOLLOW : 0));
    // With Links::Refuse the open follows links, so a link whose target is gone also counts as a
    // missing file.
    if (fd < 0 && errno == ENOENT)
        return std::nullopt;
    if (fd < 0)
        throw openFailed(systemReason(errno));
    const auto closing = qScopeGuard([fd] { close(fd); });
    struct stat info;
    if (fstat(fd, &info) != 0)
        throw openFailed(systemReason(errno));
    // The check is made on the open handle, so it holds for the very file read below, even if the
    // name changes meanwhile. O_NONBLOCK let a pipe open without waiting, only to be refused here.
    if (!S_ISREG(info.st_mode))
        throw openFailed(Text::tr("It is not a regular file."));
    // A file that grows while it is read counts with what it reached.
    const auto tooLarge = [&] {
        return IniFileError(
            Text::tr("Cannot read file \"%1\". %2")
                .arg(path,
                     Text::tr("It is larger than %1 MiB, more than a settings file ever holds.")
                         .arg(maxFileSize >> 20)));
    };
    if (info.st_size > maxFileSize)
        throw tooLarge();
    // The spare byte lets the end be seen without growing: a file of 100 bytes fills 100 of 101,
    // and the next read asks for 1 and gets 0.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got <= maxFileSize) {
        // Reached only when the file has grown. The cap of maxFileSize + 1 leaves room for at
        // least one byte while the loop runs, since a read of zero bytes would look like the end
        // of the file.
        if (got == bytes.size())
            bytes.resize(qMin(bytes.size() * 2, maxFileSize + 1));
        const ssize_t n = read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw IniFileError(
                Text::tr("Cannot read file \"%1\". %2").arg(path, systemReason(errno)));
        if (n == 0)
            break;
        got += n;
    }
    // Exactly 4194304 bytes are accepted; one more is refused.
    if (got > maxFileSize)
        throw tooLarge();
    bytes.truncate(got);
    return bytes;
}

void IniFile::writeBytes(const QString &path, QByteArrayView bytes, Links links)
{
    Place place;
    PathRefusal why;
    if (!reach(path, links, place, why))
        throw IniFileError(Text::tr("Cannot create file \"%1\". %2").arg(path, sentence(why)));
    int created = 0;
    const int error = replaceRegularFile(place.folder(), place.name, bytes, created);
    // The negative codes are the function's own and must be handled before the rest is taken as an
    // errno.
    if (error == -1)
        throw IniFileError(Text::tr("Cannot write file \"%1\". %2")
                               .arg(path, Text::tr("It is not a regular file.")));
    if (error == -2)
        throw IniFileError(
            Text::tr("Cannot create file \"%1\". %2").arg(path, systemReason(created)));
    if (error != 0)
        throw IniFileError(Text::tr("Cannot write file \"%1\". %2").arg(path, systemReason(error)));
}

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    const QString text = decode(bytes, ini.encoding_);
    // Names are upper-cased once here, and the lookups do the same to theirs with the system
    // locale. Both sides must use the same rules, as a Turkish locale maps "i" differently from
    // others.
    const QLocale locale = QLocale::system();
    const QStringView all(text);

    // Points into sections_, whose push_back may move the elements, so it is taken anew after each
    // heading.
    Section *current = nullptr;
    qsizetype start = 0;
    // start may equal the size: empty text, or text ending in a break, gives one empty last line,
    // which is skipped. A last line without a break sets start past the size and ends the loop.
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        const QStringView line = trimmed(all.sliced(start, end - start));
        start = end + 1;
        // "\r\n" is one break: in "a=1\r\nb=2" end is 3 and start moves from 4 to 5. A lone "\r"
        // or "\n" ends a line too.
        if (end < all.size() && all[end] == u'\r' && start < all.size() && all[start] == u'\n')
            ++start;

        // These lines are not stored, so a save does not write them back.
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QString name = trimmed(line.sliced(1, line.size() - 2)).toString();
            // A repeated heading gets a section of its own, and both are written back in their
            // order.
            ini.sections_.push_back({name, locale.toUpper(name), {}});
            current = &ini.sections_.back();
            continue;
        }
        // Lines before the first heading belong to no section and are dropped.
        if (!current)
            continue;
        // The first equals sign divides the line, so "a=b=c" has the key "a" and the value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            // Kept word for word for the next save, but lookups pass over it because entry is
            // false.
            current->lines.push_back({line.toString(), {}, {}, false});
            continue;
        }
        const QString key = trimmed(line.first(equals)).toString();
        current->lines.push_back(
            {key, trimmed(line.sliced(equals + 1)).toString(), locale.toUpper(key), true});
    }
    return ini;
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const Section &section : sections_) {
        text += u'[' + section.name + u"]\r\n"_s;
        for (const Line &line : section.lines) {
            text += line.key;
            if (line.entry)
                text += u'=' + line.value;
            text += u"\r\n"_s;
        }
        text += u"\r\n"_s;
    }

    auto encodeAs = [&text](QByteArrayView mark, QStringEncoder::Encoding kind) {
        // Without the WriteBom flag the encoder adds no mark of its own, so it is put in front
        // here, once.
        QStringEncoder encoder(kind, QStringEncoder::Flag::Stateless);
        return mark.toByteArray() + QByteArray(encoder(text));
    };
    switch (encoding_) {
    case Encoding::Utf8:
        return encodeAs(kUtf8Mark, QStringEncoder::Utf8);
    case Encoding::Utf16LittleEndian:
        return encodeAs(kUtf16LeMark, QStringEncoder::Utf16LE);
    case Encoding::Utf16BigEndian:
        return encodeAs(kUtf16BeMark, QStringEncoder::Utf16BE);
    case Encoding::Utf8NoMark:
        break;
    }
    return text.toUtf8();
}

void IniFile::save(const QString &path, Links links) const
{
    writeBytes(path, toBytes(), links);
}

const IniFile::Line *IniFile::findEntry(const QString &section, const QString &key) const
{
    const QLocale locale = QLocale::system();
    const QString upperSection = locale.toUpper(section);
    const QString upperKey = locale.toUpper(key);
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (s->upperName != upperSection)
            continue;
        for (auto line = s->lines.rbegin(); line != s->lines.rend(); ++line) {
            if (line->entry && line->upperKey == upperKey)
                return &*line;
        }
        // The last section of that name decides alone. With [A] x=1 followed by another [A] y=2, x
        // is not found.
        return nullptr;
    }
    return nullptr;
}

// Expects a name already upper-cased. The pointer holds only until a section is added.
IniFile::Section *IniFile::findSection(const QString &upperName)
{
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (s->upperName == upperName)
            return &*s;
    }
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *line = findEntry(section, key);
    return line ? line->value : def;
}

qint32 IniFile::readInteger(const QString &section, const QString &key, qint32 def) const
{
    const Line *line = findEntry(section, key);
    return line ? toInteger(line->value).value_or(def) : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Line *line = findEntry(section, key);
    if (!line)
        return def;
    // Any number but 0 is true; a word such as "true" is no number and gives def.
    const std::optional<qint32> number = toInteger(line->value);
    return number ? *number != 0 : def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Line *line = findEntry(section, key);
    return line ? toFloat(line->value).value_or(def) : def;
}

void IniFile::writeString(const QString &sectionName, const QString &keyName,
                          const QString &valueText)
{
    const QString section = flat(sectionName);
    const QString key = flat(keyName);
    const QString value = flat(valueText);
    const QLocale locale = QLocale::system();
    const QString upperSection = locale.toUpper(section);
    const QString upperKey = locale.toUpper(key);
    // Picks the same last section and last key as findEntry, so a value written is the one read
    // next.
    Section *target = findSection(upperSection);
    if (!target) {
        sections_.push_back({section, upperSection, {}});
        target = &sections_.back();
    }
    for (auto line = target->lines.rbegin(); line != target->lines.rend(); ++line) {
        // The entry keeps its place among the lines but takes the caller's spelling of the key.
        if (line->entry && line->upperKey == upperKey) {
            *line = {key, value, upperKey, true};
            return;
        }
    }
    target->lines.push_back({key, value, upperKey, true});
}

void IniFile::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? u"1"_s : u"0"_s);
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // The text follows the system locale, as in readFloat: 0.5 is stored as "0,5" under a German
    // one.
    writeString(section, key, floatToText(value));
}

std::optional<qint32> IniFile::toInteger(QStringView text)
{
    bool negative = false;
    // One sign is taken, and it stands before the prefix: "-$10" is -16, while "--5" fails at its
    // second sign.
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }

    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.sliced(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.sliced(2);
    }
    // Also catches a sign or a prefix with no digits after it.
    if (text.isEmpty())
        return std::nullopt;

    // Decimal numbers must fit the signed range; hexadecimal ones are a 32-bit pattern.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 magnitude = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int value = -1;
        if (u >= u'0' && u <= u'9')
            value = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            value = 10 + (u - u'a');
        else if (base == 16 && u >= u'A' && u <= u'F')
            value = 10 + (u - u'A');
        if (value < 0)
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(value);
        // Checking after each digit keeps magnitude within 32 bits before the next multiplication,
        // so the 64-bit sum cannot overflow. 2147483648 is refused here, but accepted with a minus
        // sign.
        if (magnitude > limit)
            return std::nullopt;
    }
    const quint32 pattern = quint32(magnitude);
    // Negating as unsigned avoids signed overflow at the lowest value: "-2147483648" has the
    // pattern 0x80000000, which is its own negative. "$FFFFFFFF" becomes -1.
    return qint32(negative ? 0u - pattern : pattern);
}

QString IniFile::floatToText(double value, const QLocale &locale)
{
    QLocale format = locale;
    // toFloat refuses group separators, so text written with them could not be read back.
    format.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    return format.toString(value, 'g', 15);
}

std::optional<double> IniFile::toFloat(QStringView text, const QLocale &locale)
{
    QLocale format = locale;
    // Under a German locale "1.234" is thus refused rather than read as 1234.
    format.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = format.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
