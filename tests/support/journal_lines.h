#pragma once
// A journal's text for tests, written line by line with the journal's own
// fields, and the record the reports are drawn from, read from such a text.
#include <cstdint>
#include <string>

#include "platform/text/json_line.h"
#include "main/reports/run_record.h"

struct JournalLines {
  std::string text;
  JournalLines& Add(std::int64_t ms, std::int64_t tick, const char* event, const JsonFields& fields = {}) {
    text += "{\"ms\":" + std::to_string(ms) + ",\"tick\":" + std::to_string(tick) + ",\"event\":\"" + event + "\"" +
            fields.Body() + "}\n";
    return *this;
  }
};

inline JournalRecord RecordOf(const std::string& journal) {
  RunRecordBuilder builder;
  JournalReader reader([&](const JournalEvent& e) { builder.Add(e); },
                       [&](std::int64_t line, const std::string& why) { builder.AddBadLine(line, why); });
  reader.Feed(journal);
  reader.Finish();
  return builder.Record();
}
