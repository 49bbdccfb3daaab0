// A journal of any bytes, in two pieces cut anywhere, through the reader,
// the run record and both reports: each line is told as an event or a bad
// line, the record holds together, and both reports are valid UTF-8 with no
// control character that XML or HTML refuses.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "main/reports/html_report.h"
#include "main/reports/junit_report.h"
#include "main/reports/run_record.h"

namespace {

bool CleanUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b < 0x20 && b != '\n' && b != '\t') return false;
      ++i;
      continue;
    }
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (n == 0 || b > 0xF4 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RunRecordBuilder builder;
  std::int64_t told = 0;
  JournalReader reader(
      [&](const JournalEvent& event) {
        ++told;
        builder.Add(event);
      },
      [&](std::int64_t, const std::string& why) {
        ++told;
        builder.AddBadLine(0, why);
      });
  const std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  reader.Feed(bytes.substr(0, cut));
  reader.Feed(bytes.substr(cut));
  reader.Finish();
  if (told > reader.Lines()) std::abort();

  const JournalRecord& record = builder.Record();
  for (const RunRecord& run : record.runs) {
    if (run.durationMs < 0 || run.lastTick < 0) std::abort();
    int slot = 0;
    for (const ProgramRecord& program : run.programs) {
      if (program.slot <= slot) std::abort();  // by slot, each once
      slot = program.slot;
      for (const Life& life : program.lives) {
        if (life.startMs < 0 || EndOf(run, life) < life.startMs) std::abort();
      }
    }
  }
  if (!CleanUtf8(JunitXml(record)) || !CleanUtf8(HtmlReport(record))) std::abort();
  return 0;
}
