// The window on Win32 under Wine: its caption, place, size and stacking as
// the system and the X server see them, every control where the design
// puts it, Tab in the form's order, and a failure inside a window
// procedure.
#include <clocale>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"
#include "win_form_fixture.h"

namespace {

using WinWindow = WinForm;

// The values of xdotool's --shell output.
std::map<std::string, int> ShellValues(const std::string& out) {
  std::map<std::string, int> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  }
  return values;
}

// Left, top, width and height.
using Box = std::tuple<int, int, int, int>;

Box BoxOf(const RECT& r) {
  return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
          static_cast<int>(r.bottom - r.top)};
}

TEST_F(WinWindow, CaptionPlaceSizeAndStayingOnTop) {
  wchar_t caption[64] = {};
  GetWindowTextW(Hwnd(), caption, 64);
  EXPECT_EQ(std::wstring(caption), L"Tessarin (\u0432\u0435\u0440\u0441\u0438\u044f \u0434\u043b\u044f XP)");
  RECT outer{};
  GetWindowRect(Hwnd(), &outer);
  EXPECT_EQ(BoxOf(outer), Box(429, 531, 586, 198)) << "the frame included";
  EXPECT_TRUE(GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT client{};
  GetClientRect(Hwnd(), &client);
  EXPECT_GE(client.bottom, 148) << "room for the panels and the status labels under them";
  EXPECT_GE(client.right, 577);

  // The X server shows the caption, and, with no window manager to draw
  // the frame, the menu bar and the client area where the system has them.
  EXPECT_EQ(RunOnX("xdotool getwindowname " + window), "Tessarin (версия для XP)\n");
  MENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetMenuBarInfo(Hwnd(), OBJID_MENU, 0, &bar));
  POINT origin{0, 0};
  ClientToScreen(Hwnd(), &origin);
  const auto x = ShellValues(RunOnX("xdotool getwindowgeometry --shell " + window));
  EXPECT_EQ(x.at("X"), origin.x);
  EXPECT_EQ(x.at("WIDTH"), client.right);
  EXPECT_EQ(x.at("Y") + x.at("HEIGHT"), origin.y + client.bottom);
  EXPECT_LE(x.at("Y"), bar.rcBar.top) << "the menu bar in it";
  EXPECT_GT(x.at("Y"), outer.top) << "the caption above it";
  EXPECT_NE(RunOnX("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
  const std::string icon = RunOnX("xprop -id " + window + " _NET_WM_ICON | head -c 64");
  EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << "the program's icon: " << icon;
}

struct Shown {
  const char* name;
  TControl* control;
  bool visible;
};

// Where each control is, both backends' test says (window/design_test.cpp);
// here, that the system's own visibility is the component's, and which
// control lies above which.
TEST_F(WinWindow, ControlsShownAsTheirComponentsSayAndLaterOnesAbove) {
  TForm1& f = *form;
  const HWND w = Hwnd(), p1 = Hwnd(*f.Panel1), p2 = Hwnd(*f.Panel2), p3 = Hwnd(*f.Panel3);
  const Shown places[] = {
      {"Label7", f.Label7.get(), true},
      {"Label8", f.Label8.get(), true},
      {"Panel1", f.Panel1.get(), false},
      {"Label1", f.Label1.get(), true},
      {"StringGrid1", f.StringGrid1.get(), true},
      {"Button1", f.Button1.get(), true},
      {"Button3", f.Button3.get(), true},
      {"Button4", f.Button4.get(), true},
      {"Button5", f.Button5.get(), true},
      {"Panel2", f.Panel2.get(), false},
      {"Label2", f.Label2.get(), true},
      {"Memo1", f.Memo1.get(), true},
      {"Button2", f.Button2.get(), true},
      {"ProgressBar1", f.ProgressBar1.get(), true},
      {"Panel4", f.Panel4.get(), true},
      {"Panel3", f.Panel3.get(), false},
      {"MaskEdit1", f.MaskEdit1.get(), true},
      {"Button6", f.Button6.get(), true},
      {"TrackBar1", f.TrackBar1.get(), true},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    EXPECT_EQ(place.control->Visible(), place.visible);
    EXPECT_EQ((GetWindowLongW(Hwnd(*place.control), GWL_STYLE) & WS_VISIBLE) != 0, place.visible);
  }
  // Later siblings lie above: the parameters panel over the text panel over
  // the editor, and the panels' own controls over the panels' centres.
  std::vector<HWND> fromTop;
  for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) fromTop.push_back(child);
  const auto at = [&](HWND h) { return std::find(fromTop.begin(), fromTop.end(), h) - fromTop.begin(); };
  EXPECT_LT(at(p3), at(p2));
  EXPECT_LT(at(p2), at(p1));
  f.Panel1->Show();
  f.Panel2->Show();
  f.Panel3->Show();
  POINT middle{250, 60};
  EXPECT_EQ(ChildWindowFromPointEx(w, middle, CWP_SKIPINVISIBLE), p3);
  POINT left{50, 60};
  EXPECT_EQ(ChildWindowFromPointEx(w, left, CWP_SKIPINVISIBLE), p2);
  EXPECT_EQ(ChildWindowFromPointEx(p2, POINT{50, 60}, CWP_SKIPINVISIBLE), Hwnd(*f.Memo1));
}

TEST_F(WinWindow, TabFollowsTheFormsOrderThroughTheShownControls) {
  form->N11->Click();  // the parameters, the minutes field with the keyboard
  Pump(200);
  ASSERT_EQ(GetFocus(), Hwnd(*form->MaskEdit1));
  RunOnX("import -window " + window + " " TESSARIN_ARTIFACT_DIR "/win-parameters.png");
  const HWND expected[] = {Hwnd(*form->Button6), Hwnd(*form->TrackBar1), Hwnd(*form->MaskEdit1)};
  for (HWND next : expected) {
    Keys("Tab");
    EXPECT_EQ(GetFocus(), next);
  }
  Keys("shift+Tab");
  EXPECT_EQ(GetFocus(), Hwnd(*form->TrackBar1)) << "backwards, round the end";
  form->Panel2->Show();
  Keys("Tab");
  EXPECT_EQ(GetFocus(), Hwnd(*form->Memo1)) << "the text panel's memo, now shown, comes first";
}

TEST_F(WinWindow, AFailureInsideAWindowProcedureGoesToTheErrorBoxAndNoFurther) {
  form->Button3->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  form->Panel1->Show();
  SendMessageW(Hwnd(*form->Button3), BM_CLICK, 0, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(boxes[0].icon, MessageBoxRequest::Icon::Stop);
  form->Button3->OnClick = [](TObject*) { throw std::runtime_error("not of the system"); };
  ClickMiddle(Hwnd(*form->Button3));
  ASSERT_EQ(boxes.size(), 2u) << "pressed by a person, the same";
  EXPECT_EQ(boxes[1].text, "not of the system.");
  EXPECT_TRUE(IsWindow(Hwnd()));
}

// The user's time format, for as long as it lives, as the program reads
// it (the C library's time locale taken from the system's): then the
// format the suite runs with, and the C locale, come back.
class UserTimeFormat {
 public:
  explicit UserTimeFormat(const wchar_t* format) {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, before_, 80);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, format);
    std::setlocale(LC_TIME, "");
  }
  ~UserTimeFormat() {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, before_);
    std::setlocale(LC_TIME, "C");
  }
  UserTimeFormat(const UserTimeFormat&) = delete;
  UserTimeFormat& operator=(const UserTimeFormat&) = delete;

 private:
  wchar_t before_[80] = {};
};

