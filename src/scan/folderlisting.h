#pragma once

#include "fs/folderentries.h"
#include "fs/folderid.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DeviceFacts;
class FileMaskList;
class FolderNames;

// The subfolders (trash folders left out) and matching files of one folder, in name order without
// regard to case. Reused from folder to folder so its buffers are allocated once; one thread at a
// time.
class FolderListing final
{
    Q_DISABLE_COPY_MOVE(FolderListing)

public:
    struct Entry
    {
        quint32 offset;    // into the names
        qint32 mask;       // first matching mask; -1 for a folder
        qint32 foldedAt;   // into the sort keys; -1 for an ASCII name
        quint16 length;    // NAME_MAX is 255
        quint16 keyLength; // in the sort keys; at most length
    };

    FolderListing();
    ~FolderListing();

    enum Outcome
    {
        Unreadable, // cannot be opened or read completely (see error()); nothing listed
        Refused,    // accept said no; nothing listed
        Stopped,    // stop said yes; the entries read so far are listed
        Complete,
    };

    // Opens the folder, asks accept whether to read it, then lists its subfolders and the files
    // that match a mask, sorted. stop is asked now and then while a big folder is read.
    Outcome read(const char *path, const FileMaskList &masks,
                 const std::function<bool(const FolderId &)> &accept,
                 const std::function<bool()> &stop);

    // Whether read also keeps every name of the folder with its inode, for the row check, where
    // the folder holds a matching file.
    void setKeepNames(bool keep);
    // The names of the folder last read completely with setKeepNames on, if it holds a matching
    // file; empty otherwise.
    std::shared_ptr<const FolderNames> takeNames() { return std::move(allNames_); }

    // After Unreadable: the errno value of the open or read that failed.
    int error() const { return error_; }

    const std::vector<Entry> &entries() const { return entries_; }
    std::string_view name(const Entry &entry) const
    {
        return {names_.data() + entry.offset, entry.length};
    }
    // The folder's path, which ends in "/", followed by the entry's name.
    QByteArray path(QByteArrayView folder, const Entry &entry) const;
    QStringView key(const Entry &entry) const
    {
        return QStringView(folded_).sliced(entry.foldedAt, entry.keyLength);
    }

private:
    FolderRead readEntries(int fd, const FileMaskList &masks, const std::function<bool()> &stop);
    void keep(int fd, QByteArrayView name, unsigned char type, quint64 inode,
              const FileMaskList &masks);

    struct Name
    {
        quint32 offset;
        quint16 length;
        quint64 inode;
    };

    std::string names_;
    std::vector<Entry> entries_;
    std::vector<Name> everyName_; // while names are kept
    QString folded_;              // sort keys of the names that are not ASCII, one after the other
    std::unique_ptr<DeviceFacts> devices_; // set while names are kept
    std::shared_ptr<FolderNames> allNames_;
    int error_ = 0;
};
