#include "main/reports/html_timeline.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "main/reports/report_text.h"

namespace {

// The drawing's units: the SVG scales to the width of the page.
constexpr double kWidth = 1200;
constexpr double kPlotLeft = 250, kPlotRight = 1184;
constexpr double kAxisHeight = 26;
constexpr double kRowHeight = 26, kBarHeight = 14;
constexpr double kStripHeight = 20;
constexpr double kUseHeight = 24;  // the strip of a program's samples, under its row
constexpr std::size_t kLabelCharacters = 34;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

std::string Title(std::string_view text) { return "<title>" + EscapedText(text) + "</title>"; }

// The step of the axis, in seconds: the smallest of the usual ones that
// gives at most a dozen marks.
std::int64_t AxisStep(std::int64_t durationMs) {
  constexpr std::array<std::int64_t, 16> kSteps = {1,   2,   5,   10,   15,   30,   60,   120,
                                                   300, 600, 900, 1200, 1800, 3600, 7200, 21600};
  for (const std::int64_t step : kSteps) {
    if (durationMs / (step * 1000) <= 12) return step;
  }
  return std::max<std::int64_t>(durationMs / 12000, 1);
}

// How a life's bar shows each way a life can end: its class, which the
// page's style colours, and the words of its tooltip.
struct EndLook {
  LifeEnd end;
  const char* cssClass;
  const char* text;
};

constexpr EndLook kEndLooks[] = {
    {LifeEnd::Open, "life open", "шла, когда журнал кончился"},
    {LifeEnd::CloseRequest, "life asked", "закрытие запрошено, чем кончилась — не записано"},
    {LifeEnd::Closed, "life closed", "закрылась по запросу прогона"},
    {LifeEnd::Kill, "life killed", "снята по имени"},
    {LifeEnd::LaunchEnded, "life killed", "снята с концом запуска"},
    {LifeEnd::Exit, "life exited", "завершилась сама, код 0"},
    {LifeEnd::Crash, "life crashed", "сбой"},
    {LifeEnd::CrashClosing, "life crashed", "сбой при закрытии"},
    {LifeEnd::Unknown, "life unknown", "конец не записан"},
};

// The look of an end; one the table does not hold looks unknown, as the last.
const EndLook& LookOf(LifeEnd end) {
  for (const EndLook& look : kEndLooks) {
    if (look.end == end) return look;
  }
  return kEndLooks[std::size(kEndLooks) - 1];
}

class Drawing {
 public:
  Drawing(const RunRecord& run, std::size_t place)
      : run_(run),
        duration_(std::max<std::int64_t>(run.durationMs, 1000)),
        hatch_(place == 0 ? "hatch" : "hatch-" + std::to_string(place)) {}

  double X(std::int64_t ms) const {
    const double t = static_cast<double>(std::clamp<std::int64_t>(ms, 0, duration_));
    return kPlotLeft + (kPlotRight - kPlotLeft) * t / static_cast<double>(duration_);
  }

  std::string Svg() {
    const bool stray = HasStray();
    const double rowsTop = kAxisHeight;
    std::vector<double> tops;
    double rowsBottom = rowsTop;
    for (const ProgramRecord& program : run_.programs) {
      tops.push_back(rowsBottom);
      rowsBottom += kRowHeight + (program.use.points.empty() ? 0 : kUseHeight);
    }
    tops.push_back(rowsBottom);
    if (stray) rowsBottom += kRowHeight;
    double bottom = rowsBottom;
    const bool pauses = !run_.pauses.empty(), withheld = !run_.withheld.empty();
    const double pauseStrip = bottom + 4;
    if (pauses) bottom = pauseStrip + kStripHeight;
    const double withheldStrip = bottom + 4;
    if (withheld) bottom = withheldStrip + kStripHeight;
    bottom += 6;

    std::string out = "<svg class=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(kWidth) +
                      " " + Number(bottom) + "\" role=\"img\" aria-label=\"Шкала прогона\">\n";
    out +=
        "<defs><pattern id=\"" + hatch_ + "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" class=\"pause-ground\"/>"
        "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"6\" class=\"pause-hatch\"/></pattern></defs>\n";
    for (std::size_t i = 0; i < run_.programs.size() + (stray ? 1 : 0); ++i) {
      const double height = i < run_.programs.size() ? tops[i + 1] - tops[i] : kRowHeight;
      out += "<rect class=\"row-ground" + std::string(i % 2 ? " odd" : "") + "\" x=\"0\" y=\"" + Number(tops[i]) +
             "\" width=\"" + Number(kWidth) + "\" height=\"" + Number(height) + "\"/>\n";
    }
    Axis(out, rowsTop, bottom);
    for (const Pause& pause : run_.pauses) {
      out += "<rect class=\"pause-band\" fill=\"url(#" + hatch_ + ")\"" + Span(pause.startMs, pause.startMs + pause.lengthMs, 1) + " y=\"" +
             Number(rowsTop) + "\" height=\"" + Number(rowsBottom - rowsTop) + "\"/>\n";
    }
    for (std::size_t i = 0; i < run_.programs.size(); ++i) Row(out, run_.programs[i], tops[i]);
    if (stray) Stray(out, rowsBottom - kRowHeight);
    if (pauses) PauseStrip(out, pauseStrip);
    if (withheld) WithheldStrip(out, withheldStrip);
    return out + "</svg>\n";
  }

