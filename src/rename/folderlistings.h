#pragma once

#include "rename/folderprobe.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <memory>
#include <vector>

// The names of the folders a list holds, kept between checks: a folder is read again only when
// its modification or change time moved since it was read (one stat of the folder per check).
// A folder changed just before it was read is read again every time, since a change in the same
// clock tick would not move its times.
class FolderListings final
{
    Q_DISABLE_COPY_MOVE(FolderListings)

public:
    struct Facts
    {
        bool caseInsensitive = false;
        qsizetype nameMax = 255;
    };

    FolderListings();
    ~FolderListings();

    // Like FolderProbe::probe for the folder part folder ("" for the working folder). Returns 0,
    // or the errno value when the folder cannot be read; facts tells how it compares names.
    int probe(QByteArrayView folder, const std::vector<QByteArrayView> &names,
              std::vector<FolderProbe::Found> &found, Facts &facts);

    void clear();

private:
    struct Listing;
    struct Device;

    QHash<QByteArray, std::shared_ptr<Listing>> listings_;
    QHash<quint64, std::shared_ptr<Device>> devices_;
};
