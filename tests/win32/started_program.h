#pragma once
// A program a Windows test runs to its end: started with its standard
// output and error in a file, waited for, its status and what it wrote
// read back.
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"

struct Ended {
  DWORD status = STILL_ACTIVE;  // until it ends
  std::string err;              // its standard output and error, as the bytes it wrote
};

// Starts the command line in the folder. With a file named, the program's
// standard output and error go to it and its input is the one given;
// without, it has no streams of its own and writes to the console, when
// there is one. Its process, or none (a failure of the test).
inline HANDLE StartProgram(std::wstring line, const std::filesystem::path& folder,
                           const std::filesystem::path& errFile, HANDLE input = nullptr) {
  const bool streams = !errFile.empty();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE err = streams ? CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr)
                       : INVALID_HANDLE_VALUE;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (streams) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = err;
    startup.hStdError = err;
  }
  PROCESS_INFORMATION info{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, streams, 0, nullptr, folder.c_str(),
                                      &startup, &info) != FALSE;
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (!started) {
    ADD_FAILURE() << "cannot start the program: " << GetLastError();
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}

// Waits for the program started to end (ended by the test when it takes
// longer than the time given), and reads what it wrote to the file.
inline Ended FinishProgram(HANDLE process, const std::filesystem::path& errFile, DWORD timeoutMs = 30000) {
  Ended ended;
  if (!process) return ended;
  if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the program did not end";
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
  }
  GetExitCodeProcess(process, &ended.status);
  CloseHandle(process);
  if (!errFile.empty()) ended.err = ReadBytes(errFile);
  return ended;
}
