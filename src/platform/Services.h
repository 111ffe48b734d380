#pragma once
// The application's services as the core sees them: dialogs and message boxes, system
// information, hint windows, the shell, and the application host. The Qt layer implements them;
// tests script them.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Colors.h"
#include "runtime/Font.h"
#include "runtime/StrUtils.h"
#include "runtime/Types.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

struct TFileDialogOptions {
  std::string Title;
  AnsiString Filter;  // "Name|*.a;*.b|Other|*.c"
  int FilterIndex = 1;
  std::string FileName;
  std::string InitialDir;
  std::string DefaultExt;
  bool MultiSelect = false;
  bool MustExist = false;
  bool OverwritePrompt = false;
  bool ShowReadOnlyBox = false;
  bool ReadOnlyChecked = false;
};

struct TFileDialogResult {
  std::vector<std::string> Files;
  int FilterIndex = 1;
  bool ReadOnlyChecked = false;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // Texts are UTF-8.
  virtual TModalResult MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) = 0;
  // The application's standard error box ("Quillo" caption).
  virtual void ShowException(const std::string& Message) = 0;
  // False when cancelled; Hidden shows the text as dots (a pass phrase).
  virtual bool InputQuery(const std::string& Caption, const std::string& Prompt, AnsiString& Value,
                          bool Hidden = false) = 0;
  virtual std::optional<TFileDialogResult> OpenFiles(const TFileDialogOptions& Options) = 0;
  virtual std::optional<TFileDialogResult> SaveFile(const TFileDialogOptions& Options) = 0;
  virtual bool ChooseFont(TFont& Font, bool FixedPitchOnly, std::function<void(const TFont&)> OnApply) = 0;
  virtual bool ChooseColor(TColor& Color, std::array<TColor, 16>& CustomColors) = 0;
  virtual void Beep(TMsgDlgType Type) = 0;
};

class TSystemInfo {
 public:
  virtual ~TSystemInfo() = default;
  // "{8-4-4-4-12}" in upper-case hexadecimal.
  virtual AnsiString NewGuidText() = 0;
  enum TDateFormat { dfShortDate, dfLongDate, dfShortTime, dfLongTime };
  virtual std::string FormatNow(TDateFormat Format) = 0;
  virtual uint32_t TickCount() = 0;
  virtual TSize DragThreshold() = 0;
  // -1: one page per notch.
  virtual int WheelScrollLines() = 0;
  virtual int VertArrowHeight() = 0;
  virtual TRect WorkArea() = 0;
  // The available area of every screen, the primary screen's first; by default the work area alone.
  virtual std::vector<TRect> WorkAreas() { return {WorkArea()}; }
  virtual TSize ScreenSize() = 0;
  virtual TColor HintColor() = 0;
  virtual int CaretBlinkTime() = 0;
};

class THintWindow {
 public:
  virtual ~THintWindow() = default;
  virtual TSize CalcSize(const std::string& Text, int MaxWidth) = 0;
  virtual void Show(const TRect& ScreenRect, const std::string& Text, TColor Background) = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
};

class TShell {
 public:
  virtual ~TShell() = default;
  // Opens a file with the user's default program; failures are not reported.
  virtual void OpenDocument(const std::string& FileName) = 0;
};

class TAppHost {
 public:
  virtual ~TAppHost() = default;
  virtual void OnIdle(std::function<void()> Handler) = 0;
  virtual void OnActivate(std::function<void()> Handler) = 0;
  virtual void SetHintHandler(std::function<void(const std::string&)> Handler) = 0;
  virtual void SetBusyCursor(bool Busy) = 0;
};

// The process's services; the application installs the Qt ones at start, tests their fakes.
struct TPlatformServices {
  TDialogs* Dialogs = nullptr;
  TSystemInfo* SystemInfo = nullptr;
  TShell* Shell = nullptr;
  TAppHost* AppHost = nullptr;
  THintWindow* ScrollHint = nullptr;  // one shared hint window for scroll positions
  THintWindow* PageHint = nullptr;    // and one for preview pages
};
TPlatformServices& PlatformServices();
