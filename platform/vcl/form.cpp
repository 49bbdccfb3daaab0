#include "platform/vcl/form.h"

#include <QCloseEvent>
#include <QIcon>

#include "platform/vcl/screen_text.h"

class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(TForm* owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    owner_->HandleClose();
    event->accept();
  }
  // A window manager tells the frame it puts round the window by moving
  // and resizing the window once it is on screen.
  void moveEvent(QMoveEvent* event) override {
    QMainWindow::moveEvent(event);
    owner_->FitFrameOnceKnown();
  }
  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    owner_->FitFrameOnceKnown();
  }

 private:
  TForm* owner_;
};

TForm::TForm() : window_(std::make_unique<FormWindow>(this)), client_(new QWidget) {
  window_->setCentralWidget(client_);
}

TForm::~TForm() = default;

void TForm::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  window_->setWindowTitle(ToScreen(caption));
}

void TForm::SetBounds(int left, int top, int width, int height) {
  bounds_ = QRect(left, top, width, height);
  FitFrame();
}

void TForm::FitFrame() {
  // The frame's size is known once the window is on screen; until then the
  // whole size goes to the window itself.
  const QMargins frame = FrameMargins();
  window_->resize(bounds_.width() - frame.left() - frame.right(), bounds_.height() - frame.top() - frame.bottom());
  window_->move(bounds_.left(), bounds_.top());
}

QMargins TForm::FrameMargins() const {
  const QRect outer = window_->frameGeometry();
  const QRect inner = window_->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void TForm::FitFrameOnceKnown() {
  // Without a window manager the window has no frame and stays as it is.
  // With one, the frame comes after the window has been shown: the window
  // is fitted into the designed bounds once, the first time its frame is
  // seen; afterwards the operator may move and resize it freely.
  if (frameFitted_ || !window_->isVisible() || FrameMargins().isNull()) return;
  frameFitted_ = true;
  FitFrame();
}

void TForm::SetStayOnTop(bool onTop) { window_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); }

void TForm::SetFontPixels(int pixels) {
  // Liberation Sans has the widths the window was designed for; DejaVu Sans
  // stands in where it is missing.
  QFont font;
  font.setFamilies({"Liberation Sans", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  window_->setFont(font);
}

void TForm::SetIcon(const QIcon& icon) { window_->setWindowIcon(icon); }

void TForm::Show() {
  window_->show();
  FitFrame();
  window_->activateWindow();
}

void TForm::Close() { window_->close(); }

void TForm::HandleClose() {
  if (closed_) return;
  closed_ = true;
  Fire(OnClose, this);
}
