#pragma once
// The options of a scripted run, as the command line gives them, and the
// checks of their values. The minutes and the delay are checked as the
// parameters panel's controls check them, with the same messages.
#include <QString>
#include <cstdint>
#include <optional>

struct RunOptions {
  QString list;                    // the program list; empty: "programs.sps" in the working directory
  std::optional<QString> minutes;  // the minutes field's text
  std::optional<int> delay;        // the switching delay in seconds, 0 to 25
  bool start = false;              // quick start once the window is shown
  QString report;                  // where the report is saved when the run ends or is stopped
  bool quitAtEnd = false;          // the window closes when the run ends or is stopped
  std::optional<std::uint32_t> seed;
  QString journal;                 // the event journal
  bool dryRun = false;             // a desktop that touches nothing
};

// What is wrong with a value, in one line; empty when it is good.
QString MinutesProblem(const QString& text);
QString DelayProblem(const QString& text, int& seconds);
QString SeedProblem(const QString& text, std::uint32_t& seed);
QString FileNameProblem(const QString& text);
