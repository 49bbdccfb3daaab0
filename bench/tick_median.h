#pragma once
// The median time of one tick of the window in the middle of a long run
// with sixteen programs (none of them launched or stopped), on whatever
// display the window is shown and wherever its desktop sends the keys:
// TICKS ticks after 200 that warm up, what each leaves for the event loop
// (repaints) done before the next. Prints the figures and the ratio line
// of the name given, target at most 50 us.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "main/window/form1.h"
#include "platform/text/int_text.h"
#include "ratio_line.h"
#include "sixteen_programs.h"

inline void TickMedianFigures(TForm1& form, int ticks, const char* ratioName) {
  using Clock = std::chrono::steady_clock;
  RunSixteenPrograms(form);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(ticks));
  for (int t = -200; t < ticks; ++t) {
    for (int i = 1; i <= 16; ++i) form.ProgramSlots[i].TicksLeft = IntToStr(250 - (t & 63));
    form.MouseOverPad = true;
    QApplication::processEvents();
    const auto start = Clock::now();
    form.Timer1Timer(form.Timer1.get());
    const auto took = Clock::now() - start;
    if (t >= 0) micros.push_back(std::chrono::duration<double>(took).count() * 1e6);
  }
  form.Timer1->SetEnabled(false);
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (double m : micros) sum += m;
  const double median = micros[micros.size() / 2];
  std::printf("tick on the display: median %.1f us, mean %.1f us, 99th percentile %.1f us over %zu ticks\n", median,
              sum / static_cast<double>(micros.size()), micros[micros.size() * 99 / 100], micros.size());
  ratio_line::AtMost(ratioName, median / 50.0, 1.0);
}
