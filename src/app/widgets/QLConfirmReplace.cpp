/*
 * Builds the fixed-size dialog that asks about one replacement and wires each button to its own
 * result. It registers itself as the one ConfirmReplaceDialog. PrepareShow sets the question and
 * moves the dialog beside the match, and is called before ShowModal. ShowModal then runs the
 * dialog and reduces every way of closing it to one of four answers.
 */
#include "app/widgets/QLConfirmReplace.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/QLSearch.h"
#include "runtime/CodePage.h"

// Each new dialog takes this over. The destructor clears it only while it still points at that
// dialog, so destroying an older dialog leaves a newer one registered.
TfmQLConfirmReplace* ConfirmReplaceDialog = nullptr;

TfmQLConfirmReplace::TfmQLConfirmReplace(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Confirm Replace"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(328, 98);
  Image = new QLabel(this);
  Image->setGeometry(16, 16, 32, 32);
  Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  lblConfirmation = new QLabel(this);
  lblConfirmation->setGeometry(60, 12, 261, 44);
  lblConfirmation->setWordWrap(true);
  lblConfirmation->setTextFormat(Qt::PlainText);
  btnReplace = new QPushButton(QStringLiteral("&Yes"), this);
  btnReplace->setDefault(true);
  btnSkip = new QPushButton(QStringLiteral("&No"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnReplaceAll = new QPushButton(QStringLiteral("Yes to &All"), this);
  btnReplace->setGeometry(8, 64, 75, 25);
  btnSkip->setGeometry(88, 64, 75, 25);
  btnCancel->setGeometry(168, 64, 75, 25);
  btnReplaceAll->setGeometry(248, 64, 75, 25);
  // done() ends exec() with the button's result code, which ShowModal passes on.
  connect(btnReplace, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnSkip, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnReplaceAll, &QPushButton::clicked, this, [this] { done(mrYesToAll); });
  ConfirmReplaceDialog = this;
}

TfmQLConfirmReplace::~TfmQLConfirmReplace() {
  if (ConfirmReplaceDialog == this) ConfirmReplaceDialog = nullptr;
}

void TfmQLConfirmReplace::PrepareShow(const TRect& EditorRect, int X, int Y1, int Y2,
                                      const AnsiString& SearchText) {
  lblConfirmation->setText(QString::fromStdString(AnsiToUtf8(QLConfirmReplaceQuestion(SearchText))));
  // The frame size, title bar included, is what gets placed, so the whole dialog stays within the
  // area.
  const QSize Frame = frameGeometry().size();
  const TPoint At = QLConfirmReplacePosition(EditorRect, TSize{Frame.width(), Frame.height()}, X, Y1, Y2);
  move(At.X, At.Y);
}

TModalResult TfmQLConfirmReplace::ShowModal() {
  const int Result = exec();
  // Escape and the close box reject, which is Cancel too.
  switch (Result) {
    case mrYes:
    case mrNo:
    case mrYesToAll:
      return static_cast<TModalResult>(Result);
    default:
      // Any code other than the three answers becomes Cancel.
      return mrCancel;
  }
}
