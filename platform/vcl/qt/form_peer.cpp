#include "platform/vcl/qt/form_peer.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>

#include "platform/vcl/form.h"
#include "platform/vcl/qt/screen_text.h"

namespace vcl::qt {

namespace {

class FormWindow : public QMainWindow {
 public:
  explicit FormWindow(FormPeerQt* owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    owner_->Closing();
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
  FormPeerQt* owner_;
};

}  // namespace

FormPeerQt::FormPeerQt(TForm& owner)
    : owner_(owner), window_(std::make_unique<FormWindow>(this)), client_(new QWidget) {
  window_->setCentralWidget(client_.Widget());
}

FormPeerQt::~FormPeerQt() = default;

void FormPeerQt::SetCaption(const AnsiString& caption) { window_->setWindowTitle(ToScreen(caption)); }

// Where a window manager adds its frame only once the window is shown, the
// window is fitted again when the frame is first seen.
void FormPeerQt::SetBounds(const Bounds& bounds) {
  bounds_ = QRect(bounds.left, bounds.top, bounds.width, bounds.height);
  FitFrame();
}

void FormPeerQt::FitFrame() {
  // The frame's size is known once the window is on screen; until then the
  // whole size goes to the window itself.
  const QMargins frame = FrameMargins();
  window_->resize(bounds_.width() - frame.left() - frame.right(), bounds_.height() - frame.top() - frame.bottom());
  window_->move(bounds_.left(), bounds_.top());
}

QMargins FormPeerQt::FrameMargins() const {
  const QRect outer = window_->frameGeometry();
  const QRect inner = window_->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void FormPeerQt::FitFrameOnceKnown() {
  // Without a window manager the window has no frame and stays as it is.
  // With one, the frame comes after the window has been shown: the window
  // is fitted into the designed bounds once, the first time its frame is
  // seen; afterwards the operator may move and resize it freely.
  if (frameFitted_ || !window_->isVisible() || FrameMargins().isNull()) return;
  frameFitted_ = true;
  FitFrame();
}

void FormPeerQt::SetStayOnTop(bool onTop) { window_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); }

void FormPeerQt::SetFontPixels(int pixels) {
  // Liberation Sans has the widths the window was designed for; DejaVu Sans
  // stands in where it is missing.
  QFont font;
  font.setFamilies({"Liberation Sans", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  window_->setFont(font);
}

void FormPeerQt::SetIcon(const char* const* xpm) { window_->setWindowIcon(QIcon(QPixmap(xpm))); }

void FormPeerQt::SetTabOrder(const std::vector<ControlPeer*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget* before = dynamic_cast<WidgetHolder&>(*order[i - 1]).Widget();
    QWidget* after = dynamic_cast<WidgetHolder&>(*order[i]).Widget();
    QWidget::setTabOrder(before, after);
  }
}

void FormPeerQt::Show() {
  window_->show();
  FitFrame();
  window_->activateWindow();
}

void FormPeerQt::Close() { window_->close(); }

void FormPeerQt::Closing() { owner_.Closing(); }

}  // namespace vcl::qt

std::unique_ptr<vcl::FormPeer> vcl::MakeFormPeer(TForm& owner) { return std::make_unique<qt::FormPeerQt>(owner); }
