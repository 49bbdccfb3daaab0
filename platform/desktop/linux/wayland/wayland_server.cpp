#include "platform/desktop/linux/wayland/wayland_server.h"

#include <errno.h>

#include <utility>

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

}  // namespace

WaylandOpening OpenWaylandServer() {
  // A connection lost in the middle of a run is said once on stderr; the
  // run goes on, its keys going nowhere, as they would with the X server gone.
  auto opened = VirtualInput::Open([](const std::string& why) {
    WriteText(stderr, std::string(program_invocation_short_name) + ": " + why + "\n");
  });
  if (!opened.input) return {nullptr, opened.problem};
  return {std::make_unique<WaylandServer>(std::move(opened.input), OpenSwayWindows()), {}};
}

std::unique_ptr<StopKey> CreateWaylandStopKey(StopKey::Pressed) { return nullptr; }

}  // namespace desktop::linux_impl
