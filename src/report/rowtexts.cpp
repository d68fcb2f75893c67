/*
 * Gives the words for the list: a fixed word for a row state, a sentence about one row, and the
 * line of totals. describeRow() reads the check stored for a row in PairStore and picks the
 * sentence by its state. For an unusable row it hands the reason and the proposal's bytes to
 * unusableText(), which passes the reasons tied to a kind of disk on to refusedText(). The
 * sentences report the stored check without repeating it, so they are only as current as that
 * check.
 */
#include "report/rowtexts.h"

#include "check/unusablename.h"
#include "fs/localetext.h"
#include "fs/nativepath.h"
#include "rows/pairstore.h"
#include "rows/statecounts.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The struct of the same name in batchreport.cpp has another context; the unnamed namespaces keep
// the two apart. A text used in both, such as "%1 file(s)", is therefore looked up separately for
// each context.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RowState)
};

// A character that disks keeping other systems' rules refuse, for the reason of a proposal.
struct Refused
{
    // When this is set, quotedCharacter stays empty, so it has to be tested before the character
    // is put into a sentence.
    bool control = false;
    QString quotedCharacter;
};

Refused refusedIn(QByteArrayView proposal)
{
    // The ranges are the control characters below 0x20, DEL and those from 0x80 to 0x9F. A result
    // of 0x07 sets control, while 0x3A gives a quoted colon. The first comparison also catches a
    // negative result, so QChar is not built from one.
    const int c = refusedCharacter(proposal);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return {true, {}};
    return {false, quoted(QString(QChar(c)))};
}

// Why a name that the disk refuses is unusable; several sentences, so that a translation can
// name each disk as its language needs.
QString refusedText(UnusableReason reason, QByteArrayView proposal)
{
    // Used by the three Refused cases only; the End cases speak of a closing dot or space in fixed
    // words and ignore it.
    const Refused refused = refusedIn(proposal);
    switch (reason) {
    case UnusableReason::RefusedOnFat:
        return refused.control
                   ? Text::tr("Unusable: FAT and exFAT disks do not allow control characters in a "
                              "name; Rename leaves this file as it is.")
                   : Text::tr("Unusable: FAT and exFAT disks do not allow %1 in a name; Rename "
                              "leaves this file as it is.")
                         .arg(refused.quotedCharacter);
    case UnusableReason::RefusedOnNtfs:
        return refused.control
                   ? Text::tr("Unusable: NTFS disks do not allow control characters in a name; "
                              "Rename leaves this file as it is.")
                   : Text::tr("Unusable: NTFS disks do not allow %1 in a name; Rename leaves this "
                              "file as it is.")
                         .arg(refused.quotedCharacter);
    case UnusableReason::RefusedOnSmb:
        return refused.control
                   ? Text::tr("Unusable: SMB shares do not allow control characters in a name; "
                              "Rename leaves this file as it is.")
                   : Text::tr("Unusable: SMB shares do not allow %1 in a name; Rename leaves this "
                              "file as it is.")
                         .arg(refused.quotedCharacter);
    case UnusableReason::EndOnFat:
        return Text::tr("Unusable: FAT and exFAT disks do not allow a name that ends in a dot or "
                        "a space; Rename leaves this file as it is.");
    case UnusableReason::EndOnNtfs:
        return Text::tr("Unusable: NTFS disks do not allow a name that ends in a dot or a space; "
                        "Rename leaves this file as it is.");
    case UnusableReason::EndOnSmb:
        return Text::tr("Unusable: SMB shares do not allow a name that ends in a dot or a space; "
                        "Rename leaves this file as it is.");
    // unusableText() passes on just the six reasons handled above, so it does not get this empty
    // text.
    default:
        return {};
    }
}

// Each reason as a sentence of its own, so that a translation can order it as its language needs.
QString unusableText(UnusableReason reason, QByteArrayView proposal)
{
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a reason is added.
    switch (reason) {
    // Leaves the switch for the general sentence at the end, so an Unusable row without a reason
    // still gets a text.
    case UnusableReason::None:
        break;
    case UnusableReason::Empty:
        return Text::tr("Unusable: the proposal is empty; Rename leaves this file as it is.");
    case UnusableReason::DotName:
        // The dots are put in through quoted(), like file names, so a translation holds only the
        // markers and not its own quotation marks.
        return Text::tr("Unusable: %1 and %2 are no file names; Rename leaves this file as it is.")
            .arg(quoted(u"."_s), quoted(u".."_s));
    case UnusableReason::Slash:
        return Text::tr("Unusable: a name cannot hold %1 (check Move into Folders in the settings "
                        "to make folders by it); Rename leaves this file as it is.")
            .arg(quoted(u"/"_s));
    case UnusableReason::Nul:
        return Text::tr(
            "Unusable: a name cannot hold a NUL character; Rename leaves this file as it "
            "is.");
    case UnusableReason::TooLong:
        return Text::tr(
            "Unusable: the name is longer than the folder allows; Rename leaves this file "
            "as it is.");
    case UnusableReason::HidesFile:
        return Text::tr(
                   "Unusable: a name starting with %1 would hide the file; Rename leaves this file "
                   "as it is.")
            .arg(quoted(u"."_s));
    case UnusableReason::FolderUnreadable:
        return Text::tr(
            "Unusable: the folder could not be read; Rename leaves this file as it is.");
    case UnusableReason::RefusedOnFat:
    case UnusableReason::RefusedOnNtfs:
    case UnusableReason::RefusedOnSmb:
    case UnusableReason::EndOnFat:
    case UnusableReason::EndOnNtfs:
    case UnusableReason::EndOnSmb:
        // The proposal matters only on this path, where the refused character has to be found; the
        // other sentences do not depend on what it holds.
        return refusedText(reason, proposal);
    case UnusableReason::ReadOnlyFolder:
        return Text::tr("Unusable: the folder is read-only (a read-only disk, or you may not "
                        "change it); Rename leaves this file as it is.");
    case UnusableReason::FolderName:
        return Text::tr("Unusable: a folder of the proposal would be empty, %1, %2 or hidden; "
                        "Rename leaves this file as it is.")
            .arg(quoted(u"."_s), quoted(u".."_s));
    case UnusableReason::FolderTooLong:
        return Text::tr("Unusable: a folder's name is longer than the disk allows; Rename leaves "
                        "this file as it is.");
    case UnusableReason::FolderBlocked:
        return Text::tr("Unusable: a file or a link stands where a folder of the proposal is to "
                        "be; Rename leaves this file as it is.");
    case UnusableReason::OtherDisk:
        return Text::tr("Unusable: another disk: moving would copy; Rename leaves this file as "
                        "it is.");
    case UnusableReason::NoMusicFolder:
        return Text::tr("Unusable: the music folder of the settings is missing, or no absolute "
                        "path; Rename leaves this file as it is.");
    // Begins with "Stays", as NotJournaled does, because the obstacle is not the proposed name but
    // what happens to the other files or to the journal.
    case UnusableReason::CompanionStays:
        return Text::tr("Stays: not all music files of its folder go into one folder (some stay, "
                        "or go elsewhere), so Rename leaves this file where it is.");
    case UnusableReason::RelativeLink:
        return Text::tr("Unusable: a link whose target is given relative to its folder would "
                        "lead nowhere from another folder; Rename leaves this file as it is.");
    case UnusableReason::NotJournaled:
        return Text::tr("Stays: the journal could not be written, and without it no file leaves "
                        "its folder (Undo could not take it back).");
    }
    // Reached by None and by a value that is no enumerator.
    return Text::tr("Unusable: Rename leaves this file as it is.");
}

} // namespace

