#pragma once
// The texts the JUnit and the HTML report share: escaping for markup, the
// run's clock, how a program ended and why a launch failed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/run_record.h"

// A UTF-8 text for XML or HTML, in an element or an attribute: & < > " '
// escaped, line ends and tabs as character references, and what neither
// may hold (invalid UTF-8, control characters, U+FFFE, U+FFFF) as U+FFFD.
std::string Escaped(std::string_view utf8);
// The same, but line ends and tabs kept as they are: for an element's text.
std::string EscapedText(std::string_view utf8);

// Milliseconds since the run started as minutes and seconds: "0:05",
// "12:30", "75:02"; with the milliseconds: "0:05.120".
std::string ClockText(std::int64_t ms);
std::string ClockTextMs(std::int64_t ms);

// Seconds with three decimals, as JUnit writes times: "61.204".
std::string SecondsText(std::int64_t ms);

// A signal by its number and name, a code by its number (and in
// hexadecimal too when it is large), a Windows status code in hexadecimal
// with what it means where that is known: "сигнал 11 (SIGSEGV)",
// "код выхода 2", "код выхода 2147942405 (0x80070005)",
// "код выхода 0xC0000005 (нарушение доступа)".
std::string ExitText(const ExitCause& cause);

// What ended a crashed program, and when it was asked to close first, that:
// "сигнал 6 (SIGABRT) при закрытии".
std::string CrashCauseText(const Crash& crash);

// "запуск не удался, код 2: <the system's message>".
std::string LaunchFailureText(const FailedLaunch& launch);

// A count with its noun in the form Russian gives that number: CountText(3,
// "сбой", "сбоя", "сбоев") is "3 сбоя", as are 1 сбой, 11 сбоев, 21 сбой.
std::string CountText(std::int64_t count, const char* one, const char* few, const char* many);

// A run's crashes as its verdict names them: "без сбоев", "1 сбой", "4 сбоя".
std::string CrashesText(std::int64_t count);

// A run whose journal was cut off, as its error names it: "журнал оборван:
// прогон не дошел до конца, последний такт 1204 (4:00.800)".
std::string CutOffText(const RunRecord& run);

// Key names one after another, or "нет" for none.
std::string KeysText(const std::vector<std::string>& keys);

// A size in KiB as people read it: "812 КиБ", "24,5 МиБ", "1,25 ГиБ".
std::string KibText(std::int64_t kib);

// A limit passed, as the failure names it: "превысила предел памяти:
// 30,1 МиБ при пределе 20 МиБ", "превысила предел дескрипторов: 140 при
// пределе 100", "превысила предел объектов GDI: …".
std::string LimitText(const LimitPass& pass);
// A hang, as the failure names it: "зависла: окно 0x1a00004 не отвечало
// 7.120 с, затем ответило" (or "… и не ответило").
std::string HangText(const Hang& hang, std::int64_t lengthMs);
