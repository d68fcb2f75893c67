#pragma once

#include "mountcommand.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

// A fresh file system of its own for one test: ext4 or FAT in an image on a loop device, or
// tmpfs; or a folder mounted again elsewhere (bind). Where the machine allows no such mount (not
// root, no loop device, the tools missing, no FAT in the kernel), why says why.
class ScratchMount final
{
public:
    enum Kind
    {
        Ext4,
        Tmpfs,
        Vfat
    };

    ScratchMount() = default;
    ~ScratchMount() { unmount(); }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool mount(Kind kind)
    {
        if (geteuid() != 0)
            return refuse(QStringLiteral("mounting a file system needs root"));
        if (!dir_.isValid())
            return refuse(QStringLiteral("no temporary folder"));
        path_ = dir_.filePath(QStringLiteral("mnt"));
        if (!QDir().mkpath(path_))
            return refuse(QStringLiteral("no mount point"));
        if (kind == Tmpfs) {
            if (!runMountCommand(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                  QStringLiteral("-o"), QStringLiteral("size=8m"),
                                  QStringLiteral("tmpfs"), path_}))
                return refuse(QStringLiteral("tmpfs cannot be mounted here"));
            mounted_ = true;
            return true;
        }
        const char *const mkfs = kind == Vfat ? "mkfs.vfat" : "mkfs.ext4";
        if (const QString tool = missingTool({mkfs, "losetup"}); !tool.isEmpty())
            return refuse(tool + QStringLiteral(" is not installed"));
        const QString image = dir_.filePath(QStringLiteral("disk.img"));
        if (!makeImage(image, QStringLiteral("16M"), QString::fromLatin1(mkfs),
                       kind == Vfat ? QStringList() : QStringList{QStringLiteral("-q")}))
            return refuse(QStringLiteral("the file system image cannot be made"));
        if (!runMountCommand(QStringLiteral("losetup"),
                             {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop_))
            return refuse(QStringLiteral("no loop device for the file system image"));
        const QStringList type = kind == Vfat
                                     ? QStringList{QStringLiteral("-t"), QStringLiteral("vfat")}
                                     : QStringList();
        if (!runMountCommand(QStringLiteral("mount"), type + QStringList{loop_, path_})) {
            runMountCommand(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
            loop_.clear();
            return refuse(kind == Vfat
                              ? QStringLiteral("this kernel cannot mount FAT (no vfat module)")
                              : QStringLiteral("a loop device cannot be mounted here"));
        }
        mounted_ = true;
        return true;
    }

    // Mounts the folder source again at the folder at: the same file system (one device number),
    // another mount, which no file can be renamed into from outside it.
    bool bind(const QString &source, const QString &at)
    {
        if (geteuid() != 0)
            return refuse(QStringLiteral("a bind mount needs root"));
        path_ = at;
        if (!runMountCommand(QStringLiteral("mount"), {QStringLiteral("--bind"), source, at}))
            return refuse(QStringLiteral("a folder cannot be bind-mounted here"));
        mounted_ = true;
        return true;
    }

    void unmount()
    {
        if (mounted_)
            runMountCommand(QStringLiteral("umount"), {path_});
        if (!loop_.isEmpty())
            runMountCommand(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
        mounted_ = false;
        loop_.clear();
    }

    // Mounts the file system again with these options ("ro").
    bool remount(const QString &options)
    {
        return mounted_ &&
               runMountCommand(QStringLiteral("mount"),
                               {QStringLiteral("-o"), QStringLiteral("remount,") + options, path_});
    }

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
    bool mounted_ = false;
};
