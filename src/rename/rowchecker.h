#pragma once

#include "rename/filepair.h"
#include "rename/rowstate.h"

#include <memory>
#include <vector>

class FolderListings;
class FolderNames;
class QByteArray;

// Works out what Rename would do with every pair now: each folder of the list is read once (or
// asked one fstatat per name where that is cheaper), never walked. The checks run in a fixed
// order: unusable, missing, unchanged, duplicate, taken; a pair whose name is held by a pair that
// cannot move is taken as well, down the whole chain.
std::vector<RowCheck> checkRows(const std::vector<FilePair> &pairs);

class FolderCheck;

// checkRows for the pairs of one folder, in list order, whose names were just read: the folder is
// not asked again. other counts within pairs. One object checks folder after folder, keeping the
// room it needs; it belongs to one thread at a time.
class FolderChecker final
{
    Q_DISABLE_COPY_MOVE(FolderChecker)

public:
    FolderChecker();
    ~FolderChecker();

    std::vector<RowCheck> check(const std::vector<FilePair> &pairs, const FolderNames &names);

private:
    std::unique_ptr<FolderCheck> check_;
    std::vector<int> rows_;
};

// checkRows that keeps what it read of each folder for the next check; a folder is read again
// only when it changed (one stat of the folder tells).
class RowChecker final
{
    Q_DISABLE_COPY_MOVE(RowChecker)

public:
    RowChecker();
    ~RowChecker();

    std::vector<RowCheck> check(const std::vector<FilePair> &pairs);
    // Drops what was kept (the list was emptied).
    void forget();
    // What was kept, for Rename, which asks the same folders for the same names.
    FolderListings &listings() { return *listings_; }
    // Keeps the names of a folder part that were just read elsewhere, so the next check need not
    // read that folder again while it stays unchanged.
    void adopt(const QByteArray &folder, std::shared_ptr<const FolderNames> names);
    // A checker that starts out with what this one kept, for another thread.
    std::unique_ptr<RowChecker> copy() const;

private:
    std::unique_ptr<FolderListings> listings_;
};

// The rows of each folder, in list order: folderOf[row] indexes folders.
struct FolderRows
{
    std::vector<QByteArrayView> folders; // folder parts, "/" included, viewing into the paths
    std::vector<std::vector<int>> rows;  // rows[f]: the rows of folders[f], ascending
};
FolderRows groupByFolder(const std::vector<FilePair> &pairs);
