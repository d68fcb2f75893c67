/*
 * Guards one hash with a mutex held for each whole call; find() copies the tags out under it, so
 * callers keep no reference that an insert() could invalidate.
 */
#include "jobs/tagcache.h"

std::optional<TrackTags> TagCache::find(const QByteArray &path) const
{
    const std::lock_guard lock(mutex_);
    const auto found = tags_.constFind(path);
    if (found == tags_.constEnd())
        return std::nullopt;
    return *found;
}

void TagCache::insert(const QByteArray &path, TrackTags tags)
{
    const std::lock_guard lock(mutex_);
    tags_.insert(path, std::move(tags));
}

qsizetype TagCache::size() const
{
    const std::lock_guard lock(mutex_);
    return tags_.size();
}
