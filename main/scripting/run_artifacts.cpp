#include "main/scripting/run_artifacts.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/image/png.h"
#include "platform/text/cp1251.h"

namespace {

std::string Padded(std::int64_t value, int digits) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  return text;
}

// False when the bytes could not all be written.
bool WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

void RunArtifacts::Prepare(const AnsiString& shownName) const {
  if (!Wanted()) return;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error || !std::filesystem::is_directory(folder_)) {
    throw Exception("Каталог «" + shownName + "» для снимков и вывода не создан: " +
                        cp1251::FromUtf8(error ? error.message() : "это не каталог"),
                    error);
  }
}

void RunArtifacts::RunBegins(const std::string& started) {
  // "2027-01-02T23:47:00+00:00" as "20270102-234700".
  std::string stamp;
  for (std::size_t i = 0; i < started.size() && i < 19; ++i) {
    const char c = started[i];
    if (c >= '0' && c <= '9') stamp += c;
    if (c == 'T') stamp += '-';
  }
  stamp_ = stamp.size() == 15 ? stamp : "run";
}

std::string RunArtifacts::Named(const std::string& stem, const char* extension) const {
  return Utf8OfPath(folder_ / PathFromUtf8(stamp_ + "-" + stem + extension));
}

std::string RunArtifacts::OutputFile(int slot, std::int64_t life) const {
  return Named(LifeStem(slot, life, "output"), ".txt");
}

std::string RunArtifacts::LifeStem(int slot, std::int64_t life, const std::string& event) {
  return "slot" + Padded(slot, 2) + "-life" + std::to_string(life) + "-" + event;
}

std::string RunArtifacts::MomentStem(std::int64_t ms, const std::string& event) {
  return "at" + Padded(ms / 1000, 6) + "s-" + event;
}

RunArtifacts::Saved RunArtifacts::SavePicture(const image::Picture& picture, const std::string& stem) const {
  Saved saved;
  if (!picture.Taken()) {
    saved.error = picture.unavailable.empty() ? "пустой снимок" : picture.unavailable;
    return saved;
  }
  std::string png, small;
  try {
    png = image::PngOf(picture);
    small = image::PngOf(image::Scaled(picture, kSmallWidth));
  } catch (const std::exception& e) {
    saved.error = e.what();
    return saved;
  }
  const std::string file = Named(stem, ".png"), smallFile = Named(stem, "-small.png");
  if (!WriteWhole(PathFromUtf8(file), png) || !WriteWhole(PathFromUtf8(smallFile), small)) {
    saved.error = "снимок не записан в «" + file + "»";
    return saved;
  }
  saved.file = file;
  saved.small = smallFile;
  saved.width = picture.width;
  saved.height = picture.height;
  return saved;
}
