#pragma once
// Fakes of the application's services: dialogs that follow a script, fixed system information, an
// application host whose idle and activation the test triggers, hint windows, the shell and the
// clipboard. TFakeServices installs the lot for one test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Services.h"

// ---- scripted dialogs ---------------------------------------------------------------------------

// Dialogs answer from a queue of expected calls, in order. A call that is not the next one
// expected fails the test (ADD_FAILURE naming its text) and gets a cancelling answer; a call of
// the expected kind with other details fails too but takes that expectation's answer, so the test
// runs on. Every text shown is kept in order. On destruction, expectations left over fail the
// test.
class TScriptedDialogs : public TDialogs {
 public:
  TScriptedDialogs() = default;
  ~TScriptedDialogs() override;
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  // ---- the script
  TScriptedDialogs& ExpectMessage(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                  TModalResult Answer);
  // Any type and buttons.
  TScriptedDialogs& ExpectMessage(const std::string& Text, TModalResult Answer);
  TScriptedDialogs& ExpectException(const std::string& Message);
  // Answer nothing = Cancel. Hidden, when given, must match.
  TScriptedDialogs& ExpectInput(const std::string& Prompt, std::optional<AnsiString> Answer,
                                std::optional<bool> Hidden = std::nullopt);
  // Answer nothing = Cancel. The dialog's settings are kept (FileDialogSettings) for the test to check.
  TScriptedDialogs& ExpectOpenFiles(std::optional<TFileDialogResult> Answer);
  TScriptedDialogs& ExpectOpenFiles(std::vector<std::string> Files, int FilterIndex = 1,
                                    bool ReadOnly = false);
  TScriptedDialogs& ExpectSaveFile(std::optional<TFileDialogResult> Answer);
  TScriptedDialogs& ExpectSaveFile(const std::string& File, int FilterIndex = 1);
  // Answer nothing = Cancel; else the chosen font is changed by Choose.
  TScriptedDialogs& ExpectChooseFont(std::function<void(TFont&)> Choose);
  TScriptedDialogs& ExpectChooseFontCancel();
  TScriptedDialogs& ExpectChooseColor(std::optional<TColor> Answer);

  // ---- what happened
  // Every text shown, in order: message texts, exception messages, input prompts, file dialog
  // titles.
  const std::vector<std::string>& Shown() const { return FShown; }
  // Every call with its details and answer, e.g. "MessageDlg mtConfirmation [mbYes,mbNo] Save? -> mrYes".
  const std::vector<std::string>& Log() const { return FLog; }
  const std::vector<TFileDialogOptions>& FileDialogSettings() const { return FFileDialogSettings; }
  const std::vector<TMsgDlgType>& Beeps() const { return FBeeps; }
  // No expectation is left.
  ::testing::AssertionResult UsedUp() const;
  size_t Remaining() const { return FScript.size(); }
  // Forget what is left (so the destructor does not complain).
  void Clear() { FScript.clear(); }

  // ---- TDialogs
  TModalResult MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
  void ShowException(const std::string& Message) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt, AnsiString& Value,
                  bool Hidden = false) override;
  std::optional<TFileDialogResult> OpenFiles(const TFileDialogOptions& Settings) override;
  std::optional<TFileDialogResult> SaveFile(const TFileDialogOptions& Settings) override;
  bool ChooseFont(TFont& Font, bool FixedPitchOnly, std::function<void(const TFont&)> OnApply) override;
  bool ChooseColor(TColor& Color, std::array<TColor, 16>& CustomColors) override;
  void Beep(TMsgDlgType Type) override { FBeeps.push_back(Type); }

  static std::string TypeName(TMsgDlgType Type);
  static std::string ButtonsText(TMsgDlgButtons Buttons);
  static std::string ResultName(TModalResult Result);

 private:
  enum TKind { kMessage, kException, kInput, kOpen, kSave, kFont, kColor };
  struct TExpectation {
    TKind Kind = kMessage;
    std::string Text;
    std::optional<TMsgDlgType> Type;
    std::optional<TMsgDlgButtons> Buttons;
    TModalResult Result = mrNone;
    std::optional<AnsiString> Input;
    std::optional<bool> Hidden;
    std::optional<TFileDialogResult> Files;
    std::function<void(TFont&)> Font;
    std::optional<TColor> Color;
  };
  static TExpectation Expectation(TKind Kind, const std::string& Text);
  static const char* KindName(TKind Kind);
  std::string DescribeNext() const;
  // The next expectation if it is of Kind; else a failure naming What, and nothing.
  std::optional<TExpectation> Take(TKind Kind, const std::string& What);

  std::deque<TExpectation> FScript;
  std::vector<std::string> FShown;
  std::vector<std::string> FLog;
  std::vector<TFileDialogOptions> FFileDialogSettings;
  std::vector<TMsgDlgType> FBeeps;
};

// ---- system information -------------------------------------------------------------------------

class TFakeSystemInfo : public TSystemInfo {
 public:
  static constexpr const char* kGuid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";

  AnsiString NewGuidText() override {
    ++FGuidCalls;
    return FGuid;
  }
  // "15 Mar 2024", "Friday, 15 March 2024", "14:05:09", "14:05:09 UTC" unless set.
  std::string FormatNow(TDateFormat Format) override { return FDates[Format]; }
  uint32_t TickCount() override { return FTicks; }
  TSize DragThreshold() override { return FDragThreshold; }
  int WheelScrollLines() override { return FWheelLines; }
  int VertArrowHeight() override { return FArrowHeight; }
  TRect WorkArea() override { return FWorkArea; }
  TSize ScreenSize() override { return FScreenSize; }
  TColor HintColor() override { return FHintColor; }
  int CaretBlinkTime() override { return FBlinkTime; }

