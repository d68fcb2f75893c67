// Nanoseconds per proposeName call over the tree's names, every rule on, and with every name
// option on as well (bench/README.md).

#include "benchfixtures.h"
#include "treewalk.h"

#include "rules/namerules.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <vector>

namespace {

constexpr int kRepetitions = 5;

std::vector<QString> names;

void proposeEveryName(benchmark::State &state, const RenameSettings &settings)
{
    std::size_t i = 0;
    for (auto _ : state) {
        QString proposal = proposeName(names[i], settings);
        benchmark::DoNotOptimize(proposal);
        if (++i == names.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Shows the usual table and keeps the median of the repetitions.
class MedianReporter final : public benchmark::ConsoleReporter
{
public:
    MedianReporter()
        : ConsoleReporter(OO_None)
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Median &median = run.run_name.function_name == kAllOptions ? allOptions : rules;
                median.cpuNs = run.GetAdjustedCPUTime();
                median.realNs = run.GetAdjustedRealTime();
            }
        }
    }

    static constexpr const char *kAllOptions = "proposeName/all_options";
    struct Median
    {
        double cpuNs = -1;
        double realNs = -1;
    };
    Median rules;
    Median allOptions;
};

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellmark_bench_propose TREE [--benchmark_...]\n");
        return 2;
    }
    TreeWalk walk;
    walk.setMasks(TreeWalk::defaultMasks);
    walk.run(argv[1]);
    for (const std::string &path : walk.paths())
        names.push_back(fileNameText(QByteArrayView(path.data(), qsizetype(path.size()))));
    if (names.empty()) {
        std::fprintf(stderr, "vellmark_bench_propose: no names under %s\n", argv[1]);
        return 1;
    }

    const RenameSettings rules = allRulesSettings();
    RenameSettings options = rules;
    options.choice = 4;
    options.everyword = true;
    options.worddashes = true;
    options.stemtrim = true;
    options.portable = true;
    options.ascii = true;
    options.compose = true;
    benchmark::RegisterBenchmark("proposeName/all_rules", proposeEveryName, rules)
        ->Unit(benchmark::kNanosecond)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(MedianReporter::kAllOptions, proposeEveryName, options)
        ->Unit(benchmark::kNanosecond)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    MedianReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.rules.cpuNs < 0 || reporter.allOptions.cpuNs < 0)
        return 1;
    std::printf("propose_ns: %.1f\npropose_real_ns: %.1f\npropose_all_ns: %.1f\n"
                "propose_names: %zu\n",
                reporter.rules.cpuNs, reporter.rules.realNs, reporter.allOptions.cpuNs,
                names.size());
    return 0;
}
