/*
 * Tells whose naming rules a mounted file system follows, trying the cheapest evidence first. A
 * statfs type number settles the kernel's own drivers, but all FUSE mounts share one number, so
 * for these the device is looked up in mountinfo and the mount's type string is read. Only a plain
 * "fuseblk" leads on to the source device itself: libblkid, then the boot sector, or udev's record
 * where the device cannot be opened. libblkid, udev and the FUSE subtype all give type names,
 * which familyOfTypeName turns into a family.
 */
#include "fs/diskfamily.h"

#include <QFile>

#include <vector>

#include <blkid/blkid.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kNtfsMagic = 0x5346544E;  // the old ntfs driver
constexpr long kNtfs3Magic = 0x7366746E; // ntfs3
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

// mountinfo writes a space, tab, newline and backslash of a path as an octal escape ("\040").
QByteArray unescaped(QByteArrayView field)
{
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        const auto octal = [&](qsizetype at) { return field[at] >= '0' && field[at] <= '7'; };
        // A backslash counts as an escape only with three octal digits after it: "\040" gives 0 *
        // 64 + 4 * 8 + 0 = 32, a space. Any other backslash is kept as it stands, and the bound on
        // i keeps octal() inside the field.
        if (c == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            text.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                             (field[i + 3] - '0')));
            // Three digits are skipped here and the backslash by the loop's own step.
            i += 3;
        } else {
            text.append(c);
        }
    }
    return text;
}

// What libblkid finds on the open block device, or an empty name.
QByteArray blkidType(int fd)
{
    QByteArray type;
    blkid_probe probe = blkid_new_probe();
    if (!probe)
        return type;
    // The steps run in this order and stop at the first failure. The safe probe returns 0 only for
    // one clear result; finding nothing, or signatures that contradict each other, gives another
    // value and leaves the name empty, so that the caller goes on to the boot sector.
    if (blkid_probe_set_device(probe, fd, 0, 0) == 0 &&
        blkid_probe_enable_superblocks(probe, 1) == 0 &&
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_TYPE) == 0 &&
        blkid_do_safeprobe(probe) == 0) {
        const char *value = nullptr;
        size_t size = 0;
        // The value belongs to the probe, so it is copied before the probe is freed below.
        if (blkid_probe_lookup_value(probe, "TYPE", &value, &size) == 0 && value)
            type = QByteArray(value);
    }
    blkid_free_probe(probe);
    return type;
}

// The type udev noted for the block device when it appeared ("E:ID_FS_TYPE=exfat"), which a
// user who may not read the device can still read.
QByteArray udevType(dev_t device)
{
    // Device 8:17 has its record at /run/udev/data/b8:17; the "b" stands for block devices.
    QFile record(QStringLiteral("/run/udev/data/b%1:%2").arg(major(device)).arg(minor(device)));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = "E:ID_FS_TYPE=";
    for (const QByteArray &line : record.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.sliced(key.size());
    }
    return {};
}

} // namespace

DiskFamily familyOfType(long type)
{
    switch (type) {
    case MSDOS_SUPER_MAGIC:
    case kExfatMagic:
        return DiskFamily::Fat;
    case kNtfsMagic:
    case kNtfs3Magic:
        return DiskFamily::Ntfs;
    case kCifsMagic:
    case kSmb2Magic:
    case SMB_SUPER_MAGIC:
        return DiskFamily::Smb;
    default:
        return DiskFamily::Linux;
    }
}

DiskFamily familyOfTypeName(QByteArrayView name)
{
    if (name == "vfat" || name == "msdos" || name == "exfat" || name == "exfat-fuse")
        return DiskFamily::Fat;
    if (name == "ntfs" || name == "ntfs3" || name == "ntfs-3g")
        return DiskFamily::Ntfs;
    return DiskFamily::Linux;
}

std::optional<DiskFamily> familyFromBootSector(QByteArrayView start)
{
    // The size is checked before slicing, so a sector that was read short simply does not match.
    const auto at = [&](qsizetype offset, QByteArrayView text) {
        return start.size() >= offset + text.size() && start.sliced(offset, text.size()) == text;
    };
    if (at(3, "EXFAT   "))
        return DiskFamily::Fat;
    if (at(3, "NTFS    "))
        return DiskFamily::Ntfs;
    // FAT12 and FAT16 keep this label at byte 54; FAT32 has a longer header, which moves it to
    // byte 82.
    if (at(54, "FAT12   ") || at(54, "FAT16   ") || at(82, "FAT32   "))
        return DiskFamily::Fat;
    return std::nullopt;
}

