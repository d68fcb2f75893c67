#include "cli/headlessrun.h"

#include "check/destinations.h"
#include "check/folderlistings.h"
#include "check/rowchecker.h"
#include "cli/batchcommands.h"
#include "cli/commandline.h"
#include "desktop/filemanagermenus.h"
#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "rename/renamejournal.h"
#include "report/batchreport.h"
#include "rules/pathproposal.h"
#include "rules/searchpattern.h"
#include "scan/namedpath.h"
#include "search/parallelscan.h"
#include "settingsfile/inifile.h"
#include "settingsfile/renamesettingsfile.h"
#include "startup/locations.h"
#include "tags/tagreaders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <exception>
#include <mutex>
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

// What the records alone do not show: folders whose files are not listed, and files whose
// proposals are not what the settings ask for.
struct ReadProblems
{
    std::vector<ParallelScan::UnreadFolder> unreadFolders;
    std::atomic<qint64> regexGaveUp{0}; // names the regular expression gave up on
    QByteArray folderLimitAt;           // where a search ended, as a list holds no more folders
    bool listFull = false; // files or searches that a list of that many folders left out
    // The files whose tags could not be read, with why, from any worker.
    std::mutex tagsMutex;
    QHash<QByteArray, QString> tagsUnread;

    void note(QByteArrayView path, const ProposalNote &proposal)
    {
        if (proposal.regexGaveUp)
            regexGaveUp.fetch_add(1, std::memory_order_relaxed);
        if (proposal.tagsLost()) {
            const std::lock_guard lock(tagsMutex);
            tagsUnread.insert(path.toByteArray(), proposal.reason);
        }
    }
    bool any() const
    {
        return !unreadFolders.empty() || regexGaveUp.load() > 0 || !tagsUnread.isEmpty() ||
               !folderLimitAt.isEmpty() || listFull;
    }
};

// The listed pairs and what was read of their folders on the way.
struct Listed
{
    PairStore pairs;
    RowChecker checker;
    bool checked = false; // the pairs hold their states
    ReadProblems problems;
};

// Where the rules can fail on a file: with names from tags or a regular expression.
bool rulesCanFail(const RenameSettings &settings)
{
    return settings.tagnames || (settings.regex && !settings.ersetze.isEmpty());
}

// A proposal with its note where the rules can fail on a file.
QString proposeNoting(QByteArrayView path, const RenameSettings &settings, QString &buffer,
                      TagReaders *tags, ReadProblems &problems)
{
    if (!rulesCanFail(settings))
        return proposeForPath(path, settings, buffer);
    ProposalNote note;
    QString proposal = proposeForPath(path, settings, buffer, &note, tags);
    problems.note(path, note);
    return proposal;
}

