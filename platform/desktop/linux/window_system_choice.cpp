/*
 * Settles on a kind by a chain of early returns: the first source that gives an answer ends the
 * search, so the order of the checks is the order of precedence. Variables are read only through
 * the function passed in.
 */
#include "platform/desktop/linux/window_system_choice.h"

namespace desktop::linux_impl {
namespace {

// The variable that names the display of a kind.
const char* DisplayVariableOf(const std::string& kind) { return kind == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY"; }

}  // namespace

bool IsKindName(const std::string& name) { return name == "x11" || name == "wayland"; }

KindChoice ChooseKind(const KindWish& wish, const Environment& environment) {
  const auto set = [&](const char* name) {
    const auto value = environment(name);
    return value && !value->empty();
  };
  if (IsKindName(wish.desktop)) return {wish.desktop, {}};
  if (const auto named = environment("TESSARIN_DESKTOP"); named && !named->empty()) {
    if (IsKindName(*named)) return {*named, {}};
    // A value that names no kind stops here with a problem instead of falling through to the later
    // sources.
    return {{}, "нет дисплея: TESSARIN_DESKTOP=\"" + *named + "\" не называет ни x11, ни wayland"};
  }
  if (!wish.display.empty()) return {"x11", {}};
  if (const auto session = environment("XDG_SESSION_TYPE"); session && IsKindName(*session)) {
    // XDG_SESSION_TYPE=wayland with only DISPLAY set falls through here and ends in x11 below.
    if (set(DisplayVariableOf(*session))) return {*session, {}};
  }
  if (set("WAYLAND_DISPLAY")) return {"wayland", {}};
  if (set("DISPLAY")) return {"x11", {}};
  if (wish.platformNamed) return {"none", {}};
  return {{}, "нет дисплея: переменные WAYLAND_DISPLAY и DISPLAY не заданы, окну негде появиться"};
}

}  // namespace desktop::linux_impl
