// settingsfile/: the INI file (the program's own format), its backup and completion mark, and
// RenameSettings read from it. On rules/ and fs/.

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>
#include <vector>

// Opening, reading or writing an INI file failed; the message names the file and the reason.
class IniFileError final : public std::runtime_error
{
public:
    explicit IniFileError(const QString &message);
};

// The in-memory copy of an INI file in the program's own format, shared by every INI file the
// program touches. It is read whole and written back whole; names compare without regard to case
// and the last of several equal sections or keys is the one found.
class IniFile final
{
public:
    enum class Encoding
    {
        Utf8NoMark, // no byte-order mark: read as UTF-8 or Windows-1252, written as UTF-8
        Utf8,
        Utf16LittleEndian,
        Utf16BigEndian,
    };

    IniFile() = default;

    // No real settings file comes near this; a larger file is refused before it is read.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

    // Which links a load or a save goes through.
    enum class Links
    {
        // Only the user's own (or root's), into folders of theirs that no one else writes to
        // (fs/ownedpath.h); a save replaces the target of a link whole and keeps the link. The
        // settings file and its backup: anything else is refused with a message.
        Own,
        // A save writes only a regular file, never through a link; a load reads the file as any
        // file is read. The shared registry file, in a folder that is often synced or shared.
        Refuse,
    };

    // A file that does not exist gives a copy without sections.
    static IniFile load(const QString &path, Links links = Links::Own);
    static IniFile fromBytes(QByteArrayView bytes);
    // The file's bytes as load reads them (up to maxFileSize), or nothing where it does not
    // exist. Throws IniFileError.
    static std::optional<QByteArray> readBytes(const QString &path, Links links = Links::Own);
    // Writes bytes as save does.
    static void writeBytes(const QString &path, QByteArrayView bytes, Links links = Links::Own);

    // Writes through a temporary file in the same folder, so the old content stays whole until
    // the new one is complete and on the disk; any failure is thrown and leaves the old file.
    void save(const QString &path, Links links = Links::Own) const;
    QByteArray toBytes() const;

    Encoding encoding() const { return encoding_; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    qint32 readInteger(const QString &section, const QString &key, qint32 def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;

    // Line breaks in the names or the value are written as blanks, so no value adds lines.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint32 value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);

    // The value encodings, also used by controls that show numbers as text.
    static std::optional<qint32> toInteger(QStringView text);
    static QString floatToText(double value, const QLocale &locale = QLocale::system());
    static std::optional<double> toFloat(QStringView text,
                                         const QLocale &locale = QLocale::system());

private:
    struct Line
    {
        QString key; // the whole line when it is no entry
        QString value;
        QString upperKey; // empty when it is no entry
        bool entry = false;
    };
    struct Section
    {
        QString name;
        QString upperName;
        std::vector<Line> lines;
    };

    const Line *findEntry(const QString &section, const QString &key) const;
    Section *findSection(const QString &upperName);

    std::vector<Section> sections_;
    Encoding encoding_ = Encoding::Utf8NoMark;
};
