#pragma once
// The numbers of a journal's array, as a test compares them.
#include <QJsonArray>
#include <QJsonValue>

#include <cstdint>
#include <vector>

inline std::vector<std::int64_t> Numbers(const QJsonValue& value) {
  std::vector<std::int64_t> out;
  for (const auto& v : value.toArray()) out.push_back(v.toInteger());
  return out;
}
