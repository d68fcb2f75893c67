/*
 * Walks a folder tree and collects the regular files whose names end in one of the wanted
 * suffixes, ignoring ASCII case. setMasks must come before run, since nothing matches while the
 * suffix list is empty. visit recurses with one shared path string, follows links, and uses
 * visited_ to enter each folder only once.
 */
#include "treewalk.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

} // namespace

bool TreeWalk::setMasks(std::string_view masks)
{
    suffixes_.clear();
    while (!masks.empty()) {
        const std::size_t end = std::min(masks.find(';'), masks.size());
        const std::string_view mask = masks.substr(0, end);
        masks.remove_prefix(std::min(end + 1, masks.size()));
        if (mask.empty())
            continue;
        // Only a single leading star is supported: "*.mp3" gives the suffix ".mp3", while "a*.mp3"
        // and "*.mp?" return false.
        if (mask[0] != '*' || mask.find_first_of("*?", 1) != std::string_view::npos)
            return false;
        std::string suffix(mask.substr(1));
        for (char &c : suffix)
            c = asciiLower(c);
        suffixes_.push_back(std::move(suffix));
    }
    return true;
}

void TreeWalk::run(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    visit(folder);
}

bool TreeWalk::matches(std::string_view name) const
{
    for (const std::string &suffix : suffixes_) {
        if (name.size() < suffix.size())
            continue;
        const std::string_view tail = name.substr(name.size() - suffix.size());
        if (std::equal(tail.begin(), tail.end(), suffix.begin(),
                       [](char a, char b) { return asciiLower(a) == b; }))
            return true;
    }
    return false;
}

// path is the folder without a trailing slash; it is restored before returning.
void TreeWalk::visit(std::string &path)
{
    DIR *dir = opendir(path.c_str());
    if (!dir)
        return;
    struct stat info;
    // Device and inode identify a folder by whichever path it is reached, so a link back to the
    // root ends here instead of looping.
    if (fstat(dirfd(dir), &info) != 0 || !visited_.insert({info.st_dev, info.st_ino}).second) {
        closedir(dir);
        return;
    }
    const std::size_t base = path.size();
    path += '/';
    while (const dirent *entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        // stat follows the link and also settles types the file system did not report. A broken
        // link stays DT_UNKNOWN and is passed over.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            path += name;
            struct stat target;
            if (stat(path.c_str(), &target) != 0)
                type = DT_UNKNOWN;
            else
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : 0;
            path.resize(base + 1);
        }
        if (type == DT_DIR) {
            path += name;
            visit(path);
            // Cuts the name off again but keeps the slash, ready for the next entry.
            path.resize(base + 1);
        } else if (type == DT_REG && matches(name)) {
            std::string full;
            full.reserve(path.size() + name.size());
            full += path;
            full += name;
            paths_.push_back(std::move(full));
        }
    }
    closedir(dir);
    path.resize(base);
}
