#include "platform/errors/system_error.h"

#include <cerrno>

// The standard library's own category of errno values: its message is the
// C library's strerror text, on every system.
std::error_code ErrnoError(int number) { return {number, std::generic_category()}; }

std::error_code LastErrnoError() { return ErrnoError(errno); }
