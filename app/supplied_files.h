#pragma once
#include <filesystem>

// The folder of the files supplied with the program (help, about text, the
// default list) when it is installed: share/tessarin beside the folder of
// the executable on Linux, the executable's own folder on Windows. Empty
// where there is none, as in the build tree on Linux.
std::filesystem::path SuppliedFilesDir();
