#include "rules/pathproposal.h"

#include "rules/namerules.h"
#include "scan/nativepath.h"

QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer)
{
    buffer.truncate(0);
    appendDisplayText(path.sliced(fileNameOffset(path)), buffer);
    return proposeName(buffer, settings);
}
