#include "desktop/filemanagermenus.h"

#include "fs/filemove.h"
#include "fs/folderentries.h"
#include "fs/localetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace {

// The entries of a folder in name order without regard to case, as far as the one folder reader
// can read it (a script missed is only written again).
QStringList namesIn(const QString &folder)
{
    QStringList names;
    (void)readFolderEntriesAt(AT_FDCWD, QFile::encodeName(folder).constData(),
                              [&names](QByteArrayView name, quint64, quint8) {
                                  names << QFile::decodeName(name.toByteArray());
                                  return true;
                              });
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(FileManagerMenus)
};

const char *const kLabel = QT_TRANSLATE_NOOP("FileManagerMenus", "Tidy Names with Vellmark");
const char *const kDescription = QT_TRANSLATE_NOOP(
    "FileManagerMenus", "Show the names that Vellmark proposes for the selected folders and music "
                        "files, and rename them");
// How Thunar's entry and Nautilus's script are known as ours when they are added again.
constexpr QStringView kThunarId = u"vellmark-tidy-names";
constexpr QByteArrayView kScriptMark = "# Added by Vellmark (vellmark --add-file-manager-actions).";
// No file manager's list of entries comes near this; a bigger file is refused, not read.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// The German texts come from the program's own translation, whatever the user's language.
QString german(const char *source)
{
    QTranslator translator;
    if (translator.load(u":/i18n/vellmark_de.qm"_s)) {
        const QString text = translator.translate("FileManagerMenus", source);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}

// A regular file's bytes, nothing for a file that is not there; false (error set) when it cannot
// be read or is no regular file of a sensible size.
bool readSmallFile(const QString &path, std::optional<QByteArray> &bytes, QString &error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile() || info.size() > kMaxFileSize) {
        error = Text::tr("%1 is no file of custom actions.").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Text::tr("%1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.read(kMaxFileSize + 1);
    return true;
}

void writeActionElement(QXmlStreamWriter &out, const QString &name, const QString &text,
                        const QString &language = {})
{
    out.writeCharacters(u"\n\t"_s);
    out.writeStartElement(name);
    if (!language.isEmpty())
        out.writeAttribute(u"xml:lang"_s, language);
    out.writeCharacters(text);
    out.writeEndElement();
}

void writeEmptyElement(QXmlStreamWriter &out, const QString &name)
{
    out.writeCharacters(u"\n\t"_s);
    out.writeEmptyElement(name);
}

// Ours, as Thunar writes its own: for folders and audio files, the paths of all selected ones.
void writeThunarAction(QXmlStreamWriter &out, QString command)
{
    // Thunar expands %F and its other fields, and takes %% for a percent sign.
    command.replace(u'%', u"%%"_s);
    out.writeStartElement(u"action"_s);
    writeActionElement(out, u"icon"_s, u"vellmark"_s);
    writeActionElement(out, u"name"_s, QString::fromUtf8(kLabel));
    writeActionElement(out, u"name"_s, german(kLabel), u"de"_s);
    writeActionElement(out, u"submenu"_s, {});
    writeActionElement(out, u"unique-id"_s, kThunarId.toString());
    writeActionElement(out, u"command"_s, command + u" %F"_s);
    writeActionElement(out, u"description"_s, QString::fromUtf8(kDescription));
    writeActionElement(out, u"description"_s, german(kDescription), u"de"_s);
    writeActionElement(out, u"range"_s, {});
    writeActionElement(out, u"patterns"_s, u"*"_s);
    writeEmptyElement(out, u"startup-notify"_s);
    writeEmptyElement(out, u"directories"_s);
    writeEmptyElement(out, u"audio-files"_s);
    out.writeCharacters(u"\n"_s);
    out.writeEndElement();
    out.writeCharacters(u"\n"_s);
}

MenuEntryOutcome addThunarAction(const FileManagerPlaces &places)
{
    MenuEntryOutcome outcome;
    outcome.file = places.configHome + u"/Thunar/uca.xml"_s;
    // Without a file of the user's, Thunar shows the system's actions: the user's file begins
    // with them, so that they stay.
    std::optional<QByteArray> uca;
    if (!readSmallFile(outcome.file, uca, outcome.error))
        return outcome;
    for (const QString &folder : places.configDirs) {
        if (uca)
            break;
        QString ignored;
        readSmallFile(folder + u"/Thunar/uca.xml"_s, uca, ignored);
    }
    bool alreadyThere = false;
    const std::optional<QByteArray> written =
        withThunarAction(uca.value_or(QByteArray()), places.command, &alreadyThere, &outcome.error);
    if (!written) {
        outcome.error = u"%1: %2"_s.arg(outcome.file, outcome.error);
        return outcome;
    }
    if (alreadyThere) {
        outcome.kind = MenuEntryOutcome::AlreadyThere;
        return outcome;
    }
    if (!QDir().mkpath(QFileInfo(outcome.file).path())) {
        outcome.error =
            Text::tr("The folder %1 cannot be made.").arg(QFileInfo(outcome.file).path());
        return outcome;
    }
    // A new file beside the old one, renamed into its place (through a link, the link's
    // target): a failed write leaves the old file as it was.
    QSaveFile file(outcome.file);
    if (!file.open(QIODevice::WriteOnly) || file.write(*written) != written->size() ||
        !file.flush() || !file.commit()) {
        outcome.error = Text::tr("%1 cannot be written: %2").arg(outcome.file, file.errorString());
        return outcome;
    }
    outcome.kind = MenuEntryOutcome::Added;
    return outcome;
}

MenuEntryOutcome addNautilusScript(const FileManagerPlaces &places)
{
    MenuEntryOutcome outcome;
    const QString folder = places.dataHome + u"/nautilus/scripts"_s;
    for (const QString &name : namesIn(folder)) {
        const QFileInfo entry(folder + u'/' + name);
        QFile script(entry.filePath());
        if (entry.isFile() && entry.size() <= kMaxFileSize && script.open(QIODevice::ReadOnly) &&
            script.read(4096).contains(kScriptMark)) {
            outcome.kind = MenuEntryOutcome::AlreadyThere;
            outcome.file = entry.filePath();
            return outcome;
        }
    }
    // The script's name is the menu's entry, in the user's language.
    outcome.file = folder + u'/' + Text::tr(kLabel);
    if (!QDir().mkpath(folder)) {
        outcome.error = Text::tr("The folder %1 cannot be made.").arg(folder);
        return outcome;
    }
    const QByteArray content = "#!/bin/sh\n" + kScriptMark.toByteArray() +
                               "\n# Nautilus names the selected files and folders.\nexec " +
                               places.command.toUtf8() + " \"$@\"\n";
    QTemporaryFile file(folder + u"/.vellmark-XXXXXX"_s);
    const auto failed = [&] {
        outcome.error = Text::tr("%1 cannot be written: %2").arg(outcome.file, file.errorString());
        return outcome;
    };
    if (!file.open() || file.write(content) != content.size() || !file.flush())
        return failed();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    file.close();
    // Never over a script of the user's that has the same name.
    if (const int error =
            moveNoReplace(QFile::encodeName(file.fileName()), QFile::encodeName(outcome.file))) {
        outcome.error =
            error == EEXIST
                ? Text::tr("%1 is there already and is not Vellmark's.").arg(outcome.file)
                : Text::tr("%1 cannot be written: %2").arg(outcome.file, qt_error_string(error));
        return outcome;
    }
    file.setAutoRemove(false);
    outcome.kind = MenuEntryOutcome::Added;
    return outcome;
}

} // namespace

QString shellQuoted(const QString &text)
{
    const auto plain = [](QChar c) {
        return c.isLetterOrNumber() || QStringView(u"/._-+,:@=%").contains(c);
    };
    if (!text.isEmpty() && std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString quoted = text;
    quoted.replace(u'\'', u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

FileManagerPlaces FileManagerPlaces::system(const QString &programFile)
{
    FileManagerPlaces places;
    QStringList config = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        places.configHome = config.takeFirst();
    places.configDirs = config;
    places.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // By its name where the shell finds this very program under it, so the entry goes on
    // working after an update; else by its whole path.
    const QString name = QFileInfo(programFile).fileName();
    const QString found = QStandardPaths::findExecutable(name);
    const bool onPath = !found.isEmpty() && QFileInfo(found).canonicalFilePath() ==
                                                QFileInfo(programFile).canonicalFilePath();
    places.command = shellQuoted(onPath ? name : programFile);
    return places;
}

std::optional<QByteArray> withThunarAction(QByteArrayView uca, const QString &command,
                                           bool *alreadyThere, QString *error)
{
    *alreadyThere = false;
    QByteArray written;
    QXmlStreamWriter out(&written);
    if (uca.trimmed().isEmpty()) {
        out.writeStartDocument();
        out.writeCharacters(u"\n"_s);
        out.writeStartElement(u"actions"_s);
        out.writeCharacters(u"\n"_s);
        writeThunarAction(out, command);
        out.writeEndElement();
        out.writeCharacters(u"\n"_s);
        out.writeEndDocument();
        return written;
    }

    // Every token of the user's file is copied as it is; ours goes in before the list's end.
    QXmlStreamReader in(uca.toByteArray());
    int depth = 0;
    bool inId = false;
    bool rootSeen = false;
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && in.name() != u"actions") {
                *error = Text::tr("it holds no list of Thunar's custom actions.");
                return std::nullopt;
            }
            rootSeen = true;
            inId = depth == 3 && in.name() == u"unique-id";
        } else if (token == QXmlStreamReader::Characters && inId &&
                   in.text().trimmed() == kThunarId) {
            *alreadyThere = true;
        } else if (token == QXmlStreamReader::EndElement) {
            inId = false;
            if (depth-- == 1 && !*alreadyThere)
                writeThunarAction(out, command);
        }
        out.writeCurrentToken(in);
        // The reader passes over the line breaks between the declarations and the list.
        if (token == QXmlStreamReader::DTD)
            out.writeCharacters(u"\n"_s);
    }
    if (in.hasError() || !rootSeen) {
        *error = in.hasError() ? Text::tr("it is no XML file that can be read (%1, line %2).")
                                     .arg(in.errorString())
                                     .arg(in.lineNumber())
                               : Text::tr("it holds no list of Thunar's custom actions.");
        return std::nullopt;
    }
    if (*alreadyThere)
        return uca.toByteArray();
    return written;
}

FileManagerMenus addFileManagerMenus(const FileManagerPlaces &places)
{
    return {addThunarAction(places), addNautilusScript(places)};
}

QString FileManagerMenus::report() const
{
    const QString label = quoted(Text::tr(kLabel));
    const auto line = [&label](const QString &manager, const MenuEntryOutcome &outcome,
                               const QString &added, const QString &there) {
        switch (outcome.kind) {
        case MenuEntryOutcome::Added:
            return added.arg(manager, label, outcome.file);
        case MenuEntryOutcome::AlreadyThere:
            return there.arg(manager, label, outcome.file);
        case MenuEntryOutcome::Failed:
            break;
        }
        return Text::tr("%1: %2 was not added: %3").arg(manager, label, outcome.error);
    };
    return line(u"Thunar"_s, thunar,
                Text::tr("%1: %2 was added to the custom actions in %3; a Thunar that runs shows "
                         "it once it is started again."),
                Text::tr("%1: %2 is there already, in %3.")) +
           u'\n' +
           line(u"Nautilus"_s, nautilus, Text::tr("%1: %2 was added as the script %3."),
                Text::tr("%1: %2 is there already, as the script %3."));
}
