#include "platform/errors/exceptions.h"

EInOutError::EInOutError(int code, std::error_code cause) : Exception(MessageFor(code), cause), code_(code) {}

EInOutError::EInOutError(std::error_code cause) : EInOutError(io_code::FromErrno(cause.value()), cause) {}

AnsiString EInOutError::MessageFor(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}
