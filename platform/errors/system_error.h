#pragma once
// A failure that the system reports by its number: a std::error_code that
// holds the number and knows the system's message for it. It is made once,
// where the call that failed returns, and passed on as it is, so that no
// layer reads errno or GetLastError again and none loses the number. Each
// layer turns it into its own texts (the text files' codes, the boxes, the
// operator's lines), which stay as they are; only where a layer shows the
// system's own words does it take the message.
//
// The C library numbers its failures by errno on every system (the file
// calls among them); Windows numbers the failures of its own calls apart,
// as GetLastError gives them. Either number 0 is no failure.
#include <system_error>

// A failure of the C library, numbered by errno; its message is strerror's.
std::error_code ErrnoError(int number);
// The failure that errno tells now, right after a call that failed.
std::error_code LastErrnoError();

#ifdef _WIN32
// A failure of a call of Windows itself, numbered as GetLastError gives it;
// its message is FormatMessageW's in UTF-8, without the line end and the
// full stop that the system puts after it, and empty for a number the
// system has no text for.
std::error_code WindowsError(unsigned long number);
// The failure that GetLastError tells now, right after a call that failed.
std::error_code LastWindowsError();
#endif
