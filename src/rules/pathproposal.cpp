#include "rules/pathproposal.h"

#include "fs/nativepath.h"
#include "rules/namerules.h"

QString proposeForPath(QByteArrayView path, const RenameSettings &settings, QString &buffer)
{
    buffer.truncate(0);
    appendDisplayText(path.sliced(fileNameOffset(path)), buffer);
    return proposeName(buffer, settings);
}
