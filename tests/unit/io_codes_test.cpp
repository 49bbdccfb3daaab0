// The one map from the system's errno values to the codes that the text
// files and the launch report, with the messages they read as.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/errors/exceptions.h"

namespace {

struct CodeCase {
  friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int err;
  int code;
  const char* message;
};

class ErrnoToCode : public testing::TestWithParam<CodeCase> {};

TEST_P(ErrnoToCode, AndItsMessage) {
  const int code = io_code::FromErrno(GetParam().err);
  EXPECT_EQ(code, GetParam().code);
  EXPECT_EQ(EInOutError(code).Message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrnoToCode,
    testing::Values(CodeCase{"NoSuchFile", ENOENT, 2, "File not found"},
                    CodeCase{"FolderOnTheWayIsAFile", ENOTDIR, 3, "Invalid filename"},
                    CodeCase{"NameTooLong", ENAMETOOLONG, 3, "Invalid filename"},
                    CodeCase{"TooManyOpenFiles", EMFILE, 4, "Too many open files"},
                    CodeCase{"NoPermission", EACCES, 5, "File access denied"},
                    CodeCase{"NotAllowed", EPERM, 5, "File access denied"},
                    CodeCase{"ReadOnlyDisk", EROFS, 5, "File access denied"},
                    CodeCase{"AFolder", EISDIR, 5, "File access denied"},
                    CodeCase{"NoMemory", ENOMEM, 8, "I/O error 8"},
                    CodeCase{"NoProgram", ENOEXEC, 11, "I/O error 11"},
                    CodeCase{"Busy", EBUSY, 32, "I/O error 32"},
                    CodeCase{"ProgramBeingWritten", ETXTBSY, 32, "I/O error 32"},
                    CodeCase{"DiskFull", ENOSPC, 112, "I/O error 112"},
                    // EIO is 5 on Linux: it must not read as access denied.
                    CodeCase{"DeviceFailed", EIO, 1117, "I/O error 1117"},
                    // A value numbered like one of the files' own codes
                    // (103 on Linux, 106 with MinGW).
                    CodeCase{"NumberTakenByAFileCode", ECONNABORTED, 1117, "I/O error 1117"},
                    CodeCase{"AnyOtherPassesAsItsNumber", EBADF, EBADF, "I/O error 9"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
