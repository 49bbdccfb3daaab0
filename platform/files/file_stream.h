#pragma once
// A whole file saved as the window's components save theirs through a file
// stream: with the safe write (safe_write.h), and refused with the stream's
// messages. The memo's report and the reports made from a journal are
// saved so.
#include <filesystem>
#include <string_view>

#include "platform/text/ansi_string.h"

// Throws EFCreateError ("Cannot create file " and the name shown) when the
// file cannot be made, EWriteError ("Stream write error") when it cannot be
// written whole; either with the system's error as its cause.
void SaveToFileStream(const std::filesystem::path& path, std::string_view bytes, const AnsiString& shownName);
