#pragma once
// A run's journal read back by a test, each line a JSON object, with Qt's
// JSON reader: another reader than the one that wrote it.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Every event of the journal, in order; a line that is no object is left out.
inline std::vector<QJsonObject> ReadJournal(const std::filesystem::path& path) {
  std::vector<QJsonObject> events;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    if (doc.isObject()) events.push_back(doc.object());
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
