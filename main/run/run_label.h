#pragma once
// The label a run goes by where --label gives none: its host and its seed,
// "node07-seed7", which tells the shards of a fleet apart whether they run
// on one host or many. Without a host name, the seed alone: "seed7". The
// journal's start writes it; reports that read a journal without one fall
// back on it too (RunLabel, main/reports/run_record.h).
#include <cstdint>
#include <string>

inline std::string DefaultRunLabel(const std::string& host, std::int64_t seed) {
  return (host.empty() ? std::string() : host + "-") + "seed" + std::to_string(seed);
}
