#include "platform/vcl/application.h"

#include <new>

#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/form.h"
#include "platform/vcl/object.h"
#include "platform/vcl/peers.h"

namespace {

unsigned char LowerCase(unsigned char byte) {
  for (int b = 0; b < 256; ++b) {
    if (b != byte && cp1251::UpperCase(static_cast<unsigned char>(b)) == byte) return static_cast<unsigned char>(b);
  }
  return byte;
}

}  // namespace

TApplication::TApplication() : title_(""), presenter_(ShowSystemMessageBox) {}

AnsiString TApplication::TitleOf(const AnsiString& executablePath) {
  const auto slash = executablePath.find_last_of("/\\");
  AnsiString name = slash == AnsiString::npos ? executablePath : executablePath.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    name[i] = static_cast<char>(i == 0 ? cp1251::UpperCase(byte) : LowerCase(byte));
  }
  return name;
}

void TApplication::SetTitleFromExecutable(const AnsiString& path) { title_ = TitleOf(path); }

void TApplication::FormMade(TForm& form) {
  if (!mainForm_) mainForm_ = &form;
}

void TApplication::FormGone(TForm& form) {
  if (mainForm_ == &form) mainForm_ = nullptr;
}

vcl::NativeHandle TApplication::BoxOwner() const { return mainForm_ ? mainForm_->Handle() : 0; }

void TApplication::MessageBox(const AnsiString& text) {
  presenter_(MessageBoxRequest{title_, text, MessageBoxRequest::Icon::None, BoxOwner()});
}

AnsiString TApplication::ErrorBoxText(const AnsiString& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void TApplication::ShowException(const AnsiString& message) {
  presenter_(MessageBoxRequest{title_, ErrorBoxText(message), MessageBoxRequest::Icon::Stop, BoxOwner()});
}

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::SetIcon(const char* const* xpm) { vcl::SetApplicationIcon(xpm); }

void TApplication::ProcessMessages() { vcl::ProcessMessages(); }

void ShowSystemMessageBox(const MessageBoxRequest& request) { vcl::ShowMessageBox(request); }

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& e) {
    Application().ShowException(e.Message());
  } catch (const std::bad_alloc&) {
    Application().ShowException("Out of memory");
  } catch (const std::exception& e) {
    Application().ShowException(e.what());
  } catch (...) {
    Application().ShowException("Unknown failure");
  }
}
