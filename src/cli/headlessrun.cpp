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
#include "tags/tagreaders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <chrono>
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

// The listed pairs and what was read of their folders on the way.
struct Listed
{
    PairStore pairs;
    RowChecker checker;
    bool checked = false; // the pairs hold their states
    // The files whose tags could not be read, with why, from any worker.
    std::mutex lostMutex;
    QHash<QByteArray, QString> tagsLost;

    void noteLost(const QByteArray &path, const ProposalNote &note)
    {
        const std::lock_guard lock(lostMutex);
        tagsLost.insert(path, note.reason);
    }
};

// Folders are searched as Add Folder searches, on the same workers, which make the proposals and
// read every name the row checks need; files join as they are; a file named twice is listed once.
// Each folder is read once.
void listPairs(const std::vector<NamedPath> &named, const RenameSettings &settings, Listed &listed,
               TagReaders *tags)
{
    const auto describe = [&settings, &listed,
                           tags](QByteArrayView folder, std::span<const std::string_view> names,
                                 std::vector<QString> &proposals, const std::atomic<bool> &stop) {
        if (!settings.tagnames)
            return proposeForFolder(folder, names, settings, proposals, nullptr, stop, nullptr);
        thread_local std::vector<ProposalNote> notes;
        const bool complete =
            proposeForFolder(folder, names, settings, proposals, &notes, stop, tags);
        for (size_t i = 0; i < names.size(); ++i) {
            if (notes[i].tagsLost())
                listed.noteLost(
                    folder.toByteArray().append(names[i].data(), qsizetype(names[i].size())),
                    notes[i]);
        }
        return complete;
    };
    // One folder alone: the workers' checks are those of the whole list.
    const bool oneFolder = named.size() == 1 && named.front().kind == NamedPath::Folder;
    QString buffer;
    for (const NamedPath &path : named) {
        if (path.kind != NamedPath::Folder) {
            PairStore file;
            ProposalNote note;
            file.append(path.path, proposeForPath(path.path, settings, buffer, &note, tags));
            if (note.tagsLost())
                listed.noteLost(path.path, note);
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

// Each file whose tags could not be read, in list order, then how many; true when there were.
bool warnAboutLostTags(const Listed &listed, std::FILE *err)
{
    if (listed.tagsLost.isEmpty())
        return false;
    for (qsizetype row = 0; row < listed.pairs.size(); ++row) {
        const QByteArray path = listed.pairs.path(row);
        if (const auto lost = listed.tagsLost.constFind(path); lost != listed.tagsLost.cend())
            sayError(err, u"%1: %2"_s.arg(displayText(path), *lost));
    }
    sayError(err, Text::tr("The tags of %n file(s) could not be read (the tag reader crashed on "
                           "them or took too long); they are named from their file names.",
                           nullptr, int(listed.tagsLost.size())));
    return true;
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

// moreProblems: something went wrong that no record shows.
int report(const CommandResult &result, bool nullTerminated, std::FILE *out, std::FILE *err,
           bool moreProblems = false)
{
    const bool problems =
        writeRecords(result, nullTerminated ? '\0' : '\n', out) || !result.allWell || moreProblems;
    std::fflush(out);
    say(err, result.summary);
    if (std::ferror(out)) {
        sayError(err, Text::tr("The records could not be written."));
        return 1;
    }
    return problems ? 1 : 0;
}

} // namespace

int runHeadless(const CommandLine &command, std::FILE *out, std::FILE *err,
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
    {
        std::optional<TagReaders> tags;
        if (settings->tagnames)
            tags.emplace(tagHelper);
        listPairs(*named, *settings, listed, tags ? &*tags : nullptr);
    }
    const bool tagsLost = warnAboutLostTags(listed, err);
    if (command.mode == CommandLine::Preview) {
        if (!listed.checked)
            listed.checker.check(listed.pairs);
        return report(previewPairs(std::move(listed.pairs)), command.nullTerminated, out, err,
                      tagsLost);
    }
    return report(renamePairs(std::move(listed.pairs), RenameJournal::defaultPath(),
                              waitingNotice(err), &listed.checker.listings()),
                  command.nullTerminated, out, err, tagsLost);
}
