#pragma once

#include "fs/folderprobe.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QtGlobal>

#include <vector>

struct stat;

// The names of one folder with their inodes, as read at one moment, and how the folder compares
// names: what the row check needs of a folder. Filled once, by whoever reads the folder, then only
// looked up, so threads can share it.
class FolderNames final
{
    Q_DISABLE_COPY_MOVE(FolderNames)

public:
    struct Facts
    {
        bool caseInsensitive = false;
        qsizetype nameMax = 255;
    };

    // folder is the folder's stat, taken before its entries are read.
    FolderNames(const struct stat &folder, Facts facts);
    ~FolderNames();

    // Room for that many names of that many bytes in all, when known beforehand.
    void reserve(qsizetype names, qsizetype bytes);
    // Every entry but "." and "..", then finish once.
    void add(QByteArrayView name, quint64 inode);
    void finish();

    // Whether the folder is unchanged since it was read, by its stat now.
    bool isCurrent(const struct stat &folder) const;
    const Facts &facts() const { return facts_; }
    // The inode of the entry with that key (the name, folded where case is ignored), if there.
    const quint64 *find(QByteArrayView key) const;
    // found[i] tells whether names[i] is there, in any spelling where case is ignored.
    void lookUp(const std::vector<QByteArrayView> &names,
                std::vector<FolderProbe::Found> &found) const;

private:
    struct Entry
    {
        quint32 offset;
        quint32 size;
        quint64 inode;
    };
    QByteArrayView key(const Entry &entry) const
    {
        return QByteArrayView(arena_).sliced(entry.offset, entry.size);
    }

    quint64 device_ = 0;
    quint64 inode_ = 0;
    qint64 modified_ = 0;
    qint64 changed_ = 0;
    bool trusted_ = false;
    Facts facts_;
    // The names (folded where case is ignored) one after the other in one buffer, and a table
    // sorted by them, length first: a small folder costs two allocations, and a search keeps
    // thousands of them. A big folder gets a hash table as well, since it is asked thousands of
    // names.
    QByteArray arena_;
    std::vector<Entry> names_;
    QHash<QByteArrayView, quint64> index_;
};
