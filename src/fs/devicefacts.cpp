/*
 * Finds out what the file system under an open folder allows, asking once per device number and
 * keeping the answer in devices_. folderFacts starts from that answer and adds what can differ
 * between two folders of one device: the casefold attribute and this user's rights.
 */
#include "fs/devicefacts.h"

#include "fs/folderentries.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr long kFuseMagic = 0x65735546;

} // namespace

const DeviceFacts::Device &DeviceFacts::device(int fd, quint64 device)
{
    const auto it = devices_.constFind(device);
    if (it != devices_.constEnd())
        return it.value();
    Device facts;
    struct statfs fs;
    if (fstatfs(fd, &fs) == 0) {
        facts.type = long(fs.f_type);
        if (fs.f_namelen > 0)
            facts.nameMax = qsizetype(fs.f_namelen);
        facts.family = facts.type == kFuseMagic ? familyOfFuseMount(mountOf(device))
                                                : familyOfType(facts.type);
        facts.ignoresCase = facts.family != DiskFamily::Linux || alwaysIgnoresCase(facts.type);
        facts.foldsCase = kernelFoldsCase(facts.type);
        facts.shortReadEnds = fillsWholeBuffer(facts.type);
    }
    // The reference points into the hash, where a later insert may move it, so use it before
    // asking about another device.
    return devices_.insert(device, facts).value();
}

NameFacts DeviceFacts::folderFacts(int fd, quint64 device)
{
    const Device &facts = this->device(fd, device);
    const bool folds = facts.ignoresCase || (facts.foldsCase && folderFoldsCase(fd));
    return {folds, facts.family, folderIsReadOnly(fd), facts.nameMax};
}

bool folderIsReadOnly(int fd)
{
    if (faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0)
        return false;
    // Other errors, such as EIO, tell nothing about rights, so the folder then counts as
    // changeable.
    return errno == EROFS || errno == EACCES || errno == EPERM;
}
