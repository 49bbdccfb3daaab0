#include "main/shrink/try_judge.h"

#include <algorithm>

Judgement JudgeCandidate(const CandidateJournal& candidate, int need, int tries, const Replayer& replay,
                         const std::function<bool()>& mayTry, std::size_t& tryCount) {
  Judgement judgement;
  // No verdict of a reproduction without a try that failed.
  need = std::max(need, 1);
  int same = 0;
  for (int made = 0; made < tries; ++made) {
    if (same >= need) break;
    if (same + (tries - made) < need) break;
    if (!mayTry()) {
      judgement.verdict = Judgement::Verdict::OutOfBudget;
      return judgement;
    }
    judgement.tries.push_back(replay(candidate, ++tryCount));
    if (judgement.tries.back().same) ++same;
  }
  judgement.verdict = same >= need ? Judgement::Verdict::Reproduced : Judgement::Verdict::NotReproduced;
  return judgement;
}
