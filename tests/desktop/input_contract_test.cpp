// What every kind of window system does with the desktop's keys and pointer
// moves, each on a server of the test's own with its key-logging program
// (input_kinds.h): the keys reach the program in order and none is lost,
// Shift included; the pointer moves by what was asked; held input goes out
// at the send and not before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "input_kinds.h"
#include "us_strokes.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;
using desktop::linux_impl::DisplayServer;

void Press(DisplayServer& server, const Stroke& stroke) {
  if (stroke.shifted) server.Key(vk::Shift, false);
  server.Key(stroke.key.code, false);
  server.Key(stroke.key.code, true);
  if (stroke.shifted) server.Key(vk::Shift, true);
}

class InputContract : public testing::TestWithParam<InputKind> {
 protected:
  void SetUp() override { rig = GetParam().make(fs::temp_directory_path() / RunName("tessarin-input")); }
  void TearDown() override { rig.reset(); }

  bool Logged(const std::string& line, int ms = 10000) {
    return WaitFor([&] {
      for (const auto& l : rig->Log()) {
        if (l == line) return true;
      }
      return false;
    }, ms);
  }
  // The pointer to the screen's corner, wherever it started, then well
  // into the program's window, which covers the screen.
  // The pointer to the screen's corner, then to 300,300 (the window's too:
  // it lies over the screen from its corner); true once the program saw it
  // there, and not only at the corner on the way.
  bool PointerIntoTheWindow() {
    rig->Server().MovePointer(-5000, -5000);
    rig->Server().MovePointer(300, 300);
    return WaitFor([&] {
      for (const auto& line : rig->Log()) {
        if (line == "motion 300 300") return true;
      }
      return false;
    });
  }
  // The last motion the program logged, once one comes after so many lines.
  std::optional<std::pair<int, int>> MotionAfter(std::size_t lines) {
    std::optional<std::pair<int, int>> at;
    WaitFor([&] {
      const auto log = rig->Log();
      for (std::size_t i = lines; i < log.size(); ++i) {
        int x = 0, y = 0;
        if (std::sscanf(log[i].c_str(), "motion %d %d", &x, &y) == 2) at = {x, y};
      }
      return at.has_value();
    });
    return at;
  }

  std::string LogText() {
    std::string text;
    for (const auto& line : rig->Log()) text += "\n  " + line;
    return text;
  }

  std::unique_ptr<KindRig> rig;
};

TEST_P(InputContract, KeysReachTheProgramInOrderNoneLostShiftedOnesShifted) {
  rig->StartLogger();
  ASSERT_TRUE(Logged("ready"));
  struct Expected {
    std::string keysym;
    bool shifted;
  };
  std::vector<Expected> expected;
  for (const Stroke& stroke : UsStrokes(400, false)) {
    if (stroke.shifted) expected.push_back({"Shift_L", false});
    expected.push_back({stroke.Keysym(), stroke.shifted});
    Press(rig->Server(), stroke);
  }
  ASSERT_TRUE(WaitFor([&] { return rig->KeyLines().size() >= expected.size(); }, 20000))
      << rig->KeyLines().size() << " of " << expected.size() << " keys arrived";
  // Given the program a moment more, nothing else comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto keys = rig->KeyLines();
  EXPECT_EQ(keys.size(), expected.size());
  std::ostringstream wrong;
  int mismatches = 0;
  for (std::size_t i = 0; i < std::min(keys.size(), expected.size()); ++i) {
    if (rig->Keysym(keys[i], expected[i].shifted) == expected[i].keysym) continue;
    if (++mismatches <= 10) wrong << "\n  key " << i << ": " << expected[i].keysym << " expected, " << keys[i];
  }
  EXPECT_EQ(mismatches, 0) << wrong.str();
}

TEST_P(InputContract, PointerMovesByWhatWasAsked) {
  rig->StartLogger();
  ASSERT_TRUE(Logged("ready"));
  ASSERT_TRUE(PointerIntoTheWindow()) << "the program logged:" << LogText();
  const auto first = MotionAfter(0);
  ASSERT_TRUE(first) << "the program logged:" << LogText();
  const std::size_t lines = rig->Log().size();
  rig->Server().MovePointer(-4, 7);
  const auto second = MotionAfter(lines);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->first, first->first - 4);
  EXPECT_EQ(second->second, first->second + 7);
}

// Held input stays with the desktop until the send, then all of it goes.
TEST_P(InputContract, HeldKeysAndPointerMovesGoOutTogetherAtTheSend) {
  rig->StartLogger();
  ASSERT_TRUE(Logged("ready"));
  ASSERT_TRUE(PointerIntoTheWindow()) << "the program logged:" << LogText();
  const auto first = MotionAfter(0);
  ASSERT_TRUE(first) << "the program logged:" << LogText();
  const std::size_t lines = rig->Log().size();
  rig->Server().Hold();
  rig->Server().Key('Z', false);
  rig->Server().Key('Z', true);
  rig->Server().MovePointer(-4, 7);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(rig->Log().size(), lines) << "nothing reached the program before the send";
  rig->Server().Send();
  const auto moved = MotionAfter(lines);
  ASSERT_TRUE(moved) << "the program logged:" << LogText();
  EXPECT_EQ(*moved, std::make_pair(first->first - 4, first->second + 7));
  EXPECT_TRUE(WaitFor([&] { return rig->KeyLines().size() == 1; }));
  ASSERT_FALSE(rig->KeyLines().empty());
  EXPECT_EQ(rig->Keysym(rig->KeyLines()[0], false), "z");
}

INSTANTIATE_TEST_SUITE_P(Kinds, InputContract, testing::ValuesIn(InputKinds()),
                         [](const testing::TestParamInfo<InputKind>& kind) { return std::string(kind.param.name); });

}  // namespace