// Folders are searched as Add Folder searches, on the same workers, which make the proposals and
// read every name the row checks need; files join as they are; a file named twice is listed once.
// Each folder is read once.
void listPairs(const std::vector<NamedPath> &named, const RenameSettings &settings, Listed &listed,
               TagReaders *tags)
{
    ReadProblems &problems = listed.problems;
    const auto describe = [&settings, &problems,
                           tags](QByteArrayView folder, std::span<const std::string_view> names,
                                 std::vector<QString> &proposals, const std::atomic<bool> &stop) {
        if (!rulesCanFail(settings))
            return proposeForFolder(folder, names, settings, proposals, nullptr, stop, nullptr);
        thread_local std::vector<ProposalNote> notes;
        const bool complete =
            proposeForFolder(folder, names, settings, proposals, &notes, stop, tags);
        thread_local QByteArray path;
        for (size_t i = 0; i < names.size(); ++i) {
            if (!notes[i].regexGaveUp && !notes[i].tagsLost())
                continue;
            path.truncate(0);
            problems.note(path.append(folder).append(names[i].data(), qsizetype(names[i].size())),
                          notes[i]);
        }
        return complete;
    };
    // One folder alone: the workers' checks are those of the whole list, unless rows may lead
    // into other folders.
    const bool checkedThere =
        named.size() == 1 && named.front().kind == NamedPath::Folder && !settings.organize;
    QString buffer;
    const auto join = [&](PairStore found) {
        problems.listFull = problems.listFull || !listed.pairs.makeRoomFor(found);
        if (!problems.listFull)
            listed.pairs.append(std::move(found));
    };
    for (const NamedPath &path : named) {
        if (path.kind != NamedPath::Folder) {
            PairStore file;
            file.append(path.path, proposeNoting(path.path, settings, buffer, tags, problems));
            join(std::move(file));
            continue;
        }
        const ParallelScan::Keep checks = settings.compose
                                              ? ParallelScan::Keep::NamesAndComposedChecks
                                              : ParallelScan::Keep::NamesAndChecks;
        ParallelScan search(path.path, settings.extensions, ParallelScan::defaultThreads(), {},
                            describe, checkedThere ? checks : ParallelScan::Keep::Names,
                            settings.organize ? settings.companions : QString());
        join(search.takeResult());
        if (const std::exception_ptr failure = search.failure())
            std::rethrow_exception(failure);
        for (ParallelScan::UnreadFolder &folder : search.unreadableFolders())
            problems.unreadFolders.push_back(std::move(folder));
        if (problems.folderLimitAt.isEmpty())
            problems.folderLimitAt = search.folderLimitReachedAt();
        ParallelScan::KeptNames kept = search.takeFolderNames();
        listed.checker.reserveFolders(qsizetype(kept.size()));
        for (auto &[folderPart, names] : kept)
            listed.checker.adopt(std::move(names));
    }
    listed.checked = checkedThere;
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

// Files are moved into folders below a music folder only where there is one: else nothing is
// renamed.
bool musicFolderThere(const Destinations &where, std::FILE *err)
{
    if (!where.organize)
        return true;
    if (!where.rootRefused &&
        (where.root.isEmpty() || QFileInfo(QFile::decodeName(where.root)).isDir()))
        return true;
    if (where.rootRefused)
        sayError(err, Text::tr("The music folder is no absolute path; nothing was renamed."));
    else
        sayError(err, Text::tr("The music folder %1 is no folder; nothing was renamed.")
                          .arg(quoted(displayText(where.root))));
    return false;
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

// Each folder not read on a line of its own, then the names whose proposals fell short.
void sayReadProblems(const ReadProblems &problems, std::FILE *err)
{
    for (const ParallelScan::UnreadFolder &folder : problems.unreadFolders) {
        sayError(err, Text::tr("The folder %1 could not be read (%2); its files are not listed.")
                          .arg(displayText(folder.path), folderReadError(folder.error)));
    }
    if (const qint64 gaveUp = problems.regexGaveUp.load(); gaveUp > 0) {
        sayError(err, Text::tr("The regular expression gave up on %Ln name(s) (it backtracks too "
                               "much); nothing was replaced in them.",
                               nullptr, int(qMin<qint64>(gaveUp, INT_MAX))));
    }
    if (!problems.folderLimitAt.isEmpty())
        sayError(err, folderLimitText(problems.folderLimitAt));
    if (problems.listFull)
        sayError(err, QString::fromUtf8(FolderLimitError().what()));
    if (!problems.tagsUnread.isEmpty()) {
        // By path: the workers noted them in any order.
        QByteArrayList paths = problems.tagsUnread.keys();
        std::sort(paths.begin(), paths.end());
        for (const QByteArray &path : std::as_const(paths))
            sayError(err, u"%1: %2"_s.arg(displayText(path), problems.tagsUnread.value(path)));
        sayError(err, Text::tr("The tags of %Ln file(s) could not be read; they are named from "
                               "their file names.",
                               nullptr, int(paths.size())));
    }
}

int report(const CommandResult &result, const CommandLine &command, std::FILE *out, std::FILE *err,
           const ReadProblems *read = nullptr)
{
    const bool problems =
        (command.json ? writeJsonRecords(result, out)
                      : writeRecords(result, command.nullTerminated ? '\0' : '\n', out)) ||
        !result.allWell || (read && read->any());
    std::fflush(out);
    if (read)
        sayReadProblems(*read, err);
    say(err, result.summary);
    if (std::ferror(out)) {
        sayError(err, Text::tr("The records could not be written."));
        return 1;
    }
    return problems ? 1 : 0;
}

int runCommand(const CommandLine &command, std::FILE *out, std::FILE *err,
               const QByteArray &tagHelper)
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
        return report(undoLastRename(RenameJournal::defaultPath(), waitingNotice(err)), command,
                      out, err);
    case CommandLine::AddFileManagerActions: {
        const FileManagerMenus menus =
            addFileManagerMenus(FileManagerPlaces::system(QCoreApplication::applicationFilePath()));
        say(out, menus.report());
        return menus.allWell() ? 0 : 1;
    }
    case CommandLine::Preview:
    case CommandLine::Rename:
        break;
    }

    std::optional<RenameSettings> settings = settingsFor(command, err);
    if (!settings)
        return 2;
    command.applyRules(*settings);
    const std::optional<std::vector<NamedPath>> named = lookAtPaths(command.paths, err);
    if (!named)
        return 2;
    warnAboutPattern(*settings, err);
    const Destinations where =
        Destinations::of(settings->organize, settings->organizeroot, settings->pruneempty);
    if (!musicFolderThere(where, err))
        return 2;
    Listed listed;
    listed.checker.setComposed(settings->compose);
    listed.checker.setDestinations(where);
    {
        std::optional<TagReaders> tags;
        if (settings->tagnames)
            tags.emplace(tagHelper);
        listPairs(*named, *settings, listed, tags ? &*tags : nullptr);
    }
    if (command.mode == CommandLine::Preview) {
        if (!listed.checked)
            listed.checker.check(listed.pairs);
        return report(previewPairs(std::move(listed.pairs)), command, out, err, &listed.problems);
    }
    // Companions learn where their folders' music files go from the check.
    if (settings->organize && !listed.checked)
        listed.checker.check(listed.pairs);
    return report(renamePairs(std::move(listed.pairs), RenameJournal::defaultPath(),
                              waitingNotice(err), &listed.checker.listings()),
                  command, out, err, &listed.problems);
}

} // namespace

// An internal error (an allocation that failed, say) ends the run with a message and exit status
// 3; what was renamed before it is in the journal, so Undo still takes it back.
int runHeadless(const CommandLine &command, std::FILE *out, std::FILE *err,
                const QByteArray &tagHelper)
{
    try {
        return runCommand(command, out, err, tagHelper);
    } catch (const std::exception &error) {
        std::fflush(out);
        sayError(err, Text::tr("An internal error stopped the run: %1")
                          .arg(QString::fromLocal8Bit(error.what())));
    }
    return 3;
}
