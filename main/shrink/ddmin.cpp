#include "main/shrink/ddmin.h"

#include <algorithm>
#include <map>

namespace {

// The current set cut into n parts as even as may be, in order.
std::vector<std::vector<std::size_t>> Split(const std::vector<std::size_t>& set, std::size_t n) {
  std::vector<std::vector<std::size_t>> parts;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t end = begin + (set.size() - begin) / (n - i);
    parts.emplace_back(set.begin() + static_cast<std::ptrdiff_t>(begin), set.begin() + static_cast<std::ptrdiff_t>(end));
    begin = end;
  }
  return parts;
}

std::vector<std::size_t> Without(const std::vector<std::size_t>& set, const std::vector<std::size_t>& part) {
  std::vector<std::size_t> rest;
  std::set_difference(set.begin(), set.end(), part.begin(), part.end(), std::back_inserter(rest));
  return rest;
}

}  // namespace

DdminResult Ddmin(std::size_t count, const std::function<DdminVerdict(const std::vector<std::size_t>&)>& test) {
  DdminResult result;
  for (std::size_t i = 0; i < count; ++i) result.kept.push_back(i);
  // Each subset is tested once: a part at one granularity is often a
  // complement at another.
  std::map<std::vector<std::size_t>, DdminVerdict> known;
  bool outOfBudget = false;
  const auto fails = [&](const std::vector<std::size_t>& subset) {
    if (outOfBudget || subset.empty() || subset.size() == result.kept.size()) return false;
    const auto found = known.find(subset);
    if (found != known.end()) return found->second == DdminVerdict::Fails;
    const DdminVerdict verdict = test(subset);
    if (verdict == DdminVerdict::OutOfBudget) {
      outOfBudget = true;
      return false;
    }
    ++result.tests;
    known.emplace(subset, verdict);
    return verdict == DdminVerdict::Fails;
  };

  std::size_t n = 2;
  while (result.kept.size() >= 2 && !outOfBudget) {
    n = std::min(n, result.kept.size());
    const auto parts = Split(result.kept, n);
    bool reduced = false;
    for (const auto& part : parts) {
      if (fails(part)) {
        result.kept = part;
        n = 2;
        reduced = true;
        break;
      }
    }
    if (!reduced && n > 2) {
      for (const auto& part : parts) {
        std::vector<std::size_t> rest = Without(result.kept, part);
        if (fails(rest)) {
          result.kept = std::move(rest);
          n = std::max<std::size_t>(n - 1, 2);
          reduced = true;
          break;
        }
      }
    }
    if (reduced) continue;
    if (outOfBudget || n >= result.kept.size()) break;
    n = std::min(n * 2, result.kept.size());
  }
  result.complete = !outOfBudget;
  return result;
}
