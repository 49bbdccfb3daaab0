#pragma once
// The program list file: a count line, then five lines for each program.
// Texts are stored as they are held, in code page 1251; lines are written
// with CR LF. Failures carry the Windows error codes of the text files.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ansi_string.h"

// The program list in the working directory, which the editor writes and
// every run start reads; found whatever the case of its name.
inline constexpr const char* kProgramListName = "Programs.sps";

struct ProgramListEntry {
  AnsiString LaunchCommand;
  AnsiString AllowedKeys;
  AnsiString ExtraKeys;
  AnsiString AllowedCommands;
  AnsiString ImageName;

  static constexpr int kTexts = 5;
  // The texts in the order of the file, 0 to 4.
  AnsiString& Text(int i);
  const AnsiString& Text(int i) const;
};

// Reads one list from front to back. The text ends at the end of the bytes
// or at their first byte 26; a LF ends a line, a CR before it belongs to
// the line end and any other CR is dropped.
class ProgramListReader {
 public:
  ProgramListReader() = default;
  // The text may lie in the reader itself: it stays where it is.
  ProgramListReader(const ProgramListReader&) = delete;
  ProgramListReader& operator=(const ProgramListReader&) = delete;

  // Reads the file, its first kMaxFileBytes at most; its failures carry
  // their codes. What lies beyond the last entry is never needed: only a
  // reading that runs past those bytes fails, as too little memory (8).
  void Open(const std::filesystem::path& path);
  // Reads the list from bytes at hand; they must outlive the reading.
  void OpenText(std::string_view bytes);
  // The count: blanks and control bytes before it are skipped, at most 32
  // bytes are its text, the rest of its line is ignored. 0 at the end of the
  // text; "Invalid numeric input" (106) for anything but an integer.
  std::int32_t ReadCount();
  // The next entry; missing lines read as empty texts.
  ProgramListEntry ReadEntry();
  void Close();

  static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

 private:
  int Peek() const;  // the next byte, or -1 at the end of the text
  void Skip() { ++pos_; }
  AnsiString ReadLine();

  std::string file_;       // the bytes of the file opened
  std::string_view text_;  // what is read: the bytes up to the first byte 26
  std::size_t pos_ = 0;
  bool open_ = false;
  bool cut_ = false;  // the file goes on beyond the bytes read
};

// The text of a list file of the rows: the count, then the five texts of
// every row, each line ended by CR LF.
AnsiString ProgramListText(const std::vector<ProgramListEntry>& rows);

// Writes the count and the five texts of every row. The earlier file stays
// whole when writing fails, unless nothing could be written beside it and it
// was written in place; the failure carries its error code.
void WriteProgramList(const std::filesystem::path& path, const std::vector<ProgramListEntry>& rows);
