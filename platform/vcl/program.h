#pragma once
// The program's start on the system it runs on. The backend owns the entry
// point that the system calls (main on Qt, wWinMain on Win32): it gathers
// the command line in UTF-8 and hands it to ProgramMain, which the program
// defines. The program then starts the window system's message loop, makes
// its window and runs the loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// Defined by the program: the whole of its run, from its arguments (its own
// path first, every text in UTF-8); returns its exit status.
int ProgramMain(const std::vector<std::string>& arguments);

namespace vcl {

// The window system refuses the program a window. The message is the
// system's own reason, in UTF-8, with its number: "код 1400: " and the
// system's text, or the number alone where the system has no text for it.
class WindowSystemError : public std::runtime_error {
 public:
  explicit WindowSystemError(std::error_code cause) : std::runtime_error(Reason(cause)), cause_(cause) {}
  const std::error_code& Cause() const { return cause_; }

 private:
  static std::string Reason(const std::error_code& cause) {
    const std::string text = cause.message();
    return "код " + std::to_string(static_cast<std::uint32_t>(cause.value())) + (text.empty() ? "" : ": " + text);
  }

  std::error_code cause_;
};

// The application's message loop, made once the command line has been read
// and before any window.
class MessageLoop {
 public:
  virtual ~MessageLoop() = default;
  // Handles messages until the main window closes or Quit asks; returns the
  // loop's status.
  virtual int Run() = 0;
  // Ends the loop once the messages waiting now are handled.
  virtual void Quit() = 0;
  // The platform the window system started on ("xcb", "wayland",
  // "offscreen", "windows").
  virtual std::string Platform() const = 0;
  // Whether one of the program's windows has the keyboard, as the window
  // system last told the loop; may be asked from any thread.
  virtual bool HasKeyboard() const = 0;
};

// Told, once, the system's reason when the window system cannot start at
// all; it ends the program and does not return.
using CannotStart = std::function<void(const std::string& why)>;

// Starts the window system with the program's arguments (the backend's own
// options among them), on the platform named (Qt's: "xcb", "wayland"), or
// where the system's own rules put it when none is named. A failure the
// program may still report comes as a WindowSystemError; one inside the
// system's start goes to cannotStart.
std::unique_ptr<MessageLoop> StartMessageLoop(const std::vector<std::string>& arguments, const std::string& platform,
                                              const CannotStart& cannotStart);

// Told once, on the window's thread, when the window system goes away while
// the loop runs (its server died): the display's name. It returns the
// program's exit status, and the program ends with it at once, without
// anything of the window system's being touched again. Without it, the
// window system ends the program in its own way.
using WindowSystemLost = std::function<int(const std::string& display)>;
void OnWindowSystemLost(WindowSystemLost lost);

// Work for the window's thread, done once the handler under way is done,
// also while a message box or a menu is open; may be called from any
// thread while the loop exists.
void PostToWindowThread(std::function<void()> work);

}  // namespace vcl
