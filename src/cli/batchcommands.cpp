#include "cli/batchcommands.h"

#include "scan/filemove.h"
#include "scan/nativepath.h"

#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Until Rename plans its batches, the states are the ones a single pair tells: duplicate and
// taken are not told yet, and nothing is journaled, so there is nothing to undo.

namespace {

QString files(qsizetype count)
{
    return count == 1 ? u"1 file"_s : u"%1 files"_s.arg(count);
}

QByteArrayView nameOf(const QByteArray &path)
{
    return QByteArrayView(path).sliced(fileNameOffset(QByteArrayView(path)));
}

} // namespace

CommandResult previewPairs(const std::vector<CommandPair> &pairs)
{
    CommandResult result;
    qsizetype toRename = 0;
    qsizetype unchanged = 0;
    qsizetype problems = 0;
    for (const CommandPair &pair : pairs) {
        CommandRow row{QByteArray(), pair.path, pair.proposal.toUtf8()};
        struct stat info;
        if (fstatat(AT_FDCWD, pair.path.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 &&
            (errno == ENOENT || errno == ENOTDIR)) {
            row.state = "missing";
        } else if (!isUsableFileName(row.proposal)) {
            row.state = "unusable";
        } else if (nameOf(pair.path) == QByteArrayView(row.proposal)) {
            row.state = "unchanged";
        } else {
            row.state = "rename";
        }
        row.problem = row.state == "missing" || row.state == "unusable";
        problems += row.problem;
        toRename += row.state == "rename";
        unchanged += row.state == "unchanged";
        result.rows.push_back(std::move(row));
    }
    result.allWell = problems == 0;
    result.summary = u"%1: %2 to rename, %3 unchanged, %4 with problems"_s.arg(
        files(qsizetype(pairs.size())), QString::number(toRename), QString::number(unchanged),
        QString::number(problems));
    return result;
}

// Last pair first, as the window renames; the records still come in list order.
CommandResult renamePairs(const std::vector<CommandPair> &pairs)
{
    CommandResult result;
    result.rows.resize(pairs.size());
    qsizetype renamed = 0;
    qsizetype unchanged = 0;
    qsizetype failed = 0;
    ProposalRenamer renamer;
    for (size_t i = pairs.size(); i-- > 0;) {
        const CommandPair &pair = pairs[i];
        CommandRow &row = result.rows[i];
        row.path = pair.path;
        row.proposal = pair.proposal.toUtf8();
        QString reason;
        try {
            const RenameOutcome outcome = renamer.rename(pair.path, pair.proposal);
            switch (outcome.kind) {
            case RenameOutcome::Renamed:
                row.state = "renamed";
                ++renamed;
                continue;
            case RenameOutcome::Unchanged:
                row.state = "unchanged";
                ++unchanged;
                continue;
            case RenameOutcome::Unusable:
                reason = u"no usable file name"_s;
                break;
            case RenameOutcome::Failed:
                reason = qt_error_string(outcome.error);
                break;
            }
        } catch (const std::exception &error) {
            reason = QString::fromLocal8Bit(error.what());
        }
        row.state = "failed: " + reason.toUtf8();
        row.problem = true;
        ++failed;
    }
    result.allWell = failed == 0;
    result.summary = u"Renamed %1"_s.arg(files(renamed));
    if (failed > 0)
        result.summary += u"; %1 not renamed"_s.arg(files(failed));
    if (unchanged > 0)
        result.summary += u"; %1 had the proposed name already"_s.arg(files(unchanged));
    return result;
}

CommandResult undoLastBatch()
{
    CommandResult result;
    result.allWell = false;
    result.summary = u"Nothing to undo: no batch has been journaled."_s;
    return result;
}
