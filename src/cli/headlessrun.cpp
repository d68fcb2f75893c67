#include "cli/headlessrun.h"

#include "cli/batchcommands.h"
#include "cli/commandline.h"
#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "rename/batchreport.h"
#include "rename/renamejournal.h"
#include "rules/pathproposal.h"
#include "rules/searchpattern.h"
#include "scan/dirscan.h"
#include "scan/namedpath.h"
#include "search/parallelscan.h"
#include "settingsfile/inifile.h"
#include "settingsfile/renamesettingsfile.h"
#include "startup/locations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(HeadlessRun)
};

void say(std::FILE *err, const QString &message)
{
    std::fprintf(err, "%s\n", message.toLocal8Bit().constData());
}

void sayError(std::FILE *err, const QString &message)
{
    say(err, QCoreApplication::applicationName() + u": "_s + message);
}

// The window's settings (read, never written), or the named file in the same format.
std::optional<RenameSettings> settingsFor(const CommandLine &command, std::FILE *err)
{
    const QString file = command.settingsFile.isEmpty() ? settingsFilePath() : command.settingsFile;
    if (!command.settingsFile.isEmpty() && !QFileInfo(file).isFile()) {
        sayError(err, Text::tr("No settings file %1.").arg(file));
        return std::nullopt;
    }
    try {
        return readRenameSettings(file);
    } catch (const IniFileError &error) {
        sayError(err, Text::tr("%1 Nothing was renamed.").arg(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

// Every path is looked at before anything is searched, so a mistyped one renames nothing.
std::optional<std::vector<NamedPath>> lookAtPaths(const QByteArrayList &arguments, std::FILE *err)
{
    std::vector<NamedPath> named;
    bool allThere = true;
    for (const QByteArray &argument : arguments) {
        NamedPath path = NamedPath::look(argument);
        if (path.kind == NamedPath::Missing) {
            sayError(err, u"%1: %2"_s.arg(displayText(argument), qt_error_string(path.error)));
            allThere = false;
        }
        named.push_back(std::move(path));
    }
    if (!allThere) {
        sayError(err, Text::tr("Nothing was renamed."));
        return std::nullopt;
    }
    return named;
}

// Folders are searched as Add Folder searches, files join as they are; a file named twice is
// listed once.
std::vector<FilePair> listPairs(const std::vector<NamedPath> &named, const RenameSettings &settings)
{
    QByteArrayList files;
    for (const NamedPath &path : named) {
        if (path.kind == NamedPath::Folder)
            scanFolder(
                path.path, settings.extensions, files, false, [] {}, std::chrono::hours(24));
        else
            files << path.path;
    }
    std::vector<FilePair> pairs;
    pairs.reserve(size_t(files.size()));
    QSet<QByteArray> listed;
    for (QByteArray &file : files) {
        if (listed.contains(file))
            continue;
        listed.insert(file);
        pairs.push_back({std::move(file), QString()});
    }
    // Reading tags waits on the disk: several reads in flight, as the window's search has.
    std::vector<std::optional<QString>> proposals;
    const std::atomic<bool> never{false};
    std::atomic<qint64> done{0};
    proposeForPaths(
        pairs.size(), [&](size_t row) { return QByteArrayView(pairs[row].path); }, settings,
        settings.tagnames ? ParallelScan::defaultThreads() : 1, proposals, nullptr, never, done);
    for (size_t row = 0; row < pairs.size(); ++row)
        pairs[row].proposal = std::move(*proposals[row]);
    return pairs;
}

// The name rules skip a replacement they cannot read; the user hears why.
void warnAboutPattern(const RenameSettings &settings, std::FILE *err)
{
    if (!settings.regex || settings.ersetze.isEmpty())
        return;
    if (const std::optional<PatternError> error = patternError(settings.ersetze))
        sayError(err, Text::tr("The search text is no valid regular expression (%1 at character "
                               "%2): nothing is replaced.")
                          .arg(error->message)
                          .arg(error->offset + 1));
}

// Another Rename or Undo holds the journal: said once, then waited for; Ctrl+C gives up.
WaitFunction waitingNotice(std::FILE *err)
{
    return [err, said = false]() mutable {
        if (!said) {
            sayError(err, waitingText());
            said = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    };
}

int report(const CommandResult &result, bool nullTerminated, std::FILE *out, std::FILE *err)
{
    const char end = nullTerminated ? '\0' : '\n';
    bool problems = !result.allWell;
    for (const CommandRow &row : result.rows) {
        QByteArray record = row.state;
        record.append('\t').append(row.path).append('\t').append(row.proposal).append(end);
        std::fwrite(record.constData(), 1, size_t(record.size()), out);
        problems = problems || row.problem;
    }
    std::fflush(out);
    say(err, result.summary);
    if (std::ferror(out)) {
        sayError(err, Text::tr("The records could not be written."));
        return 1;
    }
    return problems ? 1 : 0;
}

} // namespace

int runHeadless(const CommandLine &command, std::FILE *out, std::FILE *err)
{
    switch (command.mode) {
    case CommandLine::Help:
        std::fputs(CommandLine::helpText().toLocal8Bit().constData(), out);
        return 0;
    case CommandLine::Version:
        std::fprintf(out, "%s %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    case CommandLine::BadUsage:
    case CommandLine::Window:
        sayError(err, command.error);
        say(err,
            Text::tr("Try %1.").arg(quoted(QCoreApplication::applicationName() + u" --help"_s)));
        return 2;
    case CommandLine::Undo:
        return report(undoLastRename(RenameJournal::defaultPath(), waitingNotice(err)),
                      command.nullTerminated, out, err);
    case CommandLine::Preview:
    case CommandLine::Rename:
        break;
    }

    const std::optional<RenameSettings> settings = settingsFor(command, err);
    if (!settings)
        return 2;
    const std::optional<std::vector<NamedPath>> named = lookAtPaths(command.paths, err);
    if (!named)
        return 2;
    warnAboutPattern(*settings, err);
    const std::vector<FilePair> pairs = listPairs(*named, *settings);
    const CommandResult result =
        command.mode == CommandLine::Preview
            ? previewPairs(pairs)
            : renamePairs(pairs, RenameJournal::defaultPath(), waitingNotice(err));
    return report(result, command.nullTerminated, out, err);
}
