// Move into Folders: a batch of 10,000 files from 20 folders into 500 album folders of 100 artists
// below a music folder, by Rename and Undo and by the bare loop of the same mkdir and
// renameat2(RENAME_NOREPLACE) calls (bench/README.md).
//   vellmark_bench_organize syscall|rename|syscall_back|undo|bytes DIR

#include "check/destinations.h"
#include "check/rowchecker.h"
#include "rename/batchrenamer.h"
#include "rename/renamejournal.h"
#include "rows/pairstore.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 10000;
constexpr int kSources = 20;
constexpr int kPerAlbum = 20; // 500 albums
constexpr int kAlbumsPerArtist = 5;

struct Move
{
    std::string from;
    std::string artist; // relative to the music folder
    std::string album;
    std::string to;
    QString proposal;
};

std::vector<Move> makeTree(const std::string &dir)
{
    std::vector<Move> moves;
    moves.reserve(kFiles);
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/music").c_str(), 0755);
    mkdir((dir + "/src").c_str(), 0755);
    for (int s = 0; s < kSources; ++s)
        mkdir((dir + "/src/rip" + std::to_string(s)).c_str(), 0755);
    for (int i = 0; i < kFiles; ++i) {
        const int album = i / kPerAlbum;
        const int artist = album / kAlbumsPerArtist;
        Move move;
        move.from =
            dir + "/src/rip" + std::to_string(i % kSources) + "/track" + std::to_string(i) + ".mp3";
        move.artist = "Artist " + std::to_string(artist);
        move.album = move.artist + "/Album " + std::to_string(album);
        const std::string name = std::to_string(100 + i % kPerAlbum).substr(1) + " - Title " +
                                 std::to_string(i) + ".mp3";
        move.to = dir + "/music/" + move.album + "/" + name;
        move.proposal = QString::fromStdString(move.album + "/" + name);
        const int fd = open(move.from.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, "ID3", 3) != 3) {
            std::fprintf(stderr, "vellmark_bench_organize: cannot write %s\n", move.from.c_str());
            std::exit(1);
        }
        close(fd);
        moves.push_back(std::move(move));
    }
    return moves;
}

// The bare calls: each folder made once, before the first file that goes into it.
std::size_t syscallLoop(const std::string &dir, const std::vector<Move> &moves)
{
    std::set<std::string> made;
    std::size_t moved = 0;
    for (const Move &move : moves) {
        for (const std::string *folder : {&move.artist, &move.album}) {
            if (made.insert(*folder).second)
                mkdir((dir + "/music/" + *folder).c_str(), 0777);
        }
        if (renameat2(AT_FDCWD, move.from.c_str(), AT_FDCWD, move.to.c_str(), RENAME_NOREPLACE) ==
            0)
            ++moved;
    }
    return moved;
}

std::size_t syscallBack(const std::string &dir, const std::vector<Move> &moves)
{
    std::size_t moved = 0;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (renameat2(AT_FDCWD, move->to.c_str(), AT_FDCWD, move->from.c_str(), RENAME_NOREPLACE) ==
            0)
            ++moved;
    }
    std::set<std::string> removed;
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        for (const std::string *folder : {&move->album, &move->artist}) {
            if (removed.insert(*folder).second)
                rmdir((dir + "/music/" + *folder).c_str());
        }
    }
    return moved;
}

struct Batch
{
    PairStore pairs;
    RowChecker checker;
};

void checkBatch(Batch &batch, const std::string &dir, const std::vector<Move> &moves)
{
    std::vector<FilePair> pairs;
    pairs.reserve(moves.size());
    for (const Move &move : moves)
        pairs.push_back({QByteArray::fromStdString(move.from), move.proposal});
    batch.pairs = PairStore(pairs);
    batch.checker.setDestinations(
        Destinations::of(true, QString::fromStdString(dir + "/music"), false));
    batch.checker.check(batch.pairs);
}

