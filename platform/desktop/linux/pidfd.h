#pragma once
// The C library's calls on process descriptors. Its <sys/pidfd.h> of glibc
// 2.36 declares them without C linkage, so a C++ program would look for
// them under mangled names; its other headers are included first, as
// usual, so that only these declarations are taken as C.
#include <fcntl.h>
#include <signal.h>

extern "C" {
#include <sys/pidfd.h>
}
