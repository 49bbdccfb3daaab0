#include "platform/vcl/edit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "platform/vcl/screen_text.h"

unsigned short VirtualKeyOf(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<unsigned short>('0' + key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<unsigned short>('A' + key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<unsigned short>(0x70 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
  }
}

class EditWidget : public QLineEdit {
 public:
  EditWidget(QWidget* parent, TMaskEdit* owner) : QLineEdit(parent), owner_(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (owner_->OnKeyDown) {
      unsigned short key = VirtualKeyOf(event->key());
      const auto shift = event->modifiers();
      Guarded([&] { owner_->OnKeyDown(owner_, key, shift); });
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  TMaskEdit* owner_;
};

TMaskEdit::TMaskEdit(QWidget* parent) : TControl(new EditWidget(parent, this)) {}

AnsiString TMaskEdit::Text() const { return FromScreen(static_cast<QLineEdit*>(widget_)->text()); }

void TMaskEdit::SetText(const AnsiString& text) { static_cast<QLineEdit*>(widget_)->setText(ToScreen(text)); }

void TMaskEdit::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
