#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

// One opendir/readdir pass with d_type, masks matched on the bytes without regard to ASCII case.
// Like the program it follows links to folders but walks none twice (device and inode), so a link
// back to an ancestor costs one stat and no loop.
class TreeWalk final
{
public:
    static constexpr std::string_view defaultMasks = "*.mp3;*.ogg;*.wma;*.flac;*.aac;";

    // Only masks of the form "*suffix" (all the default masks are); false for any other.
    bool setMasks(std::string_view masks);
    void run(std::string folder);

    const std::vector<std::string> &paths() const { return paths_; }
    std::vector<std::string> takePaths() { return std::move(paths_); }

private:
    bool matches(std::string_view name) const;
    void visit(std::string &path);

    std::vector<std::string> suffixes_;
    std::vector<std::string> paths_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};
