// The minidump that Windows Error Reporting keeps of a crashed program
// where its LocalDumps key says so: in the key's DumpFolder, or the
// program's own subkey's, else in %LOCALAPPDATA%\CrashDumps, named
// "program.exe.1234.dmp". Without the key, WER keeps none, and none is
// looked for; Wine has no WER and keeps none either.
#include <windows.h>
#include <shlwapi.h>

#include "platform/desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {
namespace {

constexpr const wchar_t* kLocalDumps = L"SOFTWARE\\Microsoft\\Windows\\Windows Error Reporting\\LocalDumps";

bool KeyExists(const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// The folder a key names, expanded; empty when it names none.
std::wstring FolderOf(const std::wstring& key) {
  wchar_t folder[MAX_PATH] = {};
  DWORD type = 0, size = sizeof folder - sizeof(wchar_t);
  // SHGetValue gives an expandable value expanded.
  if (SHGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"DumpFolder", &type, folder, &size) != ERROR_SUCCESS) return {};
  return type == REG_SZ || type == REG_EXPAND_SZ ? std::wstring(folder) : std::wstring();
}

}  // namespace

std::wstring MinidumpOf(const std::wstring& exeName, std::uint32_t processId) {
  if (exeName.empty() || !KeyExists(kLocalDumps)) return {};
  const std::wstring own = std::wstring(kLocalDumps) + L"\\" + exeName;
  std::wstring folder = KeyExists(own) ? FolderOf(own) : std::wstring();
  if (folder.empty()) folder = FolderOf(kLocalDumps);
  if (folder.empty()) {
    wchar_t local[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH)) return {};
    folder = std::wstring(local) + L"\\CrashDumps";
  }
  const std::wstring file = folder + L"\\" + exeName + L"." + std::to_wstring(processId) + L".dmp";
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? file : std::wstring();
}

}  // namespace desktop::windows_impl
