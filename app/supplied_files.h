#pragma once
#include <filesystem>

// The folder of the files supplied with the program (help, about text, the
// default list) when it is installed: share/tessarin beside the folder of
// the executable. Empty where there is none, as in the build tree. Needs
// the application object.
std::filesystem::path SuppliedFilesDir();
