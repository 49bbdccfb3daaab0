#include "main/reports/junit_report.h"

#include <algorithm>

#include "main/reports/artifact_files.h"
#include "main/reports/report_file.h"
#include "main/reports/report_text.h"
#include "platform/text/utf8_text.h"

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

// The run's label as one part of a classname, which readers split on '.'
// into packages: ASCII letters, digits, '-' and '_' stay, and every other
// character (a dot, a blank, a letter of another script) becomes '_'.
std::string ClassnamePart(const std::string& label) {
  std::string out;
  std::string_view rest = label;
  while (!rest.empty()) {
    const std::size_t good = utf8_text::WellFormedPrefix(rest);
    if (good == 0) {
      out += '_';
      rest.remove_prefix(1);
      continue;
    }
    std::string_view formed = rest.substr(0, good);
    rest.remove_prefix(good);
    while (!formed.empty()) {
      const char32_t c = utf8_text::TakeCharacter(formed);
      const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
      out += kept ? static_cast<char>(c) : '_';
    }
  }
  return out;
}

// "tessarin.<label>": the run's own classname; its programs' are below it.
std::string RunClassname(const std::string& label) { return "tessarin." + ClassnamePart(label); }

std::string SlotName(const std::string& runClassname, int slot) {
  std::string digits = std::to_string(slot);
  if (digits.size() < 2) digits.insert(0, "0");
  return runClassname + ".slot" + digits;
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

// What went wrong with a program, one entry a crash, limit passed, hang or
// failed launch, each with its time and its signal, code or figure.
struct Finding {
  std::int64_t ms = 0, tick = 0;
  bool failure = true;  // false for a failed launch
  std::string message, type, text;
};

std::string Pid(std::int64_t pid) { return pid > 0 ? ", pid " + std::to_string(pid) : ""; }

std::string Pictures(const std::vector<PictureRecord>& pictures) {
  std::string text;
  for (const PictureRecord& picture : pictures) {
    text += picture.file.empty() ? "\nснимка нет: " + picture.error : "\nснимок: " + picture.file;
  }
  return text;
}

// A case's findings in the order of their times (at one time: crashes,
// limits, hangs, launches).
std::vector<Finding> FindingsOf(const RunRecord& run, const Case& c) {
  std::vector<Finding> findings;
  for (const Crash* crash : c.crashes) {
    std::string text = Where(crash->ms, crash->tick) + Pid(crash->pid);
    text += "\nпоследние клавиши: " + KeysText(crash->lastKeys);
    if (!crash->core.empty()) text += "\nфайл ядра: " + crash->core;
    text += Pictures(crash->pictures);
    if (!crash->output.empty()) text += "\nвывод: " + crash->output;
    findings.push_back({crash->ms, crash->tick, true, CrashCauseText(*crash), "crash", text});
  }
  for (const LimitPass* pass : c.limits) {
    findings.push_back(
        {pass->ms, pass->tick, true, LimitText(*pass), "limit", Where(pass->ms, pass->tick) + Pid(pass->pid)});
  }
  for (const Hang* hang : c.hangs) {
    const std::string text = Where(hang->ms, hang->tick) + ", не отвечало с " + ClockTextMs(hang->sinceMs) +
                             Pid(hang->pid) + Pictures(hang->pictures);
    findings.push_back({hang->ms, hang->tick, true, HangText(*hang, HangLengthMs(run, *hang)), "hang", text});
  }
  for (const FailedLaunch* launch : c.failures) {
    findings.push_back(
        {launch->ms, launch->tick, false, LaunchFailureText(*launch), "launch", Where(launch->ms, launch->tick)});
  }
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.ms != b.ms ? a.ms < b.ms : a.tick < b.tick;
  });
  return findings;
}

// One element a case, as readers count one result a case: a failure named
// by the first crash, limit or hang where there is one, else an error named
// by the first failed launch; its text lists every finding in its order,
// each headed by its signal, code or figure.
std::string Result(const std::vector<Finding>& findings) {
  const auto first = std::find_if(findings.begin(), findings.end(), [](const Finding& f) { return f.failure; });
  const Finding& named = first != findings.end() ? *first : findings.front();
  std::string text;
  for (const Finding& f : findings) text += (text.empty() ? "" : "\n\n") + f.message + ": " + f.text;
  const char* element = named.failure ? "failure" : "error";
  return "      <" + std::string(element) + Attribute("message", named.message) + Attribute("type", named.type) + ">" +
         EscapedText(text) + "</" + element + ">\n";
}

std::string TestCase(const RunRecord& run, const std::string& runClassname, const Case& c) {
  std::string out = "    <testcase" + Attribute("name", c.command.empty() ? "(без команды)" : c.command) +
                    Attribute("classname", SlotName(runClassname, c.slot)) + Attribute("time", SecondsText(c.livedMs));
  const std::string peaks = Peaks(c);
  const std::vector<Finding> findings = FindingsOf(run, c);
  if (c.launched && findings.empty() && peaks.empty()) return out + "/>\n";
  out += ">\n" + peaks;
  if (!findings.empty()) {
    out += Result(findings);
  } else if (!c.launched) {
    out += "      <skipped" + Attribute("message", "не запускалась") + "/>\n";
  }
  out += CaseFiles(c);
  return out + "    </testcase>\n";
}

