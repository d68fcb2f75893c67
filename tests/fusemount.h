#pragma once

#include "mountcommand.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

// A fresh exFAT file system mounted through FUSE for one test program: it ignores letter case and
// knows neither no-replace renames nor hard links. Where the machine does not allow such a mount
// (no /dev/fuse, no loop devices, not root, the tools missing), why says why.
class FuseMount final
{
public:
    FuseMount() = default;
    ~FuseMount() { unmount(); }
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;

    // Mounts an image of the given size; false with why set where it cannot.
    bool mount(const QString &size = QStringLiteral("8M"))
    {
        if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0)
            return refuse(QStringLiteral("FUSE mounts need root and /dev/fuse here"));
        if (const QString tool =
                missingTool({"mkfs.exfat", "mount.exfat-fuse", "losetup", "umount"});
            !tool.isEmpty())
            return refuse(tool + QStringLiteral(" is not installed"));
        if (!dir_.isValid())
            return refuse(QStringLiteral("no temporary folder"));
        const QString image = dir_.filePath(QStringLiteral("exfat.img"));
        path_ = dir_.filePath(QStringLiteral("mnt"));
        if (!QDir().mkpath(path_) || !makeImage(image, size, QStringLiteral("mkfs.exfat")))
            return refuse(QStringLiteral("the file system image cannot be made"));
        // The FUSE driver wants a block device when it runs as root.
        if (!runMountCommand(QStringLiteral("losetup"),
                             {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop_))
            return refuse(QStringLiteral("no loop device for the file system image"));
        if (!runMountCommand(QStringLiteral("mount.exfat-fuse"), {loop_, path_})) {
            runMountCommand(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
            loop_.clear();
            return refuse(QStringLiteral("mounting through FUSE is not allowed here"));
        }
        return true;
    }

    // Unmounts and mounts the same image again, as a stick plugged in again: the files stay, their
    // inode numbers are made anew.
    bool remount()
    {
        return isMounted() && runMountCommand(QStringLiteral("umount"), {path_}) &&
               runMountCommand(QStringLiteral("mount.exfat-fuse"), {loop_, path_});
    }

    void unmount()
    {
        if (loop_.isEmpty())
            return;
        runMountCommand(QStringLiteral("umount"), {path_});
        runMountCommand(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
        loop_.clear();
    }

    bool isMounted() const { return !loop_.isEmpty(); }
    const QString &path() const { return path_; }
    const QString &why() const { return why_; }

private:
    bool refuse(const QString &why)
    {
        why_ = why;
        return false;
    }

    QTemporaryDir dir_;
    QString path_;
    QString loop_;
    QString why_;
};
