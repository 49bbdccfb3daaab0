// What a test starts ends with the test, however the test ends: a test
// process that starts its X server, a window manager on it and a program
// (this one from a thread of its own that ends at once), and is then
// killed with SIGKILL, leaves none of them behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "child_process.h"
#include "file_bytes.h"
#include "proc_scan.h"
#include "tied_start.h"
#include "wait_for.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

bool Alive(pid_t pid) { return pid > 0 && StateOf(pid) != 0 && StateOf(pid) != 'Z'; }

// In the child test process: starts them, tells their numbers through the
// descriptor that TESSARIN_TIED_CHILD names, and waits to be killed.
TEST(TiedStartChild, StartsAServerAWindowManagerAndAProgramAndWaits) {
  const char* told = std::getenv("TESSARIN_TIED_CHILD");
  if (!told) GTEST_SKIP() << "run by the test below";
  const std::string manager = std::getenv("TESSARIN_TIED_MANAGER"), program = std::getenv("TESSARIN_TIED_PROGRAM");
  XvfbServer x;
  const std::string rc = (fs::path(manager).parent_path() / "twmrc").string();
  ChildProcess twm("/bin/sh", {"-c", "LC_ALL=C exec '" + manager + "' -f '" + rc + "' 2>/dev/null"}, "/");
  std::unique_ptr<ChildProcess> sleeper;
  std::thread([&] { sleeper = std::make_unique<ChildProcess>(program, std::vector<std::string>{"300"}, "/"); }).join();
  ASSERT_TRUE(WaitFor([&] {
    return LiveProcessesNamed(fs::path(manager).filename()).size() == 1 &&
           LiveProcessesNamed(fs::path(program).filename()).size() == 1;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(Alive(sleeper->Pid())) << "the program outlives the thread that started it";
  const std::string pids = std::to_string(x.Pid()) + " " + std::to_string(twm.Pid()) + " " +
                           std::to_string(sleeper->Pid()) + "\n";
  ASSERT_EQ(write(std::atoi(told), pids.data(), pids.size()), static_cast<ssize_t>(pids.size()));
  for (;;) pause();
}

TEST(TiedStart, WhatATestKilledWithSigkillStartedEndsWithIt) {
  const std::string run = std::to_string(getpid());
  const fs::path dir = fs::temp_directory_path() / ("tessarin-tied-" + run);
  fs::create_directories(dir);
  const fs::path manager = dir / ("twm-" + run), program = dir / ("sleep-" + run);
  fs::copy_file("/usr/bin/twm", manager);
  fs::copy_file("/bin/sleep", program);
  // Every text in the server's built-in font.
  std::string rc = "NoGrabServer\n";
  for (const char* font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"}) {
    rc += std::string(font) + " \"fixed\"\n";
  }
  WriteBytes(dir / "twmrc", rc);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  setenv("TESSARIN_TIED_CHILD", std::to_string(channel[1]).c_str(), 1);
  setenv("TESSARIN_TIED_MANAGER", manager.c_str(), 1);
  setenv("TESSARIN_TIED_PROGRAM", program.c_str(), 1);
  TiedStart start;
  start.argv = {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=TiedStartChild.*"};
  start.closed = {channel[0]};
  start.out = dir / "out";
  const pid_t child = StartTied(start);
  for (const char* name : {"TESSARIN_TIED_CHILD", "TESSARIN_TIED_MANAGER", "TESSARIN_TIED_PROGRAM"}) unsetenv(name);
  close(channel[1]);
  ASSERT_GT(child, 0);

  std::string line;
  pollfd ready{channel[0], POLLIN, 0};
  char c;
  while (line.find('\n') == std::string::npos && poll(&ready, 1, 20000) == 1 && read(channel[0], &c, 1) == 1) line += c;
  close(channel[0]);
  pid_t xvfb = 0, twm = 0, sleeper = 0;
  std::istringstream(line) >> xvfb >> twm >> sleeper;
  ASSERT_TRUE(Alive(xvfb) && Alive(twm) && Alive(sleeper)) << "the child started them: " << line;

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(WaitFor([&] { return !Alive(xvfb); }, 10000)) << "the X server, " << xvfb;
  EXPECT_TRUE(WaitFor([&] { return !Alive(twm); }, 10000)) << "the window manager, " << twm;
  EXPECT_TRUE(WaitFor([&] { return !Alive(sleeper); }, 10000)) << "the program, " << sleeper;
  EXPECT_TRUE(LiveProcessesNamed(manager.filename()).empty() && LiveProcessesNamed(program.filename()).empty());
  fs::remove_all(dir);
}

}  // namespace
