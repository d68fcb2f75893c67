#pragma once

#include "fs/diskfamily.h"

#include <QHash>
#include <QtGlobal>

// How a folder compares names and what it takes: what the row check and the plan need of its
// file system.
struct NameFacts
{
    bool caseInsensitive = false;
    DiskFamily family = DiskFamily::Linux; // whose rules for names the disk keeps
    bool readOnly = false;                 // the folder's names cannot be changed by this user
    qsizetype nameMax = 255;
};

// What the file systems of the folders read so far allow, asked once per device; belongs to one
// thread at a time.
class DeviceFacts final
{
    Q_DISABLE_COPY_MOVE(DeviceFacts)

public:
    struct Device
    {
        long type = 0;
        qsizetype nameMax = 255;
        DiskFamily family = DiskFamily::Linux;
        bool ignoresCase = false;   // always, as FAT, exFAT, NTFS and SMB do
        bool foldsCase = false;     // may fold case per folder
        bool shortReadEnds = false; // see readFolderEntries
    };

    DeviceFacts() = default;
    ~DeviceFacts() = default;

    // The file system of the open folder fd (which may be an O_PATH handle), which lies on
    // device; a FUSE mount is told by its entry in mountinfo.
    const Device &device(int fd, quint64 device);
    // How the open folder fd (readable) on that device compares names and whether this user may
    // change them (one faccessat); only where a folder can fold case at all is it asked for that.
    NameFacts folderFacts(int fd, quint64 device);
    void clear() { devices_.clear(); }

private:
    QHash<quint64, Device> devices_;
};

// Whether this user may not add, remove or rename names in the open folder fd: a read-only
// mount, or no right to write or search it.
bool folderIsReadOnly(int fd);
