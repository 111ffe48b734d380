/*
 * Implements the test fakes behind the platform services. Each scripted dialog call records what
 * it showed, takes the front expectation through Take, compares the details and logs the call with
 * its answer. The app host runs whatever handlers were registered, the hint window measures and
 * records shows, and the clipboard keeps text plus at most one data block per Set. TFakeServices
 * swaps the fakes into the process-wide services and clipboard on construction and restores the
 * old ones on destruction.
 */
#include "FakeServices.h"

#include <utility>

// ---- scripted dialogs ---------------------------------------------------------------------------

TScriptedDialogs::~TScriptedDialogs() {
  // Leftover expectations become a non-fatal gtest failure that lists them; calling Clear
  // beforehand silences it.
  if (!FScript.empty()) ADD_FAILURE() << "dialogs expected but never shown:\n" << DescribeNext();
}

const char* TScriptedDialogs::KindName(TKind Kind) {
  switch (Kind) {
    case kMessage:
      return "message box";
    case kException:
      return "error box";
    case kInput:
      return "input box";
    case kOpen:
      return "open dialog";
    case kSave:
      return "save dialog";
    case kFont:
      return "font dialog";
    case kColor:
      return "colour dialog";
  }
  // Reached only for a Kind value outside the enum.
  return "?";
}

std::string TScriptedDialogs::TypeName(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning:
      return "mtWarning";
    case mtError:
      return "mtError";
    case mtInformation:
      return "mtInformation";
    case mtConfirmation:
      return "mtConfirmation";
    case mtCustom:
      return "mtCustom";
  }
  return "mt?";
}

