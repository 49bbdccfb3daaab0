#include "platform/desktop/window_system.h"

#include <cstdlib>
#include <utility>

#include "platform/desktop/linux/window_system_choice.h"
#include "platform/desktop/linux/window_systems.h"

namespace desktop {
namespace linux_impl {
namespace {

// Chosen before any thread, read after.
const WindowSystemKind* chosen = nullptr;

std::optional<std::string> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

const WindowSystemKind& ChosenKind() {
  if (chosen) return *chosen;
  const KindChoice choice = ChooseKind(KindWish{{}, {}, true}, FromEnvironment);
  const WindowSystemKind* kind = KindNamed(choice.kind);
  return kind ? *kind : *KindNamed("none");
}

}  // namespace linux_impl

bool IsWindowSystemName(const std::string& name) { return linux_impl::IsKindName(name); }

// Qt takes its platform from -platform, else from QT_QPA_PLATFORM: either
// is the user's own, and the window goes there.
WindowSystem UseWindowSystem(const WindowSystemWish& wish) {
  const bool platformNamed =
      !wish.platform.empty() || !linux_impl::FromEnvironment("QT_QPA_PLATFORM").value_or("").empty();
  const linux_impl::KindChoice choice =
      linux_impl::ChooseKind({wish.desktop, wish.display, platformNamed}, linux_impl::FromEnvironment);
  WindowSystem system;
  if (!choice.problem.empty()) {
    system.problem = choice.problem;
    return system;
  }
  const linux_impl::WindowSystemKind* kind = linux_impl::KindNamed(choice.kind);
  linux_impl::chosen = kind;
  system.kind = kind->name;
  system.kindPlatform = kind->qtPlatform;
  if (!platformNamed) system.windowPlatform = kind->qtPlatform;
  // Every connection is made to the display the environment names, and the
  // launched programs inherit it.
  if (system.kind == "x11" && !wish.display.empty()) setenv("DISPLAY", wish.display.c_str(), 1);
  system.problem = kind->problem(wish.display);
  return system;
}

std::unique_ptr<StopKey> CreateStopKey(StopKey::Pressed pressed) {
  return linux_impl::ChosenKind().stopKey(std::move(pressed));
}

}  // namespace desktop
