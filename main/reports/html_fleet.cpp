#include "main/reports/html_fleet.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "main/reports/report_text.h"

namespace {

// The buckets of one program and cause shown each with its keys; the
// rest are added up in a row of their own.
constexpr std::size_t kBucketsShown = 12;
// The lists the title names; more are an ellipsis.
constexpr std::size_t kListsNamed = 3;

constexpr const char* kFleetStyle = R"css(
.fleet h1 { font-size: 23px; }
.fleet > section, .fleet .tables section { background: var(--card); border: 1px solid var(--line); border-radius: 6px;
  padding: 8px 10px; margin-bottom: 14px; }
.fleet .tables { grid-template-columns: minmax(0, 1fr); }
.fleet .tables section { margin-bottom: 0; }
td.verdict.error { background: #3f0d14; color: #fff; }
td.verdict { border-radius: 0; width: 32%; font-size: 12.5px; padding: 3px 7px; white-space: nowrap; }
td.verdict.bad { background: #fde1e4; color: #a3142a; font-weight: 700; }
td.verdict.good { background: none; color: #17663f; font-weight: 400; }
tr.error td { background: #fff0f2; } tr.error td.verdict { background: #3f0d14; }
input.sort { position: absolute; opacity: 0; pointer-events: none; }
table.order { display: none; }
th label { cursor: pointer; text-decoration: underline dotted; text-underline-offset: 3px; }
th.sorted { color: var(--ink); } th.sorted label { text-decoration: none; }
.sorts-hint { color: var(--muted); font-size: 12px; margin: 0 0 4px; }
input.sort:focus-visible ~ .orders th.sorted label { outline: 2px solid var(--closed); }
tr.group td { border-top: 1px solid var(--line); font-weight: 700; background: #f6f8fb; }
tr.sub td.cmd { color: var(--muted); padding-left: 18px; }
td.runs a, td.label a { color: inherit; }
td.runs { word-break: break-word; }
details.run-fold { margin-top: 10px; padding: 6px 12px; }
details.run-fold > summary { display: flex; gap: 12px; align-items: baseline; font-size: 15px; }
details.run-fold > summary .place { color: var(--muted); min-width: 2.5em; }
details.run-fold > summary .list { color: var(--muted); font-weight: 400; word-break: break-all; }
details.run-fold > summary .verdict { margin-left: auto; }
details.run-fold[open] > summary { border-bottom: 1px solid var(--line); padding-bottom: 6px; }
details.run-fold > .run { margin-top: 10px; }
@media print {
  details.run-fold { display: block; }
}
)css";

std::string Cell(std::string_view text, std::string_view cls = "") {
  return "<td" + (cls.empty() ? std::string() : " class=\"" + std::string(cls) + "\"") + ">" + EscapedText(text) +
         "</td>";
}
std::string Num(std::int64_t value) { return Cell(std::to_string(value), "num"); }

// A row of the runs' table: a run read, or one expected and not read.
struct RunRow {
  std::size_t place = 0;
  const RunRecord* run = nullptr;  // null for a run not read
  std::string label;
  RunVerdict verdict;
};

std::vector<RunRow> RowsOf(const JournalRecord& record) {
  std::vector<RunRow> rows;
  for (std::size_t i = 0; i < record.runs.size(); ++i) {
    rows.push_back({i + 1, &record.runs[i], RunLabel(record.runs[i], i + 1), VerdictOf(record.runs[i])});
  }
  for (std::size_t place = record.runs.size() + 1; place <= record.expectedRuns; ++place) {
    rows.push_back({place, nullptr, "",
                    {RunVerdict::Kind::Error, "нет журнала: прогон " + std::to_string(place) + " из " +
                                                  std::to_string(record.expectedRuns) + " не прочитан"}});
  }
  return rows;
}

int Severity(RunVerdict::Kind kind) {
  return kind == RunVerdict::Kind::Error ? 0 : kind == RunVerdict::Kind::Bad ? 1 : 2;
}

// A run's figure for sorting; a run not read sorts after every run read.
std::optional<std::int64_t> Figure(const RunRow& row, std::int64_t RunTotals::*total) {
  if (!row.run) return std::nullopt;
  return row.run->totals.*total;
}

// Each column of the table is an order of its rows; ties keep the runs'
// places.
struct Order {
  const char* id;
  const char* head;
  bool number;
  std::function<bool(const RunRow&, const RunRow&)> before;
};

// The larger first, a run not read last.
bool MoreFirst(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
  if (a.has_value() != b.has_value()) return a.has_value();
  return a && *a > *b;
}

const std::vector<Order>& Orders() {
  static const std::vector<Order> orders = {
      {"place", "№", true, [](const RunRow&, const RunRow&) { return false; }},
      {"label", "Прогон", false,
       [](const RunRow& a, const RunRow& b) {
         if (a.run == nullptr || b.run == nullptr) return a.run != nullptr && b.run == nullptr;
         return a.label < b.label;
       }},
      {"seed", "Зерно", true,
       [](const RunRow& a, const RunRow& b) {
         // A run without a seed, or not read, after every seed.
         const auto seed = [](const RunRow& row) {
           return row.run && row.run->seed ? *row.run->seed : std::numeric_limits<std::int64_t>::max();
         };
         return seed(a) < seed(b);
       }},
      {"verdict", "Итог", false,
       [](const RunRow& a, const RunRow& b) {
         if (Severity(a.verdict.kind) != Severity(b.verdict.kind))
           return Severity(a.verdict.kind) < Severity(b.verdict.kind);
         return MoreFirst(Figure(a, &RunTotals::crashes), Figure(b, &RunTotals::crashes));
       }},
      {"crashes", "Сбоев", true,
       [](const RunRow& a, const RunRow& b) {
         return MoreFirst(Figure(a, &RunTotals::crashes), Figure(b, &RunTotals::crashes));
       }},
      {"failed", "Неудачных запусков", true,
       [](const RunRow& a, const RunRow& b) {
         return MoreFirst(Figure(a, &RunTotals::failedLaunches), Figure(b, &RunTotals::failedLaunches));
       }},
      // The shortest first: a run cut off early comes to the top.
      {"duration", "Длительность", true,
       [](const RunRow& a, const RunRow& b) {
         if (a.run == nullptr || b.run == nullptr) return a.run != nullptr && b.run == nullptr;
         return a.run->durationMs < b.run->durationMs;
       }},
  };
  return orders;
}

std::string RunLink(std::size_t place, const std::string& label) {
  return "<a href=\"#" + RunAnchor(place) + "\">" + EscapedText(label) + "</a>";
}

std::string RunRowHtml(const RunRow& row) {
  const char* cls = VerdictClass(row.verdict.kind);
  std::string out = std::string("<tr class=\"") + cls + "\" data-place=\"" + std::to_string(row.place) + "\">" +
                    Num(static_cast<std::int64_t>(row.place));
  const std::string verdict = Cell(row.verdict.text, std::string("verdict ") + cls);
  if (!row.run) return out + Cell("—", "label") + Cell("—", "num") + verdict + Cell("—", "num") +
                       Cell("—", "num") + Cell("—", "num") + "</tr>\n";
  const RunRecord& run = *row.run;
  return out + "<td class=\"label\">" + RunLink(row.place, row.label) + "</td>" +
         Cell(run.seed ? std::to_string(*run.seed) : "—", "num") + verdict + Num(run.totals.crashes) +
         Num(run.totals.failedLaunches) + Cell(ClockText(run.durationMs), "num") + "</tr>\n";
}

std::string RunTables(const std::vector<RunRow>& rows) {
  const auto& orders = Orders();
  std::string out = "<section class=\"runs\"><h2>Прогоны</h2>\n";
  for (std::size_t i = 0; i < orders.size(); ++i) {
    out += std::string("<input type=\"radio\" class=\"sort\" name=\"fleet-sort\" id=\"fleet-sort-") + orders[i].id +
           "\"" + (i == 0 ? " checked" : "") + " aria-label=\"по столбцу «" + orders[i].head + "»\">";
  }
  out += "\n<p class=\"sorts-hint\">Порядок меняется щелчком по заголовку столбца.</p>\n<div class=\"orders\">\n";
  for (const Order& order : orders) {
    std::vector<RunRow> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), order.before);
    out += std::string("<table class=\"order by-") + order.id + "\" data-order=\"" + order.id + "\"><thead><tr>";
    for (const Order& column : orders) {
      const bool active = &column == &order;
      std::string cls = std::string(column.number ? "num" : "") + (active ? (column.number ? " sorted" : "sorted") : "");
      out += "<th" + (cls.empty() ? std::string() : " class=\"" + cls + "\"") + "><label for=\"fleet-sort-" +
             column.id + "\">" + column.head + (active ? " ▾" : "") + "</label></th>";
    }
    out += "</tr></thead><tbody>\n";
    for (const RunRow& row : sorted) out += RunRowHtml(row);
    out += "</tbody></table>\n";
  }
  return out + "</div></section>\n";
}

// Crashes of one signature: by the run they came in, how many.
struct Bucket {
  std::vector<std::string> keys;
  std::map<std::size_t, std::int64_t> byPlace;
  std::int64_t crashes = 0;
};
// Crashes of one program and cause, in buckets by their last keys.
struct BucketGroup {
  std::string command, cause;
  std::map<std::vector<std::string>, Bucket> buckets;
  std::map<std::size_t, std::int64_t> byPlace;
  std::int64_t crashes = 0;
};

std::vector<std::string> SignatureKeys(const Crash& crash) {
  const auto& keys = crash.lastKeys;
  const std::size_t from = keys.size() > kSignatureKeys ? keys.size() - kSignatureKeys : 0;
  return {keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end()};
}

// The runs of a bucket, most crashes first: "host-seed3 ×4, host-seed7".
std::string RunsCell(const std::map<std::size_t, std::int64_t>& byPlace, const std::vector<RunRow>& rows) {
  std::vector<std::pair<std::size_t, std::int64_t>> runs(byPlace.begin(), byPlace.end());
  std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (const auto& [place, count] : runs) {
    out += (out.empty() ? "" : ", ") + RunLink(place, rows[place - 1].label) +
           (count > 1 ? " ×" + std::to_string(count) : "");
  }
  return "<td class=\"runs\">" + out + "</td>";
}

std::string BucketTable(const JournalRecord& record, const std::vector<RunRow>& rows) {
  std::map<std::pair<std::string, std::string>, BucketGroup> groups;
  for (std::size_t i = 0; i < record.runs.size(); ++i) {
    for (const Crash& crash : record.runs[i].crashes) {
      const std::string cause = CrashCauseText(crash);
      BucketGroup& group = groups[{crash.command, cause}];
      group.command = crash.command;
      group.cause = cause;
      ++group.crashes;
      ++group.byPlace[i + 1];
      const auto keys = SignatureKeys(crash);
      Bucket& bucket = group.buckets[keys];
      bucket.keys = keys;
      ++bucket.crashes;
      ++bucket.byPlace[i + 1];
    }
  }
  std::string out = "<section class=\"buckets\"><h2>Сбои по сигнатурам</h2>\n";
  if (groups.empty()) return out + "<p class=\"none\">Ни одна программа не упала ни в одном прогоне.</p></section>\n";
  out += "<p class=\"none\">Сигнатура — программа, причина и " + CountText(kSignatureKeys, "последняя клавиша",
                                                                         "последние клавиши", "последних клавиш") +
         " перед сбоем; над ними — все сбои программы с той же причиной.</p>\n"
         "<table><thead><tr><th>Программа</th><th>Причина</th><th>Последние клавиши</th>"
         "<th class=\"num\">Сбоев</th><th class=\"num\">Прогонов</th><th>В прогонах</th></tr></thead><tbody>\n";
  // The most reproduced first: by runs, then by crashes.
  auto wider = [](const auto& a, const auto& b) {
    return std::make_tuple(a->byPlace.size(), a->crashes) > std::make_tuple(b->byPlace.size(), b->crashes);
  };
  std::vector<const BucketGroup*> sorted;
  for (const auto& [key, group] : groups) sorted.push_back(&group);
  std::stable_sort(sorted.begin(), sorted.end(), wider);
  for (const BucketGroup* group : sorted) {
    out += "<tr class=\"group\">" + Cell(group->command, "cmd") + Cell(group->cause, "why") + Cell("все") +
           Num(group->crashes) + Num(static_cast<std::int64_t>(group->byPlace.size())) +
           RunsCell(group->byPlace, rows) + "</tr>\n";
    std::vector<const Bucket*> buckets;
    for (const auto& [keys, bucket] : group->buckets) buckets.push_back(&bucket);
    std::stable_sort(buckets.begin(), buckets.end(), wider);
    std::int64_t restCrashes = 0;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      const Bucket& b = *buckets[i];
      if (i >= kBucketsShown) {
        restCrashes += b.crashes;
        continue;
      }
      out += "<tr class=\"sub bucket\">" + Cell("↳", "cmd") + Cell("") + Cell(KeysText(b.keys), "keys") +
             Num(b.crashes) + Num(static_cast<std::int64_t>(b.byPlace.size())) + RunsCell(b.byPlace, rows) +
             "</tr>\n";
    }
    if (buckets.size() > kBucketsShown) {
      out += "<tr class=\"sub rest\">" + Cell("↳", "cmd") + Cell("") +
             Cell("и ещё " + CountText(static_cast<std::int64_t>(buckets.size() - kBucketsShown), "сигнатура",
                                       "сигнатуры", "сигнатур")) +
             Num(restCrashes) + Cell("", "num") + Cell("") + "</tr>\n";
    }
  }
  return out + "</tbody></table></section>\n";
}

// Crashes per hour of a program's life, with one decimal: "12,5".
std::string PerHourText(std::int64_t crashes, std::int64_t lifeMs) {
  if (lifeMs <= 0) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(crashes) * 3600000.0 / static_cast<double>(lifeMs));
  std::string out = text;
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

// Each program, by its command, across the runs that had it: in how many
// of them it crashed, which says how surely a seed finds its fault, and
// its crashes per hour of its lives, which weighs runs of any length alike.
std::string RateTable(const JournalRecord& record) {
  struct Rate {
    std::string command;
    std::int64_t runs = 0, runsCrashed = 0, crashes = 0, launches = 0, lifeMs = 0;
  };
  std::vector<Rate> rates;
  std::map<std::string, std::size_t> index;
  for (const RunRecord& run : record.runs) {
    for (const ProgramRecord& program : run.programs) {
      auto [at, added] = index.try_emplace(program.command, rates.size());
      if (added) rates.push_back({program.command});
      Rate& rate = rates[at->second];
      ++rate.runs;
      rate.runsCrashed += program.crashes > 0;
      rate.crashes += program.crashes;
      rate.launches += program.launches;
      for (const Life& life : program.lives) rate.lifeMs += EndOf(run, life) - life.startMs;
    }
  }
  std::string out = "<section class=\"rates\"><h2>Сбои программ по прогонам</h2>\n";
  if (rates.empty()) return out + "<p class=\"none\">В прогонах нет программ.</p></section>\n";
  std::stable_sort(rates.begin(), rates.end(), [](const Rate& a, const Rate& b) {
    return a.runsCrashed * b.runs > b.runsCrashed * a.runs ||
           (a.runsCrashed * b.runs == b.runsCrashed * a.runs && a.crashes > b.crashes);
  });
  out +=
      "<table><thead><tr><th>Программа</th><th class=\"num\">Прогонов со сбоем</th><th class=\"num\">Доля</th>"
      "<th class=\"num\">Сбоев</th><th class=\"num\">Запусков</th><th class=\"num\">Жизни, ч:мм:сс</th>"
      "<th class=\"num\">Сбоев на час жизни</th></tr></thead><tbody>\n";
  for (const Rate& r : rates) {
    const std::int64_t seconds = r.lifeMs / 1000;
    char life[32];
    std::snprintf(life, sizeof life, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    out += std::string("<tr") + (r.crashes > 0 ? " class=\"crashed\"" : "") + ">" + Cell(r.command, "cmd") +
           Cell(std::to_string(r.runsCrashed) + " из " + std::to_string(r.runs), "num crashes") +
           Cell(std::to_string((r.runsCrashed * 100 + r.runs / 2) / r.runs) + " %", "num") + Num(r.crashes) +
           Num(r.launches) + Cell(life, "num") + Cell(PerHourText(r.crashes, r.lifeMs), "num") + "</tr>\n";
  }
  return out + "</tbody></table></section>\n";
}

// The lists of the runs, each once, in their order.
std::vector<std::string> ListsOf(const JournalRecord& record) {
  std::vector<std::string> lists;
  for (const RunRecord& run : record.runs) {
    if (std::find(lists.begin(), lists.end(), run.list) == lists.end()) lists.push_back(run.list);
  }
  return lists;
}

std::string ListsText(const JournalRecord& record) {
  const auto lists = ListsOf(record);
  if (lists.empty()) return "";
  std::string out = lists.size() == 1 ? "список " : "списки ";
  for (std::size_t i = 0; i < lists.size() && i < kListsNamed; ++i) out += (i ? ", " : "") + lists[i];
  return out + (lists.size() > kListsNamed ? ", …" : "");
}

std::size_t RunsOf(const JournalRecord& record) { return std::max(record.runs.size(), record.expectedRuns); }

std::int64_t ErrorsOf(const std::vector<RunRow>& rows) {
  return std::count_if(rows.begin(), rows.end(),
                       [](const RunRow& row) { return row.verdict.kind == RunVerdict::Kind::Error; });
}

}  // namespace

bool IsFleet(const JournalRecord& record) { return record.runs.size() > 1 || record.expectedRuns > 0; }

RunVerdict VerdictOf(const RunRecord& run) {
  const RunTotals& t = run.totals;
  std::string findings = CrashesText(t.crashes) +
                         (t.limitsPassed > 0 ? ", сверх предела: " + std::to_string(t.limitsPassed) : "") +
                         (t.hangs > 0 ? ", зависаний: " + std::to_string(t.hangs) : "");
  if (Unfinished(run)) {
    return {RunVerdict::Kind::Error, "журнал оборван на такте " + std::to_string(run.lastTick) +
                                         (t.crashes + t.limitsPassed + t.hangs > 0 ? "; " + findings : "")};
  }
  return {t.crashes + t.limitsPassed + t.hangs > 0 ? RunVerdict::Kind::Bad : RunVerdict::Kind::Good, findings};
}

const char* VerdictClass(RunVerdict::Kind kind) {
  return kind == RunVerdict::Kind::Error ? "error" : kind == RunVerdict::Kind::Bad ? "bad" : "good";
}

std::string RunAnchor(std::size_t place) { return "run-" + std::to_string(place); }

std::string FleetTitle(const JournalRecord& record) {
  const auto rows = RowsOf(record);
  std::int64_t crashes = 0;
  for (const RunRecord& run : record.runs) crashes += run.totals.crashes;
  const std::string lists = ListsText(record);
  const std::int64_t errors = ErrorsOf(rows);
  return "Tessarin: " + CountText(static_cast<std::int64_t>(RunsOf(record)), "прогон", "прогона", "прогонов") +
         (lists.empty() ? "" : ", " + lists) + " — " + CrashesText(crashes) +
         (errors > 0 ? ", ошибок: " + std::to_string(errors) : "");
}

std::string FleetStyle() {
  // The table of the order checked is the one shown.
  std::string out = kFleetStyle;
  for (const Order& order : Orders()) {
    out += std::string("#fleet-sort-") + order.id + ":checked ~ .orders table.by-" + order.id + " { display: table; }\n";
  }
  return out;
}

std::string FleetPage(const JournalRecord& record) {
  const auto rows = RowsOf(record);
  RunTotals sum;
  std::int64_t crashed = 0, cutOff = 0, lastedMs = 0;
  for (const RunRecord& run : record.runs) {
    sum.crashes += run.totals.crashes;
    sum.failedLaunches += run.totals.failedLaunches;
    sum.launches += run.totals.launches;
    sum.hangs += run.totals.hangs;
    sum.limitsPassed += run.totals.limitsPassed;
    crashed += run.totals.crashes > 0;
    cutOff += Unfinished(run);
    lastedMs += run.durationMs;
  }
  const std::int64_t missing =
      record.expectedRuns > record.runs.size() ? static_cast<std::int64_t>(record.expectedRuns - record.runs.size()) : 0;
  const std::int64_t errors = ErrorsOf(rows);
  const RunVerdict::Kind kind = errors > 0                                                ? RunVerdict::Kind::Error
                                : sum.crashes + sum.hangs + sum.limitsPassed > 0 ? RunVerdict::Kind::Bad
                                                                                         : RunVerdict::Kind::Good;
  std::string verdict = CrashesText(sum.crashes);
  if (errors > 0) verdict = "ошибок: " + std::to_string(errors) + ", " + verdict;
  std::string out = "<section class=\"fleet\" id=\"fleet\">\n<div class=\"head\"><h1>" +
                    EscapedText(CountText(static_cast<std::int64_t>(RunsOf(record)), "прогон", "прогона",
                                          "прогонов")) +
                    " <span class=\"list\">" + EscapedText(ListsText(record)) + "</span></h1><span class=\"verdict " +
                    VerdictClass(kind) + "\">" + EscapedText(verdict) + "</span></div>\n";
  out += "<ul class=\"totals\">";
  auto total = [&](const std::string& value, const std::string& label, bool alarm) {
    out += std::string("<li") + (alarm ? " class=\"alarm\"" : "") + "><b>" + EscapedText(value) + "</b><span>" +
           EscapedText(label) + "</span></li>";
  };
  total(std::to_string(record.runs.size()), "прогонов прочитано", false);
  if (record.expectedRuns > 0) total(std::to_string(missing), "нет журнала", missing > 0);
  total(std::to_string(cutOff), "журналов оборвано", cutOff > 0);
  total(std::to_string(crashed), "прогонов со сбоем", crashed > 0);
  total(std::to_string(sum.crashes), "сбоев", sum.crashes > 0);
  total(std::to_string(sum.failedLaunches), "неудачных запусков", sum.failedLaunches > 0);
  total(std::to_string(sum.launches), "запусков", false);
  total(ClockText(lastedMs), "время прогонов, мин:с", false);
  out += "</ul>\n";
  std::vector<std::string> problems;
  if (record.expectedRuns > 0 && record.runs.size() > record.expectedRuns) {
    problems.push_back("прогонов прочитано " + std::to_string(record.runs.size()) + ", а ожидалось " +
                       std::to_string(record.expectedRuns));
  }
  for (const RunRow& row : rows) {
    if (row.verdict.kind != RunVerdict::Kind::Error) continue;
    problems.push_back((row.run ? row.label + ": " + CutOffText(*row.run) : row.verdict.text));
  }
  if (!problems.empty()) {
    out += "<div class=\"error-note\">";
    for (const auto& problem : problems) out += "<p>" + EscapedText(problem) + "</p>";
    out += "</div>\n";
  }
  out += RunTables(rows);
  out += "<div class=\"tables\">\n" + BucketTable(record, rows) + RateTable(record) + "</div>\n";
  return out + "</section>\n";
}
