/*
 * Puts a TMaskEdit on the screen as a Qt line edit. The peer carries text and focus requests to
 * the widget, converting through ToScreen and FromScreen. In the other direction the widget
 * reports each key press to its owner as a Windows key code with the shift state. The widget holds
 * the owner by reference, so the owner must outlive its key events.
 */
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/desktop/virtual_key_codes.h"
#include "platform/vcl/edit.h"
#include "platform/vcl/qt/qt_peer.h"
#include "platform/vcl/qt/screen_text.h"
#include "platform/vcl/qt/shift_of.h"

namespace vcl::qt {

namespace {

// The Windows virtual-key code of a Qt key; 0 for a key without one here.
unsigned short VirtualKeyOf(int key) {
  // Digits, letters and function keys are numbered consecutively on both sides, so the offset
  // carries over: Qt::Key_F5 is Key_F1 + 4 and becomes vk::F1 + 4.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<unsigned short>(vk::Digit0 + key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<unsigned short>(vk::LetterA + key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<unsigned short>(vk::F1 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab: return vk::Tab;
    // The main Enter key and the keypad's are two keys to Qt but one code here.
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    default: return 0;
  }
}

class EditWidget : public QLineEdit {
 public:
  EditWidget(QWidget* parent, TMaskEdit& owner) : QLineEdit(parent), owner_(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The owner is told first, while the text is still as it was before the key. A key without a
    // code arrives as 0, and the line edit gets the event afterwards in either case.
    owner_.KeyDown(VirtualKeyOf(event->key()), ShiftOf(event->modifiers()));
    QLineEdit::keyPressEvent(event);
  }

 private:
  TMaskEdit& owner_;
};

class EditPeerQt : public WidgetPeer<EditPeer> {
 public:
  EditPeerQt(QWidget* parent, TMaskEdit& owner) : WidgetPeer(new EditWidget(parent, owner)) {}
  AnsiString Text() const override { return FromScreen(edit()->text()); }
  void SetText(const AnsiString& text) override { edit()->setText(ToScreen(text)); }
  void SetFocus() override { edit()->setFocus(Qt::OtherFocusReason); }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(Widget()); }
};

}  // namespace

}  // namespace vcl::qt

std::unique_ptr<vcl::EditPeer> vcl::MakeEditPeer(ParentPeer& parent, TMaskEdit& owner) {
  return std::make_unique<qt::EditPeerQt>(qt::WidgetOf(parent), owner);
}
