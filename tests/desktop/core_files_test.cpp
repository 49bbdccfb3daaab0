// Where the system's settings put a crashed program's core file, as
// core_files.h looks for it: a table of kernel.core_pattern values with the
// file each leaves, in a folder of the test's own; nothing where the
// pattern pipes elsewhere or names a file that is not there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/linux/core_files.h"

namespace {

namespace fs = std::filesystem;
using desktop::linux_impl::CorePattern;
using desktop::linux_impl::CoreFileOf;
using desktop::linux_impl::CrashedProgram;

struct PatternCase {
  const char* name;
  std::string pattern;
  bool usesPid;
  std::string left;   // the file the crash left, in the folder; empty: none
  std::string found;  // the file found, in the folder; empty: none
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class CorePatterns : public testing::TestWithParam<PatternCase> {
 protected:
  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder / "store");
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder = fs::temp_directory_path() / ("tessarin-cores-" + std::to_string(getpid()));
};

TEST_P(CorePatterns, Find) {
  const PatternCase& c = GetParam();
  for (const char* other : {"core.999", "core.crashy.0.b00t.999.1700000000.zst", "unrelated"}) {
    std::ofstream(folder / other) << "x";
    std::ofstream(folder / "store" / other) << "x";
  }
  if (!c.left.empty()) std::ofstream(folder / c.left) << "core";
  CrashedProgram program;
  program.pid = 4242;
  program.uid = 0;
  program.name = "crashy-program-";  // the kernel's 15 bytes
  program.executable = "/opt/app/crashy-program-long";
  program.directory = folder;
  std::string pattern = c.pattern;
  if (const auto at = pattern.find("FOLDER"); at != std::string::npos) pattern.replace(at, 6, folder.string());
  const fs::path found = CoreFileOf(program, CorePattern{pattern, c.usesPid}, folder / "store");
  EXPECT_EQ(found, c.found.empty() ? fs::path() : folder / c.found) << pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CorePatterns,
    testing::Values(PatternCase{"PlainCore", "core", false, "core", "core"},
                    PatternCase{"PlainCoreWithPid", "core", true, "core.4242", "core.4242"},
                    PatternCase{"PlainCoreNotLeft", "core", true, "", ""},
                    PatternCase{"PidInPattern", "core.%p", true, "core.4242", "core.4242"},
                    PatternCase{"NameAndTime", "%e.%t.core", false, "crashy-program-.1700000000.core",
                                "crashy-program-.1700000000.core"},
                    PatternCase{"WholePathWithBangs", "FOLDER/%E-%p", false, "!opt!app!crashy-program-long-4242",
                                "!opt!app!crashy-program-long-4242"},
                    PatternCase{"PercentItself", "core%%%p", false, "core%4242", "core%4242"},
                    PatternCase{"ASignalWeDoNotKnow", "core-%s-%p", false, "core-11-4242", "core-11-4242"},
                    PatternCase{"PipedToAnother", "|/usr/share/apport/apport %p", false, "core", ""},
                    PatternCase{"SystemdCoredumpStore", "|/lib/systemd/systemd-coredump %P %u %g %s %t %c %h", false,
                                "store/core.crashy-progr.0.0123abcd.4242.1700000000.zst",
                                "store/core.crashy-progr.0.0123abcd.4242.1700000000.zst"},
                    PatternCase{"SystemdCoredumpNone", "|/lib/systemd/systemd-coredump %P", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
