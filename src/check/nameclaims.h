#pragma once

#include "base/hashedname.h"

#include <QHash>

#include <vector>

// Who wants which name: the files there, the moves asked for, which of them collide. Names are
// keys (folded where case is ignored) with their folder's number, so one table serves a folder or
// a batch across folders; rows come in ascending order, and the last one of a file or name counts.
class NameClaims final
{
public:
    // Empties the claims for at most expected rows; the room is kept from use to use.
    void reset(size_t expected);
    // The file name is there, listed by row.
    void addListed(const HashedName &name, int row);
    // Row would move the file from to the name to.
    void addMove(int row, const HashedName &from, const HashedName &to);
    // Once every row is added, before anything is asked.
    void finish();

    // The last row that lists the file name, or missing.
    int lister(const HashedName &name, int missing = -1) const
    {
        return listed_.value(name, missing);
    }
    // The last row that would move the file name away, or missing.
    int mover(const HashedName &name, int missing = -1) const
    {
        return mover_.value(name, missing);
    }
    // The last row that wants the name, or missing.
    int winner(const HashedName &name, int missing = -1) const
    {
        return winner_.value(name, missing);
    }
    // The row whose move wins over row's (a later move of the same file, else a later move to the
    // same name), or row itself where its move stands.
    int collision(int row, const HashedName &from, const HashedName &to) const
    {
        const int other = mover(from, row);
        return other != row ? other : winner(to, row);
    }

private:
    // Each name with the last row that holds it. A small table is sorted and keeps its room from
    // use to use, where a hash table would cost allocations each time; a big one is hashed.
    class LastRow final
    {
    public:
        void reset(size_t expected);
        void add(const HashedName &name, int row)
        {
            if (hashed_)
                hash_.insert(name, row);
            else
                entries_.push_back({name, row});
        }
        void finish();
        int value(const HashedName &name, int missing) const;

    private:
        static constexpr size_t kSortedOnly = 64;

        struct Entry
        {
            HashedName name;
            int row;
        };
        bool hashed_ = false;
        std::vector<Entry> entries_;
        QHash<HashedName, int> hash_;
    };

    LastRow listed_;
    LastRow mover_;
    LastRow winner_;
};
