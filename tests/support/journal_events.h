#pragma once
// A run's journal read back by a test, each line a JSON object, with Qt's
// JSON reader: another reader than the one that wrote it.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// What a line that is no object is: left out, or a failure of the test (a
// journal the real program wrote has none).
enum class NonEvents { LeftOut, Fail };

// Every event of the journal, in order.
inline std::vector<QJsonObject> ReadJournal(const std::filesystem::path& path,
                                            NonEvents nonEvents = NonEvents::LeftOut) {
  std::vector<QJsonObject> events;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    if (nonEvents == NonEvents::Fail) {
      EXPECT_TRUE(doc.isObject()) << line;
    }
    if (doc.isObject() || nonEvents == NonEvents::Fail) events.push_back(doc.object());
  }
  return events;
}

// The events of one kind ("key", "launch", ...), in order.
inline std::vector<QJsonObject> EventsNamed(const std::vector<QJsonObject>& events, const char* name) {
  std::vector<QJsonObject> out;
  for (const auto& e : events) {
    if (e["event"].toString() == name) out.push_back(e);
  }
  return out;
}
