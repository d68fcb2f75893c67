#pragma once

#include "check/foldernames.h"
#include "check/folderprobe.h"
#include "fs/devicefacts.h"
#include "fs/folderid.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <memory>
#include <vector>

// The names of the folders a list holds, kept between checks by the folder's device and inode, so
// a folder reached under two spellings is read once: a folder is read again only when its
// modification or change time moved since it was read (one stat of the folder per check). A
// folder changed just before it was read is read again every time, since a change in the same
// clock tick would not move its times.
class FolderListings final
{
    Q_DISABLE_COPY_MOVE(FolderListings)

public:
    using Facts = FolderNames::Facts;

    FolderListings();
    ~FolderListings();

    // Like FolderProbe::probe for the folder part folder ("" for the working folder). Returns 0,
    // or the errno value when the folder cannot be read completely (nothing is found then);
    // facts tells how it compares names.
    // id, when given, learns the folder's device and inode (left as it is when the folder
    // cannot be looked at).
    int probe(QByteArrayView folder, const std::vector<QByteArrayView> &names,
              std::vector<FolderProbe::Found> &found, Facts &facts, FolderId *id = nullptr);

    // Takes the names of a folder that someone else has just read (the search); they count as
    // long as the folder stays unchanged.
    void adopt(std::shared_ptr<const FolderNames> names);
    void reserve(qsizetype moreFolders);
    // Another object that starts out knowing what this one knows; the names are shared.
    std::unique_ptr<FolderListings> copy() const;
    // Takes over what a copy read since it was made.
    void takeNewFrom(const FolderListings &copy);

    void clear();

    // Whether names are compared in NFC too, so that both spellings of an accent are one name
    // (the name rules compose names); Rename, given these listings, plans by the same keys.
    void setComposed(bool composed) { composed_ = composed; }
    bool composed() const { return composed_; }

private:
    QHash<FolderId, std::shared_ptr<const FolderNames>> listings_;
    DeviceFacts devices_;
    bool composed_ = false;
};
