// The report in the Win32 memo: saved and reopened as the file has it (code
// page 1251, CR LF), the error box of a missing report, Russian typed on
// the X server, and a run that keeps ticking under a message box.
#include "file_bytes.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/timer.h"
#include "win_form_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using WinReport = WinForm;

std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

TEST_F(WinReport, SavedAndReopenedAsTheFileHasIt) {
  form->Memo1->AddLine("Старт 12:00:00"_ansi);
  form->Memo1->AddLine("Запуск блокнот 12:00:01"_ansi);
  Keys("alt+Cyrillic_ef Cyrillic_es");
  EXPECT_EQ(BoxTexts(), Lines{"Отчет сохранен"});
  EXPECT_EQ(ReadBytes(workDir / "log.txx"), "Старт 12:00:00\r\nЗапуск блокнот 12:00:01\r\n"_ansi);

  WriteBytes(workDir / "log.txx", "один\nдва\rтри"_ansi);
  Keys("alt+Cyrillic_ef Cyrillic_o");
  EXPECT_EQ(MemoLines(), (Lines{"один", "два", "три"}));
  EXPECT_EQ(WindowText(Hwnd(*form->Memo1)), L"\u043e\u0434\u0438\u043d\r\n\u0434\u0432\u0430\r\n\u0442\u0440\u0438");
  form->Memo1->AddLine("Окончание работы 12:00:02"_ansi);
  Keys("alt+Cyrillic_ef Cyrillic_es");
  EXPECT_EQ(ReadBytes(workDir / "log.txx"), "один\r\nдва\r\nтри\r\nОкончание работы 12:00:02"_ansi);
}

TEST_F(WinReport, RussianTypedIntoTheMemoIsKeptExactly) {
  form->Panel2->Show();
  ClickMiddle(Hwnd(*form->Memo1));
  // «еж» and «ддд» are the texts that the faces Wine maps to Liberation Sans
  // crash its text layout on.
  Keys("Cyrillic_ie Cyrillic_zhe space Cyrillic_de Cyrillic_de Cyrillic_de Return Cyrillic_io");
  EXPECT_EQ(form->Memo1->Text(), "еж ддд\r\nё"_ansi);
}

// The error box: the system's own, centred, with the application's title,
// read while its loop runs and closed by Return on the X side.
std::wstring boxText;

void CALLBACK ReadTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"#32770", L"Tessarin");
  if (!box) return;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        const std::wstring text = WindowText(child);
        if (std::wstring(name) == L"Static" && !text.empty()) boxText = text;
        return TRUE;
      },
      0);
  KillTimer(nullptr, timer);
}

TEST_F(WinReport, AMissingReportShowsTheErrorBox) {
  Application().SetPresenter(ShowSystemMessageBox);
  boxText.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, ReadTheBox);
  XCommand person("xdotool key --delay 120 alt+Cyrillic_ef Cyrillic_o; sleep 2; "
                  "import -window root " TESSARIN_ARTIFACT_DIR "/win-error-box.png; xdotool key Return");
  person.Output();
  KillTimer(nullptr, timer);
  EXPECT_EQ(boxText, L"Cannot open file log.txx.");
  EXPECT_FALSE(FindWindowW(L"#32770", L"Tessarin")) << "Return closed it";
  EXPECT_EQ(cp1251::ToUtf8(form->Label2->Caption()), "Отчет");
  EXPECT_TRUE(form->Panel2->Visible());
  EXPECT_EQ(form->Memo1->Text(), "");
}

TEST(WinMessageBox, ARunKeepsTickingUnderneath) {
  Application().SetPresenter(ShowSystemMessageBox);
  TTimer timer;
  timer.SetInterval(20);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.SetEnabled(true);
  const UINT_PTR closer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND box = FindWindowW(L"#32770", nullptr)) PostMessageW(box, WM_COMMAND, IDOK, 0);
    KillTimer(nullptr, id);
  });
  Application().MessageBox("Отчет сохранен"_ansi);
  KillTimer(nullptr, closer);
  EXPECT_GE(ticks, 5);
}

}  // namespace
