#pragma once
// The files a scripted run keeps in the folder --artifacts names: a picture
// of the screen at each crash and, with --screenshot-every, all through the
// run, each as a PNG of the screen's size and a small one for the reports;
// and each launch's standard output and error. Their names tell the run
// (its start time), the slot, the life and the event:
//   20270102-234700-slot03-life2-crash.png (and …-crash-small.png)
//   20270102-234700-at000125s-screen.png
//   20270102-234700-slot03-life2-output.txt
// so that runs in one folder keep apart. Paths are given in UTF-8, whole,
// as the journal names them.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/image/picture.h"
#include "platform/text/ansi_string.h"

class RunArtifacts {
 public:
  // The width of the small picture, in pixels.
  static constexpr std::int32_t kSmallWidth = 320;

  // No folder: nothing is kept.
  explicit RunArtifacts(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}
  bool Wanted() const { return !folder_.empty(); }

  // A start begins: the folder is made where it is not. Throws Exception,
  // naming the folder as shownName and the cause, when it cannot be.
  void Prepare(const AnsiString& shownName) const;
  // A run began at the local time given (ISO 8601): the stamp of its files.
  void RunBegins(const std::string& started);

  std::string OutputFile(int slot, std::int64_t life) const;

  // A picture saved, or why it was not.
  struct Saved {
    std::string file, small;
    std::int32_t width = 0, height = 0;
    std::string error;  // UTF-8; empty when saved
  };
  // For a life's event: "slot03-life2-crash".
  static std::string LifeStem(int slot, std::int64_t life, const std::string& event);
  // For a moment of the run: "at000125s-screen".
  static std::string MomentStem(std::int64_t ms, const std::string& event);
  Saved SavePicture(const image::Picture& picture, const std::string& stem) const;

 private:
  std::string Named(const std::string& stem, const char* extension) const;

  std::filesystem::path folder_;
  std::string stamp_ = "run";
};
