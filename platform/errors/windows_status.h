#pragma once
// The status codes (NTSTATUS) that a Windows program ends with when an
// exception ends it: which exit codes are such codes, and the one table of
// their names and of what they mean. The journal names them, and the
// reports say what they mean; no code of Linux is one.
#include <cstdint>
#include <optional>
#include <string>

namespace windows_status {

struct Status {
  std::uint32_t code = 0;
  const char* name = nullptr;     // "STATUS_ACCESS_VIOLATION"; nullptr for a code not in the table
  const char* meaning = nullptr;  // in UTF-8: "нарушение доступа"; nullptr likewise
};

// The status an exit code is: every code from 0xC0000000 up (the error
// severity, which the exceptions that end a program have), and the
// warnings that are codes of a crash (a breakpoint, a single step, data
// out of alignment, a guard page). Nothing for any other code: a program's
// own code, an HRESULT such as 0x80070005, every code of Linux.
std::optional<Status> StatusOf(std::int64_t exitCode);

// "0xC0000005": eight hexadecimal digits, in capitals.
std::string HexText(std::uint32_t code);

// An exit code as Windows gives it, 0 to 4294967295. Earlier versions
// journaled the codes from 0x80000000 up as negative numbers: such a code
// is the unsigned value it stood for. Any other code stays as it is.
std::int64_t UnsignedExitCode(std::int64_t code);

}  // namespace windows_status
