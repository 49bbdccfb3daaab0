#include "main/reports/html_report.h"

#include <algorithm>

#include "main/reports/artifact_files.h"
#include "main/reports/html_fleet.h"
#include "main/reports/html_timeline.h"
#include "main/reports/report_file.h"
#include "main/reports/report_text.h"

namespace {

// In print, the tables show this many crashes and failed launches; the
// timeline shows them all.
constexpr std::size_t kCrashesPrinted = 8;
constexpr std::size_t kFailuresPrinted = 4;
// The pictures inlined in the page: each small picture of at most this many
// bytes, and all of them together at most kPicturesInlined, the failures'
// first; beyond that a picture is named by its file only.
constexpr std::size_t kPictureInlined = 256 * 1024;
constexpr std::size_t kPicturesInlined = 4 * 1024 * 1024;
// The failures shown with their picture and output; the crash table has them all.
constexpr std::size_t kFailuresShown = 24;

constexpr const char* kStyle = R"css(
:root { --ink: #1d2430; --muted: #5d6778; --line: #dde2ea; --ground: #f4f6f9; --card: #fff;
  --crash: #d7263d; --closed: #3b7fc4; --asked: #a9c6e8; --killed: #7d8da1; --exited: #2e9e6b; --open: #9cc3e6;
  --unknown: #bcc3cd; --pause: #e5b53a; --withheld: #8e5cc4; --failed: #ee8a00; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--ground); color: var(--ink);
  font: 14px/1.45 "Liberation Sans", "DejaVu Sans", Arial, sans-serif; }
.page { max-width: 1240px; margin: 0 auto; padding: 18px 20px 28px; }
.run + .run { margin-top: 28px; border-top: 2px solid var(--line); padding-top: 18px; }
.head { display: flex; align-items: baseline; gap: 14px; flex-wrap: wrap; }
h1 { font-size: 21px; margin: 0; font-weight: 700; }
h1 .list { font-weight: 400; color: var(--muted); word-break: break-all; }
h2 { font-size: 15px; margin: 0 0 6px; }
.verdict { padding: 2px 11px; border-radius: 11px; font-weight: 700; font-size: 13px; }
.verdict.bad { background: #fde1e4; color: #a3142a; }
.verdict.good { background: #ddf2e6; color: #17663f; }
.verdict.error { background: #3f0d14; color: #fff; }
.error-note { margin: 10px 0 12px; padding: 8px 12px; border-left: 4px solid #a3142a; background: #fff0f2;
  color: #7a0f1f; font-weight: 700; }
.error-note p { margin: 2px 0; }
.facts { display: flex; flex-wrap: wrap; gap: 4px 26px; margin: 10px 0 12px; padding: 0; }
.facts div { min-width: 0; }
.facts dt { color: var(--muted); font-size: 11.5px; }
.facts dd { margin: 0; font-weight: 700; word-break: break-all; }
.totals { display: grid; grid-template-columns: repeat(auto-fill, minmax(132px, 1fr)); gap: 8px;
  margin: 0 0 14px; padding: 0; list-style: none; }
.totals li { background: var(--card); border: 1px solid var(--line); border-radius: 6px; padding: 6px 10px; }
.totals b { display: block; font-size: 19px; font-variant-numeric: tabular-nums; }
.totals span { color: var(--muted); font-size: 12px; }
.totals li.alarm { border-color: #f1a4ae; background: #fff5f6; }
.totals li.alarm b { color: var(--crash); }
figure { margin: 0 0 14px; background: var(--card); border: 1px solid var(--line); border-radius: 6px;
  padding: 8px 8px 6px; }
svg.timeline { display: block; width: 100%; height: auto; font-size: 12px; }
.row-ground { fill: #fff; } .row-ground.odd { fill: #f6f8fb; }
.axis line { stroke: #e3e7ee; stroke-width: 1; } .axis text { fill: var(--muted); font-size: 11px; text-anchor: middle; }
.label { fill: var(--ink); } .label .slot { fill: var(--muted); font-weight: 700; }
.life { stroke: rgba(0,0,0,.18); stroke-width: .6; }
.life.closed { fill: var(--closed); } .life.asked { fill: var(--asked); } .life.killed { fill: var(--killed); } .life.exited { fill: var(--exited); }
.life.crashed { fill: #eba3ac; } .life.open { fill: var(--open); } .life.unknown { fill: var(--unknown); }
.crash { fill: var(--crash); stroke: #fff; stroke-width: 1.5; }
.failed { fill: var(--failed); stroke: #fff; stroke-width: 1.2; }
.limit { fill: #7a1fa2; stroke: #fff; stroke-width: 1.2; }
.hang { fill: #b45309; fill-opacity: .85; stroke: #fff; stroke-width: 1; }
.use polyline { fill: none; stroke-width: 1.3; stroke-linejoin: round; }
.use .rss { stroke: #f08c2e; stroke-width: 3.4; stroke-opacity: .6; } .use .handles { stroke: #0f766e; }
.use .gdi { stroke: #6d28d9; stroke-dasharray: 3 2; }
.pause-band { opacity: .55; }
.pause-ground { fill: #fdf3d6; } .pause-hatch { stroke: #ecc863; stroke-width: 2; }
.strip-ground { fill: #fbfbfc; } .strip-label { fill: var(--muted); font-size: 11px; }
.pause { fill: var(--pause); } .pause.cut { fill: #b7791f; }
.withheld-ticks { fill: var(--withheld); }
.legend { display: flex; flex-wrap: wrap; gap: 4px 16px; font-size: 12px; color: var(--muted); margin-top: 6px; }
.legend span { display: inline-flex; align-items: center; gap: 5px; }
.legend i { display: inline-block; width: 18px; height: 10px; border-radius: 2px; }
.legend svg { width: 14px; height: 14px; }
.tables, .column { display: grid; grid-template-columns: minmax(0, 1fr); gap: 14px; align-content: start; }
.tables section { background: var(--card); border: 1px solid var(--line); border-radius: 6px; padding: 8px 10px; }
table { border-collapse: collapse; width: 100%; font-size: 12.5px; }
th { text-align: left; color: var(--muted); font-weight: 700; border-bottom: 1px solid var(--line); padding: 3px 7px; }
td { border-bottom: 1px solid #eef1f5; padding: 3px 7px; vertical-align: top; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.cmd { word-break: break-all; }
td.why { color: var(--crash); font-weight: 700; white-space: nowrap; }
td.grew { color: #b45309; font-weight: 700; }
tr.crashed td.num.crashes { color: var(--crash); font-weight: 700; }
.none { color: var(--muted); margin: 2px 0; }
.notes { margin: 12px 0 0; padding: 8px 12px; border-left: 4px solid #e0a800; background: #fff8e1; }
.notes p { margin: 2px 0; }
details { margin-top: 12px; background: var(--card); border: 1px solid var(--line); border-radius: 6px; padding: 6px 10px; }
summary { cursor: pointer; font-weight: 700; }
pre { margin: 6px 0 0; white-space: pre-wrap; word-break: break-all; font: 12px/1.4 "Liberation Mono", "DejaVu Sans Mono", monospace; }
footer { margin-top: 16px; color: var(--muted); font-size: 12px; }
.failures { display: grid; grid-template-columns: repeat(auto-fill, minmax(360px, 1fr)); gap: 10px; margin-top: 14px; }
.failure { background: var(--card); border: 1px solid #f1a4ae; border-radius: 6px; padding: 8px 10px; min-width: 0; }
.failure h3 { font-size: 13px; margin: 0 0 6px; color: #a3142a; }
.failure img { display: block; max-width: 100%; height: auto; border: 1px solid var(--line); }
.failure .file { color: var(--muted); font-size: 11.5px; word-break: break-all; margin: 4px 0 0; }
.failure pre { max-height: 220px; overflow: auto; background: #f6f8fb; padding: 4px 6px; }
.strip { display: flex; gap: 6px; overflow-x: auto; margin-top: 8px; padding-bottom: 2px; }
.strip figure { flex: 0 0 auto; margin: 0; padding: 3px; border-radius: 4px; text-align: center; font-size: 11px; color: var(--muted); }
.strip img { display: block; width: 120px; height: auto; }
.print-only { display: none; }
@page { size: A4 landscape; margin: 8mm; }
@media print {
  body { background: #fff; font-size: 8.5pt; line-height: 1.3; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  .page { max-width: none; padding: 0; }
  h1 { font-size: 13pt; } h2 { font-size: 9pt; margin-bottom: 2px; }
  .facts { margin: 3px 0 4px; gap: 1px 16px; } .facts dt { font-size: 7pt; }
  .totals { grid-template-columns: repeat(8, 1fr); gap: 4px; margin-bottom: 5px; }
  .totals li { padding: 1px 6px; } .totals b { font-size: 11pt; } .totals span { font-size: 7pt; }
  figure { padding: 3px; margin-bottom: 5px; break-inside: avoid; }
  svg.timeline { max-height: 84mm; }
  .legend { font-size: 7pt; margin-top: 2px; gap: 1px 12px; }
  .tables { grid-template-columns: 1fr 1fr; gap: 6px; align-items: start; } .column { gap: 6px; }
  .tables section { padding: 3px 6px; break-inside: avoid; }
  table { font-size: 7pt; line-height: 1.25; } th, td { padding: 0 4px; }
  tr.extra { display: none; } .print-only { display: block; }
  .notes { margin-top: 5px; padding: 3px 8px; }
  details, footer { display: none; }
}
)css";

std::string Cell(std::string_view text, std::string_view cls = "") {
  return "<td" + (cls.empty() ? std::string() : " class=\"" + std::string(cls) + "\"") + ">" + EscapedText(text) +
         "</td>";
}
std::string Num(std::int64_t value, std::string_view cls = "num") { return Cell(std::to_string(value), cls); }

std::string ParameterLabel(const std::string& name) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"started", "Начало"},   {"seed", "Зерно"},        {"drawn_before", "Чисел до прогона"},
      {"list", "Список"},      {"minutes", "Минут"},     {"delay", "Задержка, с"},
      {"run_ticks", "Тактов"}, {"programs", "Программ"}, {"dry_run", "Пробный прогон"},
      {"sample", "Замеры"},    {"limits", "Пределы"},
  };
  for (const auto& [key, label] : kLabels) {
    if (name == key) return label;
  }
  return name;
}

// ISO 8601 as people write it: "2024-05-17 17:03:09 +03:00".
std::string StartedText(const std::string& started) {
  if (started.size() < 19 || started[10] != 'T') return started;
  const std::string offset = started.substr(19);
  return started.substr(0, 10) + " " + started.substr(11, 8) + (offset.empty() ? "" : " " + offset);
}

std::string ParameterValue(const std::string& name, const std::string& value) {
  if (value.empty()) return "—";
  if (name == "started") return StartedText(value);
  if (name == "sample") return value == "true" ? "раз в секунду" : value;
  if (name == "dry_run") return value == "true" ? "да" : value == "false" ? "нет" : value;
  return value;
}

std::string EndedText(const std::string& by) {
  if (by == "end") return "время вышло";
  if (by == "menu") return "остановлен из меню";
  if (by == "stop key") return "остановлен клавишей остановки";
  if (by == "start") return "остановлен новым стартом";
  if (by == "window") return "окно закрыто";
  if (by == "signal") return "остановлен сигналом";
  if (by == "display lost") return "потеряна связь с дисплеем";
  if (by.empty()) return "журнал обрывается";
  return by;
}

std::string Facts(const RunRecord& run) {
  std::string out = "<dl class=\"facts\">";
  auto fact = [&](const std::string& label, const std::string& value) {
    out += "<div><dt>" + EscapedText(label) + "</dt><dd>" + EscapedText(value) + "</dd></div>";
  };
  for (const auto& [name, value] : run.parameters) {
    if (name != "list") fact(ParameterLabel(name), ParameterValue(name, value));
  }
  fact("Длительность", ClockText(run.durationMs));
  fact("Тактов прошло", std::to_string(run.lastTick));
  fact("Завершение", EndedText(run.endedBy));
  return out + "</dl>\n";
}

std::string Totals(const RunRecord& run) {
  const RunTotals& t = run.totals;
  std::string out = "<ul class=\"totals\">";
  auto total = [&](const std::string& value, const std::string& label, bool alarm = false) {
    out += std::string("<li") + (alarm ? " class=\"alarm\"" : "") + "><b>" + EscapedText(value) + "</b><span>" +
           EscapedText(label) + "</span></li>";
  };
  total(std::to_string(t.launches), "запусков");
  total(std::to_string(t.crashes), "сбоев", t.crashes > 0);
  total(std::to_string(t.failedLaunches), "неудачных запусков", t.failedLaunches > 0);
  if (t.hangs > 0) total(std::to_string(t.hangs), "зависаний", true);
  if (t.samples > 0 || t.limitsPassed > 0) total(std::to_string(t.limitsPassed), "сверх предела", t.limitsPassed > 0);
  total(std::to_string(t.exits), "выходов без сбоя");
  total(std::to_string(t.keys), "клавиш нажато");
  total(std::to_string(t.withheldKeys), "клавиш удержано");
  total(std::to_string(t.pointerMoves), "движений указателя");
  total(std::to_string(t.pauses) + " · " + ClockText(t.pausedMs), "пауз · их время");
  return out + "</ul>\n";
}

std::string Legend() {
  auto swatch = [](const char* color, const char* text) {
    return std::string("<span><i style=\"background:var(") + color + ")\"></i>" + text + "</span>";
  };
  return "<figcaption class=\"legend\">" + swatch("--closed", "закрылась по запросу") +
         swatch("--asked", "закрытие запрошено") + swatch("--killed", "снята по имени или с концом запуска") +
         swatch("--exited", "вышла сама, код 0") +
         "<span><i style=\"background:#eba3ac\"></i>до сбоя</span>" + swatch("--open", "шла до конца журнала") +
         "<span><svg viewBox=\"0 0 16 16\"><path d=\"M8 0l7 8l-7 8l-7-8z\" fill=\"#d7263d\"/></svg>сбой</span>"
         "<span><svg viewBox=\"0 0 16 16\"><path d=\"M2 3h12l-6 12z\" fill=\"#ee8a00\"/></svg>запуск не удался</span>"
         "<span><svg viewBox=\"0 0 16 16\"><path d=\"M2 1h12v14h-12z\" fill=\"#7a1fa2\"/></svg>сверх предела</span>"
         "<span><i style=\"background:#b45309;opacity:.85;height:8px\"></i>зависла (не отвечала)</span>"
         "<span><i style=\"background:#f08c2e;opacity:.6;height:4px\"></i>память</span>"
         "<span><i style=\"background:#0f766e;height:2px\"></i>дескрипторы</span>" +
         swatch("--pause", "пауза после запуска") + swatch("--withheld", "такты с удержанной клавишей") +
         "</figcaption>\n";
}

// In print, a note of the rows left out.
std::string LeftOut(std::size_t rows, std::size_t printed) {
  if (rows <= printed) return "";
  return "<p class=\"print-only none\">и ещё " + std::to_string(rows - printed) + " — на шкале и на экране</p>\n";
}

std::string CrashTable(const RunRecord& run) {
  std::string out = "<section><h2>Сбои</h2>\n";
  if (run.crashes.empty()) return out + "<p class=\"none\">Ни одна программа не упала.</p></section>\n";
  out +=
      "<table><thead><tr><th class=\"num\">№</th><th class=\"num\">Время</th><th class=\"num\">Такт</th>"
      "<th class=\"num\">Слот</th><th>Программа</th><th>Причина</th><th class=\"num\">PID</th>"
      "<th>Последние клавиши</th></tr></thead><tbody>\n";
  for (std::size_t i = 0; i < run.crashes.size(); ++i) {
    const Crash& c = run.crashes[i];
    out += std::string("<tr") + (i >= kCrashesPrinted ? " class=\"extra\"" : "") + ">" +
           Num(static_cast<std::int64_t>(i + 1)) + Cell(ClockTextMs(c.ms), "num") + Num(c.tick) +
           Cell(c.slot > 0 ? std::to_string(c.slot) : "—", "num") + Cell(c.command, "cmd") +
           Cell(CrashCauseText(c), "why") + Cell(c.pid > 0 ? std::to_string(c.pid) : "—", "num") +
           Cell(KeysText(c.lastKeys)) + "</tr>\n";
  }
  return out + "</tbody></table>\n" + LeftOut(run.crashes.size(), kCrashesPrinted) + "</section>\n";
}

// A peak, or a dash where no sample told it.
std::string PeakCell(const std::optional<std::int64_t>& value, bool kib) {
  if (!value) return Cell("—", "num");
  return Cell(kib ? KibText(*value) : std::to_string(*value), "num");
}

// The growth of the last life's peak against the first's, signed.
std::string GrowthCell(const std::optional<std::int64_t>& growth, bool kib) {
  if (!growth) return Cell("—", "num");
  const std::string sign = *growth > 0 ? "+" : *growth < 0 ? "−" : "";
  const std::int64_t size = *growth < 0 ? -*growth : *growth;
  return Cell(sign + (kib ? KibText(size) : std::to_string(size)), *growth > 0 ? "num grew" : "num");
}

std::string ProgramTable(const RunRecord& run) {
  std::string out = "<section><h2>Программы</h2>\n";
  if (run.programs.empty()) return out + "<p class=\"none\">В прогоне нет программ.</p></section>\n";
  const bool sampled = run.totals.samples > 0;
  out +=
      "<table><thead><tr><th class=\"num\">Слот</th><th>Команда</th><th class=\"num\">Запусков</th>"
      "<th class=\"num\">Сбоев</th><th class=\"num\">Неудач</th><th class=\"num\">Клавиш</th>"
      "<th class=\"num\">Средняя жизнь</th>";
  if (sampled) {
    out +=
        "<th class=\"num\">Пик памяти</th><th class=\"num\">Рост памяти</th><th class=\"num\">Пик дескрипторов</th>"
        "<th class=\"num\">Рост дескрипторов</th><th class=\"num\">Пик GDI</th>";
  }
  out += "</tr></thead><tbody>\n";
  for (const ProgramRecord& p : run.programs) {
    std::int64_t lived = 0;
    for (const Life& life : p.lives) lived += EndOf(run, life) - life.startMs;
    const std::string mean = p.lives.empty() ? "—" : ClockText(lived / static_cast<std::int64_t>(p.lives.size()));
    out += std::string("<tr") + (p.crashes > 0 ? " class=\"crashed\"" : "") + ">" + Num(p.slot) +
           Cell(p.command, "cmd") + Num(p.launches) + Num(p.crashes, "num crashes") + Num(p.failedLaunches) +
           Num(p.keysSent) + Cell(mean, "num");
    if (sampled) {
      out += PeakCell(PeakOf(p, &UsePeaks::rssKib), true) + GrowthCell(GrowthOf(p, &UsePeaks::rssKib), true) +
             PeakCell(PeakOf(p, &UsePeaks::handles), false) + GrowthCell(GrowthOf(p, &UsePeaks::handles), false) +
             PeakCell(PeakOf(p, &UsePeaks::gdi), false);
    }
    out += "</tr>\n";
  }
  return out + "</tbody></table>" +
         (sampled ? "<p class=\"none\">Рост — пик последней жизни против пика первой.</p>" : "") + "</section>\n";
}

std::string LimitTable(const RunRecord& run) {
  if (run.limitsPassed.empty()) return "";
  std::string out =
      "<section><h2>Сверх предела</h2>\n<table><thead><tr><th class=\"num\">Время</th>"
      "<th class=\"num\">Такт</th><th class=\"num\">Слот</th><th>Программа</th><th>Предел</th>"
      "<th class=\"num\">PID</th></tr></thead><tbody>\n";
  for (std::size_t i = 0; i < run.limitsPassed.size(); ++i) {
    const LimitPass& l = run.limitsPassed[i];
    out += std::string("<tr") + (i >= kFailuresPrinted ? " class=\"extra\"" : "") + ">" +
           Cell(ClockTextMs(l.ms), "num") + Num(l.tick) + Cell(l.slot > 0 ? std::to_string(l.slot) : "—", "num") +
           Cell(l.command, "cmd") + Cell(LimitText(l), "why") + Cell(l.pid > 0 ? std::to_string(l.pid) : "—", "num") +
           "</tr>\n";
  }
  return out + "</tbody></table>\n" + LeftOut(run.limitsPassed.size(), kFailuresPrinted) + "</section>\n";
}

std::string HangTable(const RunRecord& run) {
  if (run.hangs.empty()) return "";
  std::string out =
      "<section><h2>Зависания</h2>\n<table><thead><tr><th class=\"num\">С</th>"
      "<th class=\"num\">Такт</th><th class=\"num\">Слот</th><th>Программа</th><th>Что</th>"
      "<th class=\"num\">PID</th></tr></thead><tbody>\n";
  for (std::size_t i = 0; i < run.hangs.size(); ++i) {
    const Hang& h = run.hangs[i];
    out += std::string("<tr") + (i >= kFailuresPrinted ? " class=\"extra\"" : "") + ">" +
           Cell(ClockTextMs(h.sinceMs), "num") + Num(h.tick) + Cell(h.slot > 0 ? std::to_string(h.slot) : "—", "num") +
           Cell(h.command, "cmd") + Cell(HangText(h, HangLengthMs(run, h)), "why") +
           Cell(h.pid > 0 ? std::to_string(h.pid) : "—", "num") + "</tr>\n";
  }
  return out + "</tbody></table>\n" + LeftOut(run.hangs.size(), kFailuresPrinted) + "</section>\n";
}

std::string FailedLaunchTable(const RunRecord& run) {
  if (run.failedLaunches.empty()) return "";
  std::string out =
      "<section><h2>Неудачные запуски</h2>\n<table><thead><tr><th class=\"num\">Время</th>"
      "<th class=\"num\">Такт</th><th class=\"num\">Слот</th><th>Программа</th><th class=\"num\">Код</th>"
      "<th>Сообщение</th></tr></thead><tbody>\n";
  for (std::size_t i = 0; i < run.failedLaunches.size(); ++i) {
    const FailedLaunch& f = run.failedLaunches[i];
    out += std::string("<tr") + (i >= kFailuresPrinted ? " class=\"extra\"" : "") + ">" +
           Cell(ClockTextMs(f.ms), "num") + Num(f.tick) + Cell(f.slot > 0 ? std::to_string(f.slot) : "—", "num") +
           Cell(f.command, "cmd") + Num(f.code) + Cell(f.error.empty() ? "—" : f.error) + "</tr>\n";
  }
  return out + "</tbody></table>\n" + LeftOut(run.failedLaunches.size(), kFailuresPrinted) + "</section>\n";
}

// A file as a link leads to it: an absolute path as a file: URL.
std::string FileUrl(const std::string& path) {
  std::string url;
  for (const char c : path) {
    if (c == '\\') {
      url += '/';
    } else if (c == ' ' || c == '#' || c == '%' || c == '?') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      url += '%';
      url += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
      url += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      url += c;
    }
  }
  if (url.starts_with("/")) return "file://" + url;
  if (url.size() > 2 && url[1] == ':') return "file:///" + url;
  return url;
}

// A picture inlined while the page's budget lasts, and named by its file
// as a link in any case.
std::string PictureHtml(const PictureRecord& picture, std::size_t& budget, const std::string& alt) {
  if (picture.file.empty()) return "<p class=\"none\">Снимка нет: " + EscapedText(picture.error) + "</p>";
  std::string data;
  if (budget > 0) data = PngDataUri(picture.small, std::min(kPictureInlined, budget));
  budget -= std::min(budget, data.size());
  const std::string href = "<a href=\"" + Escaped(FileUrl(picture.file)) + "\">";
  std::string out;
  if (!data.empty()) {
    out += href + "<img src=\"" + data + "\" alt=\"" + Escaped(alt) + "\" width=\"" +
           std::to_string(std::min<std::int64_t>(picture.width, 320)) + "\"></a>";
  }
  return out + "<p class=\"file\">" + href + EscapedText(picture.file) + "</a> · " +
         std::to_string(picture.width) + "×" + std::to_string(picture.height) + "</p>";
}

// Each failure beside what it left: its picture, the end of its output, its core file.
std::string FailureDetails(const RunRecord& run, std::size_t& budget) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < run.crashes.size() && shown < kFailuresShown; ++i) {
    const Crash& c = run.crashes[i];
    if (c.pictures.empty() && c.output.empty() && c.core.empty()) continue;
    ++shown;
    out += "<section class=\"failure\"><h3>Сбой " + std::to_string(i + 1) + " · " + ClockTextMs(c.ms) +
           " · слот " + (c.slot > 0 ? std::to_string(c.slot) : "—") + " · " + EscapedText(CrashCauseText(c)) +
           "</h3>\n";
    for (const PictureRecord& picture : c.pictures) out += PictureHtml(picture, budget, "экран при сбое") + "\n";
    if (!c.core.empty()) out += "<p class=\"file\">Файл ядра: " + EscapedText(c.core) + "</p>\n";
    if (!c.output.empty()) {
      const std::string tail = OutputTail(c.output);
      out += "<p class=\"file\">Конец вывода: <a href=\"" + Escaped(FileUrl(c.output)) + "\">" +
             EscapedText(c.output) + "</a></p>" +
             (tail.empty() ? std::string("<p class=\"none\">Программа ничего не вывела.</p>")
                           : "<pre>" + EscapedText(tail) + "</pre>") +
             "\n";
    }
    out += "</section>\n";
  }
  for (std::size_t i = 0; i < run.hangs.size() && shown < kFailuresShown; ++i) {
    const Hang& h = run.hangs[i];
    if (h.pictures.empty()) continue;
    ++shown;
    out += "<section class=\"failure\"><h3>Зависание " + std::to_string(i + 1) + " · " + ClockTextMs(h.sinceMs) +
           " · слот " + (h.slot > 0 ? std::to_string(h.slot) : "—") + " · " +
           EscapedText(HangText(h, HangLengthMs(run, h))) + "</h3>\n";
    for (const PictureRecord& picture : h.pictures) out += PictureHtml(picture, budget, "окно при зависании") + "\n";
    out += "</section>\n";
  }
  return out.empty() ? "" : "<div class=\"failures\">\n" + out + "</div>\n";
}

// The pictures taken all through the run, in their order, with their moments.
std::string PictureStrip(const RunRecord& run, std::size_t& budget) {
  std::string out;
  for (const PictureRecord& picture : run.pictures) {
    if (picture.why != "every" || picture.file.empty()) continue;
    std::string data;
    if (budget > 0) data = PngDataUri(picture.small, std::min(kPictureInlined, budget));
    budget -= std::min(budget, data.size());
    out += "<figure><a href=\"" + Escaped(FileUrl(picture.file)) + "\">" +
           (data.empty() ? "снимок" : "<img src=\"" + data + "\" alt=\"экран\">") + "</a>" +
           ClockTextMs(picture.ms) + "</figure>";
  }
  return out.empty() ? "" : "<div class=\"strip\">" + out + "</div>\n";
}

std::string Notes(const std::vector<std::string>& notes) {
  if (notes.empty()) return "";
  std::string out = "<div class=\"notes\">";
  for (const auto& note : notes) out += "<p>" + EscapedText(note) + "</p>";
  return out + "</div>\n";
}

// The head of a run's section: what it ran and how it came out.
std::string Head(const RunRecord& run, const RunVerdict& verdict) {
  return "<div class=\"head\"><h1>Прогон <span class=\"list\">" + EscapedText(run.list) +
         "</span></h1><span class=\"verdict " + VerdictClass(verdict.kind) + "\">" + EscapedText(verdict.text) +
         "</span></div>\n";
}

std::string Run(const RunRecord& run, std::size_t& budget, std::size_t place, bool fleet) {
  const RunVerdict verdict = VerdictOf(run);
  std::string out;
  if (fleet) {
    // Folded away under its place, label and verdict; the fleet's table
    // links to the section inside, which a browser unfolds on the way.
    out += "<details class=\"run-fold\"><summary><span class=\"place\">" + std::to_string(place) +
           "</span><span>" + EscapedText(RunLabel(run, place)) + "</span><span class=\"list\">" +
           EscapedText(run.list) + "</span><span class=\"verdict " + VerdictClass(verdict.kind) + "\">" +
           EscapedText(verdict.text) + "</span></summary>\n";
  }
  out += "<section class=\"run\"" + (fleet ? " id=\"" + RunAnchor(place) + "\"" : std::string()) + ">\n" +
         Head(run, verdict);
  if (Unfinished(run)) out += "<div class=\"error-note\"><p>" + EscapedText(CutOffText(run)) + "</p></div>\n";
  out += Facts(run) + Totals(run);
  // The failures' pictures have the page's budget first.
  const std::string failures = FailureDetails(run, budget);
  out += "<figure>\n" + TimelineSvg(run, fleet ? place : 0) + Legend() + PictureStrip(run, budget) + "</figure>\n";
  // What went wrong beside the programs; in print, side by side.
  out += "<div class=\"tables\">\n<div class=\"column\">\n" + CrashTable(run) + HangTable(run) + LimitTable(run) + FailedLaunchTable(run) +
         "</div>\n<div class=\"column\">\n" + ProgramTable(run) + "</div>\n</div>\n";
  out += failures;
  out += Notes(run.notes);
  std::string lines;
  for (const auto& line : run.reportLines) lines += line + "\n";
  out += "<details><summary>Отчет: строк " + std::to_string(run.reportLines.size()) + "</summary><pre>" +
         EscapedText(lines) + "</pre></details>\n";
  return out + "</section>\n" + (fleet ? "</details>\n" : "");
}

std::string Title(const JournalRecord& record) {
  if (IsFleet(record)) return FleetTitle(record);
  if (record.runs.empty()) return "Tessarin: журнал без прогона";
  const RunRecord& run = record.runs.back();
  return "Tessarin: прогон " + run.list + (run.started.empty() ? "" : ", " + run.started) + " — " +
         CrashesText(run.totals.crashes) + (Unfinished(run) ? ", журнал оборван" : "");
}

}  // namespace

std::string HtmlReport(const JournalRecord& record) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      EscapedText(Title(record)) + "</title>\n<style>" + kStyle + (IsFleet(record) ? FleetStyle() : "") +
      "</style>\n</head>\n<body>\n<main class=\"page\">\n";
  const bool fleet = IsFleet(record);
  if (fleet) out += FleetPage(record);
  if (record.runs.empty()) out += "<p class=\"none\">В журнале нет ни одного прогона.</p>\n";
  std::size_t budget = kPicturesInlined;
  for (std::size_t i = 0; i < record.runs.size(); ++i) out += Run(record.runs[i], budget, i + 1, fleet);
  std::vector<std::string> journal;
  if (record.badLines > 0) {
    journal.push_back("Строк журнала не прочитано: " + std::to_string(record.badLines) + ".");
    journal.insert(journal.end(), record.badLineSamples.begin(), record.badLineSamples.end());
  }
  out += Notes(journal);
  out += "<footer>Tessarin · по журналу прогона</footer>\n</main>\n</body>\n</html>\n";
  return out;
}

void WriteHtmlReport(const JournalRecord& record, const std::filesystem::path& path, const AnsiString& shownName) {
  WriteReportFile(path, HtmlReport(record), shownName);
}
