#include "cli/headlessrun.h"

#include "cli/batchcommands.h"
#include "cli/commandline.h"
#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "rename/batchreport.h"
#include "rename/renamejournal.h"
#include "rename/rowchecker.h"
#include "rules/pathproposal.h"
#include "rules/searchpattern.h"
#include "scan/namedpath.h"
#include "search/parallelscan.h"
#include "settingsfile/inifile.h"
#include "settingsfile/renamesettingsfile.h"
#include "startup/locations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <chrono>
#include <exception>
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

// The listed pairs and what was read of their folders on the way.
struct Listed
{
    PairStore pairs;
    RowChecker checker;
    bool checked = false; // the pairs hold their states
};

// Folders are searched as Add Folder searches, on the same workers, which make the proposals and
// read every name the row checks need; files join as they are; a file named twice is listed once.
// Each folder is read once.
void listPairs(const std::vector<NamedPath> &named, const RenameSettings &settings, Listed &listed)
{
    const auto describe = [&settings](QByteArrayView path) {
        thread_local QString name; // one buffer per worker for the file-name parts
        return proposeForPath(path, settings, name);
    };
    // One folder alone: the workers' checks are those of the whole list.
    const bool oneFolder = named.size() == 1 && named.front().kind == NamedPath::Folder;
    QString buffer;
    for (const NamedPath &path : named) {
        if (path.kind != NamedPath::Folder) {
            PairStore file;
            file.append(path.path, proposeForPath(path.path, settings, buffer));
            listed.pairs.append(std::move(file));
            continue;
        }
        ParallelScan search(
            path.path, settings.extensions, ParallelScan::defaultThreads(), {}, describe,
            oneFolder ? ParallelScan::Keep::NamesAndChecks : ParallelScan::Keep::Names);
        listed.pairs.append(search.takeResult());
        if (const std::exception_ptr failure = search.failure())
            std::rethrow_exception(failure);
        ParallelScan::KeptNames kept = search.takeFolderNames();
        listed.checker.reserveFolders(qsizetype(kept.size()));
        for (auto &[folderPart, names] : kept)
            listed.checker.adopt(folderPart, std::move(names));
    }
    listed.checked = oneFolder;
    if (named.size() > 1) {
        // A file reached through two of the paths keeps its first row.
        QSet<std::pair<quint32, QByteArrayView>> seen;
        std::vector<RowRun> again;
        for (qsizetype row = 0; row < listed.pairs.size(); ++row) {
            const std::pair key{listed.pairs.row(row).folder, listed.pairs.name(row)};
            if (seen.contains(key))
                again.push_back({int(row), 1});
            else
                seen.insert(key);
        }
        if (!again.empty())
            listed.pairs.removeRuns(again);
    }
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
    const bool problems =
        writeRecords(result, nullTerminated ? '\0' : '\n', out) || !result.allWell;
    std::fflush(out);
    say(err, result.summary);
    if (std::ferror(out)) {
        sayError(err, Text::tr("The records could not be written."));
        return 1;
    }
    return problems ? 1 : 0;
}

} // namespace

namespace {

int runCommand(const CommandLine &command, std::FILE *out, std::FILE *err)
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
    Listed listed;
    listPairs(*named, *settings, listed);
    if (command.mode == CommandLine::Preview) {
        if (!listed.checked)
            listed.checker.check(listed.pairs);
        return report(previewPairs(std::move(listed.pairs)), command.nullTerminated, out, err);
    }
    return report(renamePairs(std::move(listed.pairs), RenameJournal::defaultPath(),
                              waitingNotice(err), &listed.checker.listings()),
                  command.nullTerminated, out, err);
}

} // namespace

// An internal error (an allocation that failed, say) ends the run with a message and exit status
// 3; what was renamed before it is in the journal, so Undo still takes it back.
int runHeadless(const CommandLine &command, std::FILE *out, std::FILE *err)
{
    try {
        return runCommand(command, out, err);
    } catch (const std::exception &error) {
        std::fflush(out);
        sayError(err, Text::tr("An internal error stopped the run: %1")
                          .arg(QString::fromLocal8Bit(error.what())));
    }
    return 3;
}
