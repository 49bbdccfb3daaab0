#pragma once
// Where the system's own settings put a crashed program's core file, and
// whether one is there: kernel.core_pattern naming a file (in the program's
// working folder when the name is relative, with kernel.core_uses_pid), or
// systemd-coredump's store when the pattern pipes to it. Nothing is ever
// changed here: without such settings (a pattern that pipes elsewhere, a
// core size limit of 0) no file is found.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace desktop::linux_impl {

// What is known of the program that crashed.
struct CrashedProgram {
  pid_t pid = 0;
  uid_t uid = 0;
  std::string name;                // its executable's file name, as the kernel's comm holds it (15 bytes)
  std::string executable;          // its executable's path
  std::filesystem::path directory; // its working folder
};

// The pattern and the pid rule as the kernel reads them.
struct CorePattern {
  std::string pattern;  // "core", "/var/crash/%e.%p", "|/lib/systemd/systemd-coredump %P …"
  bool usesPid = false;
};
CorePattern SystemCorePattern();

// The core file the pattern names for the program, where one is there;
// empty when none is. The store is systemd-coredump's folder.
std::filesystem::path CoreFileOf(const CrashedProgram& program, const CorePattern& pattern,
                                 const std::filesystem::path& store = "/var/lib/systemd/coredump");

}  // namespace desktop::linux_impl
