#pragma once

#include "check/destinations.h"
#include "check/foldernames.h"
#include "check/folderprobe.h"
#include "fs/devicefacts.h"
#include "fs/folderid.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <memory>
#include <vector>

// The names of a list's folders, kept between checks by device and inode (a folder under two
// spellings is read once) and read again only when one stat shows the folder changed since
// (FolderNames::isCurrent).
class FolderListings final
{
    Q_DISABLE_COPY_MOVE(FolderListings)

public:
    using Facts = FolderNames::Facts;

    FolderListings();
    ~FolderListings();

    // FolderProbe::probe for the folder part folder ("" for the working folder), from what is kept
    // where it is current; facts tells how the folder compares names, id (when given and the folder
    // could be looked at) its device and inode.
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
    // Where proposals that hold "/" lead; Rename, given these listings, moves files there.
    void setDestinations(Destinations where) { destinations_ = std::move(where); }
    const Destinations &destinations() const { return destinations_; }

private:
    QHash<FolderId, std::shared_ptr<const FolderNames>> listings_;
    DeviceFacts devices_;
    bool composed_ = false;
    Destinations destinations_;
};
