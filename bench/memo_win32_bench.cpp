// The report in the Win32 memo under Wine, each step timed through to its
// painting:
//  - adding a line of 1 MB;
//  - a keystroke at the end of a report of one line of 8 MB.
// Target: under 50 ms each, as on Qt. The memo shows a long line shortened
// and keeps the rest aside, so the EDIT never lays out megabytes.
//   memo_win32_bench [REPEATS]     (default 20)
#include <cstdio>
#include <cstdlib>

#include "fake_desktop.h"
#include "main/window/form1.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/application.h"
#include "platform/vcl/win32/win32_access.h"
#include "ratio_line.h"
#include "win32_figures.h"

namespace {

using namespace win32_bench;

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kReportBytes = 8 * kMegabyte;

// A launch command with no blank in it: the layout's hardest case.
std::string HostileLine(std::size_t size) {
  std::string line = "Запуск "_ansi;
  while (line.size() < size - 9) line += static_cast<char>('a' + line.size() % 26);
  return line + " 12:00:00";
}

// Everything the step left to the message loop, the painting with it.
void Settle(HWND memo) {
  UpdateWindow(memo);
  Application().ProcessMessages();
}

template <class Step>
double MedianMs(int repeats, Step step) {
  std::vector<double> ms;
  for (int i = 0; i < repeats; ++i) {
    const auto start = SteadyClock::now();
    step(i);
    ms.push_back(Seconds(SteadyClock::now() - start) * 1000);
  }
  return Median(ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::atoi(argv[1]) : 20;
  desktop::FakeDesktop desk;
  desk.recording = false;
  ClockSeededRandom random;
  TForm1 form(FormSeams{&desk, &random, [] { return std::time_t{0}; }, "."});
  Application().SetPresenter([](const MessageBoxRequest&) {});
  form.Show();
  form.Panel2->Show();
  const HWND memo = Win32Window(*form.Memo1);
  SetFocus(memo);
  Settle(memo);

  const std::string megabyte = HostileLine(kMegabyte);
  const double add = MedianMs(repeats, [&](int i) {
    if (i % 8 == 0) form.Memo1->Clear();
    form.Memo1->AddLine(megabyte);
    Settle(memo);
  });

  form.Memo1->SetText(HostileLine(kReportBytes));
  const int end = GetWindowTextLengthW(memo);
  SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(end), end);
  Settle(memo);
  const double key = MedianMs(repeats, [&](int) {
    SendMessageW(memo, WM_KEYDOWN, 'X', 0x002D0001);
    SendMessageW(memo, WM_CHAR, 'x', 0x002D0001);
    SendMessageW(memo, WM_KEYUP, 'X', 0xC02D0001);
    Settle(memo);
  });
  const std::size_t size = form.Memo1->Text().size();

  std::printf("Win32 memo: a 1 MB line added in %.2f ms, a keystroke at the end of an 8 MB line in %.2f ms "
              "(medians of %d)%s\n",
              add, key, repeats,
              size == kReportBytes + static_cast<std::size_t>(repeats) ? "" : "; the keystrokes did not all arrive");
  ratio_line::AtMost("Win32 add a 1 MB line / 50 ms", add / 50.0, 1.0);
  ratio_line::AtMost("Win32 keystroke at end of 8 MB line / 50 ms", key / 50.0, 1.0);
  return 0;
}
