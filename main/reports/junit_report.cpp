#include "main/reports/junit_report.h"

#include <algorithm>

#include "main/reports/artifact_files.h"
#include "main/reports/report_file.h"
#include "main/reports/report_text.h"

namespace {

std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + Escaped(value) + "\"";
}

std::string Count(std::string_view name, std::int64_t value) { return Attribute(name, std::to_string(value)); }

// The local time without its offset, as JUnit's timestamp is written;
// nothing when the journal's time is not of that form.
std::string Timestamp(const std::string& started) {
  constexpr std::string_view kForm = "0000-00-00T00:00:00";
  if (started.size() < kForm.size()) return "";
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    const char c = started[i];
    if (kForm[i] == '0' ? !(c >= '0' && c <= '9') : c != kForm[i]) return "";
  }
  return started.substr(0, kForm.size());
}

std::string SlotName(int slot) {
  std::string digits = std::to_string(slot);
  if (digits.size() < 2) digits.insert(0, "0");
  return "tessarin.slot" + digits;
}

// The results of one program: its crashes and the launches that failed.
struct Case {
  int slot = 0;
  std::string command;
  std::int64_t livedMs = 0;
  bool launched = false;
  std::vector<const Crash*> crashes;
  std::vector<const FailedLaunch*> failures;
  std::vector<const LimitPass*> limits;
  std::vector<const Hang*> hangs;
  const ProgramRecord* program = nullptr;
};

std::vector<Case> CasesOf(const RunRecord& run) {
  std::vector<Case> cases;
  for (const ProgramRecord& program : run.programs) {
    Case c;
    c.slot = program.slot;
    c.command = program.command;
    c.launched = program.launches + program.failedLaunches > 0;
    c.program = &program;
    for (const Life& life : program.lives) c.livedMs += EndOf(run, life) - life.startMs;
    cases.push_back(std::move(c));
  }
  // What the journal places in no slot of the list gathers in a case of its own.
  auto caseOf = [&](int slot) -> Case& {
    auto it = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.slot == slot; });
    if (it != cases.end()) return *it;
    Case stray;
    stray.command = "вне списка";
    stray.launched = true;
    return cases.emplace_back(std::move(stray));
  };
  for (const Crash& crash : run.crashes) caseOf(crash.slot).crashes.push_back(&crash);
  for (const FailedLaunch& launch : run.failedLaunches) caseOf(launch.slot).failures.push_back(&launch);
  for (const LimitPass& pass : run.limitsPassed) caseOf(pass.slot).limits.push_back(&pass);
  for (const Hang& hang : run.hangs) caseOf(hang.slot).hangs.push_back(&hang);
  return cases;
}

std::string Where(std::int64_t ms, std::int64_t tick) {
  return "время " + ClockTextMs(ms) + ", такт " + std::to_string(tick);
}

// The peaks of a program's samples over all its lives, by the names
// properties give them, and the growths of its memory and handles.
std::string Peaks(const Case& c) {
  if (!c.program) return "";
  struct Figure {
    const char* name;
    std::optional<std::int64_t> UsePeaks::*figure;
  };
  static constexpr Figure kFigures[] = {
      {"peak_rss_kib", &UsePeaks::rssKib},   {"peak_pss_kib", &UsePeaks::pssKib},
      {"peak_private_kib", &UsePeaks::privateKib}, {"cpu_ms", &UsePeaks::cpuMs},
      {"peak_threads", &UsePeaks::threads},  {"peak_handles", &UsePeaks::handles},
      {"peak_gdi", &UsePeaks::gdi},          {"peak_user", &UsePeaks::user},
  };
  std::string out;
  const auto property = [&](const std::string& name, std::int64_t value) {
    out += "        <property" + Attribute("name", name) + Attribute("value", std::to_string(value)) + "/>\n";
  };
  for (const Figure& f : kFigures) {
    if (const auto peak = PeakOf(*c.program, f.figure)) property(f.name, *peak);
  }
  if (const auto growth = GrowthOf(*c.program, &UsePeaks::rssKib)) property("rss_growth_kib", *growth);
  if (const auto growth = GrowthOf(*c.program, &UsePeaks::handles)) property("handles_growth", *growth);
  return out.empty() ? "" : "      <properties>\n" + out + "      </properties>\n";
}

// The files of a case's failures: each picture as an attachment, in the
// form that GitLab and Jenkins read (a core file is named by its failure
// only, as it may be large), and the end of each failed life's output.
std::string CaseFiles(const Case& c) {
  std::string attachments, tails;
  for (const Crash* crash : c.crashes) {
    for (const PictureRecord& picture : crash->pictures) {
      if (!picture.file.empty()) attachments += "[[ATTACHMENT|" + picture.file + "]]\n";
    }
    if (crash->output.empty()) continue;
    const std::string tail = OutputTail(crash->output);
    tails += "--- " + Where(crash->ms, crash->tick) + ", конец вывода " + crash->output +
             (tail.empty() ? " (пуст)\n" : "\n") + tail;
  }
  for (const Hang* hang : c.hangs) {
    for (const PictureRecord& picture : hang->pictures) {
      if (!picture.file.empty()) attachments += "[[ATTACHMENT|" + picture.file + "]]\n";
    }
  }
  std::string out;
  if (!attachments.empty()) out += "      <system-out>" + EscapedText(attachments) + "</system-out>\n";
  if (!tails.empty()) out += "      <system-err>" + EscapedText(tails) + "</system-err>\n";
  return out;
}