MountEntry findMount(QByteArrayView mountinfo, quint64 device)
{
    // The third field of a mountinfo line is the device as "major:minor", so st_dev is split the
    // same way, for example into "8:17".
    const QByteArray wanted =
        QByteArray::number(major(dev_t(device))) + ':' + QByteArray::number(minor(dev_t(device)));
    for (qsizetype start = 0; start < mountinfo.size();) {
        qsizetype end = mountinfo.indexOf('\n', start);
        if (end < 0)
            end = mountinfo.size();
        const QByteArrayView line = mountinfo.sliced(start, end - start);
        start = end + 1;
        // "36 35 98:0 /root /mnt rw,noatime master:1 - ext3 /dev/root rw": the fields after
        // " - " are the type, the source and the file system's options.
        std::vector<QByteArrayView> fields;
        // Runs up to and including line.size(), so the last field, which has no space after it, is
        // taken too; at then becomes line.size() + 1 and the loop ends.
        for (qsizetype at = 0; at <= line.size();) {
            qsizetype space = line.indexOf(' ', at);
            if (space < 0)
                space = line.size();
            fields.push_back(line.sliced(at, space - at));
            at = space + 1;
        }
        // The first line of the device wins; a device mounted in several places has several lines.
        if (fields.size() < 3 || fields[2] != wanted)
            continue;
        // The number of optional fields such as "master:1" varies from none to several, so the
        // type's place is found from the lone "-" and not by a fixed index.
        size_t dash = 3;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        // A line that ends at or before the dash has no type, and the result is an empty entry.
        if (dash + 1 >= fields.size())
            return {};
        MountEntry entry;
        entry.type = unescaped(fields[dash + 1]);
        if (dash + 2 < fields.size())
            entry.source = unescaped(fields[dash + 2]);
        return entry;
    }
    return {};
}

MountEntry mountOf(quint64 device)
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return findMount(file.readAll(), device);
}

DiskFamily familyOfFuseMount(const MountEntry &mount)
{
    const QByteArrayView type(mount.type);
    // "fuseblk.exfat" is judged by "exfat" and gives Fat; "fuse.sshfs" is judged by "sshfs", which
    // familyOfTypeName does not list, and gives Linux.
    const qsizetype dot = type.indexOf('.');
    if (dot >= 0)
        return familyOfTypeName(type.sliced(dot + 1));
    if (type != "fuseblk")
        return DiskFamily::Linux;
    // Opened without waiting, and read only when it is a block device: the source is whatever
    // the mount was given.
    const QByteArray &source = mount.source;
    const int fd = open(source.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    if (fd >= 0) {
        std::optional<DiskFamily> family;
        // Checked on the open handle, so the file that is tested is the one that is read
        // afterwards.
        if (fstat(fd, &info) == 0 && S_ISBLK(info.st_mode)) {
            const QByteArray found = blkidType(fd);
            // A name that libblkid did find is final, even one that maps to Linux; the boot sector
            // is read only when there is none.
            if (!found.isEmpty()) {
                family = familyOfTypeName(found);
            } else {
                // One sector is enough: the furthest label looked for, FAT32's, ends at byte 89.
                char sector[512];
                const ssize_t got = pread(fd, sector, sizeof sector, 0);
                if (got > 0)
                    family = familyFromBootSector(QByteArrayView(sector, got));
            }
        }
        close(fd);
        if (family)
            return *family;
    } else if (stat(source.constData(), &info) == 0 && S_ISBLK(info.st_mode)) {
        // Reached when the open failed, typically for lack of rights: stat needs no right to read
        // the device, and st_rdev is the number of the device itself, not of the file system its
        // node lies on.
        const QByteArray found = udevType(info.st_rdev);
        if (!found.isEmpty())
            return familyOfTypeName(found);
    }
    return DiskFamily::Fat;
}