// With a 12-hour format the start and stop times are at their widest, the
// clock standing at midnight (UTC): the label shows them whole, in its own
// font.
TEST_F(WinWindow, StartAndStopTimesInATwelveHourFormatAreShownWhole) {
  const UserTimeFormat twelveHours(L"hh:mm:ss tt");
  Keys("alt+Cyrillic_ze Cyrillic_be");  // "Запуск / Быстрый запуск": no list, no run
  Keys("alt+Cyrillic_o");               // "Остановка"
  const HWND label = Hwnd(*form->Label8);
  wchar_t text[64] = {};
  GetWindowTextW(label, text, 64);
  EXPECT_EQ(std::wstring(text), L"-12:00:00 AM-12:00:00 AM");
  HDC dc = GetDC(label);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT room{};
  GetClientRect(label, &room);
  EXPECT_GT(size.cx, 97) << "wider than the 24-hour times";
  EXPECT_LE(size.cx, room.right) << "the stop time seen whole";
}

TEST_F(WinWindow, EnterInTheMinutesFieldStartsTheRun) {
  WriteBytes(workDir / "Programs.sps", "1\r\none\r\n\r\n\r\n\r\none.exe\r\n");
  form->N11->Click();
  Pump(200);
  Keys("5");
  EXPECT_FALSE(form->RunActive);
  Keys("Return");
  EXPECT_TRUE(form->RunActive);
  EXPECT_EQ(form->ProgressBar1->Max(), 1500) << "five minutes of ticks";
  EXPECT_FALSE(form->Panel3->Visible());
}

}  // namespace