std::string TScriptedDialogs::ButtonsText(TMsgDlgButtons Buttons) {
  // Names is indexed by the TMsgDlgBtn value, so its order must follow that enum up to mbHelp. For
  // example, {mbYes, mbNo} gives "[mbYes,mbNo]" and an empty set gives "[]".
  static const char* const Names[] = {"mbYes",    "mbNo",  "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                                      "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp"};
  std::string S = "[";
  for (int I = 0; I <= mbHelp; ++I) {
    if (!Buttons.Contains(static_cast<TMsgDlgBtn>(I))) continue;
    // S starts as "[", so the comma goes before every name except the first.
    if (S.size() > 1) S += ",";
    S += Names[I];
  }
  return S + "]";
}

std::string TScriptedDialogs::ResultName(TModalResult Result) {
  static const char* const Names[] = {"mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
                                      "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};
  // Indexing assumes the results mrNone through mrYesToAll follow the order of Names; any other
  // value prints as "mr" plus its number, e.g. 42 gives "mr42".
  return Result >= mrNone && Result <= mrYesToAll ? Names[Result] : "mr" + std::to_string(int{Result});
}

TScriptedDialogs::TExpectation TScriptedDialogs::Expectation(TKind Kind, const std::string& Text) {
  TExpectation E;
  E.Kind = Kind;
  E.Text = Text;
  return E;
}

std::string TScriptedDialogs::DescribeNext() const {
  std::string S;
  for (const TExpectation& E : FScript) {
    S += std::string("  ") + KindName(E.Kind);
    if (!E.Text.empty()) S += " \"" + E.Text + "\"";
    S += "\n";
  }
  return S.empty() ? "  (nothing)\n" : S;
}

std::optional<TScriptedDialogs::TExpectation> TScriptedDialogs::Take(TKind Kind, const std::string& What) {
  // A call of the wrong kind leaves the front expectation in place, so the rest of the script
  // stays aligned. The caller gets nullopt and uses its cancelling answer.
  if (FScript.empty() || FScript.front().Kind != Kind) {
    ADD_FAILURE() << "unexpected " << KindName(Kind) << ": " << What << "\nexpected next:\n"
                  << DescribeNext();
    return std::nullopt;
  }
  TExpectation E = std::move(FScript.front());
  FScript.pop_front();
  return E;
}

TScriptedDialogs& TScriptedDialogs::ExpectMessage(const std::string& Text, TMsgDlgType Type,
                                                  TMsgDlgButtons Buttons, TModalResult Answer) {
  TExpectation E = Expectation(kMessage, Text);
  E.Type = Type;
  E.Buttons = Buttons;
  E.Result = Answer;
  FScript.push_back(std::move(E));
  return *this;
}

// Type and Buttons stay empty, so MessageDlg skips those two checks.
TScriptedDialogs& TScriptedDialogs::ExpectMessage(const std::string& Text, TModalResult Answer) {
  TExpectation E = Expectation(kMessage, Text);
  E.Result = Answer;
  FScript.push_back(std::move(E));
  return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectException(const std::string& Message) {
  FScript.push_back(Expectation(kException, Message));
  return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectInput(const std::string& Prompt, std::optional<AnsiString> Answer,
                                                std::optional<bool> Hidden) {
  TExpectation E = Expectation(kInput, Prompt);
  E.Input = std::move(Answer);
  E.Hidden = Hidden;
  FScript.push_back(std::move(E));
  return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectOpenFiles(std::optional<TFileDialogResult> Answer) {
  TExpectation E = Expectation(kOpen, "");
  E.Files = std::move(Answer);
  FScript.push_back(std::move(E));
  return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectOpenFiles(std::vector<std::string> Files, int FilterIndex,
                                                    bool ReadOnly) {
  return ExpectOpenFiles(TFileDialogResult{std::move(Files), FilterIndex, ReadOnly});
}

TScriptedDialogs& TScriptedDialogs::ExpectSaveFile(std::optional<TFileDialogResult> Answer) {
  TExpectation E = Expectation(kSave, "");
  E.Files = std::move(Answer);
  FScript.push_back(std::move(E));
  return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectSaveFile(const std::string& File, int FilterIndex) {
  // A single file, with read-only unchecked.
  return ExpectSaveFile(TFileDialogResult{{File}, FilterIndex, false});
}

TScriptedDialogs& TScriptedDialogs::ExpectChooseFont(std::function<void(TFont&)> Choose) {
  TExpectation E = Expectation(kFont, "");
  E.Font = std::move(Choose);
  FScript.push_back(std::move(E));
  return *this;
}

// An empty function makes ChooseFont report cancel, because Ok needs a callable E->Font.
TScriptedDialogs& TScriptedDialogs::ExpectChooseFontCancel() { return ExpectChooseFont(nullptr); }

TScriptedDialogs& TScriptedDialogs::ExpectChooseColor(std::optional<TColor> Answer) {
  TExpectation E = Expectation(kColor, "");
  E.Color = Answer;
  FScript.push_back(std::move(E));
  return *this;
}

::testing::AssertionResult TScriptedDialogs::UsedUp() const {
  if (FScript.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "dialogs expected but never shown:\n" << DescribeNext();
}

TModalResult TScriptedDialogs::MessageDlg(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  // The text is recorded before Take, so Shown keeps it even for an unexpected call.
  FShown.push_back(Text);
  const std::string Call = "MessageDlg " + TypeName(Type) + " " + ButtonsText(Buttons) + " " + Text;
  std::optional<TExpectation> E = Take(kMessage, "\"" + Text + "\"");
  // An unexpected call answers mrCancel. An expected one keeps the scripted answer even when its
  // text, type or buttons differ.
  TModalResult Answer = mrCancel;
  if (E) {
    if (E->Text != Text)
      ADD_FAILURE() << "message box text \"" << Text << "\", expected \"" << E->Text << "\"";
    // Only the optional details that were scripted are compared.
    if (E->Type && *E->Type != Type) {
      ADD_FAILURE() << "message box \"" << Text << "\" of type " << TypeName(Type) << ", expected "
                    << TypeName(*E->Type);
    }
    if (E->Buttons && *E->Buttons != Buttons) {
      ADD_FAILURE() << "message box \"" << Text << "\" with buttons " << ButtonsText(Buttons) << ", expected "
                    << ButtonsText(*E->Buttons);
    }
    Answer = E->Result;
  }
  FLog.push_back(Call + " -> " + ResultName(Answer));
  return Answer;
}

void TScriptedDialogs::ShowException(const std::string& Message) {
  FShown.push_back(Message);
  FLog.push_back("ShowException " + Message);
  std::optional<TExpectation> E = Take(kException, "\"" + Message + "\"");
  if (E && E->Text != Message)
    ADD_FAILURE() << "error box \"" << Message << "\", expected \"" << E->Text << "\"";
}

bool TScriptedDialogs::InputQuery(const std::string& Caption, const std::string& Prompt, AnsiString& Value,
                                  bool Hidden) {
  FShown.push_back(Prompt);
  const std::string Call =
      "InputQuery " + Caption + " | " + Prompt + (Hidden ? " (hidden)" : "") + " [" + Value + "]";
  std::optional<TExpectation> E = Take(kInput, "\"" + Prompt + "\"");
  // Ok stays false for an unexpected call or a nullopt answer, and Value is then left unchanged.
  bool Ok = false;
  if (E) {
    if (E->Text != Prompt)
      ADD_FAILURE() << "input box prompt \"" << Prompt << "\", expected \"" << E->Text << "\"";
    if (E->Hidden && *E->Hidden != Hidden) {
      ADD_FAILURE() << "input box \"" << Prompt << "\" hidden " << Hidden << ", expected " << *E->Hidden;
    }
    if (E->Input) {
      Value = *E->Input;
      Ok = true;
    }
  }
  // For example, Value "old" answered with "new" logs "InputQuery Title | Name: [old] -> "new"".
  FLog.push_back(Call + (Ok ? " -> \"" + Value + "\"" : " -> cancel"));
  return Ok;
}

namespace {
std::string FilesText(const std::optional<TFileDialogResult>& R) {
  if (!R) return "cancel";
  std::string S;
  // For example, files a.txt and b.txt with filter 2, read-only, give "a.txt, b.txt (filter 2,
  // read-only)"; no result gives "cancel".
  for (const std::string& F : R->Files) S += (S.empty() ? "" : ", ") + F;
  return S + " (filter " + std::to_string(R->FilterIndex) + (R->ReadOnlyChecked ? ", read-only)" : ")");
}
}  // namespace

std::optional<TFileDialogResult> TScriptedDialogs::OpenFiles(const TFileDialogOptions& Settings) {
  FShown.push_back(Settings.Title);
  // The settings are kept even when the call turns out to be unexpected.
  FFileDialogSettings.push_back(Settings);
  std::optional<TExpectation> E = Take(kOpen, "\"" + Settings.Title + "\" " + Settings.Filter);
  // An unexpected call, or one scripted with no answer, yields nullopt, meaning cancelled.
  std::optional<TFileDialogResult> R = E ? E->Files : std::nullopt;
  FLog.push_back("OpenFiles " + Settings.Title + " -> " + FilesText(R));
  return R;
}

std::optional<TFileDialogResult> TScriptedDialogs::SaveFile(const TFileDialogOptions& Settings) {
  FShown.push_back(Settings.Title);
  FFileDialogSettings.push_back(Settings);
  std::optional<TExpectation> E = Take(kSave, "\"" + Settings.Title + "\" " + Settings.Filter);
  std::optional<TFileDialogResult> R = E ? E->Files : std::nullopt;
  FLog.push_back("SaveFile " + Settings.Title + " -> " + FilesText(R));
  return R;
}

bool TScriptedDialogs::ChooseFont(TFont& Font, bool FixedPitchOnly, std::function<void(const TFont&)>) {
  std::optional<TExpectation> E = Take(kFont, "\"" + Font.Name() + "\"");
  // Choose edits Font in place, so the log shows the name and size after the edit.
  const bool Ok = E && E->Font;
  if (Ok) E->Font(Font);
  FLog.push_back(std::string("ChooseFont") + (FixedPitchOnly ? " fixed" : "") + " -> " +
                 (Ok ? Font.Name() + " " + std::to_string(Font.Size()) : "cancel"));
  return Ok;
}

bool TScriptedDialogs::ChooseColor(TColor& Color, std::array<TColor, 16>&) {
  std::optional<TExpectation> E = Take(kColor, std::to_string(Color));
  const bool Ok = E && E->Color;
  // Color changes only when the expectation holds a colour; otherwise the caller's value stays.
  if (Ok) Color = *E->Color;
  FLog.push_back("ChooseColor -> " + (Ok ? std::to_string(Color) : std::string("cancel")));
  return Ok;
}

// ---- application host and hints -----------------------------------------------------------------

bool TFakeAppHost::Idle() {
  // Returns false and runs nothing while no handler is registered.
  if (!FIdle) return false;
  FIdle();
  return true;
}

bool TFakeAppHost::Activate() {
  if (!FActivate) return false;
  FActivate();
  return true;
}

bool TFakeAppHost::Hint(const std::string& Text) {
  if (!FHint) return false;
  FHint(Text);
  return true;
}

TSize TFakeHintWindow::CalcSize(const std::string& Text, int MaxWidth) {
  int Chars = 0;
  // For example, "Größe" is 6 bytes, but only 5 of them are not UTF-8 continuation bytes, giving a
  // width of 30.
  for (unsigned char C : Text) Chars += (C & 0xC0) != 0x80;  // code points, not bytes
  // Height is always 13; with 5 characters and MaxWidth 20 the result is {20, 13}.
  return {std::min(6 * Chars, MaxWidth), 13};
}

void TFakeHintWindow::Show(const TRect& ScreenRect, const std::string& Text, TColor Background) {
  FVisible = true;
  // Every show is recorded; Hide only clears visibility and counts the call.
  FShows.push_back({ScreenRect, Text, Background});
}

void TFakeHintWindow::Hide() {
  FVisible = false;
  ++FHideCount;
}

// ---- clipboard ----------------------------------------------------------------------------------

unsigned TFakeClipboard::RegisterFormat(const std::string& Name) {
  auto It = FFormats.find(Name);
  // Registering a name again returns the number it already has.
  if (It != FFormats.end()) return It->second;
  // Numbers follow registration order from 0xC000: the first name gets 0xC000 and the second
  // 0xC001. Nothing is removed from FFormats, so its size gives a fresh number each time.
  const unsigned F = 0xC000 + static_cast<unsigned>(FFormats.size());
  FFormats.emplace(Name, F);
  return F;
}

std::optional<std::string> TFakeClipboard::Data(unsigned Format) {
  auto It = FData.find(Format);
  if (It == FData.end()) return std::nullopt;
  return It->second;
}

void TFakeClipboard::Set(const AnsiString& Text, unsigned Format, const std::string& Block) {
  // The injected failure is consumed, and the exception leaves the text, data and SetCount
  // unchanged.
  if (FFailNext) {
    FFailNext = false;
    throw EClipboardException("Clipboard copy operation failed");
  }
  ++FSetCount;
  // Each Set replaces the whole clipboard, so at most one data block remains afterwards.
  FData.clear();
  FText = Text;
  // Format 0 means text only, and Block is then ignored.
  if (Format != 0) FData[Format] = Block;
}

void TFakeClipboard::PutText(const AnsiString& Text) {
  // Clears the data blocks like a real copy would, but does not count as a Set.
  FData.clear();
  FText = Text;
}

void TFakeClipboard::Empty() {
  FData.clear();
  // HasText is false afterwards, and Text returns nullopt.
  FText.reset();
}

std::string TFakeClipboard::FormatName(unsigned Format) const {
  // A linear search over the registered names; an unregistered number gives "".
  for (const auto& [Name, F] : FFormats) {
    if (F == Format) return Name;
  }
  return "";
}

// ---- all of them --------------------------------------------------------------------------------

TFakeServices::TFakeServices()
    : FPrevious(PlatformServices()), FPreviousClipboard(SetClipboardService(&Clipboard)) {
  // FPrevious was taken in the initializer list before these assignments, and the clipboard was
  // already swapped there.
  TPlatformServices& S = PlatformServices();
  S.Dialogs = &Dialogs;
  S.SystemInfo = &SystemInfo;
  S.Shell = &Shell;
  S.AppHost = &AppHost;
  S.ScrollHint = &ScrollHint;
  S.PageHint = &PageHint;
}

TFakeServices::~TFakeServices() {
  // Restores the whole services struct, then the clipboard. The fake members are destroyed only
  // after this body runs, so the globals stop pointing at them first.
  PlatformServices() = FPrevious;
  SetClipboardService(FPreviousClipboard);
}
