#include "fuzzinput.h"
#include "rules/namerules.h"

namespace {

// The extension, said another way than the rules say it: the text from the last dot, where no
// backslash or colon follows that dot.
QStringView extension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || name.indexOf(u'\\', dot) >= 0 || name.indexOf(u':', dot) >= 0)
        return {};
    return QStringView(name).sliced(dot);
}

// What disks of other systems refuse, but for "/", which no rule takes out of a replacement.
bool portable(const QString &proposal)
{
    if (proposal.endsWith(u'.') || proposal.endsWith(u' ') || proposal.size() > 255 ||
        proposal.toUtf8().size() > 255)
        return false;
    for (const QChar c : proposal) {
        if (c.unicode() < 0x20 || QStringView(u"\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

} // namespace

// The name and the settings from NUL-separated fields: whatever they are, the proposal ends in
// the name's own extension (its NFC with compose), or is a portable name with portable, unless it
// is too long to be any name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QByteArrayView flags = input.field();
    RenameSettings settings;
    settings.choice = flags.isEmpty() ? 0 : qint32(static_cast<signed char>(flags[0]));
    settings.delnumbers = flags.size() > 1 && (flags[1] & 1);
    // Ersetze as a regular expression: whatever the pattern, bounded and the extension kept.
    settings.regex = flags.size() > 1 && (flags[1] & 2);
    // The name options, one bit each.
    const char options = flags.size() > 2 ? flags[2] : 0;
    settings.worddashes = options & 1;
    settings.stemtrim = options & 2;
    settings.portable = options & 4;
    settings.ascii = options & 8;
    settings.compose = options & 16;
    settings.everyword = options & 32;
    settings.spaces = QString::fromUtf8(input.field());
    settings.ersetze = QString::fromUtf8(input.field());
    settings.durch = QString::fromUtf8(input.field());
    const QString name = QString::fromUtf8(input.rest());

    ReplaceOutcome outcome;
    const QString proposal = proposeName(name, settings, outcome);
    // Past the bound the proposal is cut one unit beyond it, extension or not.
    if (outcome == ReplaceOutcome::TooLong) {
        FUZZ_CHECK(proposal.size() == maxProposalLength + 1);
        return 0;
    }
    if (settings.portable)
        FUZZ_CHECK(portable(proposal));
    else if (settings.compose)
        FUZZ_CHECK(proposal.endsWith(extension(name.normalized(QString::NormalizationForm_C))));
    else
        FUZZ_CHECK(proposal.endsWith(extension(name)));
    return 0;
}
