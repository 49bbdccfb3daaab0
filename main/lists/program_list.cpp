#include "main/lists/program_list.h"

#include <cerrno>

#include "platform/errors/exceptions.h"
#include "platform/files/regular_file.h"
#include "platform/files/safe_write.h"
#include "platform/text/int_text.h"

namespace {
constexpr unsigned char kEndOfText = 26;
constexpr std::size_t kMaxCountText = 32;
}  // namespace

AnsiString& ProgramListEntry::Text(int i) {
  switch (i) {
    case 0: return LaunchCommand;
    case 1: return AllowedKeys;
    case 2: return ExtraKeys;
    case 3: return AllowedCommands;
    default: return ImageName;
  }
}

const AnsiString& ProgramListEntry::Text(int i) const { return const_cast<ProgramListEntry*>(this)->Text(i); }

void ProgramListReader::Open(const std::filesystem::path& path) {
  Close();
  FileRead file = ReadRegularFileStart(path, kMaxFileBytes);
  // A name that is there but is no file to read (a FIFO, a device, a
  // directory) is refused as the system refuses to open a directory.
  if (file.notRegular) throw EInOutError(io_code::kAccessDenied);
  if (!file.Read() && !file.tooLarge) {
    std::error_code ec;
    const bool noFolder = file.error.value() == ENOENT && !std::filesystem::is_directory(path.parent_path(), ec);
    if (noFolder) throw EInOutError(io_code::kPathNotFound, file.error);
    throw EInOutError(file.error);
  }
  file_ = std::move(file.bytes);
  OpenText(file_);
  // What lies beyond the bytes read is only needed when the reading gets
  // there, which a byte 26 among them forestalls.
  cut_ = file.tooLarge && text_.size() == file_.size();
}

void ProgramListReader::OpenText(std::string_view bytes) {
  text_ = bytes.substr(0, bytes.find(static_cast<char>(kEndOfText)));
  pos_ = 0;
  open_ = true;
  cut_ = false;
}

void ProgramListReader::Close() {
  file_.clear();
  file_.shrink_to_fit();
  text_ = {};
  pos_ = 0;
  open_ = false;
  cut_ = false;
}

int ProgramListReader::Peek() const {
  if (!open_) throw EInOutError(103);  // a list that is not open
  if (pos_ < text_.size()) return static_cast<unsigned char>(text_[pos_]);
  // A list that runs past the bytes read is larger than any list.
  if (cut_) throw EInOutError(io_code::kNotEnoughMemory);
  return -1;
}

std::int32_t ProgramListReader::ReadCount() {
  int c = Peek();
  while (c >= 0 && c <= ' ') {
    Skip();
    c = Peek();
  }
  if (c < 0) return 0;
  AnsiString number;
  while (c > ' ' && number.size() < kMaxCountText) {
    number += static_cast<char>(c);
    Skip();
    c = Peek();
  }
  const auto value = ParseInteger(number);
  if (!value) throw EInOutError(io_code::kInvalidNumericInput);
  while (c >= 0 && c != '\n') {
    Skip();
    c = Peek();
  }
  if (c == '\n') Skip();
  return *value;
}

AnsiString ProgramListReader::ReadLine() {
  AnsiString line;
  for (int c = Peek(); c >= 0; c = Peek()) {
    Skip();
    if (c == '\n') break;
    if (c != '\r') line += static_cast<char>(c);
  }
  return line;
}

ProgramListEntry ProgramListReader::ReadEntry() {
  ProgramListEntry entry;
  for (int i = 0; i < ProgramListEntry::kTexts; ++i) entry.Text(i) = ReadLine();
  return entry;
}

AnsiString ProgramListText(const std::vector<ProgramListEntry>& rows) {
  AnsiString text = IntToStr(static_cast<std::int64_t>(rows.size())) + "\r\n";
  for (const auto& row : rows) {
    for (int i = 0; i < ProgramListEntry::kTexts; ++i) text += row.Text(i) + "\r\n";
  }
  return text;
}

void WriteProgramList(const std::filesystem::path& path, const std::vector<ProgramListEntry>& rows) {
  if (auto failure = ReplaceFileContents(path, ProgramListText(rows))) throw EInOutError(failure->error);
}
