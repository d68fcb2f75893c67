// The peer of Add Folder with names from tags: the same walk as the floor (see TreeWalk), then
// one thread that reads each file's tags with TagLib's FileRef, audio properties left unread,
// the fields the designed pattern takes ("%artist% - %title%") and the rest of the generic tag.
//
//   vellmark_tagloop TREE
// prints tagloop_ms, tagloop_files and tagloop_tagged (files whose title TagLib found).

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