 private:
  // x and width of a stretch of time, at least minimum wide.
  std::string Span(std::int64_t fromMs, std::int64_t toMs, double minimum) const {
    const double x = X(fromMs);
    const double width = std::max(X(toMs) - x, minimum);
    return " x=\"" + Number(std::min(x, kPlotRight - minimum)) + "\" width=\"" + Number(width) + "\"";
  }

  void Axis(std::string& out, double top, double bottom) const {
    const std::int64_t step = AxisStep(duration_) * 1000;
    out += "<g class=\"axis\">\n";
    for (std::int64_t ms = 0; ms <= duration_; ms += step) {
      const std::string x = Number(X(ms));
      out += "<line x1=\"" + x + "\" y1=\"" + Number(top - 4) + "\" x2=\"" + x + "\" y2=\"" + Number(bottom - 6) +
             "\"/><text x=\"" + x + "\" y=\"" + Number(top - 9) + "\">" + ClockText(ms) + "</text>\n";
    }
    out += "</g>\n";
  }

  void Label(std::string& out, double y, const std::string& number, const std::string& text,
             const std::string& full) const {
    out += "<text class=\"label\" x=\"8\" y=\"" + Number(y + kRowHeight / 2 + 4) + "\"><tspan class=\"slot\">" +
           EscapedText(number) + "</tspan> " + EscapedText(Shortened(text, kLabelCharacters)) + Title(full) +
           "</text>\n";
  }

  void Row(std::string& out, const ProgramRecord& program, double y) const {
    out += "<g class=\"row\" data-slot=\"" + std::to_string(program.slot) + "\">\n";
    const std::string command = program.command.empty() ? "(без команды)" : program.command;
    Label(out, y, std::to_string(program.slot), command, "слот " + std::to_string(program.slot) + ": " + command);
    const double barY = y + (kRowHeight - kBarHeight) / 2;
    for (const Life& life : program.lives) {
      const std::int64_t end = EndOf(run_, life);
      const EndLook& look = LookOf(life.end);
      out += "<rect class=\"" + std::string(look.cssClass) + "\"" + Span(life.startMs, end, 1.5) + " y=\"" +
             Number(barY) + "\" height=\"" + Number(kBarHeight) + "\" rx=\"2\">" +
             Title(ClockText(life.startMs) + "–" + ClockText(end) + " (" + ClockText(end - life.startMs) + "), " +
                   look.text + (life.pid > 0 ? ", pid " + std::to_string(life.pid) : "")) +
             "</rect>\n";
    }
    Marks(out, program.slot, command, y);
    if (!program.use.points.empty()) Use(out, program, y + kRowHeight);
    out += "</g>\n";
  }

