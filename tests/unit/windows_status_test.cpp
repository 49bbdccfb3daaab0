// Which exit codes are Windows' status codes of a crash, their names and
// meanings from the one table, and the codes earlier journals gave as
// negative numbers.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/errors/windows_status.h"

namespace {

struct StatusCase {
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.why; }
  const char* why;
  std::int64_t exitCode;
  bool status;          // the code is a status of a crash
  const char* hex;      // nullptr when it is none
  const char* name;     // nullptr when the table has none
  const char* meaning;  // likewise
};

class WindowsStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(WindowsStatus, IsNamedWhereItIsOne) {
  const StatusCase& c = GetParam();
  const auto status = windows_status::StatusOf(c.exitCode);
  ASSERT_EQ(status.has_value(), c.status);
  if (!status) return;
  EXPECT_EQ(windows_status::HexText(status->code), c.hex);
  EXPECT_EQ(status->name ? std::string(status->name) : "", c.name ? c.name : "");
  EXPECT_EQ(status->meaning ? std::string(status->meaning) : "", c.meaning ? c.meaning : "");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, WindowsStatus,
    testing::Values(
        StatusCase{"an access violation", 0xC0000005, true, "0xC0000005", "STATUS_ACCESS_VIOLATION", "нарушение доступа"},
        StatusCase{"an integer divided by zero", 0xC0000094, true, "0xC0000094", "STATUS_INTEGER_DIVIDE_BY_ZERO",
                   "целочисленное деление на ноль"},
        StatusCase{"a stack overflow", 0xC00000FD, true, "0xC00000FD", "STATUS_STACK_OVERFLOW", "переполнение стека"},
        StatusCase{"a stack buffer overrun", 0xC0000409, true, "0xC0000409", "STATUS_STACK_BUFFER_OVERRUN",
                   "переполнение буфера в стеке"},
        StatusCase{"an illegal instruction", 0xC000001D, true, "0xC000001D", "STATUS_ILLEGAL_INSTRUCTION",
                   "недопустимая инструкция"},
        StatusCase{"a breakpoint, a warning that is a crash", 0x80000003, true, "0x80000003", "STATUS_BREAKPOINT",
                   "точка останова"},
        StatusCase{"an error the table does not name", 0xC0001234, true, "0xC0001234", nullptr, nullptr},
        StatusCase{"the last code of all", 0xFFFFFFFFLL, true, "0xFFFFFFFF", nullptr, nullptr},
        StatusCase{"an HRESULT, no status", 0x80070005, false, nullptr, nullptr, nullptr},
        StatusCase{"an informational code", 0x40010005, false, nullptr, nullptr, nullptr},
        StatusCase{"a program's own code", 3, false, nullptr, nullptr, nullptr},
        StatusCase{"no code at all", 0, false, nullptr, nullptr, nullptr},
        StatusCase{"a negative code, as earlier journals wrote", -1073741819, false, nullptr, nullptr, nullptr},
        StatusCase{"beyond 32 bits", 0x1C0000005LL, false, nullptr, nullptr, nullptr}),
    [](const auto& info) {
      std::string name;
      for (const char* c = info.param.why; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(WindowsStatusCodes, ANegativeCodeOfAnEarlierJournalIsTheUnsignedCodeItStoodFor) {
  EXPECT_EQ(windows_status::UnsignedExitCode(-1073741819), 3221225477LL) << "0xC0000005";
  EXPECT_EQ(windows_status::UnsignedExitCode(-2147483645), 0x80000003LL);
  EXPECT_EQ(windows_status::UnsignedExitCode(-1), 0xFFFFFFFFLL);
  EXPECT_EQ(windows_status::UnsignedExitCode(3221225477LL), 3221225477LL) << "already unsigned";
  EXPECT_EQ(windows_status::UnsignedExitCode(2), 2);
  EXPECT_EQ(windows_status::UnsignedExitCode(-5000000000LL), -5000000000LL) << "no 32-bit code: as it is";
}

}  // namespace
