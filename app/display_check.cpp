#include "app/display_check.h"

#include <cstdlib>

namespace {

std::string Trimmed(const std::string& text) {
  constexpr const char* kBlanks = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

[[maybe_unused]] std::string Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? std::string(variable) + "=\"" + value + "\"" : std::string("переменная ") + variable + " не задана";
}

}  // namespace

std::string WindowSystemFailure(const std::string& systemMessage, [[maybe_unused]] const char* displayVariable) {
  const std::string first = Trimmed(systemMessage.substr(0, systemMessage.find('\n')));
#ifdef _WIN32
  return "нет окна: Windows не создаёт окно программы (" + first + ")";
#else
  return "нет дисплея: платформа Qt не запускается (" + Named(displayVariable) + "; " + first + ")";
#endif
}
