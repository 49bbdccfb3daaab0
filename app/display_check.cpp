#include "app/display_check.h"

#include <cstdlib>
#include <vector>

#include "platform/desktop/window_system.h"

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Trimmed(const std::string& text) {
  constexpr const char* kBlanks = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string DisplayVariable() {
  return std::getenv("DISPLAY") ? "DISPLAY=\"" + Variable("DISPLAY") + "\"" : "переменная DISPLAY не задана";
}

// The platforms Qt will try, in order: -platform, else QT_QPA_PLATFORM, else
// its default, which a Wayland session changes.
std::vector<std::string> PlatformCandidates(const std::string& platformOption) {
  std::string names = platformOption;
  if (names.empty()) names = Variable("QT_QPA_PLATFORM");
  if (names.empty()) names = Variable("XDG_SESSION_TYPE") == "wayland" ? "wayland" : "xcb";
  std::vector<std::string> out;
  for (std::size_t start = 0; start <= names.size();) {
    std::size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    if (!name.empty()) out.push_back(Trimmed(name.substr(0, name.find(':'))));
    start = end + 1;
  }
  return out;
}

}  // namespace

// Only the window system that answers beforehand is asked here; any other
// platform that fails is caught as Qt gives up (WindowSystemFailure). Qt goes on
// to the next platform of its list when one cannot start.
std::string DisplayProblem(const std::string& platformOption, const std::string& displayOption) {
  for (const std::string& candidate : PlatformCandidates(platformOption)) {
    if (desktop::WindowSystemAnswers(candidate, displayOption)) return {};
  }
  if (!displayOption.empty()) {
    return "нет дисплея: X-сервер \"" + displayOption + "\" не отвечает (-display; " + DisplayVariable() + ")";
  }
  if (Variable("DISPLAY").empty()) return "нет дисплея: переменная DISPLAY не задана, окну негде появиться";
  return "нет дисплея: X-сервер " + DisplayVariable() + " не отвечает";
}

std::string WindowSystemFailure(const std::string& systemMessage) {
  const std::string first = Trimmed(systemMessage.substr(0, systemMessage.find('\n')));
#ifdef _WIN32
  return "нет окна: Windows не создаёт окно программы (" + first + ")";
#else
  return "нет дисплея: платформа Qt не запускается (" + DisplayVariable() + "; " + first + ")";
#endif
}
