#pragma once
// The failures the system raises. Handlers throw them and never catch them;
// the application's guard at the event boundary shows their messages. A
// failure that a call of the system caused keeps that call's error beside
// its own message.
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/errors/io_codes.h"
#include "platform/text/ansi_string.h"

// A failure whose message is a text in code page 1251.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const AnsiString& message, std::error_code cause = {})
      : std::runtime_error(message), message_(message), cause_(cause) {}
  // The whole message, also when it holds a zero byte.
  const AnsiString& Message() const { return message_; }
  // The system's error that the failure comes from (system_error.h); none,
  // its value 0, when the failure is the program's own.
  const std::error_code& Cause() const { return cause_; }

 private:
  AnsiString message_;
  std::error_code cause_;
};

// A text that is not an integer.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An operation that a component refuses, such as a property out of range.
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// What the progress bar says when its maximum would fall below its minimum.
inline constexpr const char* kProgressBarOutOfRange = "TProgressBar property out of range";

// A grid asked for something its rules do not allow.
class EInvalidGridOperation : public Exception {
 public:
  using Exception::Exception;
};

// Text files of the memo: opening, creating and writing.
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};
class EWriteError : public Exception {
 public:
  using Exception::Exception;
};
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A failure of a text file, with the system's error code.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code, std::error_code cause = {});
  // A failure of the file calls, with the code of its errno value.
  explicit EInOutError(std::error_code cause);
  int ErrorCode() const { return code_; }

  // The message that belongs to a code.
  static AnsiString MessageFor(int code);

 private:
  int code_;
};
