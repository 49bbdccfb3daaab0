#include "vcl/form.h"

#include <QCloseEvent>

#include "vcl/screen_text.h"

class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(TForm* owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    owner_->HandleClose();
    event->accept();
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
  const int frameWidth = window_->frameGeometry().width() - window_->width();
  const int frameHeight = window_->frameGeometry().height() - window_->height();
  window_->resize(bounds_.width() - frameWidth, bounds_.height() - frameHeight);
  window_->move(bounds_.left(), bounds_.top());
}

void TForm::SetStayOnTop(bool onTop) { window_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); }

void TForm::SetFontPixels(int pixels) {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  window_->setFont(font);
}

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
