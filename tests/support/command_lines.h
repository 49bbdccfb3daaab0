#pragma once
// Command lines as the tests give them: the program's path, then the
// arguments of the case.
#include <string>
#include <vector>

#include "app/command_line.h"

inline CommandLine ParseAfter(const std::string& programPath, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{programPath};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return ParseCommandLine(all);
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
