// The list editor on Win32, used as a person would: a cell edited, a title
// clicked, Tab, the defaults, "X" that saves, and a text with line breaks
// pasted into a cell.
#include <algorithm>

#include "file_bytes.h"
#include "platform/text/cp1251.h"
#include "win_form_fixture.h"

namespace {

class WinEditor : public WinForm {
 protected:
  void SetUp() override {
    WinForm::SetUp();
    WriteBytes(workDir / "Programs.sps", kList);
    WriteBytes(workDir / "Programs.spu", kDefaults);
    Keys("alt+Cyrillic_es Cyrillic_es");
    ASSERT_TRUE(form->Panel1->Visible());
    ASSERT_TRUE(boxes.empty());
  }
  HWND Grid() const { return Hwnd(*form->StringGrid1); }
  // The middle of a cell on the screen: the titles' row is 17 pixels high,
  // as every row, with its line; the columns 110 wide with theirs.
  void ClickCell(int col, int row, int repeat = 1) { Click(Grid(), col * 111 + 55, row * 17 + 8, 1, repeat); }
  void ClickButton(const TButton& button) { ClickMiddle(Hwnd(button)); }
  HWND EditorWindow() const {
    for (HWND child = GetWindow(Grid(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (IsWindowVisible(child)) return child;
    }
    return nullptr;
  }

  // Puts a text on the clipboard, as a copy in another program would.
  void CopyToClipboard(const std::wstring& text) const {
    ASSERT_TRUE(OpenClipboard(Hwnd()));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_TRUE(memory);
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, chars);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    CloseClipboard();
  }

  static inline const std::string kList =
      "2\r\nxterm\r\nQWE\r\n\r\n\r\nxterm\r\nxlogo\r\n\r\n\r\n\r\nxlogo\r\n";
  static inline const std::string kDefaults = "1\r\nnotepad.exe\r\nASD\r\nENTER\r\n\r\nnotepad.exe\r\n";
};

TEST_F(WinEditor, ACellEditedTitlesClickedTabTheDefaultsAndXThatSaves) {
  EXPECT_EQ(form->StringGrid1->RowCount(), 3);
  RunOnX("import -window " + window + " " TESSARIN_ARTIFACT_DIR "/win-list-editor.png");

  ClickCell(1, 2);
  EXPECT_EQ(form->StringGrid1->Row(), 2);
  EXPECT_EQ(form->StringGrid1->Col(), 1);
  RunOnX("xdotool type --delay 80 abc");
  Pump(200);
  EXPECT_TRUE(EditorWindow()) << "typing opens the cell's editor";
  Keys("Tab");
  EXPECT_FALSE(EditorWindow());
  EXPECT_EQ(form->StringGrid1->Cell(1, 2), "abc");
  EXPECT_EQ(GetFocus(), Hwnd(*form->Button1)) << "Tab leaves the grid for the next control";

  ClickCell(3, 0);
  EXPECT_EQ(form->StringGrid1->Row(), 2) << "a title is no cell";
  EXPECT_EQ(form->StringGrid1->Col(), 1);

  // Russian letters, typed where the cell's editor opens on a double click;
  // Enter keeps them, Esc takes back what follows.
  ClickCell(0, 1, 2);
  ASSERT_TRUE(EditorWindow());
  Keys("ctrl+a BackSpace Cyrillic_be Cyrillic_el Cyrillic_o Cyrillic_ka Return");
  EXPECT_EQ(cp1251::ToUtf8(form->StringGrid1->Cell(0, 1)), "блок");
  ClickCell(0, 1, 2);
  Keys("x y z Escape");
  EXPECT_EQ(cp1251::ToUtf8(form->StringGrid1->Cell(0, 1)), "блок");

  ClickButton(*form->Button1);  // "X"
  EXPECT_EQ(ReadBytes(workDir / "Programs.sps"),
            "2\r\n\xE1\xEB\xEE\xEA\r\nQWE\r\n\r\n\r\nxterm\r\nxlogo\r\nabc\r\n\r\n\r\nxlogo\r\n");
  EXPECT_FALSE(form->Panel1->Visible());
  EXPECT_TRUE(form->N5->Enabled());

  Keys("alt+Cyrillic_es Cyrillic_es");
  ClickButton(*form->Button5);  // "По умолчанию"
  EXPECT_EQ(form->StringGrid1->RowCount(), 2);
  EXPECT_EQ(form->StringGrid1->Cell(0, 1), "notepad.exe");
  ClickButton(*form->Button1);
  EXPECT_EQ(ReadBytes(workDir / "Programs.sps"), kDefaults);
  EXPECT_EQ(ReadBytes(workDir / "Programs.spu"), kDefaults) << "the defaults are never written";
}

TEST_F(WinEditor, DraggingATitlesEdgeWidensItsColumn) {
  POINT edge{110, 8};
  ClientToScreen(Grid(), &edge);
  const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  RunOnX("xdotool mousemove " + at(edge.x, edge.y) + " mousedown 1 mousemove " + at(edge.x + 15, edge.y) +
         " mousemove " + at(edge.x + 30, edge.y) + " mouseup 1");
  Pump(300);
  ClickCell(0, 1);
  Click(Grid(), 130, 2 * 17 + 8);
  EXPECT_EQ(form->StringGrid1->Row(), 2);
  EXPECT_EQ(form->StringGrid1->Col(), 0) << "what was column 1 is column 0's now";
}

// The cell's editor stays open while a menu is open: the list chosen there
// replaces what was typed, on the screen and in the file "X" writes.
TEST_F(WinEditor, OpeningTheListWhileACellIsEditedShowsTheFilesText) {
  ClickCell(0, 1, 2);
  Keys("L E A K");
  ASSERT_TRUE(EditorWindow());
  Keys("alt+Cyrillic_es Cyrillic_es");
  EXPECT_FALSE(EditorWindow());
  EXPECT_EQ(form->StringGrid1->Cell(0, 1), "xterm");
  ClickButton(*form->Button1);
  EXPECT_EQ(ReadBytes(workDir / "Programs.sps"), kList);
}

// A command pasted with line breaks (by Ctrl+V, or Shift+Insert) is one line
// in the cell and in the file: each break a space, none of it lost, and
// every entry after it in its place.
TEST_F(WinEditor, ATextPastedWithLineBreaksIsOneLineOfTheList) {
  CopyToClipboard(L"xterm\r\n-e top\nx");
  ClickCell(0, 1, 2);
  ASSERT_TRUE(EditorWindow());
  Keys("ctrl+v Return");
  EXPECT_FALSE(EditorWindow());
  EXPECT_EQ(form->StringGrid1->Cell(0, 1), "xterm -e top x");
  CopyToClipboard(L"Q\rW");
  ClickCell(1, 2, 2);
  ASSERT_TRUE(EditorWindow());
  Keys("shift+Insert Return");
  EXPECT_EQ(form->StringGrid1->Cell(1, 2), "Q W");

  ClickButton(*form->Button1);  // "X"
  EXPECT_EQ(ReadBytes(workDir / "Programs.sps"),
            "2\r\nxterm -e top x\r\nQWE\r\n\r\n\r\nxterm\r\nxlogo\r\nQ W\r\n\r\n\r\nxlogo\r\n");
}

TEST_F(WinEditor, AddAndDeleteRowsWithTheButtons) {
  ClickButton(*form->Button3);  // "Добавить"
  EXPECT_EQ(form->StringGrid1->RowCount(), 4);
  EXPECT_EQ(form->StringGrid1->Row(), 3);
  ClickCell(0, 1);
  ClickButton(*form->Button4);  // "Удалить"
  EXPECT_EQ(form->StringGrid1->RowCount(), 3);
  EXPECT_EQ(form->StringGrid1->Cell(0, 1), "xlogo");
}

}  // namespace
