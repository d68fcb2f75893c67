// The peer of Add Folder with names from tags: the floor's walk, then one thread reading each
// file's generic tag with TagLib's FileRef (bench/README.md).

#include "treewalk.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellmark_tagloop TREE\n");
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    TreeWalk walk;
    walk.setMasks(TreeWalk::defaultMasks);
    walk.run(argv[1]);
    std::size_t tagged = 0;
    std::size_t text = 0; // keeps the reads from being optimised away
    for (const std::string &path : walk.paths()) {
        const TagLib::FileRef file(path.c_str(), false);
        if (file.isNull() || !file.tag())
            continue;
        const TagLib::Tag *tag = file.tag();
        const TagLib::String title = tag->title();
        text += tag->artist().size() + title.size() + tag->album().size() + tag->genre().size() +
                tag->track() + tag->year();
        tagged += !title.isEmpty();
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;

    std::printf("tagloop_ms: %.3f\ntagloop_files: %zu\ntagloop_tagged: %zu\n", elapsed.count(),
                walk.paths().size(), tagged);
    std::fprintf(stderr, "vellmark_tagloop: %zu characters read\n", text);
    return 0;
}
