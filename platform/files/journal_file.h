#pragma once
// A file that lines are added to and never rewritten: each line goes to the
// system whole, or not at all where the file is a regular one. Every call
// goes through the file calls in use when the file was opened.
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/files/file_calls.h"

class JournalFile {
 public:
  JournalFile() = default;
  ~JournalFile() { Close(); }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // Creates the file, or empties it, and lets go of one opened before. A
  // FIFO is written only while someone reads it. No error, or the system's
  // when it cannot be opened for writing (the file opened before stays so).
  std::error_code Open(const std::filesystem::path& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Only a regular file is synced and has a line taken back.
  bool IsRegular() const { return regular_; }

  // Writes the bytes, going on after an interrupted or a short write. No
  // error, or the system's for the write that failed; what went to a
  // regular file of these bytes is then taken back, so that it holds whole
  // lines only.
  std::error_code Append(std::string_view bytes);
  // Puts the lines written on the disk. May be called from another thread
  // than the one that appends.
  void SyncData();
  void Close();

 private:
  FileCalls* files_ = nullptr;
  int fd_ = -1;
  bool regular_ = false;
  long long size_ = 0;  // the bytes of the lines written whole
};
