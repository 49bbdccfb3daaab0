#include "main/shrink/shrink_options.h"

#include <cerrno>
#include <cstdlib>

std::string CountProblem(const std::string& text, std::uint32_t largest, std::uint32_t& count) {
  const std::string bad = "«" + text + "»: нужно целое число от 1 до " + std::to_string(largest);
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return bad;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value < 1 || value > largest) return bad;
  count = static_cast<std::uint32_t>(value);
  return {};
}

std::string ShrunkName(const std::string& journal) {
  const std::size_t slash = journal.find_last_of("/\\");
  const std::size_t dot = journal.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  if (!hasExtension) return journal + ".shrunk";
  return journal.substr(0, dot) + ".shrunk" + journal.substr(dot);
}
