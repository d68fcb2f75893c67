// check/: the model of folder names (FolderNames, NameClaims, FolderListings, FolderProbe) and
// the row check built on it. On rows/, base/ and fs/.

#pragma once

#include "rows/pairstore.h"
#include "rows/rowstate.h"

#include <QByteArrayView>

#include <memory>
#include <span>
#include <vector>

class FolderListings;
class FolderNames;
struct Destinations;

// What Rename would do with every pair now, each folder read once, never walked. One named check
// per state, in a fixed order: unusable, missing, unchanged, duplicate, taken; a pair waiting for
// a pair that cannot move is taken too, down the whole chain.
std::vector<RowCheck> checkRows(const PairStore &pairs);

class FolderCheck;

// The check for the rows of one folder, in list order, whose names were just read: the folder is
// not asked again. The rows get their states; other counts within them. One object checks folder
// after folder, keeping the room it needs; it belongs to one thread at a time.
class FolderChecker final
{
    Q_DISABLE_COPY_MOVE(FolderChecker)

public:
    FolderChecker();
    ~FolderChecker();

    void check(std::span<PairRow> rows, const FolderNames &names);
    // Whether names are compared in NFC too (see RowChecker::setComposed).
    void setComposed(bool composed);

private:
    std::unique_ptr<FolderCheck> check_;
};

// The check that keeps what it read of each folder for the next check; a folder is read again
// only when it changed (one stat of the folder tells). The states go into the rows.
class RowChecker final
{
    Q_DISABLE_COPY_MOVE(RowChecker)

public:
    RowChecker();
    ~RowChecker();

    void check(PairStore &pairs);
    // The same for pairs that stay as they are: their states, one per row.
    std::vector<RowCheck> checksOf(const PairStore &pairs);
    // Whether names are compared in NFC too, so that both spellings of an accent are one name:
    // for proposals that the name rules composed. Copies and Rename with these listings follow.
    void setComposed(bool composed);
    // Where proposals that hold "/" lead (Move into Folders): with organize on, every row is
    // checked in the folder its proposal leads to, across folders.
    void setDestinations(const Destinations &where);
    // Drops what was kept (the list was emptied).
    void forget();
    // What was kept, for Rename, which asks the same folders for the same names.
    FolderListings &listings() { return *listings_; }
    // Keeps the names of a folder that were just read elsewhere, so the next check need not
    // read that folder again while it stays unchanged.
    void adopt(std::shared_ptr<const FolderNames> names);
    // Room for that many more folders to be adopted, so a search's hundred thousand are not
    // rehashed on the way.
    void reserveFolders(qsizetype count);
    // A checker that starts out with what this one kept, for another thread.
    std::unique_ptr<RowChecker> copy() const;

private:
    std::unique_ptr<FolderListings> listings_;
};

// The rows of each folder of a store, in list order.
struct FolderRows
{
    std::vector<quint32> folders; // the store's folder numbers, in the order of their first rows
    std::vector<int> starts;      // folders[f] holds rows[starts[f]] to rows[starts[f + 1] - 1]
    std::vector<int> rows;

    size_t count() const { return folders.size(); }
    std::span<const int> rowsOf(size_t f) const
    {
        return std::span<const int>(rows).subspan(size_t(starts[f]),
                                                  size_t(starts[f + 1] - starts[f]));
    }
};
FolderRows groupByFolder(const PairStore &pairs);
