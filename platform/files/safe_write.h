#pragma once
// Writing a whole file so that a failure never destroys the file that was
// there before: the bytes go to a new file beside it, which then takes its
// place.
#include <filesystem>
#include <optional>
#include <string_view>

struct WriteFailure {
  enum class Stage { Create, Write } stage;
  int error;  // the errno value
};

std::optional<WriteFailure> ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);
