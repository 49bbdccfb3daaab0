// Whether a launched program's windows answer: WM_NULL, which every window
// procedure passes on, sent with SMTO_ABORTIFHUNG so that a window the
// system already takes for hung costs no wait, and a quarter of a second at
// most for one that is only slow. A window is silent from its last answer
// (or from when it was first seen); IsHungAppWindow saying it is hung makes
// it silent even when the message went through a moment ago.
#include <windows.h>

#include <set>

#include "platform/desktop/windows/process_windows.h"
#include "platform/desktop/windows/windows_desktop.h"

namespace desktop {
namespace {

constexpr UINT kAnswerWaitMs = 250;

}  // namespace

std::vector<Answers> WindowsDesktop::AnswersOf(const std::vector<std::uint32_t>& launched) {
  std::vector<Answers> out(launched.size());
  std::lock_guard lock(answersMutex_);
  std::set<std::pair<std::uint32_t, std::uintptr_t>> seen;
  for (std::size_t i = 0; i < launched.size(); ++i) {
    if (launched[i] <= kLaunchFailureLimit) continue;
    for (HWND window : windows_impl::TopLevelWindowsOf(launched[i])) {
      if (!IsWindowVisible(window)) continue;
      const auto now = std::chrono::steady_clock::now();
      // A window of a launch: another launch's window may get the same
      // handle once this one is gone.
      const auto key = std::make_pair(launched[i], reinterpret_cast<std::uintptr_t>(window));
      seen.insert(key);
      auto& heard = heard_.try_emplace(key, now).first->second;
      DWORD_PTR result = 0;
      const bool answered =
          SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerWaitMs, &result) != 0;
      if (answered && !IsHungAppWindow(window)) heard = std::chrono::steady_clock::now();
      out[i].watch = Answers::Watch::Watched;
      const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - heard).count();
      if (silent > out[i].silentMs) {
        out[i].silentMs = silent;
        out[i].window = reinterpret_cast<std::uintptr_t>(window);
      }
    }
  }
  std::erase_if(heard_, [&](const auto& entry) { return seen.count(entry.first) == 0; });
  return out;
}

}  // namespace desktop