// A run whose journal ends before its end: a case of the run's own, in
// error, so that the suite does not pass.
std::string CutOffCase(const RunRecord& run, const std::string& runClassname) {
  const std::string message = "журнал оборван до конца работы: последний такт " + std::to_string(run.lastTick) +
                              ", время " + ClockTextMs(run.durationMs);
  const std::string text = "последнее событие журнала: такт " + std::to_string(run.lastTick) + ", " +
                           std::to_string(run.durationMs) + " мс от начала работы; ни «end», ни «stop» после него";
  return "    <testcase" + Attribute("name", "работа") + Attribute("classname", runClassname) +
         Attribute("time", SecondsText(run.durationMs)) + ">\n      <error" + Attribute("message", message) +
         Attribute("type", "cut off") + ">" + EscapedText(text) + "</error>\n    </testcase>\n";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return EscapedText(text);
}

struct Sums {
  std::int64_t tests = 0, failures = 0, errors = 0, skipped = 0;
};

void Add(Sums& sums, const Sums& more) {
  sums.tests += more.tests;
  sums.failures += more.failures;
  sums.errors += more.errors;
  sums.skipped += more.skipped;
}

// A run of its label: the suite's name, the classnames of its cases, and a
// property.
std::string TestSuite(const RunRecord& run, std::size_t place, const std::vector<std::string>& journalNotes,
                      Sums& sums) {
  const std::vector<Case> cases = CasesOf(run);
  const std::string label = RunLabel(run, place);
  const std::string runClassname = RunClassname(label);
  const bool cutOff = Unfinished(run);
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
  if (cutOff) {
    ++mine.tests;
    ++mine.errors;
  }
  Add(sums, mine);

  std::string out = "  <testsuite" + Attribute("name", "tessarin: " + label) + Count("tests", mine.tests) +
                    Count("failures", mine.failures) + Count("errors", mine.errors) + Count("skipped", mine.skipped) +
                    Attribute("time", SecondsText(run.durationMs));
  if (const std::string stamp = Timestamp(run.started); !stamp.empty()) out += Attribute("timestamp", stamp);
  if (!run.host.empty()) out += Attribute("hostname", run.host);
  out += ">\n    <properties>\n";
  auto property = [&](std::string_view name, std::string_view value) {
    out += "      <property" + Attribute("name", name) + Attribute("value", value) + "/>\n";
  };
  for (const auto& [name, value] : run.parameters) property(name, value);
  if (run.label.empty()) property("label", label);
  property("ended_by", run.endedBy.empty() ? "journal ends" : run.endedBy);
  out += "    </properties>\n";
  for (const Case& c : cases) out += TestCase(run, runClassname, c);
  if (cutOff) out += CutOffCase(run, runClassname);
  out += "    <system-out>" + Lines(run.reportLines) + "</system-out>\n";
  std::vector<std::string> notes = run.notes;
  notes.insert(notes.end(), journalNotes.begin(), journalNotes.end());
  if (!notes.empty()) out += "    <system-err>" + Lines(notes) + "</system-err>\n";
  return out + "  </testsuite>\n";
}

// A run that --expect-runs counts and no journal holds: a suite of its own
// with one case in error, as a shard that never started or left no journal.
std::string MissingSuite(const JournalRecord& record, std::size_t k, Sums& sums) {
  const std::string of = std::to_string(k) + " из " + std::to_string(record.expectedRuns);
  const std::string message = "нет работы " + of + ": в журналах работ " + std::to_string(record.runs.size());
  Add(sums, Sums{1, 0, 1, 0});
  return "  <testsuite" + Attribute("name", "tessarin: нет работы " + of) + Count("tests", 1) + Count("failures", 0) +
         Count("errors", 1) + Count("skipped", 0) + Attribute("time", SecondsText(0)) + ">\n    <testcase" +
         Attribute("name", "работа " + of) + Attribute("classname", "tessarin.missing") + Attribute("time", SecondsText(0)) +
         ">\n      <error" + Attribute("message", message) + Attribute("type", "missing") + ">" +
         EscapedText("ожидалось работ: " + std::to_string(record.expectedRuns) + " (--expect-runs), в журналах: " +
                     std::to_string(record.runs.size())) +
         "</error>\n    </testcase>\n  </testsuite>\n";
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
    suites += TestSuite(record.runs[i], i + 1, last ? journalNotes : std::vector<std::string>{}, sums);
    ms += record.runs[i].durationMs;
  }
  for (std::size_t k = record.runs.size() + 1; k <= record.expectedRuns; ++k) suites += MissingSuite(record, k, sums);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + Attribute("name", "tessarin") +
         Count("tests", sums.tests) + Count("failures", sums.failures) + Count("errors", sums.errors) +
         Count("skipped", sums.skipped) + Attribute("time", SecondsText(ms)) + ">\n" + suites + "</testsuites>\n";
}

void WriteJunitReport(const JournalRecord& record, const std::filesystem::path& path, const AnsiString& shownName) {
  WriteReportFile(path, JunitXml(record), shownName);
}
