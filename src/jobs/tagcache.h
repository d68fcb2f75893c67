#pragma once

#include "tags/tracktags.h"

#include <QByteArray>
#include <QHash>

#include <mutex>
#include <optional>

// The tags read while the settings window is open, by path, so that a change of the settings
// proposes anew without reading a file again. The jobs that read tags share it across threads.
class TagCache final
{
    Q_DISABLE_COPY_MOVE(TagCache)

public:
    TagCache() = default;

    std::optional<TrackTags> find(const QByteArray &path) const;
    void insert(const QByteArray &path, TrackTags tags);
    qsizetype size() const;

private:
    mutable std::mutex mutex_;
    QHash<QByteArray, TrackTags> tags_;
};
