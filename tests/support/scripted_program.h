#pragma once
// What the real program leaves when a test runs it as a script runs it
// (child_process.h starts it): its journal and its report, read back.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "file_bytes.h"
#include "journal_events.h"

// The real program's journal, every line of which is an event.
inline std::vector<QJsonObject> ReadProgramJournal(const std::filesystem::path& path) {
  return ReadJournal(path, NonEvents::Fail);
}

// The exits of programs that crashed: by themselves, or as they closed.
inline std::vector<QJsonObject> Crashes(const std::vector<QJsonObject>& events) {
  std::vector<QJsonObject> out;
  for (const auto& e : EventsNamed(events, "exit")) {
    if (e["crash"].toBool()) out.push_back(e);
  }
  return out;
}

// The exits of programs that ended by themselves, before the run touched them.
inline std::vector<QJsonObject> OwnExits(const std::vector<QJsonObject>& events) {
  std::vector<QJsonObject> out;
  for (const auto& e : EventsNamed(events, "exit")) {
    if (!e.contains("after")) out.push_back(e);
  }
  return out;
}

// The report's lines, from code page 1251 turned into UTF-8 by iconv.
inline std::vector<std::string> ReportLines(const std::filesystem::path& path) {
  return CrLfLines(CommandOutput("iconv -f CP1251 -t UTF-8 '" + path.string() + "'"));
}

inline std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}
