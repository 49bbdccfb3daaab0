// The application's boxes, its icon and its messages, on Qt.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>

#include "platform/vcl/application.h"
#include "platform/vcl/peers.h"
#include "platform/vcl/qt/screen_text.h"

void vcl::ShowMessageBox(const MessageBoxRequest& request) {
  QMessageBox box(request.icon == MessageBoxRequest::Icon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                  ToScreen(request.caption), ToScreen(request.text), QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // The keyboard goes back to the window that had it, with a window
  // manager or without one.
  QPointer<QWidget> previous = QApplication::activeWindow();
  box.exec();
  if (previous) previous->activateWindow();
}

void vcl::SetApplicationIcon(const char* const* xpm) { QApplication::setWindowIcon(QIcon(QPixmap(xpm))); }

void vcl::ProcessMessages() { QApplication::processEvents(); }
