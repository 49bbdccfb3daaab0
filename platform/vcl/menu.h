#pragma once
// The main menu: entries of the menu bar that open a drop-down list, entries
// that are commands themselves, and the items of the lists. Each caption
// gets its first letter as access key.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/text/ansi_string.h"
#include "platform/vcl/object.h"

class TMenuItem : public TObject {
 public:
  // An entry of the menu bar that opens a drop-down list.
  static std::unique_ptr<TMenuItem> DropDown(QMenuBar* bar, const AnsiString& caption);
  // An entry of the menu bar that is a command itself.
  static std::unique_ptr<TMenuItem> Command(QMenuBar* bar, const AnsiString& caption);
  // An item of a drop-down list.
  static std::unique_ptr<TMenuItem> Item(TMenuItem& list, const AnsiString& caption);

  const AnsiString& Caption() const { return caption_; }
  bool Enabled() const { return action_->isEnabled(); }
  void SetEnabled(bool enabled) { action_->setEnabled(enabled); }

  // Performs the click from code; the handler's failures go to the caller.
  void Click();

  QAction* Action() const { return action_; }
  QMenu* List() const { return list_; }

  TNotifyEvent OnClick;

 private:
  TMenuItem(QAction* action, QMenu* list, const AnsiString& caption);
  QAction* action_;
  QMenu* list_;
  AnsiString caption_;
};

// The caption as shown, with its first letter marked as access key.
QString MenuText(const AnsiString& caption);
