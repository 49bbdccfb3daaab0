#pragma once
// A window over a fake desktop, a scripted generator, a fixed clock and a
// working directory of its own, on whichever backend the build names. The
// clock and the generator write into the desktop's call log, so that one
// log shows the order of everything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "fake_desktop.h"
#include "file_bytes.h"
#include "main/window/form1.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/application.h"
#include "scripted_random.h"

class LoggingRandom : public ScriptedRandom {
 public:
  explicit LoggingRandom(std::vector<std::string>& log) : log_(log) {}
  std::int32_t Random(std::int32_t range) override {
    const std::int32_t n = ScriptedRandom::Random(range);
    log_.push_back("random " + std::to_string(range));
    return n;
  }

 private:
  std::vector<std::string>& log_;
};

class FormFixture : public testing::Test {
 protected:
  FormFixture() : random(desk.calls) {
    workDir = std::filesystem::temp_directory_path() /
              ("tessarin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(workDir);
    Application().SetTitleFromExecutable("tessarin");
    Application().SetPresenter([this](const MessageBoxRequest& box) { boxes.push_back(box); });
    form = std::make_unique<TForm1>(FormSeams{&desk, &random, [this] {
                                                desk.calls.push_back("time");
                                                return std::time_t{0};
                                              },
                                              workDir});
    desk.calls.clear();
  }
  ~FormFixture() override {
    form.reset();
    std::filesystem::remove_all(workDir);
  }

  // The calls of the log that are not the time or the key presses.
  std::vector<std::string> CallsWithout(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> out;
    for (const auto& c : desk.calls) {
      bool skip = false;
      for (const char* p : prefixes) skip = skip || c.starts_with(p);
      if (!skip) out.push_back(c);
    }
    return out;
  }

  // The memo's lines in UTF-8, for readable comparisons.
  std::vector<std::string> MemoLines() const {
    return CrLfLines(cp1251::ToUtf8(form->Memo1->Text()));
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes) texts.push_back(cp1251::ToUtf8(b.text));
    return texts;
  }

  desktop::FakeDesktop desk;
  LoggingRandom random;
  std::filesystem::path workDir;
  std::vector<MessageBoxRequest> boxes;
  std::unique_ptr<TForm1> form;

 private:
  static inline int counter_ = 0;
};
