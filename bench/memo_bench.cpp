// The report in the memo of the real window, under an X server of the
// benchmark's own (Xvfb), each step timed through to its painting:
//  - adding a line of 1 MB;
//  - adding a short line to a report of 8 MB;
//  - a keystroke at the end of a report of one line of 8 MB;
//  - opening a report of 8 MB of short lines (for information).
// Target: under 50 ms each. Then the window sits idle with the caret blinking
// at the end of that 8 MB line, and the process's CPU time over some seconds
// is set against 1 % of a core.
//   memo_bench [benchmark options] [--idle-seconds=N]   (default 5)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_desktop.h"
#include "main/window/form1.h"
#include "platform/vcl/qt/qt_access.h"
#include "platform/text/cp1251.h"
#include "ratio_line.h"
#include "ratio_reporter.h"
#include "xvfb_server.h"

namespace {

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kReportBytes = 8 * kMegabyte;

TForm1* window = nullptr;

QWidget* MemoWidget() { return QtWidget(*window->Memo1); }

void Settle() { QApplication::processEvents(); }

// The window's message loop for a while; the application's own quit would
// close the window.
void RunEventLoop(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// The X server gives the window the keyboard, as a click on it would (there
// is no window manager to do it), and the memo takes it.
void FocusMemo() {
  const std::string focus = "xdotool windowfocus --sync " + std::to_string(QtWindow(*window)->winId());
  if (std::system(focus.c_str()) != 0) std::fprintf(stderr, "xdotool could not focus the window\n");
  MemoWidget()->setFocus();
  RunEventLoop(0.5);
}

// A launch command with no blank in it: the layout's hardest case.
std::string HostileLine(std::size_t size) {
  std::string line = "Запуск "_ansi;
  while (line.size() < size - 9) line += static_cast<char>('a' + line.size() % 26);
  return line + " 12:00:00";
}

// A report of short lines, as a run writes it.
std::string ShortLineReport(std::size_t size) {
  const std::string launch = "Запуск /usr/bin/xterm -geometry 80x24 12:00:00\r\n"_ansi;
  const std::string stop = "Остановка /usr/bin/xterm -geometry 80x24 12:00:30\r\n"_ansi;
  std::string report;
  report.reserve(size + launch.size());
  while (report.size() < size) report += report.size() % 2 ? stop : launch;
  return report;
}

void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(MemoWidget(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(MemoWidget(), &release);
}

void OpenSingleLineReport() {
  window->Memo1->SetText(HostileLine(kReportBytes));
  Key(Qt::Key_End, Qt::ControlModifier, {});
  Settle();
}

void BM_AddOneMegabyteLine(benchmark::State& state) {
  const std::string line = HostileLine(kMegabyte);
  window->Memo1->Clear();
  std::size_t added = 0;
  for (auto _ : state) {
    window->Memo1->AddLine(line);
    Settle();
    if (++added == 8) {
      state.PauseTiming();
      window->Memo1->Clear();
      Settle();
      added = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AddOneMegabyteLine)->Unit(benchmark::kMillisecond);

void BM_AddShortLineToEightMegabyteReport(benchmark::State& state) {
  window->Memo1->SetText(ShortLineReport(kReportBytes));
  Settle();
  const AnsiString line = "Остановка /usr/bin/xclock 12:00:31"_ansi;
  for (auto _ : state) {
    window->Memo1->AddLine(line);
    Settle();
  }
}
BENCHMARK(BM_AddShortLineToEightMegabyteReport)->Unit(benchmark::kMillisecond);

void BM_KeystrokeAtEndOfEightMegabyteLine(benchmark::State& state) {
  OpenSingleLineReport();
  for (auto _ : state) {
    Key(Qt::Key_X, Qt::NoModifier, "x");
    Settle();
  }
  if (window->Memo1->Text().size() != kReportBytes + static_cast<std::size_t>(state.iterations())) {
    state.SkipWithError("the keystrokes did not all reach the text");
  }
}
BENCHMARK(BM_KeystrokeAtEndOfEightMegabyteLine)->Unit(benchmark::kMillisecond);

void BM_OpenEightMegabyteReportOfShortLines(benchmark::State& state) {
  const std::string report = ShortLineReport(kReportBytes);
  for (auto _ : state) {
    window->Memo1->SetText(report);
    Settle();
  }
}
BENCHMARK(BM_OpenEightMegabyteReportOfShortLines)->Unit(benchmark::kMillisecond)->Iterations(3);

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts what the memo paints while the window is idle: the caret's blinks.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void MeasureIdle(double seconds) {
  OpenSingleLineReport();
  FocusMemo();

  PaintCounter counter;
  auto* viewport = static_cast<QAbstractScrollArea*>(MemoWidget())->viewport();
  viewport->installEventFilter(&counter);
  const double cpuBefore = CpuSeconds();
  RunEventLoop(seconds);
  const double percent = (CpuSeconds() - cpuBefore) / seconds * 100;
  viewport->removeEventFilter(&counter);

  std::printf("idle for %.0f s, caret at the end of an 8 MB line: %.3f %% of a core, %d paints of the memo%s\n",
              seconds, percent, counter.paints, MemoWidget()->hasFocus() ? "" : " (the memo had no focus)");
  ratio_line::AtMost("idle CPU, caret blinking / 1 % core", percent / 1.0, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  double idleSeconds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--idle-seconds=", 15) == 0) idleSeconds = std::atof(argv[i] + 15);
  }
  XvfbServer x;
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  desktop::FakeDesktop desk;
  desk.recording = false;
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, [] { return std::time_t{0}; }, "."});
  window = &form;
  form.Show();
  form.Panel2->Show();
  FocusMemo();

  benchmark::Initialize(&argc, argv);
  constexpr double kBudgetNs = 50e6;
  RatioReporter reporter({
      {"add a 1 MB line / 50 ms", "BM_AddOneMegabyteLine", "", 1.0, kBudgetNs},
      {"add a line to an 8 MB report / 50 ms", "BM_AddShortLineToEightMegabyteReport", "", 1.0, kBudgetNs},
      {"keystroke at end of 8 MB line / 50 ms", "BM_KeystrokeAtEndOfEightMegabyteLine", "", 1.0, kBudgetNs},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  MeasureIdle(idleSeconds);
  return 0;
}
