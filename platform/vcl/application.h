#pragma once
// The application object: its title, its message boxes and its error box.
#include <functional>

#include "platform/text/ansi_string.h"
#include "platform/vcl/peers.h"

class TForm;

// windows.h names its message box call by a macro, which would rename the
// application's own MessageBox wherever both are seen.
#ifdef MessageBox
#undef MessageBox
#endif

// One message box as the program asks for it.
struct MessageBoxRequest {
  enum class Icon { None, Stop };
  AnsiString caption;
  AnsiString text;
  Icon icon = Icon::None;
  // The window the box belongs to: the application's main form, or 0 when
  // there is none. The keyboard goes back to it when the box closes.
  vcl::NativeHandle owner = 0;
};

// Shows a box and returns when it is closed. The real one is the system's
// modal message box with one "OK" button, centred on the screen, its owner
// taking no input while it is open; tests put a recording one here.
using MessageBoxPresenter = std::function<void(const MessageBoxRequest&)>;

class TApplication {
 public:
  TApplication();

  // The title: the executable's file name without its directory and without
  // everything from its first full stop, the first letter upper case and
  // every letter after it lower case.
  const AnsiString& Title() const { return title_; }
  void SetTitleFromExecutable(const AnsiString& path);

  // The program's own box: the text, one "OK" button, the title as caption.
  void MessageBox(const AnsiString& text);
  // The error box: the message with a full stop added when its last
  // character sorts after the full stop, the stop icon, one "OK" button.
  void ShowException(const AnsiString& message);

  void SetPresenter(MessageBoxPresenter presenter) { presenter_ = std::move(presenter); }

  // The main form: the first form made, while it lives. The boxes belong to
  // it. Each form tells the application as it is made and as it goes.
  TForm* MainForm() const { return mainForm_; }
  void FormMade(TForm& form);
  void FormGone(TForm& form);

  // The icon of the application's windows, as the lines of an XPM picture.
  void SetIcon(const char* const* xpm);
  // Handles the messages that are waiting, and returns.
  void ProcessMessages();

  // The text of the error box for a message.
  static AnsiString ErrorBoxText(const AnsiString& message);
  static AnsiString TitleOf(const AnsiString& executablePath);

 private:
  vcl::NativeHandle BoxOwner() const;

  AnsiString title_;
  MessageBoxPresenter presenter_;
  TForm* mainForm_ = nullptr;
};

// The one application object.
TApplication& Application();

// The real presenter: the system's modal message box.
void ShowSystemMessageBox(const MessageBoxRequest& request);
