#pragma once

#include "fs/devicefacts.h"
#include "fs/fileidentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

// One folder of a batch: an O_PATH handle (a folder that may be searched but not read can still be
// renamed in), what its file system allows, and whether names are there, by one read of the
// folder or, where it is far bigger than asked or unreadable, one fstatat each.
class FolderProbe final
{
    Q_DISABLE_COPY_MOVE(FolderProbe)

public:
    struct Found
    {
        bool exists = false;
        quint64 inode = 0;
    };

    FolderProbe() = default;
    ~FolderProbe();

    // Opens the folder part folder ("" for the working folder): 0 or the errno value. askCase false
    // takes it to tell letter case apart unless its file system never does; devices, when given,
    // keeps what was learnt of each file system for the next folder.
    int open(QByteArrayView folder, bool askCase = true, DeviceFacts *devices = nullptr);
    // The same for a handle on a folder opened otherwise (O_PATH will do), which this takes over.
    void adopt(int fd, bool askCase = true, DeviceFacts *devices = nullptr);
    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Hands the handle over to the caller, who closes it.
    int release();
    // The folder's own identity and its file system's type (statfs f_type).
    quint64 device() const { return device_; }
    quint64 inode() const { return inode_; }
    long type() const { return type_; }
    // Letter case is ignored here (FAT, exFAT, NTFS, SMB, a casefolded folder): two spellings are
    // one name.
    bool caseInsensitive() const { return facts_.caseInsensitive; }
    // The longest name the folder takes, in bytes.
    qsizetype nameMax() const { return facts_.nameMax; }
    // All that the folder's file system tells of names there.
    const NameFacts &facts() const { return facts_; }

    // The name by which this folder tells names apart: the bytes (shared), or their case-folded
    // form.
    QByteArray key(const QByteArray &name) const;

    // found[i] tells whether names[i] is in the folder (in any spelling where case is ignored).
    // Returns 0, or the errno value when the folder could not be read completely: then nothing
    // is found, since a name not seen may still be there.
    [[nodiscard]] int probe(const std::vector<QByteArrayView> &names,
                            std::vector<Found> &found) const;

private:
    int readFolder(const std::vector<QByteArrayView> &names, std::vector<Found> &found) const;

    int fd_ = -1;
    quint64 device_ = 0;
    quint64 inode_ = 0;
    long type_ = 0;
    NameFacts facts_;
    qint64 folderSize_ = 0; // st_size of the folder, a hint of how many entries it has
};

// FileIdentity::at for every name (its bytes, no NUL needed) in the folder handle dir, shared out
// among a few threads for a long list.
void identitiesAt(int dir, const std::vector<QByteArrayView> &names,
                  std::vector<FileIdentity> &identities);

// Folds letter case as a file system that ignores it would (case-folded, as UTF-8).
QByteArray foldedName(QByteArrayView name);
// The name in NFC, as the name rules compose it: an accent written as a letter and a combining
// mark becomes the one accented letter.
QByteArray composedName(QByteArrayView name);
// The key by which names are told apart in a folder that ignores case or not, and by a check
// that takes both spellings of an accent for one name (composed) or not.
QByteArray nameKey(QByteArrayView name, bool caseInsensitive, bool composed);
