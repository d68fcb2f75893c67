#pragma once

#include <QByteArrayView>

#include <functional>
#include <string_view>

// A name, with the folder it belongs to where one table holds several, and its hash: worked out
// once, not at every insert and look-up of a table of thousands of names.
struct HashedName
{
    QByteArrayView name;
    int folder = 0;
    size_t hash = 0;

    HashedName() = default;
    explicit HashedName(QByteArrayView n, int f = 0)
        : name(n)
        , folder(f)
        , hash(std::hash<std::string_view>()(std::string_view(n.data(), size_t(n.size()))) ^
               size_t(f))
    {}

    bool operator==(const HashedName &other) const
    {
        return hash == other.hash && folder == other.folder && name == other.name;
    }
};

inline size_t qHash(const HashedName &key, size_t seed) noexcept
{
    return key.hash ^ seed;
}
