#pragma once
// The options of a scripted run, as the command line gives them, and the
// checks of their values. The minutes and the delay are checked as the
// parameters panel's controls check them, with the same messages. Texts
// are in UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "main/scripting/resource_limits.h"

struct RunOptions {
  std::string list;                    // the program list; empty: "Programs.sps" in the working directory
  std::optional<std::string> minutes;  // the minutes field's text
  std::optional<int> delay;            // the switching delay in seconds, 0 to 25
  bool start = false;                  // quick start once the window is shown
  std::string report;                  // where the report is saved when the run ends or is stopped
  bool quitAtEnd = false;              // the window closes when the run ends or is stopped
  std::optional<std::uint32_t> seed;
  std::string journal;                 // the event journal
  bool dryRun = false;                 // a desktop that touches nothing
  std::string junit;                   // the JUnit XML report, written as the report is
  std::string html;                    // the HTML run report, written as the report is
  std::optional<std::uint32_t> closeWaitMs;  // how long a closing program may take before its kill
  bool sample = false;                 // the launched programs' use of the system sampled every second
  ResourceLimits limits;               // a program over one of them fails; limits sample too
  std::optional<std::uint32_t> hangAfterS;  // a window silent this long is hung; 0: not watched for
  bool killHung = false;               // a hung program is ended and launched again at once
  bool relaunchAfterCrash = false;     // a crashed program is launched again at the next tick
  std::uint32_t stopAfterFailures = 0; // the run stops at this failure; 0: never
  std::string artifacts;               // the folder of the pictures and the programs' output; empty: none kept
  std::optional<std::uint32_t> screenshotEvery;  // seconds between pictures all through a run
  std::string label;                   // the run's name in the journal and reports; empty: "<host>-seed<seed>"
  std::string ownDisplay;              // the display of the program's own X server (--xvfb), once it runs
  std::string replay;                  // the journal a replay plays; empty: an ordinary run
  std::optional<int> replayOnly;       // the one slot whose lives the replay plays
  std::optional<double> speed;         // a replay's ticks and pauses come this many times faster
  std::string speedText;               // the speed as given
};

// A window silent this long is hung, where --hang-after does not say.
inline constexpr std::uint32_t kDefaultHangAfterS = 5;
inline constexpr std::uint32_t kLongestHangAfterS = 3600;
// A whole number of seconds from 0 to the longest; 0 turns the watch off.
std::string HangAfterProblem(const std::string& text, std::uint32_t& seconds);
// A whole number of failures from 1 to 1000000.
std::string FailureCountProblem(const std::string& text, std::uint32_t& count);

// A run's label: UTF-8 of 1 to kLongestLabel characters, none of them a control.
inline constexpr std::size_t kLongestLabel = 200;
std::string LabelProblem(const std::string& text);
// A whole number of runs from 1 to 1000000, for --expect-runs.
std::string RunCountProblem(const std::string& text, std::uint32_t& count);

// What is wrong with a value, in one line; empty when it is good.
std::string MinutesProblem(const std::string& text);
std::string DelayProblem(const std::string& text, int& seconds);
std::string SeedProblem(const std::string& text, std::uint32_t& seed);
std::string FileNameProblem(const std::string& text);
// The longest wait for a closing program, in milliseconds.
inline constexpr std::uint32_t kLongestCloseWaitMs = 60000;
std::string CloseWaitProblem(const std::string& text, std::uint32_t& milliseconds);
// The longest time between pictures all through a run, in seconds.
inline constexpr std::uint32_t kLongestScreenshotEvery = 3600;
std::string ScreenshotEveryProblem(const std::string& text, std::uint32_t& seconds);

// A replay's speed: a factor above 0 and at most this, with up to three
// decimals ("2", "2.5").
inline constexpr int kFastestSpeed = 50;
std::string SpeedProblem(const std::string& text, double& factor);
// The slot a replay plays alone: 1 to 16.
std::string ReplaySlotProblem(const std::string& text, int& slot);
