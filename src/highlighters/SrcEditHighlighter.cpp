/*
 * Holds the colour and font-style attributes of a source highlighter and the base highlighter that
 * owns them. An attribute raises its change callback only when a value really changes, and Assign
 * raises it at most once per copy. WatchAttributes points every registered attribute's callback at
 * AttributesChanged, which fires each listener added through AddChangeListener, and it records the
 * current values as defaults. RegisterAttribute keeps the list in case-insensitive locale order,
 * and that order drives Attribute(i), the name matching in Assign and the registry load and save.
 * Each attribute is stored in its own registry sub-key holding Background, Foreground and Style
 * integers.
 */
#include "highlighters/SrcEditHighlighter.h"

#include <algorithm>
#include <typeinfo>

#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"

// ---- TSrcHighlighterAttributes ---------------------------------------------------------------------

TSrcHighlighterAttributes::TSrcHighlighterAttributes(std::string AName) : FName(std::move(AName)) {}

// A source that is not an attribute goes to the base class. The name is always copied.
void TSrcHighlighterAttributes::Assign(const TPersistent* Source) {
  const auto* Src = dynamic_cast<const TSrcHighlighterAttributes*>(Source);
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FName = Src->FName;
  // One notification for the whole copy, so an editor repaints once and not three times.
  bool Changed = false;
  if (FBackground != Src->FBackground) {
    FBackground = Src->FBackground;
    Changed = true;
  }
  if (FForeground != Src->FForeground) {
    FForeground = Src->FForeground;
    Changed = true;
  }
  if (FStyle != Src->FStyle) {
    FStyle = Src->FStyle;
    Changed = true;
  }
  if (Changed) NotifyChange();
}

void TSrcHighlighterAttributes::NotifyChange() { DoEvent(FOnAttributeChange, this); }

// By default nothing is imported, and false is returned.
bool TSrcHighlighterAttributes::ImportFromIdeKey(const std::string&) { return false; }

// Each setter notifies only on a real change, so writing an equal value costs no repaint.
void TSrcHighlighterAttributes::SetBackground(TColor Value) {
  if (FBackground == Value) return;
  FBackground = Value;
  NotifyChange();
}

void TSrcHighlighterAttributes::SetForeground(TColor Value) {
  if (FForeground == Value) return;
  FForeground = Value;
  NotifyChange();
}

void TSrcHighlighterAttributes::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  NotifyChange();
}

// Takes the current values as the defaults; WatchAttributes calls it, so attributes should hold
// their initial values by then.
void TSrcHighlighterAttributes::CaptureDefaults() {
  FBackgroundDefault = FBackground;
  FForegroundDefault = FForeground;
  FStyleDefault = FStyle;
}

// Bold is 1, italic 2, underline 4 and strikeout 8; for example, bold with underline gives 5.
int TSrcHighlighterAttributes::StyleToInteger(TFontStyles Value) {
  int Result = 0;
  if (Value.Contains(fsBold)) Result |= 1;
  if (Value.Contains(fsItalic)) Result |= 2;
  if (Value.Contains(fsUnderline)) Result |= 4;
  if (Value.Contains(fsStrikeOut)) Result |= 8;
  return Result;
}

// Bits above 8 are ignored, so 16 gives an empty set.
TFontStyles TSrcHighlighterAttributes::IntegerToStyle(int Value) {
  TFontStyles Result;
  if (Value & 1) Result.Include(fsBold);
  if (Value & 2) Result.Include(fsItalic);
  if (Value & 4) Result.Include(fsUnderline);
  if (Value & 8) Result.Include(fsStrikeOut);
  return Result;
}

// ---- TSrcCustomHighlighter -------------------------------------------------------------------------

TSrcCustomHighlighter::TSrcCustomHighlighter(TComponent* AOwner)
    : TComponent(AOwner), FAttrChangeHooks(this) {}

// Attributes are destroyed from the back of the list to the front.
TSrcCustomHighlighter::~TSrcCustomHighlighter() {
  while (!FAttributes.empty()) FAttributes.pop_back();
}