  // A program's memory and handles, each a line scaled to its own peak
  // over all its lives, the values at hand in data attributes: the
  // samples' times in ms, the resident memory in KiB, the handles (open
  // descriptors on Linux) and the GDI objects, "-" where not known.
  void Use(std::string& out, const ProgramRecord& program, double top) const {
    const auto& points = program.use.points;
    const auto series = [&](std::optional<std::int64_t> UsePoint::*figure, std::int64_t& peak) {
      std::string data;
      peak = 0;
      for (const UsePoint& p : points) {
        const auto& v = p.*figure;
        data += (data.empty() ? "" : " ") + (v ? std::to_string(*v) : std::string("-"));
        if (v) peak = std::max(peak, *v);
      }
      return data;
    };
    std::string times;
    for (const UsePoint& p : points) times += (times.empty() ? "" : " ") + std::to_string(p.ms);
    std::int64_t rssPeak = 0, handlesPeak = 0, gdiPeak = 0;
    const std::string rss = series(&UsePoint::rssKib, rssPeak);
    const std::string handles = series(&UsePoint::handles, handlesPeak);
    const std::string gdi = series(&UsePoint::gdi, gdiPeak);
    out += "<g class=\"use\" data-ms=\"" + times + "\" data-rss-kib=\"" + rss + "\" data-handles=\"" + handles +
           "\" data-gdi=\"" + gdi + "\">\n";
    out += "<text class=\"label strip-label\" x=\"24\" y=\"" + Number(top + kUseHeight / 2 + 4) + "\">память " +
           EscapedText(KibText(rssPeak)) + " · дескрипторы " + std::to_string(handlesPeak) +
           (gdiPeak > 0 ? " · GDI " + std::to_string(gdiPeak) : "") + "</text>\n";
    const auto line = [&](const char* cls, std::optional<std::int64_t> UsePoint::*figure, std::int64_t peak,
                          const std::string& what) {
      if (peak <= 0) return;
      std::string pointsText;
      for (const UsePoint& p : points) {
        const auto& v = p.*figure;
        if (!v) continue;
        const double y = top + kUseHeight - 3 - (kUseHeight - 6) * static_cast<double>(*v) / static_cast<double>(peak);
        pointsText += (pointsText.empty() ? "" : " ") + Number(X(p.ms)) + "," + Number(y);
      }
      out += "<polyline class=\"" + std::string(cls) + "\" points=\"" + pointsText + "\">" + Title(what) +
             "</polyline>\n";
    };
    line("rss", &UsePoint::rssKib, rssPeak, "резидентная память, пик " + KibText(rssPeak));
    line("handles", &UsePoint::handles, handlesPeak, "дескрипторы, пик " + std::to_string(handlesPeak));
    line("gdi", &UsePoint::gdi, gdiPeak, "объекты GDI, пик " + std::to_string(gdiPeak));
    out += "</g>\n";
  }

  // The crashes and failed launches of a slot, on its row.
  void Marks(std::string& out, int slot, const std::string& command, double y) const {
    const double mid = y + kRowHeight / 2;
    for (const Crash& crash : run_.crashes) {
      if (crash.slot != slot) continue;
      const double x = X(crash.ms);
      out += "<path class=\"crash\" d=\"M" + Number(x) + " " + Number(mid - 8) + "l7 8l-7 8l-7-8z\">" +
             Title("Сбой: " + (crash.command.empty() ? command : crash.command) + "\n" + CrashCauseText(crash) +
                   "\nвремя " + ClockTextMs(crash.ms) + ", такт " + std::to_string(crash.tick) +
                   (crash.pid > 0 ? ", pid " + std::to_string(crash.pid) : "") +
                   "\nпоследние клавиши: " + KeysText(crash.lastKeys)) +
             "</path>\n";
    }
    for (const LimitPass& pass : run_.limitsPassed) {
      if (pass.slot != slot) continue;
      const double x = X(pass.ms);
      out += "<path class=\"limit\" d=\"M" + Number(x - 6) + " " + Number(mid - 7) + "h12v14h-12z\">" +
             Title(LimitText(pass) + "\nвремя " + ClockTextMs(pass.ms) + ", такт " + std::to_string(pass.tick) +
                   (pass.pid > 0 ? ", pid " + std::to_string(pass.pid) : "")) +
             "</path>\n";
    }
    // A hang is a band over the time its window was silent, at least a few pixels wide.
    for (const Hang& hang : run_.hangs) {
      if (hang.slot != slot) continue;
      const std::int64_t length = HangLengthMs(run_, hang);
      const double x = X(hang.sinceMs), width = std::max(4.0, X(hang.sinceMs + length) - x);
      out += "<rect class=\"hang\" x=\"" + Number(x) + "\" y=\"" + Number(mid - 5) + "\" width=\"" +
             Number(width) + "\" height=\"10\" data-length-ms=\"" + std::to_string(length) + "\">" +
             Title(HangText(hang, length) + "\nс " + ClockTextMs(hang.sinceMs) + ", найдено на такте " +
                   std::to_string(hang.tick) + (hang.pid > 0 ? ", pid " + std::to_string(hang.pid) : "")) +
             "</rect>\n";
    }
    for (const FailedLaunch& launch : run_.failedLaunches) {
      if (launch.slot != slot) continue;
      const double x = X(launch.ms);
      out += "<path class=\"failed\" d=\"M" + Number(x - 6) + " " + Number(mid - 6) + "h12l-6 12z\">" +
             Title(LaunchFailureText(launch) + "\nвремя " + ClockTextMs(launch.ms) + ", такт " +
                   std::to_string(launch.tick)) +
             "</path>\n";
    }
  }

