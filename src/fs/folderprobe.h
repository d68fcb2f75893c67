#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

// One folder of a batch: a handle on it, what its file system allows, and whether some names are
// there. The names are looked up by one read of the folder, or by one fstatat each where the
// folder holds far more entries than are asked for.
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

    // folder is the folder part of a path, with its trailing "/" ("" for the working folder).
    // Returns the errno value when the folder cannot be opened, else 0.
    int open(QByteArrayView folder);
    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Letter case is ignored here (FAT, exFAT, a casefolded folder): two spellings are one name.
    bool caseInsensitive() const { return caseInsensitive_; }
    // The longest name the folder takes, in bytes.
    qsizetype nameMax() const { return nameMax_; }

    // The name by which this folder tells names apart: the bytes, or their case-folded form.
    QByteArray key(QByteArrayView name) const;
    // The same, sharing name's bytes where they are the key.
    QByteArray key(const QByteArray &name) const;

    // found[i] tells whether names[i] is in the folder (in any spelling where case is ignored).
    void probe(const std::vector<QByteArrayView> &names, std::vector<Found> &found) const;

private:
    void readFolder(const std::vector<QByteArrayView> &names, std::vector<Found> &found) const;

    int fd_ = -1;
    bool caseInsensitive_ = false;
    qsizetype nameMax_ = 255;
    qint64 folderSize_ = 0; // st_size of the folder, a hint of how many entries it has
};

// Folds letter case as a file system that ignores it would (case-folded, as UTF-8).
QByteArray foldedName(QByteArrayView name);
