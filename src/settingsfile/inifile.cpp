/*
 * Reads, edits and writes INI text held in memory as an ordered list of sections, each an ordered
 * list of lines. Loading takes the bytes through decode() to fromBytes(), which also notes the
 * encoding so that toBytes() can write the same kind back. Lookups go by upper-cased names kept
 * beside the original spelling, and where a name occurs twice the last one counts, for reading and
 * writing alike. Nothing reaches the disk before save(), which goes through a temporary file, so a
 * failed save leaves the old contents. File errors throw IniFileError; a missing file, section or
 * key, or an unusable number, yields the caller's default.
 */
#include "settingsfile/inifile.h"

#include "fs/windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    // The result is a view into text, so it must not outlive it. Text of blanks alone ends with
    // first equal to last and gives an empty view.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.sliced(first, last - first);
}

// Sets encoding as well as returning the text. A mark decides the encoding outright; without one,
// UTF-8 is tried and Windows-1252 is the fallback.
QString decode(QByteArrayView bytes, IniFile::Encoding &encoding)
{
    // Only the first mark is the file's; a second one belongs to the text.
    auto decodeAs = [](QStringDecoder::Encoding kind, QByteArrayView data) {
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
    encoding = IniFile::Encoding::Utf8NoMark;
    // Stateless makes a sequence cut off at the end of the bytes an error too, instead of being
    // held back for a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder does its work only when its result becomes a QString, so hasError() means
    // something only after this line.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // encoding stays Utf8NoMark here, so a file read as Windows-1252 is written back as UTF-8.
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

// Turns each line break into a blank, so that a written name or value cannot start a new line, and
// with it another entry or section, when the text is parsed again.
QString flat(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

// The temporary file beside path, created here so it is proven new and ours.
int createTemporary(const QByteArray &path, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id keeps running programs apart and the attempt number steps past files left
        // lying there. On success the caller needs name to rename or unlink the file.
        name = path + ".tmp" + QByteArray::number(getpid()) + '-' + QByteArray::number(attempt);
        const int fd =
            open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Only a name already taken is worth another try. Any other failure returns at once with
        // errno intact, which the caller reports; after 100 taken names errno is still EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes bytes to a new file and renames it over path, which is replaced even where it is a link
// (the link goes, its target stays). Returns 0, the errno of the failure, or -1 where path is
// no regular file.
int replaceRegularFile(const QByteArray &path, QByteArrayView bytes)
{
    struct stat old;
    // lstat looks at a link itself, not at its target, so a link at path is refused with -1 just
    // as a folder or device is. A path that does not exist goes on and gets a new file.
    const bool exists = lstat(path.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return -1;
    QByteArray temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        return errno;
    int error = 0;
    // The mode given to open() is cut by the umask, so the permissions of the file being replaced
    // are set explicitly.
    if (exists)
        fchmod(fd, old.st_mode & 07777);
    // write() may take only part of the bytes, so done advances by what it took; an interrupted
    // call is simply repeated.
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno != EINTR)
            error = errno;
        else if (wrote > 0)
            done += wrote;
    }
    // The data must be on disk before the rename, or a crash could leave path naming a file whose
    // contents were never stored.
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    // The descriptor is closed whatever happened before, but an earlier error is kept, being the
    // real cause.
    if (close(fd) != 0 && error == 0)
        error = errno;
    // Checked again just before the rename, so a link put there meanwhile is not replaced.
    if (error == 0 && lstat(path.constData(), &old) == 0 && !S_ISREG(old.st_mode))
        error = -1;
    if (error == 0 && rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    // The rename is the last step that can fail, so on any error path is untouched and only the
    // temporary file has to go.
    if (error != 0)
        unlink(temporary.constData());
    return error;
}

} // namespace

// The message is stored as UTF-8, so what() has to be read back with QString::fromUtf8.
IniFileError::IniFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{}

IniFile IniFile::load(const QString &path)
{
    const QFileInfo info(path);
    // A missing file is no error: the result has no sections, and each read from it gives its
    // default.
    if (!info.exists())
        return {};
    // Opening a pipe or a device would wait or read forever.
    if (!info.isFile())
        throw IniFileError(Text::tr("Cannot open file \"%1\". %2")
                               .arg(path, Text::tr("It is not a regular file.")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IniFileError(Text::tr("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    // A file that grows while it is read counts with what it reached.
    const QString tooLarge =
        Text::tr("It is larger than %1 MiB, more than a settings file ever holds.")
            .arg(maxFileSize >> 20);
    if (file.size() > maxFileSize)
        throw IniFileError(Text::tr("Cannot read file \"%1\". %2").arg(path, tooLarge));
    // Asking for one byte more than allowed tells a file of exactly the limit from one that has
    // grown past it since size() was checked.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw IniFileError(Text::tr("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    if (bytes.size() > maxFileSize)
        throw IniFileError(Text::tr("Cannot read file \"%1\". %2").arg(path, tooLarge));
    return fromBytes(bytes);
}

// Never fails: what does not fit the format is skipped or kept as a plain line. Comments, empty
// lines and lines before the first section are dropped, so they are gone after a load and save.
IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    const QString text = decode(bytes, ini.encoding_);
    const QLocale locale = QLocale::system();
    const QStringView all(text);

    Section *current = nullptr;
    qsizetype start = 0;
    // The bound is inclusive so that start may stand at the very end, where sliced() gives an
    // empty line. The step to end + 1 then passes the size and ends the loop, for empty text as
    // well.
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n')
            ++end;
        const QStringView line = trimmed(all.sliced(start, end - start));
        start = end + 1;
        // CR LF counts as one line end, while a lone CR or a lone LF ends a line too.
        if (end < all.size() && all[end] == u'\r' && start < all.size() && all[start] == u'\n')
            ++start;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QString name = trimmed(line.sliced(1, line.size() - 2)).toString();
            ini.sections_.push_back({name, locale.toUpper(name), {}});
            // Adding a section can move the others in memory, so current is taken anew after each
            // push_back and never kept across one.
            current = &ini.sections_.back();
            continue;
        }
        if (!current)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            // A line without "=" is kept so that toBytes() writes it back, but entry is false,
            // which hides it from lookups.
            current->lines.push_back({line.toString(), {}, {}, false});
            continue;
        }
        const QString key = trimmed(line.first(equals)).toString();
        // Only the first "=" separates: "a = b=c" gives key "a" and value "b=c".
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
        // No flag asks the encoder for a mark of its own, so the one put in front here is the only
        // one.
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
    // The text is complete in memory before any file is touched.
    const QByteArray bytes = toBytes();
    if (links == Links::Refuse) {
        const int error = replaceRegularFile(QFile::encodeName(path), bytes);
        if (error < 0)
            throw IniFileError(Text::tr("Cannot write file \"%1\". %2")
                                   .arg(path, Text::tr("It is not a regular file.")));
        if (error != 0)
            throw IniFileError(
                Text::tr("Cannot write file \"%1\". %2").arg(path, systemReason(error)));
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IniFileError(Text::tr("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    // commit() writes out what is still buffered but renames the file into place even when that
    // write fails, so the buffer is flushed and checked first.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw IniFileError(Text::tr("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

// Searches backwards, so the last of several equal keys wins. Returns null when nothing matches;
// the pointer holds only until the file's contents change.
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
        // Only the last section of that name is searched. With "[A] x=1" followed by another "[A]
        // y=2", x is not found.
        return nullptr;
    }
    return nullptr;
}

// Expects a name already upper-cased with the system locale, as the stored ones are; otherwise
// nothing matches.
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
    // A value that is there but is no whole number, such as "12 px", gives def just as a missing
    // key does.
    return line ? toInteger(line->value).value_or(def) : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Line *line = findEntry(section, key);
    if (!line)
        return def;
    // Any number but 0 is true; words such as "true" are not numbers and give def.
    const std::optional<qint32> number = toInteger(line->value);
    return number ? *number != 0 : def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Line *line = findEntry(section, key);
    return line ? toFloat(line->value).value_or(def) : def;
}

// Picks section and entry from the end as findEntry does, so a later read finds what was written
// here. An existing entry keeps its place, a new one goes to the end of its section, and a missing
// section is added last.
void IniFile::writeString(const QString &sectionName, const QString &keyName,
                          const QString &valueText)
{
    const QString section = flat(sectionName);
    const QString key = flat(keyName);
    const QString value = flat(valueText);
    const QLocale locale = QLocale::system();
    const QString upperSection = locale.toUpper(section);
    const QString upperKey = locale.toUpper(key);
    Section *target = findSection(upperSection);
    if (!target) {
        sections_.push_back({section, upperSection, {}});
        target = &sections_.back();
    }
    for (auto line = target->lines.rbegin(); line != target->lines.rend(); ++line) {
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
    writeString(section, key, floatToText(value));
}

// Takes an optional sign, then decimal digits or hexadecimal ones after "$" or "0x". Blanks
// inside, stray characters, a lone sign or prefix and values out of range all give nullopt.
std::optional<qint32> IniFile::toInteger(QStringView text)
{
    bool negative = false;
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
        // The limit is tested after each digit, so magnitude is at most 32 bits wide before the
        // next multiplication and the 64-bit product cannot overflow.
        magnitude = magnitude * quint64(base) + quint64(value);
        if (magnitude > limit)
            return std::nullopt;
    }
    const quint32 pattern = quint32(magnitude);
    // Negating as unsigned avoids signed overflow: "-2147483648" has magnitude 0x80000000, whose
    // negation is the same pattern and becomes the lowest qint32. "$FFFFFFFF" becomes -1 and
    // "-$10" becomes -16.
    return qint32(negative ? 0u - pattern : pattern);
}

QString IniFile::floatToText(double value, const QLocale &locale)
{
    // The separator options are set on a copy, as the locale passed in is const. Without grouping
    // the text stays readable to toFloat, which rejects group separators.
    QLocale format = locale;
    format.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, with the
    // locale's decimal sign.
    return format.toString(value, 'g', 15);
}

std::optional<double> IniFile::toFloat(QStringView text, const QLocale &locale)
{
    QLocale format = locale;
    // Rejecting group separators keeps a foreign decimal sign from being misread: where "." groups
    // digits, "1.234" gives nullopt rather than 1234.
    format.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = format.toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