  void SetGuid(const AnsiString& Guid) { FGuid = Guid; }
  int GuidCalls() const { return FGuidCalls; }
  void SetDateText(TDateFormat Format, const std::string& Text) { FDates[Format] = Text; }
  void SetTickCount(uint32_t Ticks) { FTicks = Ticks; }
  void AdvanceTicks(uint32_t Milliseconds) { FTicks += Milliseconds; }
  void SetDragThreshold(TSize Size) { FDragThreshold = Size; }
  void SetWheelScrollLines(int Lines) { FWheelLines = Lines; }
  void SetVertArrowHeight(int Height) { FArrowHeight = Height; }
  void SetWorkArea(const TRect& R) { FWorkArea = R; }
  void SetScreenSize(TSize Size) { FScreenSize = Size; }
  void SetHintColor(TColor Color) { FHintColor = Color; }
  void SetCaretBlinkTime(int Milliseconds) { FBlinkTime = Milliseconds; }

 private:
  AnsiString FGuid = kGuid;
  int FGuidCalls = 0;
  std::string FDates[4] = {"15 Mar 2024", "Friday, 15 March 2024", "14:05:09", "14:05:09 UTC"};
  uint32_t FTicks = 1000;
  TSize FDragThreshold{4, 4};
  int FWheelLines = 3;
  int FArrowHeight = 17;
  TRect FWorkArea{0, 0, 1024, 738};
  TSize FScreenSize{1024, 768};
  TColor FHintColor = clInfoBk;
  int FBlinkTime = 530;
};

// ---- application host, hints, shell ------------------------------------------------------------

class TFakeAppHost : public TAppHost {
 public:
  void OnIdle(std::function<void()> Handler) override { FIdle = std::move(Handler); }
  void OnActivate(std::function<void()> Handler) override { FActivate = std::move(Handler); }
  void SetHintHandler(std::function<void(const std::string&)> Handler) override {
    FHint = std::move(Handler);
  }
  void SetBusyCursor(bool Busy) override { FBusy.push_back(Busy); }

  // The application goes idle / becomes active / shows a hint: the handler runs if one is set.
  // True when one ran.
  bool Idle();
  bool Activate();
  bool Hint(const std::string& Text);
  bool Busy() const { return !FBusy.empty() && FBusy.back(); }
  const std::vector<bool>& BusyHistory() const { return FBusy; }

 private:
  std::function<void()> FIdle;
  std::function<void()> FActivate;
  std::function<void(const std::string&)> FHint;
  std::vector<bool> FBusy;
};

// Measures 6 pixels per character (no wider than MaxWidth) by 13.
class TFakeHintWindow : public THintWindow {
 public:
  struct TShow {
    TRect ScreenRect;
    std::string Text;
    TColor Background;
  };
  TSize CalcSize(const std::string& Text, int MaxWidth) override;
  void Show(const TRect& ScreenRect, const std::string& Text, TColor Background) override;
  void Hide() override;
  bool Visible() const override { return FVisible; }

  const std::vector<TShow>& Shows() const { return FShows; }
  const TShow* Last() const { return FShows.empty() ? nullptr : &FShows.back(); }
  int HideCount() const { return FHideCount; }

 private:
  bool FVisible = false;
  std::vector<TShow> FShows;
  int FHideCount = 0;
};

class TFakeShell : public TShell {
 public:
  void OpenDocument(const std::string& FileName) override { FOpened.push_back(FileName); }
  const std::vector<std::string>& Opened() const { return FOpened; }

 private:
  std::vector<std::string> FOpened;
};

// ---- clipboard ----------------------------------------------------------------------------------

class TFakeClipboard : public TClipboardService {
 public:
  unsigned RegisterFormat(const std::string& Name) override;
  bool HasText() override { return FText.has_value(); }
  bool HasFormat(unsigned Format) override { return FData.count(Format) != 0; }
  std::optional<AnsiString> Text() override { return FText; }
  std::optional<std::string> Data(unsigned Format) override;
  void Set(const AnsiString& Text, unsigned Format = 0, const std::string& Block = {}) override;

  // The next Set raises EClipboardException "Clipboard copy operation failed" and changes nothing.
  void FailNextSet() { FFailNext = true; }
  // Another program puts plain text on the clipboard (or empties it).
  void PutText(const AnsiString& Text);
  void Empty();
  int SetCount() const { return FSetCount; }
  // The name a format was registered under; "" if none.
  std::string FormatName(unsigned Format) const;

 private:
  std::map<std::string, unsigned> FFormats;
  std::optional<AnsiString> FText;
  std::map<unsigned, std::string> FData;
  bool FFailNext = false;
  int FSetCount = 0;
};

// ---- all of them --------------------------------------------------------------------------------

// Installs every fake above as the process's services (and clipboard) for its lifetime, putting the
// previous ones back afterwards.
class TFakeServices {
 public:
  TFakeServices();
  ~TFakeServices();
  TFakeServices(const TFakeServices&) = delete;
  TFakeServices& operator=(const TFakeServices&) = delete;

  TScriptedDialogs Dialogs;
  TFakeSystemInfo SystemInfo;
  TFakeShell Shell;
  TFakeAppHost AppHost;
  TFakeHintWindow ScrollHint;
  TFakeHintWindow PageHint;
  TFakeClipboard Clipboard;

 private:
  TPlatformServices FPrevious;
  TClipboardService* FPreviousClipboard;
};
