#include "main/scripting/resource_limits.h"

#include <cctype>

namespace {

constexpr std::int64_t kMostCount = 1LL << 40;  // no count of the system comes near

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Digits alone, within bounds; nothing otherwise.
std::optional<std::int64_t> Digits(std::string_view text) {
  if (text.empty() || text.size() > 13) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A size in KiB, rounded up: digits, then a unit or none (bytes).
std::optional<std::int64_t> SizeKib(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  const auto number = Digits(text.substr(0, digits));
  if (!number) return std::nullopt;
  const std::string unit = Lower(text.substr(digits));
  std::int64_t bytesPerUnit = 0;
  if (unit.empty() || unit == "b") {
    bytesPerUnit = 1;
  } else if (unit == "k" || unit == "kb" || unit == "kib") {
    bytesPerUnit = 1LL << 10;
  } else if (unit == "m" || unit == "mb" || unit == "mib") {
    bytesPerUnit = 1LL << 20;
  } else if (unit == "g" || unit == "gb" || unit == "gib") {
    bytesPerUnit = 1LL << 30;
  } else {
    return std::nullopt;
  }
  return (*number * bytesPerUnit + 1023) / 1024;
}

}  // namespace

std::vector<LimitPassed> LimitsPassed(const ResourceLimits& limits, const desktop::ResourceSample& sample) {
  std::vector<LimitPassed> passed;
  const auto check = [&](const char* kind, const std::optional<std::int64_t>& limit,
                         const std::optional<std::int64_t>& value) {
    if (limit && value && *value > *limit) passed.push_back(LimitPassed{kind, *value, *limit});
  };
  check(kLimitRss, limits.rssKib, sample.rssKib);
  check(kLimitHandles, limits.handles, sample.handles);
  check(kLimitGdi, limits.gdi, sample.gdi);
  return passed;
}

std::string LimitsProblem(const std::string& text, ResourceLimits& limits) {
  ResourceLimits found;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = text.find(',', from);
    const std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::size_t equals = item.find('=');
    const std::string name = Lower(item.substr(0, equals));
    const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
    if (name == kLimitRss) {
      found.rssKib = SizeKib(value);
      if (!found.rssKib || *found.rssKib == 0) return "'" + item + "': размер памяти бывает числом байт или с K, M, G";
    } else if (name == kLimitHandles || name == kLimitGdi) {
      auto& target = name == kLimitHandles ? found.handles : found.gdi;
      target = Digits(value);
      if (!target || *target == 0 || *target > kMostCount) return "'" + item + "': предел бывает целым числом от 1";
    } else {
      return "'" + item + "' не предел: бывают rss=РАЗМЕР, handles=N и gdi=N";
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  limits = found;
  return {};
}

std::string LimitsText(const ResourceLimits& limits) {
  std::string out;
  const auto add = [&](const char* name, const std::optional<std::int64_t>& value, const char* unit) {
    if (value) out += (out.empty() ? "" : ",") + std::string(name) + "=" + std::to_string(*value) + unit;
  };
  add(kLimitRss, limits.rssKib, "K");
  add(kLimitHandles, limits.handles, "");
  add(kLimitGdi, limits.gdi, "");
  return out;
}
