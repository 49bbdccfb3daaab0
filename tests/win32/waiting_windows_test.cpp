// The windows of the controls on Win32 under Wine, made as the window
// starts: the form's own controls as it is shown, a panel's as the panel is
// first shown or as one of them is first needed, each with what it was
// given while it waited, and of two siblings the one placed later above.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "platform/text/cp1251.h"
#include "platform/vcl/win32/win32_access.h"
#include "window_fixture.h"

namespace {

using WinWaitingWindows = FormFixture;

HWND Hwnd(const TControl& control) { return Win32Window(control); }

std::vector<const TControl*> EditorControls(const TForm1& f) {
  return {f.Label1.get(), f.StringGrid1.get(), f.Button1.get(), f.Button3.get(), f.Button4.get(), f.Button5.get()};
}

std::vector<const TControl*> TextControls(const TForm1& f) {
  return {f.Label2.get(), f.Memo1.get(), f.Button2.get(), f.ProgressBar1.get(), f.Panel4.get()};
}

// In the order they were placed.
std::vector<const TControl*> ParametersControls(const TForm1& f) {
  return {f.Label3.get(), f.Label4.get(), f.Label5.get(), f.Label6.get(),
          f.MaskEdit1.get(), f.Button6.get(), f.TrackBar1.get()};
}

void ExpectMade(const std::vector<const TControl*>& controls, bool made, const char* what) {
  for (const TControl* control : controls) EXPECT_EQ(Win32WindowMade(*control), made) << what;
}

// A control's rectangle in its parent's client area, as the system has it.
vcl::Bounds SystemBounds(const TControl& control) {
  RECT r{};
  GetWindowRect(Hwnd(control), &r);
  MapWindowPoints(nullptr, GetParent(Hwnd(control)), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

LONG FontWeight(const TControl& control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Hwnd(control), WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfWeight;
}

TEST_F(WinWaitingWindows, ShownTheWindowMakesItsOwnControlsAndEachPanelItsOwnAsItIsShown) {
  TForm1& f = *form;
  ExpectMade({f.Label7.get(), f.Label8.get(), f.Panel1.get(), f.Panel2.get(), f.Panel3.get()}, false,
             "nothing before the window is shown");
  f.Show();
  ExpectMade({f.Label7.get(), f.Label8.get(), f.Panel1.get(), f.Panel2.get(), f.Panel3.get()}, true,
             "the window's own controls, as it is shown");
  ExpectMade(EditorControls(f), false, "the hidden editor's");
  ExpectMade(TextControls(f), false, "the hidden text panel's");
  ExpectMade(ParametersControls(f), false, "the hidden parameters'");
  f.Panel3->Show();
  ExpectMade(ParametersControls(f), true, "the parameters', shown");
  ExpectMade(EditorControls(f), false, "the editor's, still hidden");
  f.Panel2->Show();
  ExpectMade(TextControls(f), true, "the text panel's, the pad inside it too");
  ExpectMade(EditorControls(f), false, "the editor's, still hidden");
}

TEST_F(WinWaitingWindows, WhatAControlIsGivenWhileItWaitsItShowsOnceMade) {
  TForm1& f = *form;
  f.Button4->SetEnabled(false);
  f.SetRunMinutes("12");
  f.SetSwitchDelay(7);
  f.ProgressBar1->SetMax(40);
  f.ProgressBar1->SetPosition(10);
  f.Label3->SetCaption("Выполнять подольше (мин)"_ansi);
  const vcl::Bounds label3{f.Label3->Left(), f.Label3->Top(), f.Label3->Width(), f.Label3->Height()};
  // What FormCreate reads of the pad, in its text panel that waits.
  EXPECT_EQ(f.Panel4->Left(), 480);
  EXPECT_EQ(f.Panel4->Top(), 26);
  ExpectMade(ParametersControls(f), false, "all of it given while waiting");
  ExpectMade(TextControls(f), false, "all of it given while waiting");

  f.Show();
  f.Panel1->Show();
  f.Panel2->Show();
  f.Panel3->Show();
  EXPECT_GT(label3.width, 85) << "sized to its new caption while it waited";
  EXPECT_EQ(SystemBounds(*f.Label3), label3) << "made where and as large as it said it was";
  wchar_t text[64] = {};
  GetWindowTextW(Hwnd(*f.Label3), text, 64);
  EXPECT_EQ(cp1251::FromWide(text), "Выполнять подольше (мин)"_ansi);
  GetWindowTextW(Hwnd(*f.MaskEdit1), text, 64);
  EXPECT_EQ(cp1251::FromWide(text), "12");
  EXPECT_EQ(FontWeight(*f.Button1), FW_BOLD) << "the editor's X";
  EXPECT_EQ(FontWeight(*f.Button2), FW_BOLD) << "the text panel's X";
  EXPECT_EQ(FontWeight(*f.Button3), FW_NORMAL);
  EXPECT_FALSE(IsWindowEnabled(Hwnd(*f.Button4)));
  EXPECT_TRUE(IsWindowEnabled(Hwnd(*f.Button5)));
  EXPECT_EQ(SendMessageW(Hwnd(*f.TrackBar1), TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Hwnd(*f.TrackBar1), TBM_GETRANGEMAX, 0, 0), 25);
  EXPECT_EQ(SendMessageW(Hwnd(*f.TrackBar1), TBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(SendMessageW(Hwnd(*f.ProgressBar1), PBM_GETRANGE, FALSE, 0), 40);
  EXPECT_EQ(SendMessageW(Hwnd(*f.ProgressBar1), PBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(SendMessageW(Hwnd(*f.Memo1), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "the memo takes any text";
}

TEST_F(WinWaitingWindows, AControlNeededBeforeItsPanelIsShownIsMadeWithItsSiblingsInTheirOrder) {
  TForm1& f = *form;
  EXPECT_EQ(f.TrackBar1->Position(), 3) << "the system's answer";
  ExpectMade(ParametersControls(f), true, "the track bar's siblings with it");
  ExpectMade(EditorControls(f), false, "another panel's");
  EXPECT_FALSE(IsWindowVisible(Hwnd(*f.Panel3)));
  // From the top: the one placed last.
  std::vector<HWND> fromTop, placed;
  for (HWND child = GetWindow(Hwnd(*f.Panel3), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    fromTop.push_back(child);
  }
  const auto order = ParametersControls(f);
  for (auto it = order.rbegin(); it != order.rend(); ++it) placed.push_back(Hwnd(**it));
  EXPECT_EQ(fromTop, placed);
}

}  // namespace
