#include "qt/Guarded.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QtGlobal>

namespace {
TErrorHook& Hook() {
  static TErrorHook H;
  return H;
}
// A paint handler that fails keeps failing while its box is up (the box uncovers the window, the
// window repaints). One box at a time; what fails meanwhile goes to the log only.
bool BoxShowing = false;
}  // namespace

TErrorHook SetErrorHook(TErrorHook NewHook) {
  TErrorHook Old = std::move(Hook());
  Hook() = std::move(NewHook);
  return Old;
}

void ReportError(const std::string& Message) noexcept {
  try {
    if (Hook()) {
      Hook()(Message);
      return;
    }
    QString Text = QString::fromStdString(Message);
    if (BoxShowing || qApp == nullptr) {
      qWarning("Quillo: %s", qUtf8Printable(Text));
      return;
    }
    BoxShowing = true;
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Quillo"), Text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // File names and user text may hold '<' and '&': never read them as markup.
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
    BoxShowing = false;
  } catch (...) {
    BoxShowing = false;
  }
}
