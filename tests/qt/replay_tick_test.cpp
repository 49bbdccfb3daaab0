// The window's ticks over a replay's choices: what each tick does comes
// from the journal, launches, pauses, stops, keys pressed or withheld and
// the pointer's steps, and the run ends at the journal's end; the
// generator draws only the first lives, as the start always does.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_desktop.h"
#include "file_bytes.h"
#include "main/replay/replay_choices.h"
#include "main/window/form1.h"
#include "platform/vcl/application.h"
#include "scripted_random.h"

namespace {

using Calls = std::vector<std::string>;

const std::string kJournal =
    R"({"ms":0,"tick":0,"event":"start","minutes":"1","delay":1,"commands":["a","b"]})" "\n"
    R"({"ms":1,"tick":1,"event":"launch","slot":1,"result":33})" "\n"
    R"({"ms":1,"tick":1,"event":"pause","asked_ms":1000})" "\n"
    R"({"ms":1,"tick":1,"event":"launch","slot":2,"result":34})" "\n"
    R"({"ms":1,"tick":1,"event":"pause","asked_ms":2000})" "\n"
    R"({"ms":1,"tick":1,"event":"key","vk":81,"handle":34})" "\n"
    R"({"ms":1,"tick":2,"event":"key","vk":87,"withheld":"own window"})" "\n"
    R"({"ms":1,"tick":2,"event":"pointer","dx":4,"dy":-4})" "\n"
    R"({"ms":1,"tick":4,"event":"close","slot":1})" "\n"
    R"({"ms":1,"tick":4,"event":"launch","slot":1,"result":35})" "\n"
    R"({"ms":1,"tick":4,"event":"pause","asked_ms":1000})" "\n"
    R"({"ms":1,"tick":4,"event":"key","vk":69,"handle":35})" "\n"
    R"({"ms":1,"tick":5,"event":"end"})" "\n";

class ReplayTick : public testing::Test {
 protected:
  void Start(double speed) {
    workDir = std::filesystem::temp_directory_path() / ("tessarin-replay-tick-" + std::to_string(::getpid()));
    std::filesystem::create_directories(workDir);
    WriteBytes(workDir / "Programs.sps", "2\r\na\r\n\r\n\r\n\r\na.exe\r\nb\r\n\r\n\r\n\r\nb.exe\r\n");
    Application().SetTitleFromExecutable("tessarin");
    choices = std::make_unique<ReplayChoices>(script, speed);
    FormSeams seams{&desk, &random, [] { return std::time_t{0}; }, workDir};
    seams.choices = choices.get();
    form = std::make_unique<TForm1>(std::move(seams));
    form->SetSwitchDelay(1);
    form->SetRunMinutes("1");
    Fire(form->N12->OnClick, form->N12.get());
    ASSERT_TRUE(form->RunActive);
    desk.calls.clear();
  }
  void TearDown() override {
    form.reset();
    std::filesystem::remove_all(workDir);
  }
  // One tick's calls but the process walk's.
  Calls Tick() {
    desk.calls.clear();
    Fire(form->Timer1->OnTimer, form->Timer1.get());
    Calls out;
    for (const auto& c : desk.calls) {
      if (c.starts_with("launch") || c.starts_with("pause") || c.starts_with("close ") || c.starts_with("key") ||
          c.starts_with("pointer")) {
        out.push_back(c);
      }
    }
    return out;
  }

  const ReplayScript script = ReplayScriptOfText(kJournal, "J");
  desktop::FakeDesktop desk;
  ScriptedRandom random;
  std::filesystem::path workDir;
  std::unique_ptr<ReplayChoices> choices;
  std::unique_ptr<TForm1> form;
};

TEST_F(ReplayTick, EachTickDoesWhatTheJournalSaysTheRunDidAtItsTick) {
  Start(1.0);
  EXPECT_EQ(form->Timer1->Interval(), 200);
  EXPECT_EQ(Tick(), (Calls{"launch a", "pause 1000", "launch b", "pause 2000", "key 0x51 down", "key 0x51 up"}));
  form->MouseOverPad = false;  // the pointer is not on the pad: the journal's step is taken all the same
  EXPECT_EQ(Tick(), (Calls{"pointer 4 -4"})) << "the withheld key is withheld again";
  EXPECT_EQ(Tick(), Calls{}) << "a tick where the run did nothing";
  EXPECT_EQ(form->ProgramSlots[1].TicksLeft, "0") << "its life counts down to the journal's stop";
  EXPECT_EQ(form->ProgramSlots[2].TicksLeft, "2") << "and the other's to the run's end";
  const Calls stop = Tick();
  EXPECT_EQ(stop, (Calls{"close 1001", "launch a", "pause 1000", "key 0x45 down", "key 0x45 up"}));
  EXPECT_TRUE(form->RunActive);
  EXPECT_EQ(form->ProgramSlots[2].TicksLeft, "1") << "no grace: the journal's lives hold it";
  desk.keyTarget.ownWindow = true;
  EXPECT_EQ(Tick(), Calls{});
  EXPECT_FALSE(form->RunActive) << "the run ends at the journal's end";
  EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(ReplayTick, AKeyTheJournalPressedIsWithheldWhileTheOwnWindowHasTheKeyboard) {
  Start(1.0);
  desk.keyTarget.ownWindow = true;
  EXPECT_EQ(Tick(), (Calls{"launch a", "pause 1000", "launch b", "pause 2000"}));
}

TEST_F(ReplayTick, AFasterReplayTicksAndPausesThatManyTimesShorter) {
  Start(4.0);
  EXPECT_EQ(form->Timer1->Interval(), 50);
  EXPECT_EQ(Tick(), (Calls{"launch a", "pause 250", "launch b", "pause 500", "key 0x51 down", "key 0x51 up"}));
}

}  // namespace
