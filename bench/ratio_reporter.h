#pragma once
// Prints the usual table, keeps each benchmark's real time, and prints the
// ratios between benchmarks with their targets at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "ratio_line.h"

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Ratio {
    std::string name;
    std::string numerator;
    std::string denominator;  // a benchmark, or empty for a fixed budget
    double target;            // the ratio must stay at or below it
    double budgetNs = 0;      // the fixed budget when there is no denominator
  };

  explicit RatioReporter(std::vector<Ratio> ratios) : ConsoleReporter(OO_Tabular), ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // Real time in nanoseconds, whatever unit the benchmark prints in.
      if (run.run_type == Run::RT_Iteration) {
        times_[run.benchmark_name()] = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      }
    }
  }

  // Prints the ratio lines (ratio_line.h); false when one missed.
  bool PrintRatios() const {
    bool all = true;
    for (const auto& r : ratios_) {
      auto n = times_.find(r.numerator);
      if (n == times_.end()) continue;
      double denominator = r.budgetNs;
      if (!r.denominator.empty()) {
        auto d = times_.find(r.denominator);
        if (d == times_.end()) continue;
        denominator = d->second;
      }
      if (denominator <= 0) continue;
      const bool ok = ratio_line::AtMost(r.name.c_str(), n->second / denominator, r.target);
      all = all && ok;
    }
    return all;
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
};
