#include "x_side.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/vcl/application.h"

namespace {

int counter = 0;

std::wstring WideAscii(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

XCommand::XCommand(const std::string& command) {
  if (command.find('"') != std::string::npos) throw std::invalid_argument("no double quote in an X command");
  outFile_ = "/tmp/tessarin-wine-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".out";
  // Wine gives no end of a process of the X side to wait for: the command
  // leaves a file of its own when it is done.
  std::wstring line = WideAscii("/bin/sh -c \"(" + command + ") > " + outFile_ + " 2>&1; : > " + outFile_ + ".done\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    throw std::runtime_error("the X side cannot be started");
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
}

XCommand::~XCommand() {
  if (process_) CloseHandle(process_);
  DeleteFileW(WideAscii("Z:" + outFile_).c_str());
  DeleteFileW(WideAscii("Z:" + outFile_ + ".done").c_str());
}

bool XCommand::Finished() const {
  return GetFileAttributesW(WideAscii("Z:" + outFile_ + ".done").c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string XCommand::Output(DWORD timeoutMs) {
  const DWORD until = GetTickCount() + timeoutMs;
  while (!Finished() && static_cast<LONG>(GetTickCount() - until) < 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application().ProcessMessages();
  }
  std::ifstream in("Z:" + outFile_, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string RunOnX(const std::string& command, DWORD timeoutMs) { return XCommand(command).Output(timeoutMs); }

void Pump(DWORD milliseconds) {
  const DWORD until = GetTickCount() + milliseconds;
  do {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application().ProcessMessages();
  } while (static_cast<LONG>(GetTickCount() - until) < 0);
}

// A search that meets a window on its way out fails; it is tried again.
std::string XWindowNamed(const std::string& pattern) {
  std::string out;
  PumpUntil(
      [&] {
        out = RunOnX("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null | head -1");
        return !out.empty();
      },
      10000);
  return out.substr(0, out.find('\n'));
}
