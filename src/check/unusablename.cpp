#include "check/unusablename.h"

#include <limits.h>

UnusableReason unusableReason(QByteArrayView name, QByteArrayView proposal, qsizetype nameMax)
{
    if (proposal.isEmpty())
        return UnusableReason::Empty;
    if (proposal == "." || proposal == "..")
        return UnusableReason::DotName;
    if (proposal.contains('/'))
        return UnusableReason::Slash;
    if (proposal.contains('\0'))
        return UnusableReason::Nul;
    // No path the kernel takes holds a name of PATH_MAX bytes, whatever a file system reports.
    if (proposal.size() > nameMax || proposal.size() >= PATH_MAX)
        return UnusableReason::TooLong;
    if (proposal.startsWith('.') && !name.startsWith('.'))
        return UnusableReason::HidesFile;
    return UnusableReason::None;
}
