// How closely a run follows the wall clock: the real timer drives a run of
// N minutes (fake desktop, no programs) and the measured duration is set
// against the nominal one. Target: within 0.2 %.
//   run_length_bench [MINUTES]     (default 1)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "desktop/fake_desktop.h"
#include "window/form1.h"

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 1.0;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  desktop::FakeDesktop desk;
  desk.recording = false;
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, [] { return std::time_t{0}; }, "."});

  const auto ticks = static_cast<std::int32_t>(std::lround(minutes * 300));
  form.RunTicks = ticks;
  form.ProgressBar1->SetMax(ticks);
  form.RunActive = true;
  QElapsedTimer clock;
  QTimer watch;
  watch.setTimerType(Qt::PreciseTimer);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!form.RunActive) app.quit();
  });
  clock.start();
  form.Timer1->SetEnabled(true);
  watch.start(1);
  app.exec();
  const double measured = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double nominal = minutes * 60.0;
  const double ratio = measured / nominal;
  const bool ok = std::fabs(ratio - 1.0) <= 0.002;
  std::printf("run of %.2f min: %.3f s measured, %.3f s nominal\n", minutes, measured, nominal);
  std::printf("ratio %-40s %8.4f  target 0.998..1.002  %s\n", "run length / nominal", ratio, ok ? "ok" : "MISSED");
  return 0;
}
