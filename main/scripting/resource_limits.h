#pragma once
// The limits of --limit: a program whose sampled use goes over one fails
// as a crash does. Given as "rss=SIZE,handles=N,gdi=N", any of them, in any
// order; a size is bytes, or KiB, MiB or GiB with K, M or G (KB, MB, GB
// and KiB, MiB, GiB read the same). Texts are in UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/desktop.h"

// The kinds of limit, by the name --limit and the journal give them.
inline constexpr const char* kLimitRss = "rss";
inline constexpr const char* kLimitHandles = "handles";
inline constexpr const char* kLimitGdi = "gdi";

struct ResourceLimits {
  std::optional<std::int64_t> rssKib;
  std::optional<std::int64_t> handles;  // descriptors on Linux, handles on Windows
  std::optional<std::int64_t> gdi;      // GDI objects (Windows)
  bool Any() const { return rssKib || handles || gdi; }
};

// One limit a sample is over.
struct LimitPassed {
  const char* kind = nullptr;  // kLimitRss, kLimitHandles or kLimitGdi
  std::int64_t value = 0, limit = 0;
};

// The limits a sample is over, in the order rss, handles, gdi; a figure not
// known is over none.
std::vector<LimitPassed> LimitsPassed(const ResourceLimits& limits, const desktop::ResourceSample& sample);

// What is wrong with the text, in one line; empty when it is good.
std::string LimitsProblem(const std::string& text, ResourceLimits& limits);

// The limits as --limit gives them, sizes in KiB: "rss=20480K,handles=100".
std::string LimitsText(const ResourceLimits& limits);
