// How closely a run follows the wall clock: the real timer drives a run of
// N minutes (fake desktop, no programs) and the measured duration is set
// against the nominal one. Target: within 0.2 %. Halfway through, the event
// loop stalls for a second; the missed ticks are made up, but no two ticks
// may start closer together than 100 ms.
//   run_length_bench [MINUTES]     (default 1)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fake_desktop.h"
#include "main/window/form1.h"
#include "ratio_line.h"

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
  std::vector<qint64> tickStarts;
  QElapsedTimer clock;
  form.Timer1->OnTimer = [&](TObject* sender) {
    tickStarts.push_back(clock.nsecsElapsed());
    form.Timer1Timer(sender);
  };
  QTimer::singleShot(static_cast<int>(minutes * 30000), [] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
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
  std::printf("run of %.2f min: %.3f s measured, %.3f s nominal\n", minutes, measured, nominal);
  ratio_line::Within("run length / nominal", measured / nominal, 1.0, 0.002);
  qint64 closest = INT64_MAX;
  for (std::size_t i = 1; i < tickStarts.size(); ++i) closest = std::min(closest, tickStarts[i] - tickStarts[i - 1]);
  const double closestMs = static_cast<double>(closest) / 1e6;
  std::printf("%zu ticks; the closest two, after a stall of 1 s, %.1f ms apart\n", tickStarts.size(), closestMs);
  ratio_line::AtLeast("closest ticks after a stall / 100 ms", closestMs / 100.0, 1.0);
  return 0;
}
