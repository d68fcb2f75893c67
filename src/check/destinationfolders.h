#pragma once

#include "fs/devicefacts.h"
#include "fs/folderid.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <vector>

// The folders that proposals holding "/" lead to, each reached from its base (the music folder or
// the file's own folder, which may be links) one name at a time and never through a link; a folder
// not there yet is one to make, in the one before it. Two spellings of one folder are one.
class DestinationFolders final
{
    Q_DISABLE_COPY_MOVE(DestinationFolders)

public:
    struct Folder
    {
        QByteArray path; // the base's path and the names below it, ending in "/"
        int parent = -1; // the folder it lies in; -1 for a base
        QByteArray name; // its name there
        // Why no file can go there: ENOTDIR, a file or a link stands where it or a folder on
        // its way is to be; ENOENT for a base that is missing; another errno value of the walk.
        int error = 0;
        bool exists = false;
        FolderId id;  // where it exists
        int same = 0; // the first folder found to be this one (itself, mostly)
        // Of the nearest folder on its way that exists, itself included: its device and what its
        // disk takes.
        quint64 device = 0;
        int mount = -1; // mountIdOf, -1 where it cannot be told
        NameFacts facts;
    };

    // composed: names that differ in the spelling of their accents alone are one, as the row
    // check compares them.
    explicit DestinationFolders(bool composed = false);
    ~DestinationFolders();

    // The folder that relative ("A/B", or empty for the base itself) names below base.
    int resolve(QByteArrayView base, QByteArrayView relative);
    const Folder &folder(int f) const { return folders_[size_t(f)]; }
    int count() const { return int(folders_.size()); }
    // A handle (O_PATH) on folder f, which existed when it was resolved, by the same walk; -1
    // with *error set where it cannot be reached, ESTALE where another folder is there now.
    int open(int f, int *error) const;

private:
    int base(QByteArrayView path, int &fd);
    int child(int parent, QByteArrayView name, int &fd);
    int add(Folder folder);

    std::vector<Folder> folders_;
    QHash<QByteArray, int> byPath_;
    QHash<FolderId, int> byId_;
    QHash<QByteArray, int> missing_;   // the same parent's number and the name's key, for those
                                       // not there yet
    QHash<QByteArray, int> spellings_; // the same for those there, on disks that ignore case
    QHash<QByteArray, int> resolved_;
    DeviceFacts devices_;
    bool composed_;
};
