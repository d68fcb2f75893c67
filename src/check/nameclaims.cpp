/*
 * Keeps three tables that map a name to its last row, each either a hash, where a later insert
 * overwrites the earlier row, or an array sorted for binary search.
 */
#include "check/nameclaims.h"

#include <algorithm>

void NameClaims::reset(size_t expected)
{
    listed_.reset(expected);
    mover_.reset(expected);
    winner_.reset(expected);
}

void NameClaims::addListed(const HashedName &name, int row)
{
    listed_.add(name, row);
}

void NameClaims::addMove(int row, const HashedName &from, const HashedName &to)
{
    mover_.add(from, row);
    winner_.add(to, row);
}

void NameClaims::finish()
{
    listed_.finish();
    mover_.finish();
    winner_.finish();
}

void NameClaims::LastRow::reset(size_t expected)
{
    entries_.clear();
    hash_.clear();
    // 64 expected rows are sorted, 65 hashed; the choice holds until the next reset, so add,
    // finish and value agree.
    hashed_ = expected > kSortedOnly;
    if (hashed_)
        hash_.reserve(qsizetype(expected));
    else
        entries_.reserve(expected);
}

void NameClaims::LastRow::finish()
{
    if (hashed_)
        return;
    // Equal names keep their rows' order, without the buffer a stable sort would take.
    std::sort(entries_.begin(), entries_.end(), [](const Entry &a, const Entry &b) {
        // The hash must lead the order, since value searches by hash alone.
        if (a.name.hash != b.name.hash)
            return a.name.hash < b.name.hash;
        return a.name.name != b.name.name ? a.name.name < b.name.name : a.row < b.row;
    });
}

int NameClaims::LastRow::value(const HashedName &name, int missing) const
{
    if (hashed_)
        return hash_.value(name, missing);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name.hash,
                               [](const Entry &e, size_t hash) { return e.name.hash < hash; });
    int found = missing;
    // Different names may share a hash, so the whole run is walked: a name added by rows 2 and 5
    // gives 5.
    for (; it != entries_.end() && it->name.hash == name.hash; ++it) {
        if (it->name == name)
            found = it->row; // the last of equal names, by the sort
    }
    return found;
}
