#pragma once
// Runs the benchmarks with the usual console table, then hands every benchmark's adjusted
// real time, by name, to a summary that prints ratios between them.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using TBenchTimes = std::map<std::string, double>;

class TTimesReporter : public benchmark::ConsoleReporter {
public:
  explicit TTimesReporter(std::function<void(const TBenchTimes&)> summary) : FSummary(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    FSummary(FTimes);
  }

private:
  std::function<void(const TBenchTimes&)> FSummary;
  TBenchTimes FTimes;
};

inline int RunBenchmarks(int argc, char** argv, std::function<void(const TBenchTimes&)> summary) {
  benchmark::Initialize(&argc, argv);
  TTimesReporter reporter(std::move(summary));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
