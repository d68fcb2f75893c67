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

} // namespace

// The name and the settings from NUL-separated fields: whatever they are, the proposal ends in
// the name's own extension.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QByteArrayView flags = input.field();
    RenameSettings settings;
    settings.choice = flags.isEmpty() ? 0 : qint32(static_cast<signed char>(flags[0]));
    settings.delnumbers = flags.size() > 1 && (flags[1] & 1);
    // Ersetze as a regular expression: whatever the pattern, bounded and the extension kept.
    settings.regex = flags.size() > 1 && (flags[1] & 2);
    settings.spaces = QString::fromUtf8(input.field());
    settings.ersetze = QString::fromUtf8(input.field());
    settings.durch = QString::fromUtf8(input.field());
    const QString name = QString::fromUtf8(input.rest());

    const QString proposal = proposeName(name, settings);
    FUZZ_CHECK(proposal.endsWith(extension(name)));
    return 0;
}
