/*
 * Implements on Qt the services the core calls for: message, input, file, font and colour dialogs;
 * system facts; hint windows; opening documents; idle and activation hooks; and a clipboard. The
 * core's strings are Windows-1252 bytes or UTF-8, and the helpers below convert them to and from
 * Qt's UTF-16. InstallQtPlatform builds one TQtPlatform holding every service, points the global
 * graphics, clipboard and service slots at its members, and keeps the previous values so
 * UninstallQtPlatform can restore them. Calls back into the core from Qt signals go through
 * guarded().
 */
#include "qt/QtServices.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleHints>
#include <QToolTip>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/Graphics.h"
#include "qt/Guarded.h"
#include "qt/QtGraphicsSystem.h"
#include "runtime/CodePage.h"
#include "runtime/StrUtils.h"

namespace {
// Windows-1252 bytes reach Qt's UTF-16 by way of UTF-8; ToAnsi goes back the same way.
QString FromAnsi(std::string_view Ansi) { return QString::fromStdString(AnsiToUtf8(Ansi)); }
AnsiString ToAnsi(const QString& S) { return Utf8ToAnsi(S.toStdString()); }
// For strings the core already holds as UTF-8, such as captions, message texts and file names.
QString FromUtf8(const std::string& S) { return QString::fromStdString(S); }

// ColorToRGB resolves the colour to plain RGB first, so the system colours passed below
// (clInfoText, clInfoBk) get concrete values.
QColor ToQColor(TColor C) {
  TColor Rgb = ColorToRGB(C);
  return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}
}  // namespace

// ---- dialogs --------------------------------------------------------------------------------------

