#pragma once
#include <filesystem>

// The file of the running program's executable: GetModuleFileNameW on
// Windows, /proc/self/exe on Linux. Empty when the system does not say.
std::filesystem::path ExecutablePath();