  bool HasStray() const {
    return std::any_of(run_.crashes.begin(), run_.crashes.end(), [](const Crash& c) { return c.slot == 0; }) ||
           std::any_of(run_.failedLaunches.begin(), run_.failedLaunches.end(),
                       [](const FailedLaunch& f) { return f.slot == 0; });
  }

  // What the journal places in no slot of the list: a row of its own.
  void Stray(std::string& out, double y) const {
    out += "<g class=\"stray\">\n";
    Label(out, y, "", "вне списка", "сбои и запуски, для которых журнал не называет слот");
    Marks(out, 0, "вне списка", y);
    out += "</g>\n";
  }

  void PauseStrip(std::string& out, double y) const {
    out += "<g class=\"strip pauses\">\n";
    Strip(out, y, "паузы");
    for (const Pause& pause : run_.pauses) {
      out += "<rect class=\"pause" + std::string(pause.cutShort ? " cut" : "") + "\"" +
             Span(pause.startMs, pause.startMs + pause.lengthMs, 1.5) + " y=\"" + Number(y + 4) + "\" height=\"" +
             Number(kStripHeight - 8) + "\">" +
             Title("пауза с " + ClockTextMs(pause.startMs) + ", " + SecondsText(pause.lengthMs) + " с из " +
                   SecondsText(pause.askedMs) + (pause.cutShort ? ", прервана клавишей остановки" : "")) +
             "</rect>\n";
    }
    out += "</g>\n";
  }

  void WithheldStrip(std::string& out, double y) const {
    out += "<g class=\"strip withheld\">\n";
    Strip(out, y, "клавиши удержаны");
    for (const WithheldTicks& ticks : run_.withheld) {
      std::string title = ticks.firstTick == ticks.lastTick
                              ? "такт " + std::to_string(ticks.firstTick)
                              : "такты " + std::to_string(ticks.firstTick) + "–" + std::to_string(ticks.lastTick);
      title += " (" + ClockText(ticks.firstMs) + "): клавиш удержано " + std::to_string(ticks.keys);
      if (!ticks.reason.empty()) title += ", причина: " + ticks.reason;
      out += "<rect class=\"withheld-ticks\"" + Span(ticks.firstMs, ticks.lastMs, 2) + " y=\"" + Number(y + 4) +
             "\" height=\"" + Number(kStripHeight - 8) + "\">" + Title(title) + "</rect>\n";
    }
    out += "</g>\n";
  }

  void Strip(std::string& out, double y, const std::string& name) const {
    out += "<rect class=\"strip-ground\" x=\"0\" y=\"" + Number(y) + "\" width=\"" + Number(kWidth) + "\" height=\"" +
           Number(kStripHeight) + "\"/><text class=\"label strip-label\" x=\"8\" y=\"" +
           Number(y + kStripHeight / 2 + 4) + "\">" + EscapedText(name) + "</text>\n";
  }

  const RunRecord& run_;
  std::int64_t duration_;
  std::string hatch_;  // the id of the pauses' pattern, the page's one of this run
};

}  // namespace

std::string Shortened(std::string_view utf8, std::size_t characters) {
  if (characters == 0) return "";
  std::size_t count = 0;
  for (std::size_t i = utf8.size(); i > 0; --i) {
    if ((static_cast<unsigned char>(utf8[i - 1]) & 0xC0) == 0x80) continue;
    if (++count == characters) {
      // The character at i - 1 gives way to the ellipsis, unless it is the first.
      std::size_t upTo = 0;
      for (std::size_t k = 0; k < i; ++k) upTo += (static_cast<unsigned char>(utf8[k]) & 0xC0) != 0x80;
      if (upTo == 1) return std::string(utf8);
      std::size_t next = i;
      while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
      return "…" + std::string(utf8.substr(next));
    }
  }
  return std::string(utf8);
}

std::string TimelineSvg(const RunRecord& run, std::size_t place) { return Drawing(run, place).Svg(); }