BatchResult renameOnce(Batch &batch, RenameJournal &journal)
{
    BatchOptions options;
    options.journal = &journal;
    options.listings = &batch.checker.listings();
    return renameBatch(batch.pairs, options);
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vellmark_bench_organize syscall|rename|syscall_back|undo|"
                             "bytes DIR\n");
        return 2;
    }
    const std::string mode = argv[1];
    const std::string dir = argv[2];
    const std::vector<Move> moves = makeTree(dir);
    const QString journalPath = QString::fromStdString(dir + "/vellmark.journal");

    if (mode == "syscall") {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t moved = syscallLoop(dir, moves);
        std::printf("organize_syscall_ms: %.3f\norganize_syscall_moved: %zu\n", since(start),
                    moved);
        return moved == moves.size() ? 0 : 1;
    }
    if (mode == "syscall_back") {
        syscallLoop(dir, moves);
        const auto start = std::chrono::steady_clock::now();
        const std::size_t moved = syscallBack(dir, moves);
        std::printf("organize_syscall_back_ms: %.3f\norganize_syscall_back_moved: %zu\n",
                    since(start), moved);
        return moved == moves.size() ? 0 : 1;
    }
    if (mode == "bytes") {
        // What the rows hold with organize on, against proposals without the folders, and what
        // the check across folders takes on top while it runs.
        Batch plain;
        std::vector<FilePair> pairs;
        for (const Move &move : moves)
            pairs.push_back(
                {QByteArray::fromStdString(move.from), move.proposal.section(u'/', -1)});
        plain.pairs = PairStore(pairs);
        // The check's peak: two children make the same rows, one of them checks them too.
        const auto peakKb = [&](bool check) {
            const pid_t child = fork();
            if (child == 0) {
                Batch batch;
                std::vector<FilePair> organized;
                for (const Move &move : moves)
                    organized.push_back({QByteArray::fromStdString(move.from), move.proposal});
                batch.pairs = PairStore(organized);
                organized = {};
                if (check)
                    checkBatch(batch, dir, moves);
                _exit(0);
            }
            int status = 0;
            struct rusage usage;
            wait4(child, &status, 0, &usage);
            return usage.ru_maxrss;
        };
        const long before = peakKb(false);
        const long after = peakKb(true);
        Batch batch;
        checkBatch(batch, dir, moves);
        const auto rowBytes = [](const PairStore &store) {
            qsizetype bytes = 0;
            for (qsizetype row = 0; row < store.size(); ++row)
                bytes += store.name(row).size() + 1 + store.proposal(row).size() + 1;
            return double(bytes) / double(store.size()) + double(sizeof(PairRow));
        };
        std::printf("organize_row_bytes: %.1f\nplain_row_bytes: %.1f\n"
                    "organize_check_bytes_per_row: %.1f\n",
                    rowBytes(batch.pairs), rowBytes(plain.pairs),
                    double(after - before) * 1024.0 / double(moves.size()));
        return 0;
    }
    Batch batch;
    checkBatch(batch, dir, moves);
    for (qsizetype row = 0; row < batch.pairs.size(); ++row) {
        if (batch.pairs.state(row) != RowState::Rename) {
            std::fprintf(stderr, "vellmark_bench_organize: row %lld is not to be renamed\n",
                         static_cast<long long>(row));
            return 1;
        }
    }
    RenameJournal journal(journalPath);
    if (mode == "rename") {
        const auto start = std::chrono::steady_clock::now();
        const BatchResult result = renameOnce(batch, journal);
        std::printf("organize_ms: %.3f\norganize_renamed: %lld\n", since(start),
                    static_cast<long long>(result.renamed));
        return result.renamed == kFiles ? 0 : 1;
    }
    if (mode == "undo") {
        if (renameOnce(batch, journal).renamed != kFiles)
            return 1;
        const auto start = std::chrono::steady_clock::now();
        const UndoResult result = undoLastBatch(journal);
        const double ms = since(start);
        const bool clean = QDir(QString::fromStdString(dir + "/music")).isEmpty();
        std::printf("organize_undo_ms: %.3f\norganize_undone: %zu\n", ms, result.restored.size());
        return result.restored.size() == size_t(kFiles) && clean ? 0 : 1;
    }
    std::fprintf(stderr, "vellmark_bench_organize: unknown mode %s\n", mode.c_str());
    return 2;
}
