// The floor for Add Folder: the least work that finds the same files (TreeWalk).

#include "treewalk.h"

#include <chrono>
#include <cstdio>

// Times a TreeWalk over TREE, mask parsing included, and prints the milliseconds and the number of
// paths found.
int main(int argc, char *argv[])
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vellmark_walkfloor TREE [MASKS]\n");
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    TreeWalk walk;
    // A mask such as "a*.mp3" is not of the form *suffix, so the program ends here before any
    // folder is read.
    if (!walk.setMasks(argc == 3 ? argv[2] : TreeWalk::defaultMasks)) {
        std::fprintf(stderr, "vellmark_walkfloor: only masks of the form *suffix are supported\n");
        return 2;
    }
    walk.run(argv[1]);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;

    std::printf("readdir_ms: %.3f\nreaddir_files: %zu\n", elapsed.count(), walk.paths().size());
    return 0;
}
