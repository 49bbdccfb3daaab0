#pragma once
// The files supplied with the Linux program, as its package puts them
// beside it: the files of the data folder (its folder for Windows is the
// Windows package's).
#include <filesystem>

#ifndef TESSARIN_DATA_DIR
#error "TESSARIN_DATA_DIR must name the data folder"
#endif

// Copies each supplied file into the folder, keeping any of that name it
// holds already.
inline void CopySuppliedFiles(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(TESSARIN_DATA_DIR)) {
    if (!entry.is_regular_file()) continue;
    if (!std::filesystem::exists(folder / entry.path().filename())) std::filesystem::copy(entry.path(), folder);
  }
}
