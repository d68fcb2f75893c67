#include "check/unusablename.h"

#include "rules/portablename.h"

#include <limits.h>

namespace {

// UTF-16 units of UTF-8 bytes: one per character, two for those beyond the BMP.
qsizetype utf16Length(QByteArrayView bytes)
{
    qsizetype units = 0;
    for (const char c : bytes) {
        const auto byte = uchar(c);
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    return units;
}

UnusableReason onDisk(DiskFamily family, UnusableReason fat, UnusableReason ntfs,
                      UnusableReason smb)
{
    return family == DiskFamily::Ntfs ? ntfs : family == DiskFamily::Smb ? smb : fat;
}

} // namespace

int refusedCharacter(QByteArrayView proposal)
{
    for (qsizetype i = 0; i < proposal.size(); ++i) {
        const auto byte = uchar(proposal[i]);
        if (byte < 0x80) {
            if (isRefusedOnOtherDisks(byte))
                return byte;
            continue;
        }
        // The C1 controls, U+0080 to U+009F, are C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < proposal.size() &&
            isRefusedOnOtherDisks(char16_t(uchar(proposal[i + 1]))))
            return uchar(proposal[i + 1]);
    }
    return -1;
}

UnusableReason unusableReason(QByteArrayView name, QByteArrayView proposal, const NameFacts &facts)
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
    // The disks of other systems count a name's length in UTF-16 units, whatever they report.
    const bool foreign = facts.family != DiskFamily::Linux;
    if (proposal.size() >= PATH_MAX ||
        (foreign ? utf16Length(proposal) > kPortableNameMax : proposal.size() > facts.nameMax))
        return UnusableReason::TooLong;
    // A name the file has already is left to it, whatever the disk would say to it now.
    if (foreign && proposal != name) {
        if (refusedCharacter(proposal) >= 0)
            return onDisk(facts.family, UnusableReason::RefusedOnFat, UnusableReason::RefusedOnNtfs,
                          UnusableReason::RefusedOnSmb);
        if (proposal.endsWith('.') || proposal.endsWith(' '))
            return onDisk(facts.family, UnusableReason::EndOnFat, UnusableReason::EndOnNtfs,
                          UnusableReason::EndOnSmb);
    }
    if (proposal.startsWith('.') && !name.startsWith('.'))
        return UnusableReason::HidesFile;
    return UnusableReason::None;
}

UnusableReason unusableFolderName(QByteArrayView part, const NameFacts &facts)
{
    if (part.isEmpty() || part == "." || part == ".." || part.startsWith('.') ||
        part.contains('\0'))
        return UnusableReason::FolderName;
    const UnusableReason asName = unusableReason({}, part, facts);
    return asName == UnusableReason::TooLong ? UnusableReason::FolderTooLong : asName;
}
