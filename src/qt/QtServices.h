#pragma once
// The application's services made with Qt: dialogs and message boxes, system information, hint
// windows, the shell, the application host and the clipboard, and the one call that installs them
// all with the Qt graphics system.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Clipboard.h"
#include "platform/Services.h"

class QLabel;

class TQtDialogs : public TDialogs {
 public:
  TModalResult MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
  void ShowException(const std::string& Message) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt, AnsiString& Value,
                  bool Hidden = false) override;
  std::optional<TFileDialogResult> OpenFiles(const TFileDialogOptions& Request) override;
  std::optional<TFileDialogResult> SaveFile(const TFileDialogOptions& Request) override;
  bool ChooseFont(TFont& Font, bool FixedPitchOnly, std::function<void(const TFont&)> OnApply) override;
  bool ChooseColor(TColor& Color, std::array<TColor, 16>& CustomColors) override;
  void Beep(TMsgDlgType Type) override;
};

// "Text|*.txt;*.ini|All|*" as Qt's name filters, one per pair, the masks matching either letter
// case ("*.[tT][xX][tT]") as file names on Windows do.
QStringList FileDialogNameFilters(const AnsiString& Filter);

class TQtSystemInfo : public TSystemInfo {
 public:
  AnsiString NewGuidText() override;
  std::string FormatNow(TDateFormat Format) override;
  uint32_t TickCount() override;
  TSize DragThreshold() override;
  int WheelScrollLines() override;
  int VertArrowHeight() override;
  TRect WorkArea() override;
  std::vector<TRect> WorkAreas() override;
  TSize ScreenSize() override;
  TColor HintColor() override;
  int CaretBlinkTime() override;
};

class TQtHintWindow : public THintWindow {
 public:
  ~TQtHintWindow() override;
  TSize CalcSize(const std::string& Text, int MaxWidth) override;
  void Show(const TRect& ScreenRect, const std::string& Text, TColor Background) override;
  void Hide() override;
  bool Visible() const override;

 private:
  QLabel& Label();
  QPointer<QLabel> FLabel;
};

class TQtShell : public TShell {
 public:
  void OpenDocument(const std::string& FileName) override;
};

class TQtAppHost : public QObject, public TAppHost {
 public:
  TQtAppHost();
  ~TQtAppHost() override;
  void OnIdle(std::function<void()> Handler) override;
  void OnActivate(std::function<void()> Handler) override;
  void SetHintHandler(std::function<void(const std::string&)> Handler) override;
  void SetBusyCursor(bool Busy) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

 private:
  void AboutToBlock();
  std::function<void()> FIdle;
  std::function<void()> FActivate;
  std::function<void(const std::string&)> FHint;
  uint64_t FActivity = 1;  // events seen that may change what the idle handler shows
  uint64_t FIdleDoneAt = 0;
  bool FBusy = false;
};

class TQtClipboard : public TClipboardService {
 public:
  unsigned RegisterFormat(const std::string& Name) override;
  bool HasText() override;
  bool HasFormat(unsigned Format) override;
  std::optional<AnsiString> Text() override;
  std::optional<std::string> Data(unsigned Format) override;
  void Set(const AnsiString& Text, unsigned Format = 0, const std::string& Block = {}) override;
  // The MIME type a registered format travels as; empty for an unknown format.
  QString MimeType(unsigned Format) const;

 private:
  std::map<std::string, unsigned> FFormats;
  std::map<unsigned, QString> FMimeTypes;
};

// Installs the Qt graphics system, clipboard and services for the process; needs the QApplication.
// Calling it again changes nothing. UninstallQtPlatform takes them away again and must run before
// the QApplication goes (fonts and windows cannot outlive it).
void InstallQtPlatform();
void UninstallQtPlatform();
