#include "rename/moverunner.h"

#include "fs/filemove.h"
#include "rename/folderhandles.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

class Runner final
{
public:
    Runner(const std::vector<RunMove> &moves, const BatchOptions &options, FolderHandles &folders,
           const SpareNames &spare, std::vector<int> &errors, std::vector<MoveFate> &fates)
        : moves_(moves)
        , options_(options)
        , folders_(folders)
        , spare_(spare)
        , errors_(errors)
        , fates_(fates)
        , last_(Clock::now())
    {}

    void single(int m)
    {
        const RunMove &move = moves_[size_t(m)];
        int error = 0;
        const int dir = folders_.handle(move.folder, &error);
        errors_[size_t(m)] = dir < 0 ? error : call(dir, move.from, move.to, m);
        tick(1);
    }

    // c0 to its temporary name, then the others from the last to c1, then c0 to its new name;
    // on a failure every step made so far is taken back, the last one first.
    void ring(const std::vector<int> &ring)
    {
        const RunMove &first = moves_[size_t(ring.front())];
        struct Made
        {
            const QByteArray *from;
            const QByteArray *to;
            int move; // -1 for the step to the temporary name
        };
        std::vector<Made> made;
        int error = 0;
        const int dir = folders_.handle(first.folder, &error);
        if (dir >= 0)
            error = call(dir, first.from, first.temporary, -1);
        if (error == 0)
            made.push_back({&first.from, &first.temporary, -1});
        for (size_t i = ring.size() - 1; error == 0 && i >= 1; --i) {
            const RunMove &move = moves_[size_t(ring[i])];
            error = call(dir, move.from, move.to, -1);
            if (error == 0)
                made.push_back({&move.from, &move.to, ring[i]});
        }
        if (error == 0)
            error = call(dir, first.temporary, first.to, -1);
        if (error == 0) {
            for (const int m : ring)
                errors_[size_t(m)] = 0;
        } else {
            for (const int m : ring) {
                errors_[size_t(m)] = error;
                fates_[size_t(m)] = MoveFate::TakenBack;
            }
            for (auto it = made.rbegin(); it != made.rend(); ++it) {
                // Should the way back fail too, the file is where the move put it: a made move,
                // or the temporary name, which the journal knows.
                if (call(dir, *it->to, *it->from, -1) == 0)
                    continue;
                if (it->move >= 0) {
                    errors_[size_t(it->move)] = 0;
                    fates_[size_t(it->move)] = MoveFate::Own;
                } else {
                    fates_[size_t(ring.front())] = MoveFate::Stranded;
                }
            }
        }
        tick(qint64(ring.size()));
    }

private:
    // A move of a ring needs no spare name: it never takes another spelling of its own name.
    int call(int dir, const QByteArray &from, const QByteArray &to, int m)
    {
        if (options_.move)
            return options_.move(dir, from, to);
        const int error = m < 0 || !spare_ ? moveNoReplaceInFolder(dir, from, to)
                                           : moveNoReplaceInFolder(dir, from, to,
                                                                   [this, m] { return spare_(m); });
        // exFAT through FUSE says it has no such file when it refuses the new name.
        struct stat info;
        if (error == ENOENT && fstatat(dir, from.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            return EINVAL;
        return error;
    }

    void tick(qint64 count)
    {
        done_ += count;
        if (!options_.progress || (done_ & 63) >= count)
            return;
        const auto now = Clock::now();
        if (now - last_ < options_.progressInterval)
            return;
        last_ = now;
        options_.progress(done_, qint64(moves_.size()));
    }

    const std::vector<RunMove> &moves_;
    const BatchOptions &options_;
    FolderHandles &folders_;
    const SpareNames &spare_;
    std::vector<int> &errors_;
    std::vector<MoveFate> &fates_;
    Clock::time_point last_;
    qint64 done_ = 0;
};

} // namespace

void runPlan(const std::vector<RunMove> &moves, const std::vector<PlanStep> &steps,
             const BatchOptions &options, FolderHandles &folders, const SpareNames &spare,
             std::vector<int> &errors, std::vector<MoveFate> &fates)
{
    errors.assign(moves.size(), ENOENT);
    fates.assign(moves.size(), MoveFate::Own);
    Runner runner(moves, options, folders, spare, errors, fates);
    for (const PlanStep &step : steps) {
        if (step.isRing())
            runner.ring(step.ring);
        else if (step.outbid)
            errors[size_t(step.move)] = EEXIST; // as the disk would say once the winner moved
        else if (!step.superseded)
            runner.single(step.move);
    }
}
