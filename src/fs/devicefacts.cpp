#include "fs/devicefacts.h"

#include "fs/folderentries.h"

#include <sys/statfs.h>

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
        facts.foldsCase = kernelFoldsCase(facts.type);
        facts.shortReadEnds = fillsWholeBuffer(facts.type);
    }
    return devices_.insert(device, facts).value();
}

NameFacts DeviceFacts::folderFacts(int fd, quint64 device)
{
    const Device &facts = this->device(fd, device);
    return {alwaysIgnoresCase(facts.type) || (facts.foldsCase && folderFoldsCase(fd)),
            facts.nameMax};
}
