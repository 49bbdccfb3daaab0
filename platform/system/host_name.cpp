#include "platform/system/host_name.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/text/windows_text.h"
#else
#include <unistd.h>

#include <climits>
#include <vector>
#endif

#ifdef _WIN32

std::string HostName() {
  DWORD size = 0;
  GetComputerNameExW(ComputerNameDnsHostname, nullptr, &size);  // the size it needs, with its null
  if (size == 0) return {};
  std::wstring name(size, L'\0');
  if (!GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size)) return {};
  name.resize(size);
  return windows_text::Narrow(name);
}

#else

std::string HostName() {
  // A name cut short at the buffer's end need not end in a null.
  std::vector<char> name(HOST_NAME_MAX + 2, '\0');
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return std::string(name.data());
}

#endif
