#include "platform/desktop/linux/wayland/wayland_server.h"

#include <errno.h>

#include <string_view>
#include <utility>

#include "platform/desktop/linux/wayland/gnome/mutter_server.h"
#include "platform/desktop/linux/wayland/kde/kwin_server.h"
#include "platform/desktop/linux/wayland/sway/sway_stop_key.h"
#include "platform/desktop/linux/wayland/virtual_input.h"
#include "platform/desktop/linux/wayland/wayland_windows.h"
#include "platform/text/program_io.h"

namespace desktop::linux_impl {
namespace {

// The compositor's keys and pointer through the virtual devices, and its
// windows where the compositor tells of them.
class WaylandServer : public DisplayServer {
 public:
  WaylandServer(std::unique_ptr<VirtualInput> input, std::unique_ptr<WaylandWindows> windows)
      : input_(std::move(input)), windows_(std::move(windows)) {
    // The keymap that a reload or an input command put in the place of the
    // keyboard's own is replaced again.
    if (windows_) windows_->OnKeymapReplaced([input = input_.get()] { input->UploadKeymap(); });
  }

  void Key(std::uint8_t virtualKey, bool keyUp) override { input_->Key(virtualKey, keyUp); }
  void MovePointer(int dx, int dy) override { input_->MovePointer(dx, dy); }
  void Hold() override { input_->Hold(); }
  void Send() override { input_->Send(); }
  void CloseWindowsOf(const std::vector<pid_t>& processes) override {
    if (windows_) windows_->CloseWindowsOf(processes);
  }
  FocusedWindow KeyFocus() override { return windows_ ? windows_->KeyFocus() : FocusedWindow{}; }
  void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) override {
    if (windows_) windows_->FocusFirstWindowOf(std::move(belongs));
  }
  void PlaceOwnWindow(const OwnWindowPlace& place) override {
    if (windows_) windows_->PlaceOwnWindow(place);
  }
  std::string Limits() const override {
    std::string limits;
    if (!windows_) {
      limits = "композитор не говорит, чьё окно получает клавиши: их цель в журнале неизвестна, запущенной программе "
               "не дают фокус и не шлют просьбу закрыться";
    }
    if (!input_->HasPointer()) {
      limits += std::string(limits.empty() ? "" : "; ") +
                "указатель не движется: композитор не даёт zwlr_virtual_pointer_manager_v1";
    }
    return limits;
  }

 private:
  // The windows go first: their thread calls the input.
  std::unique_ptr<VirtualInput> input_;
  std::unique_ptr<WaylandWindows> windows_;
};

// The other ways in, after the wlroots devices, in the order they are tried.
struct WayIn {
  std::unique_ptr<DisplayServer> (*open)(std::string& problem);
};
constexpr WayIn kOtherWaysIn[] = {{OpenKwinServer}, {OpenMutterServer}};

// A problem's words after its "нет ввода: ".
std::string WhatIsMissing(const std::string& problem) {
  constexpr std::string_view prefix = "нет ввода: ";
  return problem.starts_with(prefix) ? problem.substr(prefix.size()) : problem;
}

}  // namespace

// wlroots' devices first (sway, Hyprland, river, labwc, Wayfire), then
// KDE's fake input, then GNOME's remote desktop; each asks the compositor
// once. Where none can be had, the one line names what each lacked.
WaylandOpening OpenWaylandServer() {
  // A connection lost in the middle of a run is said once on stderr; the
  // run goes on, its keys going nowhere, as they would with the X server gone.
  auto opened = VirtualInput::Open([](const std::string& why) {
    WriteText(stderr, std::string(program_invocation_short_name) + ": " + why + "\n");
  });
  if (opened.input) return {std::make_unique<WaylandServer>(std::move(opened.input), OpenSwayWindows()), {}};
  if (!opened.lacksDevices) return {nullptr, opened.problem};
  std::string missing = WhatIsMissing(opened.problem);
  for (const WayIn& way : kOtherWaysIn) {
    std::string problem;
    if (auto server = way.open(problem)) return {std::move(server), {}};
    missing += "; " + WhatIsMissing(problem);
  }
  return {nullptr, "нет ввода: " + missing};
}

std::unique_ptr<StopKey> CreateWaylandStopKey(StopKey::Pressed pressed) { return CreateSwayStopKey(std::move(pressed)); }

}  // namespace desktop::linux_impl
