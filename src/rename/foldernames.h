#pragma once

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

    // Every entry but "." and "..", then finish once.
    void add(QByteArrayView name, quint64 inode);
    void finish();

    // Whether the folder is unchanged since it was read, by its stat now.
    bool isCurrent(const struct stat &folder) const;
    const Facts &facts() const { return facts_; }
    // The inode of the entry with that key (the name, folded where case is ignored), if there.
    const quint64 *find(QByteArrayView key) const;

private:
    struct Entry
    {
        qsizetype offset;
        qsizetype size;
        quint64 inode;
    };

    quint64 device_ = 0;
    quint64 inode_ = 0;
    qint64 modified_ = 0;
    qint64 changed_ = 0;
    bool trusted_ = false;
    Facts facts_;
    // The names (folded where case is ignored) one after the other in one buffer, so that a
    // folder costs a few allocations rather than one per name; the table views into it.
    QByteArray arena_;
    std::vector<Entry> read_;
    QHash<QByteArrayView, quint64> names_;
};
