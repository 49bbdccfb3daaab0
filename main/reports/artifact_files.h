#pragma once
// The files a run kept beside its journal (--artifacts), as the reports
// read them when they are made: the end of a life's output, and a picture
// for a page that inlines it. A file that is gone or unreadable gives
// nothing; the reports name it all the same.
#include <cstddef>
#include <string>

// The last lines of a life's output: at most kOutputTailLines lines and
// kOutputTailBytes bytes, as the program wrote them (the reports escape
// them); empty when the file is empty or cannot be read.
inline constexpr std::size_t kOutputTailLines = 20;
inline constexpr std::size_t kOutputTailBytes = 4096;
std::string OutputTail(const std::string& file);

// A PNG file as a data: URI, for an img inlined in a page; empty when it
// cannot be read, is no PNG, or holds more than the bytes given.
std::string PngDataUri(const std::string& file, std::size_t mostBytes);
