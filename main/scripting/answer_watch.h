#pragma once
// Asks whether the run's live launches answer, once a period, on a thread
// of its own ("answers"): the window's thread never waits for a program
// that does not answer. What the desktop told is handed on in the order of
// the slots.
#include <chrono>
#include <utility>

#include "main/scripting/launch_rounds.h"
#include "platform/desktop/desktop.h"

class AnswerWatch : public LaunchRounds<desktop::Answers> {
 public:
  using OnAnswers = Hand;  // result: the answers

  // The desktop is asked from the watcher's thread: its AnswersOf must
  // allow that (desktop.h says it does).
  AnswerWatch(desktop::Desktop& desktop, std::chrono::milliseconds period, OnAnswers onAnswers)
      : LaunchRounds(
            "answers", period, [&desktop](const std::vector<std::uint32_t>& l) { return desktop.AnswersOf(l); },
            [](const desktop::Answers&) { return true; }, std::move(onAnswers)) {}
};