QString stateName(RowState state)
{
    // Plain literals outside tr(), so the words are the same in every language, unlike the
    // sentences of describeRow().
    switch (state) {
    case RowState::Rename:
        return u"rename"_s;
    case RowState::Unchanged:
        return u"unchanged"_s;
    case RowState::Duplicate:
        return u"duplicate"_s;
    case RowState::Taken:
        return u"taken"_s;
    case RowState::Unusable:
        return u"unusable"_s;
    case RowState::Missing:
        return u"missing"_s;
    }
    // Only a value outside the enumerators gets here; the result is then an empty string.
    return {};
}

QString describeRow(const PairStore &pairs, qsizetype row)
{
    const RowCheck check = pairs.check(row);
    const QString proposal = quoted(pairs.proposalText(row));
    // Rows taken off the list leave the other rows' checks behind until the next check.
    const bool hasOther = check.other >= 0 && check.other < pairs.size();
    // A lambda, so that the other row's path is read only in branches that have tested hasOther; a
    // negative index or one past the end must not reach path().
    const auto otherPath = [&] { return quoted(displayText(pairs.path(check.other))); };
    switch (check.state) {
    case RowState::Rename:
        return Text::tr("Rename gives this file the name %1.").arg(proposal);
    case RowState::Unchanged:
        return Text::tr("The file has this name already; Rename leaves it as it is.");
    case RowState::Duplicate:
        // Equal folder and equal name mean that both rows are one file, not two files competing
        // for a name. If rows 3 and 7 both list a.mp3 of one folder and the check of row 3 points
        // to 7, row 3 gets this sentence. The words "further down" rely on the check pointing to a
        // later row.
        if (hasOther && pairs.row(check.other).folder == pairs.row(row).folder &&
            pairs.name(check.other) == pairs.name(row))
            return Text::tr(
                "The same file is listed again further down; Rename carries out that row.");
        // Two different files aim at one name, and the winner is named by its path. Without a
        // usable index the sentence after this one says the same but names no file.
        if (hasOther)
            return Text::tr(
                       "Duplicate: %1 gets the name %2 as well and wins it; this file keeps its "
                       "name.")
                .arg(otherPath(), proposal);
        return Text::tr(
                   "Duplicate: another listed file gets the name %1 as well and wins it; this file "
                   "keeps its name.")
            .arg(proposal);
    case RowState::Taken:
        // With a usable index the holder of the name is itself a listed row and can be shown by
        // its path; otherwise only the name is given.
        if (hasOther)
            return Text::tr("Taken: %1 holds the name %2 and keeps it; this file keeps its name.")
                .arg(otherPath(), proposal);
        return Text::tr(
                   "Taken: a file named %1 is already in the folder; this file keeps its name.")
            .arg(proposal);
    case RowState::Unusable:
        // Passes the proposal's bytes and not the quoted text made above, because the search for a
        // refused character works on bytes and the added quotation marks are no part of the name.
        return unusableText(check.reason, pairs.proposal(row));
    case RowState::Missing:
        return Text::tr("Missing: the file is no longer there.");
    }
    return {};
}

QString summaryText(const StateCounts &counts)
{
    // Each count with the noun that agrees with it, then the sentence around them.
    const QString files =
        Text::tr("%1 file(s)", nullptr, int(counts.files)).arg(groupedNumber(counts.files));
    // tr() takes one count per call, so files and problems each get a call of their own: 2,314
    // files may go with 1 problem, and each noun must fit its own number.
    const QString problems = Text::tr("%1 with problem(s)", nullptr, int(counts.problems))
                                 .arg(groupedNumber(counts.problems));
    // The two middle counts go in as bare numbers, as no noun follows them that would have to
    // agree.
    return Text::tr("%1: %2 to rename, %3 unchanged, %4")
        .arg(files, groupedNumber(counts.toRename), groupedNumber(counts.unchanged), problems);
}
