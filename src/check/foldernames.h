#pragma once

#include "check/folderprobe.h"
#include "fs/devicefacts.h"
#include "fs/folderentries.h"
#include "fs/folderid.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QtGlobal>

#include <memory>
#include <vector>

struct stat;

// The names of one folder with their inodes, as read at one moment, and how the folder compares
// names: what the row check needs of a folder. Filled once, by whoever reads the folder, then only
// looked up, so threads can share it.
class FolderNames final
{
    Q_DISABLE_COPY_MOVE(FolderNames)

public:
    using Facts = NameFacts;

    // folder is the folder's stat, taken before its entries are read.
    FolderNames(const struct stat &folder, Facts facts);
    ~FolderNames();

    // Room for that many names of that many bytes in all, when known beforehand.
    void reserve(qsizetype names, qsizetype bytes);
    // Every entry but "." and "..", then finish once.
    void add(QByteArrayView name, quint64 inode);
    void finish();
    // Adds every entry of the open folder fd, read with the one folder reader, and finishes;
    // visit, when given, sees each entry too. Where the read fails part-way the names are only a
    // part of the folder's, and the result says so.
    FolderRead readFrom(int fd, bool shortReadEnds, const FolderEntryVisit &visit = {});

    // The folder's device and inode, as its stat gave them.
    FolderId id() const { return {dev_t(device_), ino_t(inode_)}; }

    // Whether the folder is unchanged since it was read, by its stat now.
    bool isCurrent(const struct stat &folder) const;
    const Facts &facts() const { return facts_; }
    // The inode of the entry with that key (the name, folded where case is ignored), if there.
    const quint64 *find(QByteArrayView key) const;
    // found[i] tells whether names[i] is there, in any spelling where case is ignored, and with
    // composed in either spelling of its accents (NFC or not).
    void lookUp(const std::vector<QByteArrayView> &names, std::vector<FolderProbe::Found> &found,
                bool composed = false) const;

private:
    void lookUpComposed(const std::vector<QByteArrayView> &names,
                        std::vector<FolderProbe::Found> &found) const;

    // What add() gathers until finish() lays it out.
    struct Entry
    {
        quint32 offset;
        quint32 size;
        quint64 inode;
    };
    struct Pending
    {
        QByteArray bytes;
        std::vector<Entry> entries;
    };

    const quint64 *inodes() const { return reinterpret_cast<const quint64 *>(block_.get()); }
    const quint32 *offsets() const
    {
        return reinterpret_cast<const quint32 *>(block_.get() + count_ * sizeof(quint64));
    }
    QByteArrayView key(quint32 at) const
    {
        const quint32 *offset = offsets();
        const char *bytes = reinterpret_cast<const char *>(offset + count_ + 1);
        return QByteArrayView(bytes + offset[at], offset[at + 1] - offset[at]);
    }

    quint64 device_ = 0;
    quint64 inode_ = 0;
    qint64 modified_ = 0;
    qint64 changed_ = 0;
    Facts facts_;
    bool trusted_ = false;
    quint32 count_ = 0;
    // Once finished, one block, as a search keeps a hundred thousand: the inodes, the names'
    // offsets (one more than names), the names (folded where case is ignored) sorted length first;
    // a big folder keeps them as read, with a hash table.
    std::unique_ptr<char[]> block_;
    std::unique_ptr<Pending> pending_;
    QHash<QByteArrayView, quint32> index_;
};
