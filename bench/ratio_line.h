#pragma once
// The line of a figure that bench/run gathers into its table, printed here
// for every benchmark, the Windows ones too:
//   ratio NAME VALUE  target TARGET  ok|MISSED|info
// with the name padded to 40 characters and the value to 8. bench/run
// parses this shape; the figures' own lines around it are free.
#include <cmath>
#include <cstdio>

namespace ratio_line {

inline void Print(const char* name, int decimals, double value, const char* target, const char* result) {
  std::printf("ratio %-40s %8.*f  target %s  %s\n", name, decimals, value, target, result);
}

// A figure that must stay at or below atMost; true when it did.
inline bool AtMost(const char* name, double value, double atMost) {
  char target[32];
  std::snprintf(target, sizeof target, "<= %.2f", atMost);
  const bool ok = value <= atMost;
  Print(name, 3, value, target, ok ? "ok" : "MISSED");
  return ok;
}

// A figure that must reach atLeast; true when it did.
inline bool AtLeast(const char* name, double value, double atLeast) {
  char target[32];
  std::snprintf(target, sizeof target, ">= %.2f", atLeast);
  const bool ok = value >= atLeast;
  Print(name, 3, value, target, ok ? "ok" : "MISSED");
  return ok;
}

// A figure that must stay within tolerance of centre, as a run's length
// against its nominal one; such a narrow band is printed to four places.
// True when it did.
inline bool Within(const char* name, double value, double centre, double tolerance) {
  char target[48];
  std::snprintf(target, sizeof target, "%.3f..%.3f", centre - tolerance, centre + tolerance);
  const bool ok = std::fabs(value - centre) <= tolerance;
  Print(name, 4, value, target, ok ? "ok" : "MISSED");
  return ok;
}

// A figure shown for what it tells, with no target.
inline void Info(const char* name, double value) { Print(name, 3, value, "-", "info"); }

}  // namespace ratio_line
