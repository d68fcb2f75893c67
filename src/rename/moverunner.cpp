#include "rename/moverunner.h"

#include "fs/filemove.h"

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

class Runner final
{
public:
    Runner(const std::vector<RunMove> &moves, const BatchOptions &options, std::vector<int> &errors)
        : moves_(moves)
        , options_(options)
        , errors_(errors)
        , last_(Clock::now())
    {}

    void single(int m)
    {
        const RunMove &move = moves_[size_t(m)];
        errors_[size_t(m)] = move.dir == -1 ? move.openError : call(move.dir, move.from, move.to);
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
        int error =
            first.dir == -1 ? first.openError : call(first.dir, first.from, first.temporary);
        if (error == 0)
            made.push_back({&first.from, &first.temporary, -1});
        for (size_t i = ring.size() - 1; error == 0 && i >= 1; --i) {
            const RunMove &move = moves_[size_t(ring[i])];
            error = call(move.dir, move.from, move.to);
            if (error == 0)
                made.push_back({&move.from, &move.to, ring[i]});
        }
        if (error == 0)
            error = call(first.dir, first.temporary, first.to);
        if (error == 0) {
            for (const int m : ring)
                errors_[size_t(m)] = 0;
        } else {
            for (const int m : ring)
                errors_[size_t(m)] = error;
            for (auto it = made.rbegin(); it != made.rend(); ++it) {
                // Should the way back fail too, the file is where the move put it: a made move,
                // or the temporary name, which the journal knows.
                if (call(first.dir, *it->to, *it->from) != 0 && it->move >= 0)
                    errors_[size_t(it->move)] = 0;
            }
        }
        tick(qint64(ring.size()));
    }

private:
    int call(int dir, const QByteArray &from, const QByteArray &to)
    {
        return options_.move ? options_.move(dir, from, to) : moveNoReplaceInFolder(dir, from, to);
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
    std::vector<int> &errors_;
    Clock::time_point last_;
    qint64 done_ = 0;
};

} // namespace

void runPlan(const std::vector<RunMove> &moves, const std::vector<PlanStep> &steps,
             const BatchOptions &options, std::vector<int> &errors)
{
    errors.assign(moves.size(), ENOENT);
    Runner runner(moves, options, errors);
    for (const PlanStep &step : steps) {
        if (step.isRing())
            runner.ring(step.ring);
        else
            runner.single(step.move);
    }
}
