#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder tree on disk for one test, removed afterwards. Names are bytes, so names that are not
// UTF-8 can be made; relative paths use "/" and missing parent folders are created.
class TestTree final
{
public:
    // QTemporaryDir cannot remove names that are not UTF-8, so the tree goes by its bytes.
    ~TestTree()
    {
        if (isValid()) {
            nftw(
                root().constData(),
                [](const char *path, const struct stat *, int, FTW *) { return ::remove(path); },
                16, FTW_DEPTH | FTW_PHYS);
        }
    }

    bool isValid() const { return dir_.isValid(); }
    QByteArray root() const { return QFile::encodeName(dir_.path()); }
    QByteArray path(const QByteArray &relative) const { return root() + '/' + relative; }

    bool folder(const QByteArray &relative) const
    {
        qsizetype slash = -1;
        while ((slash = relative.indexOf('/', slash + 1)) > 0)
            mkdir(path(relative.left(slash)).constData(), 0755);
        return mkdir(path(relative).constData(), 0755) == 0 || errno == EEXIST;
    }

    bool file(const QByteArray &relative) const
    {
        const qsizetype slash = relative.lastIndexOf('/');
        if (slash > 0 && !folder(relative.left(slash)))
            return false;
        const int fd = open(path(relative).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        // The name as content, so a test can tell which file ended up where.
        const bool written =
            write(fd, relative.constData(), size_t(relative.size())) == relative.size();
        return close(fd) == 0 && written;
    }

    bool files(const QByteArrayList &relatives) const
    {
        return std::all_of(relatives.begin(), relatives.end(),
                           [this](const QByteArray &relative) { return file(relative); });
    }

    bool link(const QByteArray &target, const QByteArray &relative) const
    {
        return symlink(target.constData(), path(relative).constData()) == 0;
    }

    bool exists(const QByteArray &relative) const
    {
        struct stat info;
        return lstat(path(relative).constData(), &info) == 0;
    }

    // By the name's bytes, which need not be UTF-8.
    QByteArray content(const QByteArray &relative) const
    {
        QByteArray content;
        const int fd = open(path(relative).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return content;
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            content.append(buffer, got);
        close(fd);
        return content;
    }

    // The entries of a folder by their exact bytes, sorted.
    QByteArrayList list(const QByteArray &relative = {}) const
    {
        QByteArrayList names;
        DIR *dir = opendir(relative.isEmpty() ? root().constData() : path(relative).constData());
        if (!dir)
            return names;
        while (const dirent *entry = readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Folders of 200 bytes nested below relative until their paths pass PATH_MAX by beyond
    // bytes, each holding "x.mp3"; made relative to each other, since the kernel takes no longer
    // path. Gives the path of every x.mp3, outermost first. removeAt takes them away again.
    QByteArrayList deepFolders(const QByteArray &relative, qsizetype beyond) const
    {
        QByteArrayList made;
        if (!folder(relative))
            return made;
        const QByteArray name(200, 'f');
        int fd = open(path(relative).constData(), O_RDONLY | O_DIRECTORY);
        QByteArray at = path(relative) + '/';
        while (fd >= 0 && at.size() < PATH_MAX + beyond) {
            const int inner = mkdirat(fd, name.constData(), 0755) == 0
                                  ? openat(fd, name.constData(), O_RDONLY | O_DIRECTORY)
                                  : -1;
            close(fd);
            fd = inner;
            at += name + '/';
            if (fd >= 0)
                close(openat(fd, "x.mp3", O_WRONLY | O_CREAT, 0644));
            made << at + "x.mp3";
        }
        if (fd < 0)
            return {};
        close(fd);
        return made;
    }

    // Removes the entry name of the folder parent and all below it, however deep.
    static void removeAt(int parent, const QByteArray &name)
    {
        const int fd = openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (fd >= 0) {
            QByteArrayList entries;
            DIR *dir = fdopendir(fd);
            while (const dirent *entry = readdir(dir)) {
                const QByteArray entryName(entry->d_name);
                if (entryName != "." && entryName != "..")
                    entries << entryName;
            }
            for (const QByteArray &entry : entries) {
                if (unlinkat(fd, entry.constData(), 0) != 0)
                    removeAt(fd, entry);
            }
            closedir(dir);
        }
        unlinkat(parent, name.constData(), AT_REMOVEDIR);
    }

    // Full paths for relative ones, for comparing with what the program collected.
    QByteArrayList paths(const QByteArrayList &relatives) const
    {
        QByteArrayList full;
        for (const QByteArray &relative : relatives)
            full << path(relative);
        return full;
    }

private:
    QTemporaryDir dir_;
};
