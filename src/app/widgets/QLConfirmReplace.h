#pragma once
// The question before each replacement: Yes, No, Yes to all or Cancel, placed beside the match.

#include <QDialog>

#include "platform/Services.h"
#include "runtime/Types.h"

class QLabel;
class QPushButton;

class TfmQLConfirmReplace : public QDialog {
  Q_OBJECT

 public:
  explicit TfmQLConfirmReplace(QWidget* Parent = nullptr);
  ~TfmQLConfirmReplace() override;

  // Sets the question and moves the dialog beside the match: EditorRect is the window's client
  // area, X the match's left edge and Y1 .. Y2 its line, all in screen coordinates.
  void PrepareShow(const TRect& EditorRect, int X, int Y1, int Y2, const AnsiString& SearchText);
  // Shows the dialog modally: mrYes, mrNo, mrYesToAll or mrCancel.
  TModalResult ShowModal();

  QLabel* lblConfirmation = nullptr;
  QPushButton* btnReplace = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReplaceAll = nullptr;

 private:
  QLabel* Image = nullptr;
};

// The one confirmation dialog there is, or nullptr.
extern TfmQLConfirmReplace* ConfirmReplaceDialog;