std::string TestCase(const RunRecord& run, const Case& c) {
  std::string out = "    <testcase" + Attribute("name", c.command.empty() ? "(без команды)" : c.command) +
                    Attribute("classname", SlotName(c.slot)) + Attribute("time", SecondsText(c.livedMs));
  const std::string peaks = Peaks(c);
  if (c.launched && c.crashes.empty() && c.failures.empty() && c.limits.empty() && c.hangs.empty() && peaks.empty()) {
    return out + "/>\n";
  }
  out += ">\n" + peaks;
  if (!c.launched) out += "      <skipped" + Attribute("message", "не запускалась") + "/>\n";
  for (const Crash* crash : c.crashes) {
    std::string text = Where(crash->ms, crash->tick);
    if (crash->pid > 0) text += ", pid " + std::to_string(crash->pid);
    text += "\nпоследние клавиши: " + KeysText(crash->lastKeys);
    if (!crash->core.empty()) text += "\nфайл ядра: " + crash->core;
    for (const PictureRecord& picture : crash->pictures) {
      text += picture.file.empty() ? "\nснимка нет: " + picture.error : "\nснимок: " + picture.file;
    }
    if (!crash->output.empty()) text += "\nвывод: " + crash->output;
    out += "      <failure" + Attribute("message", CrashCauseText(*crash)) + Attribute("type", "crash") + ">" +
           EscapedText(text) + "</failure>\n";
  }
  for (const LimitPass* pass : c.limits) {
    std::string text = Where(pass->ms, pass->tick);
    if (pass->pid > 0) text += ", pid " + std::to_string(pass->pid);
    out += "      <failure" + Attribute("message", LimitText(*pass)) + Attribute("type", "limit") + ">" +
           EscapedText(text) + "</failure>\n";
  }
  for (const Hang* hang : c.hangs) {
    std::string text = Where(hang->ms, hang->tick) + ", не отвечало с " + ClockTextMs(hang->sinceMs);
    if (hang->pid > 0) text += ", pid " + std::to_string(hang->pid);
    for (const PictureRecord& picture : hang->pictures) {
      text += picture.file.empty() ? "\nснимка нет: " + picture.error : "\nснимок: " + picture.file;
    }
    out += "      <failure" + Attribute("message", HangText(*hang, HangLengthMs(run, *hang))) +
           Attribute("type", "hang") + ">" + EscapedText(text) + "</failure>\n";
  }
  for (const FailedLaunch* launch : c.failures) {
    out += "      <error" + Attribute("message", LaunchFailureText(*launch)) + Attribute("type", "launch") + ">" +
           EscapedText(Where(launch->ms, launch->tick)) + "</error>\n";
  }
  out += CaseFiles(c);
  return out + "    </testcase>\n";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return EscapedText(text);
}

struct Sums {
  std::int64_t tests = 0, failures = 0, errors = 0, skipped = 0;
};

std::string TestSuite(const RunRecord& run, const std::vector<std::string>& journalNotes, Sums& sums) {
  const std::vector<Case> cases = CasesOf(run);
  // Each case counts once, so that no reader finds more failed cases than cases.
  Sums mine;
  for (const Case& c : cases) {
    ++mine.tests;
    if (!c.crashes.empty() || !c.limits.empty() || !c.hangs.empty()) {
      ++mine.failures;
    } else if (!c.failures.empty()) {
      ++mine.errors;
    } else if (!c.launched) {
      ++mine.skipped;
    }
  }
  sums.tests += mine.tests;
  sums.failures += mine.failures;
  sums.errors += mine.errors;
  sums.skipped += mine.skipped;

  std::string out = "  <testsuite" + Attribute("name", "tessarin: " + run.list) + Count("tests", mine.tests) +
                    Count("failures", mine.failures) + Count("errors", mine.errors) + Count("skipped", mine.skipped) +
                    Attribute("time", SecondsText(run.durationMs));
  if (const std::string stamp = Timestamp(run.started); !stamp.empty()) out += Attribute("timestamp", stamp);
  out += ">\n    <properties>\n";
  auto property = [&](std::string_view name, std::string_view value) {
    out += "      <property" + Attribute("name", name) + Attribute("value", value) + "/>\n";
  };
  for (const auto& [name, value] : run.parameters) property(name, value);
  property("ended_by", run.endedBy.empty() ? "journal ends" : run.endedBy);
  out += "    </properties>\n";
  for (const Case& c : cases) out += TestCase(run, c);
  out += "    <system-out>" + Lines(run.reportLines) + "</system-out>\n";
  std::vector<std::string> notes = run.notes;
  notes.insert(notes.end(), journalNotes.begin(), journalNotes.end());
  if (!notes.empty()) out += "    <system-err>" + Lines(notes) + "</system-err>\n";
  return out + "  </testsuite>\n";
}

}  // namespace

std::string JunitXml(const JournalRecord& record) {
  std::vector<std::string> journalNotes;
  if (record.badLines > 0) {
    journalNotes.push_back("строк журнала не прочитано: " + std::to_string(record.badLines));
    journalNotes.insert(journalNotes.end(), record.badLineSamples.begin(), record.badLineSamples.end());
  }
  Sums sums;
  std::string suites;
  std::int64_t ms = 0;
  for (std::size_t i = 0; i < record.runs.size(); ++i) {
    const bool last = i + 1 == record.runs.size();
    suites += TestSuite(record.runs[i], last ? journalNotes : std::vector<std::string>{}, sums);
    ms += record.runs[i].durationMs;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + Attribute("name", "tessarin") +
         Count("tests", sums.tests) + Count("failures", sums.failures) + Count("errors", sums.errors) +
         Count("skipped", sums.skipped) + Attribute("time", SecondsText(ms)) + ">\n" + suites + "</testsuites>\n";
}

void WriteJunitReport(const JournalRecord& record, const std::filesystem::path& path, const AnsiString& shownName) {
  WriteReportFile(path, JunitXml(record), shownName);
}