void TSrcCustomHighlighter::Assign(const TPersistent* Source) {
  const auto* Src = dynamic_cast<const TSrcCustomHighlighter*>(Source);
  if (Src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Attributes are paired by exact name; source attributes with no partner are ignored. Sample
  // source is copied only between highlighters of the same dynamic type.
  for (const auto& Own : FAttributes) {
    for (const auto& Theirs : Src->FAttributes) {
      if (Theirs->Name() == Own->Name()) Own->Assign(*Theirs);
    }
  }
  if (typeid(*Src) == typeid(*this)) SetSampleSource(Src->SampleSource());
}

int TSrcCustomHighlighter::AttributeCount() const { return static_cast<int>(FAttributes.size()); }

TSrcHighlighterAttributes* TSrcCustomHighlighter::Attribute(int Index) const {
  // An out-of-range index gives nullptr.
  if (Index < 0 || Index >= AttributeCount()) return nullptr;
  return FAttributes[static_cast<size_t>(Index)].get();
}

std::string TSrcCustomHighlighter::DefaultFilter() const { return FDefaultFilter; }

void TSrcCustomHighlighter::SetDefaultFilter(const std::string& Value) { FDefaultFilter = Value; }

bool TSrcCustomHighlighter::DefaultFilterStored() const { return true; }

TSrcIdentChars TSrcCustomHighlighter::IdentifierChars() const {
  TSrcIdentChars Result;
  // Every code from 0x21 to 0xFF counts as an identifier character; space and control codes do
  // not.
  for (int C = 0x21; C <= 0xFF; ++C) Result.set(static_cast<size_t>(C));
  return Result;
}

std::string TSrcCustomHighlighter::SampleSource() const { return {}; }

void TSrcCustomHighlighter::SetSampleSource(const std::string&) {}

TSrcHighlighterCapabilities TSrcCustomHighlighter::Capabilities() const { return {hcRegistryStorage}; }

std::string TSrcCustomHighlighter::LanguageName() const { return "<Unknown>"; }

TSrcEditRange TSrcCustomHighlighter::CurrentRange() const { return 0; }

bool TSrcCustomHighlighter::MatchesKeyword(std::string_view) const { return false; }

void TSrcCustomHighlighter::RestoreRange(TSrcEditRange) {}

void TSrcCustomHighlighter::ClearRange() {}

// This relies on NextToken advancing until AtLineEnd turns true.
void TSrcCustomHighlighter::SkipToLineEnd() {
  while (!AtLineEnd()) NextToken();
}

bool TSrcCustomHighlighter::ImportSettings(int) { return false; }

void TSrcCustomHighlighter::ListSettingsSources(TStrings& List) { List.Clear(); }

// Each attribute is read from a sub-key named after it. A value is applied only if present, and
// the setters notify only when it differs. Path is the highlighter's key, reopened after each
// attribute to step back out of the sub-key.
bool TSrcCustomHighlighter::LoadAttributesFromRegistry(HKEY RootKey, const std::string& Key) {
  TBetterRegistry Reg;
  Reg.SetRootKey(RootKey);
  if (!Reg.OpenKeyReadOnly(Key)) return false;
  bool Result = true;
  for (const auto& Attr : FAttributes) {
    const std::string Path = Reg.CurrentPath();
    if (!Reg.OpenKeyReadOnly(Attr->Name())) {
      // Every attribute after this one in name order keeps its values.
      Result = false;
      break;
    }
    if (Reg.ValueExists("Background")) Attr->SetBackground(Reg.ReadInteger("Background"));
    if (Reg.ValueExists("Foreground")) Attr->SetForeground(Reg.ReadInteger("Foreground"));
    if (Reg.ValueExists("Style"))
      Attr->SetStyle(TSrcHighlighterAttributes::IntegerToStyle(Reg.ReadInteger("Style")));
    // Should the highlighter's key vanish under us, reading on would look for the next attribute
    // inside this one's sub-key; stop instead.
    if (!Reg.OpenKeyReadOnly("\\" + Path)) {
      Result = false;
      break;
    }
  }
  return Result;
}

bool TSrcCustomHighlighter::SaveAttributesToRegistry(HKEY RootKey, const std::string& Key) {
  TBetterRegistry Reg;
  Reg.SetRootKey(RootKey);
  // The true argument creates missing keys, while the step back out opens without creating.
  if (!Reg.OpenKey(Key, true)) return false;
  bool Result = true;
  for (const auto& Attr : FAttributes) {
    const std::string Path = Reg.CurrentPath();
    if (!Reg.OpenKey(Attr->Name(), true)) {
      Result = false;
      break;
    }
    Reg.WriteInteger("Background", Attr->Background());
    Reg.WriteInteger("Foreground", Attr->Foreground());
    Reg.WriteInteger("Style", TSrcHighlighterAttributes::StyleToInteger(Attr->Style()));
    if (!Reg.OpenKey("\\" + Path, false)) {
      Result = false;
      break;
    }
  }
  // Closing here rather than in the destructor lets a failed write of the settings file reach
  // the caller instead of being dropped quietly.
  Reg.CloseKey();
  return Result;
}

void TSrcCustomHighlighter::AddChangeListener(const TNotifyEvent& Listener) {
  FAttrChangeHooks.Add(Listener);
}

void TSrcCustomHighlighter::RemoveChangeListener(const TNotifyEvent& Listener) {
  FAttrChangeHooks.Remove(Listener);
}

void TSrcCustomHighlighter::AttributesChanged(TObject*) { FAttrChangeHooks.FireAll(); }

TSrcHighlighterAttributes* TSrcCustomHighlighter::RegisterAttribute(
    std::unique_ptr<TSrcHighlighterAttributes> Attr) {
  // Name refers into Attr and is used only before Attr is moved into the list.
  const std::string& Name = Attr->Name();
  // The list stays sorted the way the user's locale orders names, ignoring case; that order is
  // what Attribute(i) and the registry load order follow.
  auto Pos = std::lower_bound(FAttributes.begin(), FAttributes.end(), Name,
                              [](const std::unique_ptr<TSrcHighlighterAttributes>& A, const std::string& N) {
                                return AnsiCompareText(A->Name(), N) < 0;
                              });
  // A duplicate name, matched without case, throws, and the new attribute is destroyed with Attr.
  if (Pos != FAttributes.end() && AnsiCompareText((*Pos)->Name(), Name) == 0)
    throw EStringListError("String list does not allow duplicates");
  return FAttributes.insert(Pos, std::move(Attr))->get();
}

void TSrcCustomHighlighter::WatchAttributes() {
  // After this, a change to any attribute fires every listener added through AddChangeListener.
  const TNotifyEvent Hook = TNotifyEvent::Of<&TSrcCustomHighlighter::AttributesChanged>(this);
  for (auto It = FAttributes.rbegin(); It != FAttributes.rend(); ++It) {
    (*It)->SetOnAttributeChange(Hook);
    (*It)->CaptureDefaults();
  }
}
