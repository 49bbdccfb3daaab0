/*
 * Words a failed launch for the operator: Meaning picks the phrase, and LaunchFailureText adds the
 * number.
 */
#include "platform/desktop/launch_failure.h"

namespace desktop {
namespace {

const char* Meaning(std::uint32_t code) {
  switch (code) {
    case 0: return "системе не хватает памяти или ресурсов";
    case 2: return "файл не найден";
    case 3: return "путь не найден";
    case 5: return "доступ запрещен";
    case 8: return "не хватает памяти";
    case 11: return "файл не является программой, которую система может запустить";
    case 26: return "нарушение совместного доступа";
    case 27: return "сопоставление файла с программой неполно";
    // These three codes share a phrase; only the appended number tells them apart.
    case 28:
    case 29:
    case 30: return "программа не ответила на запрос DDE";
    case 31: return "нет программы, сопоставленной с файлом";
    case 32: return "не найдена библиотека DLL";
    // Codes with no phrase of their own, such as 1, still get a readable text: "запуск не удался
    // (1)".
    default: return "запуск не удался";
  }
}

}  // namespace

std::string LaunchFailureText(std::uint32_t code) { return std::string(Meaning(code)) + " (" + std::to_string(code) + ")"; }

}  // namespace desktop
