/*
 * Shows the find, replace and confirmation dialogs that TQLSearch asks for, and turns their
 * results into the values it expects.
 */
#include "app/widgets/QLSearchDialogs.h"

#include <QWidget>
#include <utility>

#include "app/widgets/QLConfirmReplace.h"
#include "app/widgets/QLSearchText.h"

TQtSearchUI::TQtSearchUI(QWidget* Window, std::function<void(const std::string&)> StatusMessage)
    : FWindow(Window), FStatusMessage(std::move(StatusMessage)) {}

TQtSearchUI::~TQtSearchUI() = default;

bool TQtSearchUI::ExecuteSearchDialog(bool Replace, TQLSearchState& State) {
  // Each call creates a new dialog, destroyed on return. The state is written back only on
  // Accepted, so a cancel leaves State unchanged.
  std::unique_ptr<TfmQLTextSearch> Dialog =
      Replace ? std::make_unique<TfmQLSearchReplace>(FWindow) : std::make_unique<TfmQLTextSearch>(FWindow);
  Dialog->LoadState(State);
  if (Dialog->exec() != QDialog::Accepted) return false;
  Dialog->StoreState(State);
  return true;
}

TSrcReplaceAction TQtSearchUI::ConfirmReplace(const AnsiString& SearchText, int X, int Y1, int Y2) {
  // The confirmation dialog is created at the first confirmation and reused until
  // EndConfirmations.
  if (!FConfirm) FConfirm = std::make_unique<TfmQLConfirmReplace>();
  TRect R;
  // Without a window, R keeps its default value.
  if (FWindow != nullptr) {
    const QPoint TopLeft = FWindow->mapToGlobal(QPoint(0, 0));
    R = Rect(TopLeft.x(), TopLeft.y(), TopLeft.x() + FWindow->width(), TopLeft.y() + FWindow->height());
  }
  FConfirm->PrepareShow(R, X, Y1, Y2, SearchText);
  switch (FConfirm->ShowModal()) {
    case mrYes:
      return rpReplace;
    case mrNo:
      return rpSkip;
    case mrYesToAll:
      return rpReplaceAll;
    // Any other result cancels the run.
    default:
      return rpCancel;
  }
}

void TQtSearchUI::EndConfirmations() { FConfirm.reset(); }

void TQtSearchUI::ShowStatusMessage(const std::string& Text) {
  if (FStatusMessage) FStatusMessage(Text);
}
