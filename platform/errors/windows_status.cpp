#include "platform/errors/windows_status.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace windows_status {
namespace {

constexpr std::uint32_t kErrorSeverity = 0xC0000000;

// The codes a crash ends a program with, by their number.
constexpr std::array<Status, 29> kTable = {{
    {0x80000001, "STATUS_GUARD_PAGE_VIOLATION", "обращение к сторожевой странице"},
    {0x80000002, "STATUS_DATATYPE_MISALIGNMENT", "невыровненные данные"},
    {0x80000003, "STATUS_BREAKPOINT", "точка останова"},
    {0x80000004, "STATUS_SINGLE_STEP", "пошаговое исполнение"},
    {0xC0000005, "STATUS_ACCESS_VIOLATION", "нарушение доступа"},
    {0xC0000006, "STATUS_IN_PAGE_ERROR", "ошибка чтения страницы"},
    {0xC0000017, "STATUS_NO_MEMORY", "не хватает памяти"},
    {0xC000001D, "STATUS_ILLEGAL_INSTRUCTION", "недопустимая инструкция"},
    {0xC0000025, "STATUS_NONCONTINUABLE_EXCEPTION", "продолжение после неустранимого исключения"},
    {0xC000008C, "STATUS_ARRAY_BOUNDS_EXCEEDED", "выход за границы массива"},
    {0xC000008D, "STATUS_FLOAT_DENORMAL_OPERAND", "денормализованный операнд с плавающей точкой"},
    {0xC000008E, "STATUS_FLOAT_DIVIDE_BY_ZERO", "деление на ноль с плавающей точкой"},
    {0xC000008F, "STATUS_FLOAT_INEXACT_RESULT", "неточный результат с плавающей точкой"},
    {0xC0000090, "STATUS_FLOAT_INVALID_OPERATION", "недопустимая операция с плавающей точкой"},
    {0xC0000091, "STATUS_FLOAT_OVERFLOW", "переполнение с плавающей точкой"},
    {0xC0000092, "STATUS_FLOAT_STACK_CHECK", "ошибка стека с плавающей точкой"},
    {0xC0000093, "STATUS_FLOAT_UNDERFLOW", "потеря значимости с плавающей точкой"},
    {0xC0000094, "STATUS_INTEGER_DIVIDE_BY_ZERO", "целочисленное деление на ноль"},
    {0xC0000095, "STATUS_INTEGER_OVERFLOW", "целочисленное переполнение"},
    {0xC0000096, "STATUS_PRIVILEGED_INSTRUCTION", "привилегированная инструкция"},
    {0xC00000FD, "STATUS_STACK_OVERFLOW", "переполнение стека"},
    {0xC0000135, "STATUS_DLL_NOT_FOUND", "не найдена библиотека DLL"},
    {0xC0000139, "STATUS_ENTRYPOINT_NOT_FOUND", "не найдена точка входа в библиотеке DLL"},
    {0xC000013A, "STATUS_CONTROL_C_EXIT", "прервана клавишами Ctrl+C"},
    {0xC0000142, "STATUS_DLL_INIT_FAILED", "библиотека DLL не инициализирована"},
    {0xC0000354, "STATUS_DEBUGGER_INACTIVE", "отладчик программы завершился"},
    {0xC0000374, "STATUS_HEAP_CORRUPTION", "повреждение кучи"},
    {0xC0000409, "STATUS_STACK_BUFFER_OVERRUN", "переполнение буфера в стеке"},
    {0xC0000417, "STATUS_INVALID_CRUNTIME_PARAMETER", "недопустимый параметр библиотеки C"},
}};

static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const Status& a, const Status& b) { return a.code < b.code; }),
              "the table is searched by its codes");

const Status* Find(std::uint32_t code) {
  const auto at = std::lower_bound(kTable.begin(), kTable.end(), code,
                                   [](const Status& status, std::uint32_t c) { return status.code < c; });
  return at != kTable.end() && at->code == code ? &*at : nullptr;
}

}  // namespace

std::optional<Status> StatusOf(std::int64_t exitCode) {
  if (exitCode < 0 || exitCode > 0xFFFFFFFFLL) return std::nullopt;
  const auto code = static_cast<std::uint32_t>(exitCode);
  if (const Status* known = Find(code)) return *known;
  if (code >= kErrorSeverity) return Status{code, nullptr, nullptr};
  return std::nullopt;
}

std::string HexText(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

std::int64_t UnsignedExitCode(std::int64_t code) {
  constexpr std::int64_t kWord = 0x100000000LL;
  return code < 0 && code >= -kWord / 2 ? code + kWord : code;
}

}  // namespace windows_status
