#include "platform/desktop/linux/wayland/sway/sway_stop_key.h"

#include <poll.h>

#include <cerrno>
#include <utility>

#include "platform/desktop/linux/instance_mark.h"

namespace desktop::linux_impl {
namespace {

// Pause is consumed by the binding; --locked and --inhibited keep it while
// the screen is locked and while a program takes the shortcuts for itself.
constexpr const char* kBindingFlags = "--no-repeat --inhibited --locked ";
constexpr const char* kChord = "Ctrl+Shift+Pause";

}  // namespace

SwayStopKey::Options SwayStopKey::FromEnvironment() {
  static std::atomic<unsigned> made{0};
  return Options{SwaySocketPath(), "tessarin-stop-" + MarkPrefixOfThisProcess() + std::to_string(++made)};
}

SwayStopKey::SwayStopKey(Pressed pressed, Options options)
    : pressed_(std::move(pressed)),
      options_(std::move(options)),
      commands_(options_.socketPath),
      events_(options_.socketPath) {}

SwayStopKey::~SwayStopKey() {
  Release();
  if (watcher_.joinable()) {
    ending_ = true;
    wake_.Signal();
    watcher_.join();
  }
}

std::string SwayStopKey::Grab() {
  if (options_.socketPath.empty()) return "нет связи с sway: SWAYSOCK не задан";
  std::lock_guard lock(commandMutex_);
  if (held_) return "";
  if (std::string problem = Listen(); !problem.empty()) return problem;
  if (std::string problem = Bind(); !problem.empty()) return problem;
  held_ = true;
  return "";
}

void SwayStopKey::Release() {
  std::lock_guard lock(commandMutex_);
  if (!held_.exchange(false)) return;
  commands_.Ask(kSwayRunCommand, std::string("unbindsym ") + kBindingFlags + kChord);
}

// Called with the command connection held.
std::string SwayStopKey::Bind() {
  const auto reply =
      commands_.Ask(kSwayRunCommand, std::string("bindsym ") + kBindingFlags + kChord + " nop " + options_.name);
  if (!reply) return "нет связи с sway";
  if (const auto error = SwayCommandError(*reply)) return "sway отказал: " + *error;
  return "";
}

// The binding events are heard from the first grab on.
std::string SwayStopKey::Listen() {
  if (watcher_.joinable()) return "";
  if (!commands_.Connected() || !events_.Connected() || !wake_.Open()) return "нет связи с sway";
  const auto subscribed = events_.Ask(kSwaySubscribe, R"(["binding","workspace"])");
  if (!subscribed || !subscribed->is_object() || !subscribed->value("success", false)) return "нет связи с sway";
  watcher_ = std::thread([this] { Watch(); });
  return "";
}

void SwayStopKey::Watch() {
  const std::string command = "nop " + options_.name;
  while (!ending_) {
    pollfd fds[2] = {{wake_.Fd(), POLLIN, 0}, {events_.Fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (ending_) return;
    if (fds[0].revents != 0) wake_.Drain();
    if (fds[1].revents == 0) continue;
    while (std::optional<SwayFrame> event = events_.Read(std::chrono::milliseconds(0))) {
      if (!event->payload.is_object() || event->payload.value("change", "") == "") continue;
      const std::string change = event->payload.value("change", "");
      if (event->type == kSwayBindingEvent && change == "run") {
        const auto binding = event->payload.find("binding");
        if (held_ && binding != event->payload.end() && binding->is_object() &&
            binding->value("command", "") == command && pressed_) {
          pressed_();
        }
      } else if (event->type == kSwayWorkspaceEvent && change == "reload") {
        std::lock_guard lock(commandMutex_);
        if (held_) Bind();
      }
    }
    if (!events_.Connected()) return;
  }
}

std::unique_ptr<StopKey> CreateSwayStopKey(StopKey::Pressed pressed) {
  return std::make_unique<SwayStopKey>(std::move(pressed), SwayStopKey::FromEnvironment());
}

}  // namespace desktop::linux_impl
