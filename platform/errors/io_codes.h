#pragma once
// The system's error codes, as Windows numbers them, and the one map from
// the errno values of a POSIX system to them: the text files report their
// failures with these codes and the launch with the few the shell shares,
// so that messages read the same on every system.
namespace io_code {

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kBadFormat = 11;  // no program the system can start
inline constexpr int kSharingViolation = 32;
inline constexpr int kInvalidNumericInput = 106;
inline constexpr int kDiskFull = 112;
inline constexpr int kDeviceError = 1117;  // the disk or device failed the transfer

// The code of an errno value. A value with no code of its own passes as
// its number, unless that number is one of the codes above or one of the
// text files' own codes (100 to 106): such a value reads as a device error.
int FromErrno(int err);

}  // namespace io_code
