// Every item of the menu chosen by its access keys on the X server, each in
// a window of its own: the right handler runs, and a greyed entry opens
// nothing; after a box closes, the access keys work at once; a timer ticks
// while a menu is open.
#include <functional>

#include "file_bytes.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/timer.h"
#include "win_form_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class WinMenuKeys;

struct MenuCase {
  friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(WinMenuKeys&)> before;
  const char* keys;
  std::function<void(WinMenuKeys&)> check;
};

class WinMenuKeys : public WinForm, public testing::WithParamInterface<MenuCase> {
 public:
  using FormFixture::BoxTexts;
  using FormFixture::form;
  using FormFixture::MemoLines;
  using FormFixture::workDir;
  std::string Utf8(const AnsiString& text) const { return cp1251::ToUtf8(text); }
};

TEST_P(WinMenuKeys, RunTheirHandlers) {
  if (GetParam().before) GetParam().before(*this);
  Keys(GetParam().keys);
  GetParam().check(*this);
}

void Nothing(WinMenuKeys&) {}

const MenuCase kCases[] = {
    {"SaveReport", Nothing, "alt+Cyrillic_ef Cyrillic_es",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.BoxTexts(), Lines{"Отчет сохранен"});
       EXPECT_TRUE(std::filesystem::exists(t.workDir / "log.txx"));
     }},
    {"OpenReport", [](WinMenuKeys& t) { WriteBytes(t.workDir / "log.txx", "\xEE\xF2\xF7\xE5\xF2\r\n"); },
     "alt+Cyrillic_ef Cyrillic_o",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.Utf8(t.form->Label2->Caption()), "Отчет");
       EXPECT_TRUE(t.form->Panel2->Visible());
       EXPECT_EQ(t.MemoLines(), Lines{"отчет"});
     }},
    {"FileExit", Nothing, "alt+Cyrillic_ef Cyrillic_ve", [](WinMenuKeys& t) { EXPECT_TRUE(t.form->Closed()); }},
    {"QuickStart", Nothing, "alt+Cyrillic_ze Cyrillic_be",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.MemoLines(), Lines{"Старт 00:00:00"});
       EXPECT_FALSE(t.form->N6->Enabled());
     }},
    {"StartWithParameters", Nothing, "alt+Cyrillic_ze Cyrillic_ze",
     [](WinMenuKeys& t) {
       EXPECT_TRUE(t.form->Panel3->Visible());
       EXPECT_EQ(GetFocus(), Win32Window(*t.form->MaskEdit1));
     }},
    {"Stop", Nothing, "alt+Cyrillic_o", [](WinMenuKeys& t) { EXPECT_EQ(t.form->Label8->Caption(), "-00:00:00"); }},
    {"ProgramList", Nothing, "alt+Cyrillic_es Cyrillic_es",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.BoxTexts(), Lines{"Файл не найден"});
       EXPECT_TRUE(t.form->Panel1->Visible());
       EXPECT_FALSE(t.form->N5->Enabled());
     }},
    {"ParametersStayGreyed", Nothing, "alt+Cyrillic_es Cyrillic_pe Escape Escape",
     [](WinMenuKeys& t) {
       EXPECT_TRUE(t.BoxTexts().empty());
       EXPECT_FALSE(t.form->Panel1->Visible());
     }},
    {"Help", [](WinMenuKeys& t) { WriteBytes(t.workDir / "help.txx", "help\r\n"); }, "alt+Cyrillic_pe Cyrillic_pe",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.Utf8(t.form->Label2->Caption()), "Помощь");
       EXPECT_EQ(t.MemoLines(), Lines{"help"});
     }},
    {"About", [](WinMenuKeys& t) { WriteBytes(t.workDir / "oprg.txx", "about\r\n"); }, "alt+Cyrillic_pe Cyrillic_o",
     [](WinMenuKeys& t) {
       EXPECT_EQ(t.Utf8(t.form->Label2->Caption()), "О программе");
       EXPECT_EQ(t.MemoLines(), Lines{"about"});
     }},
    {"Exit", Nothing, "alt+Cyrillic_ve", [](WinMenuKeys& t) { EXPECT_TRUE(t.form->Closed()); }},
    {"AGreyedEntryOpensNothing", [](WinMenuKeys& t) { t.form->N5->SetEnabled(false); },
     "alt+Cyrillic_ze Cyrillic_be Escape",
     [](WinMenuKeys& t) {
       EXPECT_TRUE(t.MemoLines().empty());
       EXPECT_TRUE(t.form->N6->Enabled());
     }},
};

INSTANTIATE_TEST_SUITE_P(Menu, WinMenuKeys, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A box of the system, closed by Return on the X side, hands the keyboard
// back to the window it belongs to: the next access keys open a menu with
// no click between.
struct BoxCase {
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* keys;  // what brings the box up
  const char* text;  // what it says
};

class WinKeysAfterABox : public WinForm, public testing::WithParamInterface<BoxCase> {};

TEST_P(WinKeysAfterABox, WorkAtOnce) {
  WriteBytes(workDir / "oprg.txx", "about\r\n");
  std::vector<MessageBoxRequest> shown;
  Application().SetPresenter([&](const MessageBoxRequest& box) {
    shown.push_back(box);
    ShowSystemMessageBox(box);
  });
  // The box is waited for on the X side (10 s at most), Return closes it,
  // and once it has gone the access keys come with no click.
  const std::string box = "xdotool search --onlyvisible --name '^Tessarin$' >/dev/null";
  XCommand person(std::string("xdotool key --delay 120 ") + GetParam().keys + "; for i in $(seq 100); do " + box +
                  " && break; sleep 0.1; done; sleep 0.3; xdotool key Return; for i in $(seq 100); do " + box +
                  " || break; sleep 0.1; done; sleep 0.3; xdotool key --delay 120 alt+Cyrillic_pe Cyrillic_o");
  person.Output();
  Pump(300);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(cp1251::ToUtf8(shown[0].text), GetParam().text);
  EXPECT_EQ(shown[0].owner, form->Handle()) << "the box belongs to the window";
  EXPECT_FALSE(FindWindowW(L"#32770", L"Tessarin")) << "Return closed it";
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "О программе") << "\"Помощь / О программе\" chosen at once";
  EXPECT_EQ(MemoLines(), Lines{"about"});
}

const BoxCase kBoxes[] = {
    {"TheReportSavedBox", "alt+Cyrillic_ef Cyrillic_es", "Отчет сохранен"},
    {"TheErrorBox", "alt+Cyrillic_ef Cyrillic_o", "Cannot open file log.txx."},
};

INSTANTIATE_TEST_SUITE_P(Menu, WinKeysAfterABox, testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's own loop runs while "Файл" is open, for a second; the run's
// timer goes on ticking in it.
using WinMenuOpen = WinForm;

TEST_F(WinMenuOpen, ATimerKeepsTickingInTheMenusLoop) {
  TTimer timer;
  timer.SetInterval(20);
  int ticks = 0, inMenu = 0;
  timer.OnTimer = [&](TObject*) {
    ++ticks;
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &gui) && (gui.flags & GUI_INMENUMODE)) ++inMenu;
  };
  timer.SetEnabled(true);
  XCommand person("xdotool key --delay 120 alt+Cyrillic_ef; sleep 1; xdotool key Escape; sleep 0.2; xdotool key Escape");
  person.Output();
  timer.SetEnabled(false);
  EXPECT_GE(inMenu, 10) << "of " << ticks << " ticks";
  EXPECT_FALSE(form->Panel2->Visible()) << "nothing chosen";
}

}  // namespace
