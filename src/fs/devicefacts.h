#pragma once

#include <QHash>
#include <QtGlobal>

// How a folder compares names: what the row check and the plan need of its file system.
struct NameFacts
{
    bool caseInsensitive = false;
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
        bool foldsCase = false;     // may fold case per folder
        bool shortReadEnds = false; // see readFolderEntries
    };

    DeviceFacts() = default;
    ~DeviceFacts() = default;

    // The file system of the open folder fd, which lies on device.
    const Device &device(int fd, quint64 device);
    // How the open folder fd on that device compares names; only where a folder can fold case
    // at all is it asked.
    NameFacts folderFacts(int fd, quint64 device);
    void clear() { devices_.clear(); }

private:
    QHash<quint64, Device> devices_;
};
