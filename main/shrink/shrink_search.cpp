#include "main/shrink/shrink_search.h"

#include "main/shrink/ddmin.h"
#include "platform/text/cp1251.h"
#include "platform/text/json_line.h"

namespace {

const char* TimingName(Timing t) {
  switch (t) {
    case Timing::Packed:
      return "packed";
    case Timing::Tight:
      return "tight";
    case Timing::AsItWas:
      break;
  }
  return "as_it_was";
}

class Search {
 public:
  Search(const FailedLife& life, const ShrinkSettings& settings, const Replayer& replay, const Clock& now,
         const SearchLog& log)
      : life_(life), settings_(settings), replay_(replay), now_(now), log_(log), began_(now()) {}

  ShrinkResult Run() {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < life_.steps.size(); ++i) all.push_back(i);
    Log("shrink", JsonFields()
                      .Number("failure", static_cast<std::int64_t>(life_.failureNumber))
                      .Number("failures", static_cast<std::int64_t>(life_.failures))
                      .Number("slot", life_.slot)
                      .Number("handle", life_.handle)
                      .Utf8("failed", FailureText(life_.kind))
                      .Number("keys", static_cast<std::int64_t>(life_.Keys()))
                      .Number("steps", static_cast<std::int64_t>(life_.steps.size()))
                      .Number("reproduce", settings_.reproduce)
                      .Number("tries", settings_.tries)
                      .Number("budget_ms", settings_.budget.count())
                      .Number("max_replays", static_cast<std::int64_t>(settings_.maxReplays)));

    // The life whole, in the quickest form that reproduces the failure.
    Timing timing = Timing::Packed;
    Judgement::Verdict whole = Judge({all, timing}, "life", true);
    for (const Timing slower : {Timing::Tight, Timing::AsItWas}) {
      if (whole != Judgement::Verdict::NotReproduced) break;
      timing = slower;
      whole = Judge({all, timing}, "life", true);
    }
    if (whole == Judgement::Verdict::Reproduced) {
      result_.reproduced = true;
      const DdminResult found = Ddmin(all.size(), [&](const std::vector<std::size_t>& subset) {
        switch (Judge({subset, timing}, "ddmin", false)) {
          case Judgement::Verdict::Reproduced:
            return DdminVerdict::Fails;
          case Judgement::Verdict::NotReproduced:
            return DdminVerdict::Passes;
          case Judgement::Verdict::OutOfBudget:
            break;
        }
        return DdminVerdict::OutOfBudget;
      });
      // The life itself shortened: what was minimised as it was, tight; and
      // what was minimised packed, a step a tick as its own ticks had them,
      // which a reader and a program take as the run gave them.
      if (timing != Timing::Tight && found.complete) Judge({found.kept, Timing::Tight}, "tight", false);
      result_.complete = found.complete && stoppedBy_.empty();
    }
    result_.stoppedBy = stoppedBy_;
    Log("result", JsonFields()
                      .Flag("reproduced", result_.reproduced)
                      .Number("keys", static_cast<std::int64_t>(result_.reproduced ? result_.bestJournal.keys : 0))
                      .Number("of", static_cast<std::int64_t>(life_.Keys()))
                      .Number("steps", static_cast<std::int64_t>(result_.best.steps.size()))
                      .Number("ticks", result_.bestJournal.ticks)
                      .Number("replays", static_cast<std::int64_t>(result_.replays))
                      .Number("candidates", static_cast<std::int64_t>(result_.candidates))
                      .Flag("complete", result_.complete)
                      .Utf8("stopped_by", stoppedBy_));
    return result_;
  }

 private:
  bool MayTry() {
    if (result_.replays >= settings_.maxReplays) {
      stoppedBy_ = "replays";
      return false;
    }
    if (now_() - began_ >= settings_.budget) {
      stoppedBy_ = "minutes";
      return false;
    }
    return true;
  }

  Judgement::Verdict Judge(const Candidate& candidate, const char* phase, bool whole) {
    const CandidateJournal journal = WriteCandidate(life_, candidate);
    const Judgement j = JudgeCandidate(journal, settings_.reproduce, settings_.tries, replay_,
                                       [this] { return MayTry(); }, result_.replays);
    ++result_.candidates;
    std::vector<AnsiString> seen;
    std::vector<std::int64_t> same;
    std::string kept;
    for (const auto& t : j.tries) {
      seen.push_back(cp1251::FromUtf8(t.seen));
      same.push_back(t.same ? 1 : 0);
      if (t.same) kept = t.kept;
      if (whole) {
        ++result_.wholeTries;
        result_.failedTries += t.same ? 1 : 0;
      }
    }
    const bool reproduced = j.verdict == Judgement::Verdict::Reproduced;
    // Of as many steps, the tight form is kept, then the fewer ticks.
    const bool fewer = !haveBest_ || candidate.steps.size() < result_.best.steps.size();
    const bool asMany = haveBest_ && candidate.steps.size() == result_.best.steps.size();
    const bool shorter = fewer || (asMany && candidate.timing == Timing::Tight && result_.best.timing != Timing::Tight) ||
                         (asMany && candidate.timing == result_.best.timing && journal.ticks < result_.bestJournal.ticks);
    if (reproduced && shorter) {
      haveBest_ = true;
      result_.best = candidate;
      result_.bestJournal = journal;
      result_.bestKept = kept;
    }
    Log("candidate", JsonFields()
                         .Utf8("phase", phase)
                         .Utf8("timing", TimingName(candidate.timing))
                         .Number("steps", static_cast<std::int64_t>(candidate.steps.size()))
                         .Number("keys", static_cast<std::int64_t>(journal.keys))
                         .Number("ticks", journal.ticks)
                         .Texts("seen", seen)
                         .Numbers("same", same)
                         .Utf8("verdict", reproduced                                           ? "reproduced"
                                          : j.verdict == Judgement::Verdict::NotReproduced ? "not reproduced"
                                                                                              : "not settled"));
    return j.verdict;
  }

  void Log(const char* event, const JsonFields& fields) {
    if (!log_) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now_() - began_).count();
    log_("{\"ms\":" + std::to_string(ms) + ",\"event\":" + JsonString(event) + fields.Body() + "}");
  }

  const FailedLife& life_;
  const ShrinkSettings& settings_;
  const Replayer& replay_;
  const Clock& now_;
  const SearchLog& log_;
  const std::chrono::steady_clock::time_point began_;
  ShrinkResult result_;
  std::string stoppedBy_;
  bool haveBest_ = false;
};

}  // namespace

ShrinkResult ShrinkLife(const FailedLife& life, const ShrinkSettings& settings, const Replayer& replay,
                        const Clock& now, const SearchLog& log) {
  return Search(life, settings, replay, now, log).Run();
}
