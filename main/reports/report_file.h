#pragma once
// A report's file, written as the run's report is: with the safe write,
// and refused with the same messages.
#include <filesystem>
#include <string_view>

#include "platform/text/ansi_string.h"

// Throws EFCreateError ("Cannot create file " and the name shown) when the
// file cannot be made, EWriteError when it cannot be written whole.
void WriteReportFile(const std::filesystem::path& path, std::string_view bytes, const AnsiString& shownName);
