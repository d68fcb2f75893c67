// The floor for Rename and Undo: a bare renameat2(RENAME_NOREPLACE) loop over the names the
// program renames, in its order (bench/README.md).

#include "benchfixtures.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>

// Lists DIR once with listFolder, then times one renameat2 call per entry and prints the
// milliseconds and how many calls succeeded. Without "back" the files are left under their new
// names; with it they are renamed untimed first and the way back is timed. The exit code is 0 when
// the timed calls all succeeded, 1 when one failed or nothing was listed, 2 for wrong arguments.
int main(int argc, char *argv[])
{
    const bool back = argc == 3 && std::string(argv[2]) == "back";
    if (argc != 2 && !back) {
        std::fprintf(stderr, "usage: vellmark_renameloop DIR [back]\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> moves;
    for (const ListedFile &file : listFolder(QByteArray(argv[1]), designedSettings()))
        moves.emplace_back(file.path.toStdString(), file.target().toStdString());
    if (moves.empty()) {
        std::fprintf(stderr, "vellmark_renameloop: no files in %s\n", argv[1]);
        return 1;
    }

    if (back) {
        for (auto move = moves.rbegin(); move != moves.rend(); ++move)
            renameat2(AT_FDCWD, move->first.c_str(), AT_FDCWD, move->second.c_str(),
                      RENAME_NOREPLACE);
        std::size_t restored = 0;
        const auto start = std::chrono::steady_clock::now();
        // Forward, the opposite of the loop above: after b to c and then a to b, b must return to
        // a before c can become b.
        for (const auto &move : moves) {
            if (renameat2(AT_FDCWD, move.second.c_str(), AT_FDCWD, move.first.c_str(),
                          RENAME_NOREPLACE) == 0)
                ++restored;
        }
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        std::printf("syscall_back_ms: %.3f\nsyscall_back_renamed: %zu\n", elapsed.count(),
                    restored);
        return restored == moves.size() ? 0 : 1;
    }

    std::size_t renamed = 0;
    const auto start = std::chrono::steady_clock::now();
    // Last entry first: with the moves a to b and b to c, b is vacated before a needs it, where
    // RENAME_NOREPLACE would fail.
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (renameat2(AT_FDCWD, move->first.c_str(), AT_FDCWD, move->second.c_str(),
                      RENAME_NOREPLACE) == 0)
            ++renamed;
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;

    std::printf("syscall_ms: %.3f\nsyscall_renamed: %zu\n", elapsed.count(), renamed);
    return renamed == moves.size() ? 0 : 1;
}
