#include "main/shrink/child_replayer.h"

#include <fstream>

#include "platform/process/child_run.h"

namespace {

constexpr std::int64_t kTickMs = 200;
// What a replay may take beyond its ticks: its own start and end, the
// program's launch and the kills at the end.
constexpr auto kReplayOverhead = std::chrono::seconds(60);

}  // namespace

TryOutcome JudgeTryJournal(const std::filesystem::path& journal, int slot, const FailureKind& kind) {
  TryOutcome outcome;
  outcome.seen = "нет сбоя";
  bool found = false;
  JournalReader reader(
      [&](const JournalEvent& e) {
        if (found || e.Integer("slot") != slot) return;
        FailureKind seen;
        if (e.Name() == "hang") {
          seen.what = FailureKind::What::Hang;
        } else if (e.Name() == "exit" && e.Flag("crash").value_or(false)) {
          seen.signal = e.Integer("signal");
          if (!seen.signal) seen.code = e.Integer("code");
        } else {
          return;
        }
        found = true;
        outcome.seen = FailureText(seen);
        outcome.same = seen == kind;
      },
      nullptr);
  const std::string problem = ReadJournalFile(journal, reader);
  if (!problem.empty()) outcome.seen = "журнал повтора не прочитан: " + problem;
  return outcome;
}

Replayer ChildReplayer(const ChildReplays& replays) {
  return [replays](const CandidateJournal& candidate, std::size_t tryNumber) {
    const std::filesystem::path dir = replays.work / ("try" + std::to_string(tryNumber));
    std::filesystem::create_directories(dir);
    {
      std::ofstream out(dir / "candidate.jsonl", std::ios::binary);
      out << candidate.text;
    }
    std::vector<std::string> args{"--replay",  (dir / "candidate.jsonl").string(), "--journal",
                                  (dir / "journal.jsonl").string(), "--junit", (dir / "junit.xml").string(),
                                  "--html", (dir / "report.html").string(), "--stop-after-failures", "1"};
    if (replays.hangAfterMs > 0) {
      args.push_back("--hang-after");
      args.push_back(std::to_string((replays.hangAfterMs + 999) / 1000));
    }
    args.insert(args.end(), replays.passedOn.begin(), replays.passedOn.end());
    const auto limit = std::chrono::milliseconds(static_cast<std::int64_t>(candidate.ticks * kTickMs / replays.speed)) +
                       std::chrono::milliseconds(replays.hangAfterMs) + kReplayOverhead;
    const ChildEnd end = RunChild(replays.program, args, dir / "output.txt", limit);
    TryOutcome outcome;
    if (!end.started) {
      outcome.seen = "повтор не запущен: " + end.why;
    } else {
      outcome = JudgeTryJournal(dir / "journal.jsonl", replays.slot, replays.kind);
      if (end.timedOut) outcome.seen += " (повтор снят по времени)";
    }
    if (outcome.same) {
      outcome.kept = dir.string();
    } else {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
    return outcome;
  };
}