TModalResult TQtDialogs::MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  switch (Type) {
    case mtWarning:
      Icon = QMessageBox::Warning;
      break;
    case mtError:
      Icon = QMessageBox::Critical;
      break;
    case mtInformation:
      Icon = QMessageBox::Information;
      break;
    case mtConfirmation:
      Icon = QMessageBox::Question;
      break;
    case mtCustom:
      break;
  }
  // The active window parents the box so it is modal over it; with no active window the box has no
  // parent.
  QMessageBox Box(Icon, QStringLiteral("Quillo"), FromUtf8(Text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  // Plain text, so a message with angle brackets is shown as written and not read as rich text.
  Box.setTextFormat(Qt::PlainText);
  // An empty button set still gets OK, so the box can always be closed with an answer.
  if (Buttons.Empty()) Buttons.Include(mbOK);
  struct TButton {
    TMsgDlgBtn Btn;
    QMessageBox::StandardButton Standard;
    TModalResult Result;
  };
  // Buttons are added in this order; mbAll has no standard Qt button and becomes a custom "&All"
  // button with AcceptRole, and mbHelp answers mrNone.
  static const TButton Table[] = {
      {mbYes, QMessageBox::Yes, mrYes},
      {mbNo, QMessageBox::No, mrNo},
      {mbOK, QMessageBox::Ok, mrOk},
      {mbCancel, QMessageBox::Cancel, mrCancel},
      {mbAbort, QMessageBox::Abort, mrAbort},
      {mbRetry, QMessageBox::Retry, mrRetry},
      {mbIgnore, QMessageBox::Ignore, mrIgnore},
      {mbAll, QMessageBox::NoButton, mrAll},
      {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
      {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
      {mbHelp, QMessageBox::Help, mrNone},
  };
  std::vector<std::pair<QAbstractButton*, TModalResult>> Made;
  // Indexed by button kind up to mbHelp; a null entry marks a button the caller did not ask for.
  QAbstractButton* ByBtn[mbHelp + 1] = {};
  for (const TButton& B : Table) {
    if (!Buttons.Contains(B.Btn)) continue;
    QAbstractButton* Button = B.Standard != QMessageBox::NoButton
                                  ? Box.addButton(B.Standard)
                                  : Box.addButton(QObject::tr("&All"), QMessageBox::AcceptRole);
    ByBtn[B.Btn] = Button;
    Made.emplace_back(Button, B.Result);
  }
  // Closing the box answers Cancel where there is one, else No, else OK.
  for (TMsgDlgBtn B : {mbCancel, mbNo, mbOK})
    if (ByBtn[B] != nullptr) {
      Box.setEscapeButton(ByBtn[B]);
      break;
    }
  for (TMsgDlgBtn B : {mbOK, mbYes})
    if (ByBtn[B] != nullptr) {
      // Only OK or Yes become the default, OK first; both come from addButton(StandardButton),
      // which gives a push button.
      Box.setDefaultButton(static_cast<QPushButton*>(ByBtn[B]));
      break;
    }
  // After exec, the clicked button is looked up in Made; if none of them matches, the answer is
  // mrCancel.
  Box.exec();
  for (const auto& [Button, Result] : Made)
    if (Box.clickedButton() == Button) return Result;
  return mrCancel;
}

void TQtDialogs::ShowException(const std::string& Message) { ReportError(Message); }

// Returns whether the user accepted. Value changes only on acceptance, and is read as Windows-1252
// for the initial text.
bool TQtDialogs::InputQuery(const std::string& Caption, const std::string& Prompt, AnsiString& Value,
                            bool Hidden) {
  QInputDialog D(QApplication::activeWindow());
  D.setWindowTitle(FromUtf8(Caption));
  D.setLabelText(FromUtf8(Prompt));
  D.setInputMode(QInputDialog::TextInput);
  D.setTextEchoMode(Hidden ? QLineEdit::Password : QLineEdit::Normal);
  D.setTextValue(FromAnsi(Value));
  const bool Accepted = D.exec() == QDialog::Accepted;
  QString Text = D.textValue();
  // A plain query converts the text once and is done; only the hidden path below wipes copies.
  if (!Hidden) {
    if (Accepted) Value = Utf8ToAnsi(Text.toStdString());
    return Accepted;
  }
  // A pass phrase should not linger in memory longer than it must: every copy made on its way to
  // Value is overwritten, and Value gets its own storage rather than a temporary's.
  if (Accepted) {
    // Order matters: the UTF-8 copy and the old Value are wiped before Value is filled, and the
    // converted temporary is wiped after it has been copied.
    QByteArray Utf8 = Text.toUtf8();
    AnsiString Converted = Utf8ToAnsi(std::string_view(Utf8.constData(), static_cast<size_t>(Utf8.size())));
    SecureWipe(Utf8.data(), static_cast<size_t>(Utf8.size()));
    SecureWipe(Value);
    Value.assign(Converted);
    SecureWipe(Converted);
  }
  // The text is shared with the dialog's and its line edit's copies: overwriting the characters
  // where they stand reaches all three, also after a Cancel.
  SecureWipe(const_cast<QChar*>(Text.constData()), static_cast<size_t>(Text.size()) * sizeof(QChar));
  // Empties the dialog's own text value once the shared characters have been overwritten.
  D.setTextValue(QString());
  return Accepted;
}

// Turns a Windows-style filter "Name|masks|Name|masks" into Qt name filters. For example,
// "Text|*.txt|All|*.*" gives "Text (*.[tT][xX][tT])" and "All (*)", so masks match either case on
// case-sensitive file systems.
QStringList FileDialogNameFilters(const AnsiString& Filter) {
  QStringList Parts = FromAnsi(Filter).split(QLatin1Char('|'));
  QStringList Result;
  // Parts go in name-and-masks pairs; a trailing name without masks is dropped.
  for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
    QStringList Masks;
    for (QString Mask : Parts[I + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      Mask = Mask.trimmed();
      if (Mask.isEmpty()) continue;
      // "*.*" means every file there, also those without a dot.
      if (Mask == QLatin1String("*.*")) {
        Masks << QStringLiteral("*");
        continue;
      }
      QString Either;
      for (QChar C : Mask) {
        // Only letters that have two distinct cases are bracketed; digits, punctuation and
        // caseless letters are copied as they are.
        if (C.isLetter() && C.toLower() != C.toUpper())
          Either += QLatin1Char('[') + C.toLower() + C.toUpper() + QLatin1Char(']');
        else
          Either += C;
      }
      Masks << Either;
    }
    // Qt takes the masks from the last parentheses of a filter; the filter's own name stays
    // as it is, and the masks are not shown.
    Result << Parts[I] + QStringLiteral(" (") + Masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return Result;
}

namespace {
std::optional<TFileDialogResult> RunFileDialog(const TFileDialogOptions& Request, bool Save) {
  QFileDialog D(QApplication::activeWindow(), FromUtf8(Request.Title));
  // Qt's own dialog is required: only its grid layout can take the read-only box added below.
  D.setOption(QFileDialog::DontUseNativeDialog);
  D.setOption(QFileDialog::HideNameFilterDetails);
  QStringList Filters = FileDialogNameFilters(Request.Filter);
  if (!Filters.isEmpty()) {
    D.setNameFilters(Filters);
    // FilterIndex is 1-based and clamped, so 0 selects the first filter and 5 with three filters
    // selects the third.
    int Index = std::clamp(Request.FilterIndex, 1, static_cast<int>(Filters.size()));
    D.selectNameFilter(Filters[Index - 1]);
  }
  if (!Request.InitialDir.empty()) D.setDirectory(FromUtf8(Request.InitialDir));
  if (Save) {
    D.setAcceptMode(QFileDialog::AcceptSave);
    D.setFileMode(QFileDialog::AnyFile);
    if (!Request.OverwritePrompt) D.setOption(QFileDialog::DontConfirmOverwrite);
    QString Ext = FromUtf8(Request.DefaultExt);
    // ".txt" becomes "txt", since Qt puts the dot in front of the default suffix itself.
    if (Ext.startsWith(QLatin1Char('.'))) Ext.remove(0, 1);
    if (!Ext.isEmpty()) D.setDefaultSuffix(Ext);
  } else {
    D.setAcceptMode(QFileDialog::AcceptOpen);
    // MultiSelect asks for existing files whatever MustExist says.
    D.setFileMode(Request.MultiSelect
                      ? QFileDialog::ExistingFiles
                      : (Request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  }
  if (!Request.FileName.empty()) D.selectFile(FromUtf8(Request.FileName));
  QCheckBox* ReadOnly = nullptr;
  if (Request.ShowReadOnlyBox) {
    // Qt's dialog has no such box; it goes below the dialog's own rows.
    ReadOnly = new QCheckBox(QObject::tr("Open as &read-only"), &D);
    ReadOnly->setChecked(Request.ReadOnlyChecked);
    // The box takes a new row under the dialog's last one and spans every column.
    if (auto* Grid = qobject_cast<QGridLayout*>(D.layout()))
      Grid->addWidget(ReadOnly, Grid->rowCount(), 0, 1, Grid->columnCount());
  }
  // Cancel or close gives no result at all, not an empty file list.
  if (D.exec() != QDialog::Accepted) return std::nullopt;
  TFileDialogResult R;
  // Selected paths come back as UTF-8 via toStdString.
  for (const QString& F : D.selectedFiles()) R.Files.push_back(F.toStdString());
  R.FilterIndex = Request.FilterIndex;
  const QString Chosen = D.selectedNameFilter();
  // Maps the chosen filter back to its 1-based index by equality or prefix; if nothing matches,
  // the requested index is kept.
  for (qsizetype I = 0; I < Filters.size(); ++I)
    if (Filters[I] == Chosen || (!Chosen.isEmpty() && Filters[I].startsWith(Chosen))) {
      R.FilterIndex = static_cast<int>(I) + 1;
      break;
    }
  // Without the box, the caller's setting is passed back unchanged.
  R.ReadOnlyChecked = ReadOnly != nullptr ? ReadOnly->isChecked() : Request.ReadOnlyChecked;
  return R;
}

QFont ToQFont(const TFont& F) {
  QFont Q(FromAnsi(F.Name()));
  // A size below 1 point becomes 1, since Qt rejects non-positive point sizes.
  Q.setPointSize(std::max(1, F.Size()));
  Q.setBold(F.Style().Contains(fsBold));
  Q.setItalic(F.Style().Contains(fsItalic));
  Q.setUnderline(F.Style().Contains(fsUnderline));
  Q.setStrikeOut(F.Style().Contains(fsStrikeOut));
  return Q;
}

// The chosen face, size and style go into the font in one change; colour and character set stay.
void TakeQFont(TFont& F, const QFont& Q) {
  // Edits a copy so F receives name, size and style in a single Assign.
  TFont T;
  T.Assign(F);
  T.SetName(ToAnsi(Q.family()));
  // A pixel-sized font has no point size; its pixels are converted at the font's resolution, e.g.
  // 16 px at 96 ppi gives MulDiv(16, 72, 96) = 12 points. If both are unknown, the size is left as
  // it was.
  int Points = Q.pointSizeF() > 0 ? static_cast<int>(std::lround(Q.pointSizeF())) : 0;
  if (Points <= 0 && Q.pixelSize() > 0) Points = MulDiv(Q.pixelSize(), 72, F.PixelsPerInch());
  if (Points > 0) T.SetSize(Points);
  TFontStyles S;
  if (Q.bold()) S.Include(fsBold);
  if (Q.italic()) S.Include(fsItalic);
  if (Q.underline()) S.Include(fsUnderline);
  if (Q.strikeOut()) S.Include(fsStrikeOut);
  T.SetStyle(S);
  F.Assign(T);
}
}  // namespace

std::optional<TFileDialogResult> TQtDialogs::OpenFiles(const TFileDialogOptions& Request) {
  return RunFileDialog(Request, false);
}

std::optional<TFileDialogResult> TQtDialogs::SaveFile(const TFileDialogOptions& Request) {
  return RunFileDialog(Request, true);
}

bool TQtDialogs::ChooseFont(TFont& Font, bool FixedPitchOnly, std::function<void(const TFont&)> OnApply) {
  QFontDialog D(QApplication::activeWindow());
  D.setOption(QFontDialog::DontUseNativeDialog);
  if (FixedPitchOnly) D.setOption(QFontDialog::MonospacedFonts);
  D.setCurrentFont(ToQFont(Font));
  if (OnApply) {
    // The Apply button is added only when the dialog's button box is found. Each click passes
    // OnApply a copy of Font holding the current choice, through guarded so nothing thrown reaches
    // Qt; Font itself changes only on OK.
    if (auto* Box = D.findChild<QDialogButtonBox*>()) {
      QPushButton* Apply = Box->addButton(QDialogButtonBox::Apply);
      QObject::connect(Apply, &QPushButton::clicked, &D, [&] {
        TFont Current;
        Current.Assign(Font);
        TakeQFont(Current, D.currentFont());
        guarded([&] { OnApply(Current); });
      });
    }
  }
  if (D.exec() != QDialog::Accepted) return false;
  TakeQFont(Font, D.selectedFont());
  return true;
}

bool TQtDialogs::ChooseColor(TColor& Color, std::array<TColor, 16>& CustomColors) {
  // Only as many custom slots as both Qt and the 16-entry array have.
  const int Slots = std::min<int>(QColorDialog::customCount(), static_cast<int>(CustomColors.size()));
  for (int I = 0; I < Slots; ++I)
    QColorDialog::setCustomColor(I, ToQColor(CustomColors[static_cast<size_t>(I)]));
  QColorDialog D(ToQColor(Color), QApplication::activeWindow());
  D.setOption(QColorDialog::DontUseNativeDialog);
  bool Ok = D.exec() == QDialog::Accepted;
  // Custom colours are copied back even when the dialog is cancelled, since the user may have
  // edited them.
  for (int I = 0; I < Slots; ++I) {
    QColor C = QColorDialog::customColor(I);
    CustomColors[static_cast<size_t>(I)] = RGBToColor(
        static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()), static_cast<uint8_t>(C.blue()));
  }
  if (!Ok) return false;
  QColor C = D.selectedColor();
  Color = RGBToColor(static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()),
                     static_cast<uint8_t>(C.blue()));
  return true;
}

void TQtDialogs::Beep(TMsgDlgType) { QApplication::beep(); }

// ---- system information ---------------------------------------------------------------------------

AnsiString TQtSystemInfo::NewGuidText() {
  // The GUID text in braces and upper case, e.g. "{ABCDEF01-...}".
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}

std::string TQtSystemInfo::FormatNow(TDateFormat Format) {
  QLocale L = QLocale::system();
  QDateTime Now = QDateTime::currentDateTime();
  switch (Format) {
    case dfShortDate:
      return L.toString(Now.date(), QLocale::ShortFormat).toStdString();
    case dfLongDate:
      return L.toString(Now.date(), QLocale::LongFormat).toStdString();
    case dfShortTime:
      return L.toString(Now.time(), QLocale::ShortFormat).toStdString();
    case dfLongTime:
      return L.toString(Now.time(), QLocale::LongFormat).toStdString();
  }
  // Reached only for a value outside the four formats; returns an empty string.
  return {};
}

uint32_t TQtSystemInfo::TickCount() {
  // Milliseconds of the monotonic clock, wrapping after 2^32 ms like the Windows tick count.
  auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // The cast keeps the low 32 bits, which gives the wrap-around.
  return static_cast<uint32_t>(Ms.count());
}

TSize TQtSystemInfo::DragThreshold() {
  int D = QApplication::startDragDistance();
  return TSize{D, D};
}

int TQtSystemInfo::WheelScrollLines() { return QApplication::wheelScrollLines(); }

int TQtSystemInfo::VertArrowHeight() {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

TRect TQtSystemInfo::WorkArea() {
  QScreen* S = QGuiApplication::primaryScreen();
  // With no screen at all, a 1024 by 768 area at the origin.
  if (S == nullptr) return TRect{0, 0, 1024, 768};
  QRect R = S->availableGeometry();
  // TRect's right and bottom lie one past the last pixel, hence left plus width.
  return TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

std::vector<TRect> TQtSystemInfo::WorkAreas() {
  // The primary screen's area always comes first, followed by each other screen.
  std::vector<TRect> Areas{WorkArea()};
  QScreen* Primary = QGuiApplication::primaryScreen();
  for (QScreen* S : QGuiApplication::screens()) {
    if (S == Primary) continue;
    const QRect R = S->availableGeometry();
    Areas.push_back(TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()});
  }
  return Areas;
}

TSize TQtSystemInfo::ScreenSize() {
  QScreen* S = QGuiApplication::primaryScreen();
  if (S == nullptr) return TSize{1024, 768};
  return TSize{S->geometry().width(), S->geometry().height()};
}

// Hints use the classic scheme's colour, like every other system colour in Quillo.
TColor TQtSystemInfo::HintColor() { return clInfoBk; }

// The time between two flips of the caret; Qt's flash time is a whole on-and-off cycle.
int TQtSystemInfo::CaretBlinkTime() {
  // Half the flash time, e.g. 1000 ms gives a flip every 500 ms; never negative.
  return std::max(0, QGuiApplication::styleHints()->cursorFlashTime() / 2);
}

// ---- hint window ----------------------------------------------------------------------------------

TQtHintWindow::~TQtHintWindow() {
  // After the application is gone its windows are gone with it.
  if (FLabel && QCoreApplication::instance() != nullptr) delete FLabel.data();
}

QLabel& TQtHintWindow::Label() {
  if (!FLabel) {
    // Made on first use as a parentless tool-tip window, so its geometry is in screen coordinates.
    FLabel = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // Showing the hint must not take focus from the window the user is typing in.
    FLabel->setAttribute(Qt::WA_ShowWithoutActivating);
    FLabel->setFont(QToolTip::font());
    FLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    FLabel->setLineWidth(1);
    FLabel->setMargin(1);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->setWordWrap(true);
    FLabel->setAutoFillBackground(true);
  }
  return *FLabel;
}

TSize TQtHintWindow::CalcSize(const std::string& Text, int MaxWidth) {
  QFontMetrics Fm(Label().font());
  // With a width limit the text wraps inside it (the 100000 height only bounds the measurement);
  // without one it is measured as a single line.
  QRect R = MaxWidth > 0 ? Fm.boundingRect(QRect(0, 0, MaxWidth, 100000), Qt::AlignLeft | Qt::TextWordWrap,
                                           FromUtf8(Text))
                         : Fm.boundingRect(FromUtf8(Text));
  // Room for the border and the text's margin, as Windows hint windows leave it.
  return TSize{R.width() + 6, R.height() + 2};
}

void TQtHintWindow::Show(const TRect& ScreenRect, const std::string& Text, TColor Background) {
  QLabel& L = Label();
  QPalette P = L.palette();
  P.setColor(QPalette::Window, ToQColor(Background));
  // The background comes from the caller; the text colour is always the system hint text colour.
  P.setColor(QPalette::WindowText, ToQColor(clInfoText));
  L.setPalette(P);
  L.setText(FromUtf8(Text));
  L.setGeometry(ScreenRect.Left, ScreenRect.Top, ScreenRect.Width(), ScreenRect.Height());
  L.show();
  // Raised on each show so that a hint shown again stays above other windows.
  L.raise();
}

void TQtHintWindow::Hide() {
  if (FLabel) FLabel->hide();
}

bool TQtHintWindow::Visible() const { return FLabel && FLabel->isVisible(); }

// ---- shell ----------------------------------------------------------------------------------------

void TQtShell::OpenDocument(const std::string& FileName) {
  // Only a file saved on disk is handed to the desktop, as a file:// URL; what happens next is the
  // desktop's business and is not reported.
  QFileInfo Info(FromUtf8(FileName));
  // Directories and missing paths are ignored silently.
  if (!Info.isFile()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(Info.absoluteFilePath()));
}

// ---- application host -----------------------------------------------------------------------------

TQtAppHost::TQtAppHost() {
  // Without a QApplication there is no event filter and no activation hook; the idle hook still
  // needs an event dispatcher.
  if (qApp != nullptr) {
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
      if (State != Qt::ApplicationActive || !FActivate) return;
      // Called through a copy, so a handler that replaces itself through OnActivate does not
      // destroy the function while it runs.
      std::function<void()> Call = FActivate;
      guarded(Call);
    });
  }
  // aboutToBlock fires each time the event loop is about to wait for new events.
  if (QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance())
    connect(D, &QAbstractEventDispatcher::aboutToBlock, this, [this] { AboutToBlock(); });
}

TQtAppHost::~TQtAppHost() {
  // A busy cursor still set at destruction is taken off, so Qt's override stack is left as it was
  // found.
  if (FBusy && qApp != nullptr) QGuiApplication::restoreOverrideCursor();
}

void TQtAppHost::OnIdle(std::function<void()> Handler) {
  FIdle = std::move(Handler);
  // Bumping the count lets a newly set handler run at the next block even when nothing else
  // happened.
  ++FActivity;
}

void TQtAppHost::OnActivate(std::function<void()> Handler) { FActivate = std::move(Handler); }

void TQtAppHost::SetHintHandler(std::function<void(const std::string&)> Handler) {
  FHint = std::move(Handler);
}

void TQtAppHost::SetBusyCursor(bool Busy) {
  // Qt's override cursors stack, so repeated calls with the same state are ignored to keep exactly
  // one restore for each set.
  if (Busy == FBusy) return;
  FBusy = Busy;
  if (Busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

bool TQtAppHost::eventFilter(QObject* Watched, QEvent* E) {
  switch (E->type()) {
    // Painting and layout follow from other events and change nothing the idle handler shows;
    // counting them would wake it again for its own repaints.
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
      break;
    case QEvent::StatusTip:
      // A status tip counts as activity on every widget it passes through.
      ++FActivity;
      // The tip travels up to the window; take it once, there.
      if (FHint && Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow()) {
        std::string Tip = static_cast<QStatusTipEvent*>(E)->tip().toStdString();
        guarded([&] { FHint(Tip); });
      }
      break;
    default:
      ++FActivity;
      break;
  }
  // Events are only observed; returning false lets each one reach its target as usual.
  return false;
}

void TQtAppHost::AboutToBlock() {
  // Once per quiet spell: the handler's own repaints and posted events do not start it again.
  if (!FIdle || FIdleDoneAt == FActivity) return;
  // Copied for the same reason as the activation handler above.
  std::function<void()> Call = FIdle;
  guarded(Call);
  FIdleDoneAt = FActivity;
}

// ---- clipboard ------------------------------------------------------------------------------------

unsigned TQtClipboard::RegisterFormat(const std::string& Name) {
  auto It = FFormats.find(Name);
  if (It != FFormats.end()) return It->second;
  // Numbers start at 0xC000 in order of registration, so the first name gets 0xC000 and the second
  // 0xC001; registering a name again returns its first number.
  unsigned Format = 0xC000 + static_cast<unsigned>(FFormats.size());
  // A MIME type has no blanks: "SrcEdit Control Block Type" travels as
  // application/x-quillo-srcedit-control-block-type.
  QString Mime = QStringLiteral("application/x-quillo-");
  // Letters and digits are lowercased, and every other byte, including non-ASCII ones, becomes a
  // hyphen.
  for (unsigned char C : Name) Mime += std::isalnum(C) ? QChar(std::tolower(C)) : QChar('-');
  FFormats.emplace(Name, Format);
  FMimeTypes.emplace(Format, Mime);
  return Format;
}

QString TQtClipboard::MimeType(unsigned Format) const {
  auto It = FMimeTypes.find(Format);
  return It == FMimeTypes.end() ? QString() : It->second;
}

namespace {
const QMimeData* Current() {
  // With no application object there is no clipboard, and every query below reports nothing.
  QClipboard* C = qApp != nullptr ? QGuiApplication::clipboard() : nullptr;
  return C != nullptr ? C->mimeData() : nullptr;
}
}  // namespace

bool TQtClipboard::HasText() {
  const QMimeData* M = Current();
  return M != nullptr && M->hasText();
}

bool TQtClipboard::HasFormat(unsigned Format) {
  const QMimeData* M = Current();
  QString Mime = MimeType(Format);
  return M != nullptr && !Mime.isEmpty() && M->hasFormat(Mime);
}

std::optional<AnsiString> TQtClipboard::Text() {
  const QMimeData* M = Current();
  if (M == nullptr || !M->hasText()) return std::nullopt;
  // Characters that Windows-1252 cannot hold become '?'.
  AnsiString T = FromUnicode(CodePage1252(), M->text().toStdU32String(), '?');
  // Plain text ends at its first NUL, as the Windows text format does.
  size_t Nul = T.find('\0');
  if (Nul != AnsiString::npos) T.resize(Nul);
  return T;
}

std::optional<std::string> TQtClipboard::Data(unsigned Format) {
  const QMimeData* M = Current();
  QString Mime = MimeType(Format);
  if (M == nullptr || Mime.isEmpty() || !M->hasFormat(Mime)) return std::nullopt;
  QByteArray B = M->data(Mime);
  return std::string(B.constData(), static_cast<size_t>(B.size()));
}

void TQtClipboard::Set(const AnsiString& Text, unsigned Format, const std::string& Block) {
  QClipboard* C = qApp != nullptr ? QGuiApplication::clipboard() : nullptr;
  // With no clipboard the copy fails loudly, not silently.
  if (C == nullptr) throw EClipboardException("Clipboard copy operation failed");
  // Text stops at its first NUL; with none, find returns npos and the whole string is kept.
  AnsiString T = Text.substr(0, Text.find('\0'));
  // Other programs here expect LF line ends; our own block keeps the bytes as they are.
  AnsiString Lf;
  Lf.reserve(T.size());
  // Only a CR directly before an LF is dropped, so "a\r\nb\rc" becomes "a\nb\rc".
  for (size_t I = 0; I < T.size(); ++I)
    if (!(T[I] == '\r' && I + 1 < T.size() && T[I + 1] == '\n')) Lf.push_back(T[I]);
  auto* M = new QMimeData;
  M->setText(QString::fromStdU32String(ToUnicode(CodePage1252(), Lf)));
  QString Mime = MimeType(Format);
  // Format 0 or an unregistered number puts only the text on the clipboard.
  if (Format != 0 && !Mime.isEmpty())
    M->setData(Mime, QByteArray(Block.data(), static_cast<qsizetype>(Block.size())));
  // The clipboard takes ownership of the new MIME data.
  C->setMimeData(M);
}

// ---- installation ---------------------------------------------------------------------------------

namespace {
// Members are built in declaration order and destroyed in reverse, so the graphics system outlives
// the hint windows and the app host, whose constructor installs the event filter.
struct TQtPlatform {
  TQtGraphicsSystem Graphics;
  TQtClipboard Clipboard;
  TQtDialogs Dialogs;
  TQtSystemInfo SystemInfo;
  TQtShell Shell;
  TQtAppHost AppHost;
  TQtHintWindow ScrollHint;
  TQtHintWindow PageHint;
  TGraphicsSystem* OldGraphics = nullptr;
  TClipboardService* OldClipboard = nullptr;
  TPlatformServices OldServices;
};
// Made once and, unless uninstalled, left for the process's end: fonts and windows must not be
// destroyed after the QApplication, which static destruction would do.
TQtPlatform* Installed = nullptr;
}  // namespace

void InstallQtPlatform() {
  // A second install is a no-op and keeps the first set of services.
  if (Installed != nullptr) return;
  Installed = new TQtPlatform;
  // The setters return the previous services, which are kept for uninstalling.
  Installed->OldGraphics = SetGraphicsSystem(&Installed->Graphics);
  Installed->OldClipboard = SetClipboardService(&Installed->Clipboard);
  // A copy of the whole service table is taken before any of its slots is overwritten.
  Installed->OldServices = PlatformServices();
  TPlatformServices& S = PlatformServices();
  S.Dialogs = &Installed->Dialogs;
  S.SystemInfo = &Installed->SystemInfo;
  S.Shell = &Installed->Shell;
  S.AppHost = &Installed->AppHost;
  S.ScrollHint = &Installed->ScrollHint;
  S.PageHint = &Installed->PageHint;
}

void UninstallQtPlatform() {
  if (Installed == nullptr) return;
  // The old services go back before the object is deleted, so the globals never point into freed
  // members.
  SetGraphicsSystem(Installed->OldGraphics);
  SetClipboardService(Installed->OldClipboard);
  PlatformServices() = Installed->OldServices;
  delete Installed;
  Installed = nullptr;
}
