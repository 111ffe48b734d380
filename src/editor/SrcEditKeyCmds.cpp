/*
 * Maps editor commands to and from their names and readable captions, and keeps the keystroke
 * table that binds a key, or a sequence of two keys, with Shift, Alt and Ctrl to a command. On
 * each key, the editor asks FindKeycode2 for a sequence begun by the previous key, then
 * FindKeycode for a single key. The first match in table order wins. Items live in FItems and know
 * their table, so the shortcut setters can refuse a binding another item already has.
 * ResetDefaults rebuilds the standard bindings from an empty table.
 */
#include "editor/SrcEditKeyCmds.h"

#include <algorithm>
#include <cctype>
#include <string>

// ---- command names --------------------------------------------------------------------------------

const std::vector<TSrcEditCommandName>& EditorCommandNames() {
  // The list is built once, on first use. Lookups walk it in this order and take the first match.
  static const std::vector<TSrcEditCommandName> Names = {
      {ecNone, "ecNone"},
      {ecLeft, "ecLeft"},
      {ecRight, "ecRight"},
      {ecUp, "ecUp"},
      {ecDown, "ecDown"},
      {ecWordLeft, "ecWordLeft"},
      {ecWordRight, "ecWordRight"},
      {ecLineStart, "ecLineStart"},
      {ecLineEnd, "ecLineEnd"},
      {ecPageUp, "ecPageUp"},
      {ecPageDown, "ecPageDown"},
      {ecPageLeft, "ecPageLeft"},
      {ecPageRight, "ecPageRight"},
      {ecPageTop, "ecPageTop"},
      {ecPageBottom, "ecPageBottom"},
      {ecEditorTop, "ecEditorTop"},
      {ecEditorBottom, "ecEditorBottom"},
      {ecGotoXY, "ecGotoXY"},
      {ecSelLeft, "ecSelLeft"},
      {ecSelRight, "ecSelRight"},
      {ecSelUp, "ecSelUp"},
      {ecSelDown, "ecSelDown"},
      {ecSelWordLeft, "ecSelWordLeft"},
      {ecSelWordRight, "ecSelWordRight"},
      {ecSelLineStart, "ecSelLineStart"},
      {ecSelLineEnd, "ecSelLineEnd"},
      {ecSelPageUp, "ecSelPageUp"},
      {ecSelPageDown, "ecSelPageDown"},
      {ecSelPageLeft, "ecSelPageLeft"},
      {ecSelPageRight, "ecSelPageRight"},
      {ecSelPageTop, "ecSelPageTop"},
      {ecSelPageBottom, "ecSelPageBottom"},
      {ecSelEditorTop, "ecSelEditorTop"},
      {ecSelEditorBottom, "ecSelEditorBottom"},
      {ecSelGotoXY, "ecSelGotoXY"},
      {ecSelectAll, "ecSelectAll"},
      {ecDeleteLastChar, "ecDeleteLastChar"},
      {ecDeleteChar, "ecDeleteChar"},
      {ecDeleteWord, "ecDeleteWord"},
      {ecDeleteLastWord, "ecDeleteLastWord"},
      {ecDeleteBOL, "ecDeleteBOL"},
      {ecDeleteEOL, "ecDeleteEOL"},
      {ecDeleteLine, "ecDeleteLine"},
      {ecClearAll, "ecClearAll"},
      {ecLineBreak, "ecLineBreak"},
      {ecInsertLine, "ecInsertLine"},
      {ecChar, "ecChar"},
      {ecImeStr, "ecImeStr"},
      {ecUndo, "ecUndo"},
      {ecRedo, "ecRedo"},
      {ecCut, "ecCut"},
      {ecCopy, "ecCopy"},
      {ecPaste, "ecPaste"},
      {ecScrollUp, "ecScrollUp"},
      {ecScrollDown, "ecScrollDown"},
      {ecScrollLeft, "ecScrollLeft"},
      {ecScrollRight, "ecScrollRight"},
      {ecInsertMode, "ecInsertMode"},
      {ecOverwriteMode, "ecOverwriteMode"},
      {ecToggleMode, "ecToggleMode"},
      {ecBlockIndent, "ecBlockIndent"},
      {ecBlockUnindent, "ecBlockUnindent"},
      {ecTab, "ecTab"},
      {ecShiftTab, "ecShiftTab"},
      {ecMatchBracket, "ecMatchBracket"},
      {ecNormalSelect, "ecNormalSelect"},
      {ecColumnSelect, "ecColumnSelect"},
      {ecLineSelect, "ecLineSelect"},
      {ecAutoCompletion, "ecAutoCompletion"},
      {ecContextHelp, "ecContextHelp"},
      {ecString, "ecString"},
      {ecUserFirst, "ecUserFirst"},
      {ecGotoMarker0, "ecGotoMarker0"},
      {ecGotoMarker0 + 1, "ecGotoMarker1"},
      {ecGotoMarker0 + 2, "ecGotoMarker2"},
      {ecGotoMarker0 + 3, "ecGotoMarker3"},
      {ecGotoMarker0 + 4, "ecGotoMarker4"},
      {ecGotoMarker0 + 5, "ecGotoMarker5"},
      {ecGotoMarker0 + 6, "ecGotoMarker6"},
      {ecGotoMarker0 + 7, "ecGotoMarker7"},
      {ecGotoMarker0 + 8, "ecGotoMarker8"},
      {ecGotoMarker9, "ecGotoMarker9"},
      {ecSetMarker0, "ecSetMarker0"},
      {ecSetMarker0 + 1, "ecSetMarker1"},
      {ecSetMarker0 + 2, "ecSetMarker2"},
      {ecSetMarker0 + 3, "ecSetMarker3"},
      {ecSetMarker0 + 4, "ecSetMarker4"},
      {ecSetMarker0 + 5, "ecSetMarker5"},
      {ecSetMarker0 + 6, "ecSetMarker6"},
      {ecSetMarker0 + 7, "ecSetMarker7"},
      {ecSetMarker0 + 8, "ecSetMarker8"},
      {ecSetMarker9, "ecSetMarker9"},
  };
  return Names;
}

AnsiString CommandToName(TSrcEditorCommand Command) {
  for (const TSrcEditCommandName& N : EditorCommandNames())
    if (N.Command == Command) return N.Name;
  // A command without a name comes back as its decimal number.
  return IntToStr(Command);
}

bool CommandFromName(std::string_view Name, TSrcEditorCommand& Command) {
  // Matching ignores case; on failure Command is left unchanged.
  for (const TSrcEditCommandName& N : EditorCommandNames())
    if (SameText(Name, N.Name)) {
      Command = N.Command;
      return true;
    }
  return false;
}

namespace {
bool IsUpperOrDigit(char C) { return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

void ReplaceAll(AnsiString& S, std::string_view From, std::string_view To) {
  // The search resumes after the inserted text, so text that the replacement itself brings in is
  // not replaced again.
  for (size_t At = S.find(From); At != AnsiString::npos; At = S.find(From, At + To.size()))
    S.replace(At, From.size(), To);
}
}  // namespace

AnsiString CommandDisplayName(std::string_view Name) {
  // Names without the "ec" prefix are returned unchanged.
  if (Name.substr(0, 2) != "ec") return AnsiString(Name);
  Name.remove_prefix(2);
  AnsiString Result;
  for (size_t I = 0; I < Name.size(); ++I) {
    // A space goes before an uppercase letter or digit that follows a lowercase letter.
    // "ecGotoMarker0" becomes "Goto Marker 0" and then "Goto Bookmark 0"; "ecDeleteBOL" becomes
    // "Delete BOL", since runs of capitals stay together.
    if (I > 0 && IsUpperOrDigit(Name[I]) && !IsUpperOrDigit(Name[I - 1])) Result += ' ';
    Result += Name[I];
  }
  Result = Trim(Result);
  ReplaceAll(Result, "Sel ", "Select ");
  ReplaceAll(Result, "Marker ", "Bookmark ");
  return Result;
}

// ---- keystrokes -----------------------------------------------------------------------------------

TShiftState KeyModifiers(TShiftState Shift) { return Shift * TShiftState{ssShift, ssAlt, ssCtrl}; }

void TSrcEditKeyStroke::Assign(const TPersistent* Source) {
  // Copies the command and both keys with their modifiers, but not which table the item belongs
  // to; other sources go to the base class.
  if (const auto* K = dynamic_cast<const TSrcEditKeyStroke*>(Source)) {
    FCommand = K->FCommand;
    FKey = K->FKey;
    FShift = K->FShift;
    FKey2 = K->FKey2;
    FShift2 = K->FShift2;
    return;
  }
  TPersistent::Assign(Source);
}

void TSrcEditKeyStroke::SetShortCut(TShortCut Value) {
  // Rejects a non-zero shortcut when another item in the same table already has it together with
  // this item's current second shortcut. The exception is thrown before the key changes.
  if (Value != 0 && FCollection != nullptr) {
    int Found = FCollection->FindShortcut2(Value, ShortCut2());
    if (Found >= 0 && FCollection->Items(Found) != this) throw ESrcKeyError("Shortcut already exists");
  }
  ShortCutToKey(Value, FKey, FShift);
}

void TSrcEditKeyStroke::SetShortCut2(TShortCut Value) {
  // The same check as SetShortCut, pairing this item's current first shortcut with the new second
  // one.
  if (Value != 0 && FCollection != nullptr) {
    int Found = FCollection->FindShortcut2(ShortCut(), Value);
    if (Found >= 0 && FCollection->Items(Found) != this) throw ESrcKeyError("Shortcut already exists");
  }
  ShortCutToKey(Value, FKey2, FShift2);
}

AnsiString TSrcEditKeyStroke::DisplayName() const {
  // For example, the command name, " - ", the first shortcut, then the second shortcut after a
  // space if there is one.
  AnsiString Result = CommandToName(FCommand) + " - " + ShortCutToText(ShortCut());
  if (ShortCut2() != 0) Result += " " + ShortCutToText(ShortCut2());
  return Result;
}

int TSrcEditKeyStroke::Index() const {
  // A linear search; -1 when the item has no table or is not found in it.
  if (FCollection == nullptr) return -1;
  for (int I = 0; I < FCollection->Count(); ++I)
    if (FCollection->Items(I) == this) return I;
  return -1;
}

TSrcEditKeyStrokes::~TSrcEditKeyStrokes() = default;

void TSrcEditKeyStrokes::Assign(const TPersistent* Source) {
  if (const auto* K = dynamic_cast<const TSrcEditKeyStrokes*>(Source)) {
    // Assigning to itself returns early, since Clear would destroy the source items before they
    // were copied.
    if (K == this) return;
    Clear();
    for (const auto& Item : K->FItems) Add()->Assign(Item.get());
    return;
  }
  TPersistent::Assign(Source);
}

TSrcEditKeyStroke* TSrcEditKeyStrokes::Add() {
  // The new item is appended last and knows this table, so it is searched after every existing
  // binding.
  FItems.emplace_back(new TSrcEditKeyStroke(this));
  return FItems.back().get();
}

void TSrcEditKeyStrokes::Delete(int Index) {
  // An index out of range throws EListError; a valid one destroys that item.
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  FItems.erase(FItems.begin() + Index);
}

void TSrcEditKeyStrokes::Clear() { FItems.clear(); }

TSrcEditKeyStroke* TSrcEditKeyStrokes::Items(int Index) const {
  // Returns null for an index out of range instead of throwing.
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

int TSrcEditKeyStrokes::FindCommand(TSrcEditorCommand Command) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)]->FCommand == Command) return I;
  return -1;
}

int TSrcEditKeyStrokes::FindKeycode(uint16_t Key, TShiftState Shift) const {
  Shift = KeyModifiers(Shift);
  for (int I = 0; I < Count(); ++I) {
    const TSrcEditKeyStroke& K = *FItems[static_cast<size_t>(I)];
    // Only single-key bindings match, so a key that begins a two-key binding does not run that
    // command on its own.
    if (K.FKey == Key && K.FShift == Shift && K.FKey2 == 0) return I;
  }
  return -1;
}

int TSrcEditKeyStrokes::FindKeycode2(uint16_t Key, TShiftState Shift, uint16_t Key2,
                                     TShiftState Shift2) const {
  Shift = KeyModifiers(Shift);
  Shift2 = KeyModifiers(Shift2);
  for (int I = 0; I < Count(); ++I) {
    const TSrcEditKeyStroke& K = *FItems[static_cast<size_t>(I)];
    // Matches a sequence only when both keys and both modifier sets are equal.
    if (K.FKey == Key && K.FShift == Shift && K.FKey2 == Key2 && K.FShift2 == Shift2) return I;
  }
  return -1;
}

int TSrcEditKeyStrokes::FindShortcut(TShortCut ShortCut) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[static_cast<size_t>(I)]->ShortCut() == ShortCut) return I;
  return -1;
}

int TSrcEditKeyStrokes::FindShortcut2(TShortCut ShortCut, TShortCut ShortCut2) const {
  for (int I = 0; I < Count(); ++I) {
    const TSrcEditKeyStroke& K = *FItems[static_cast<size_t>(I)];
    // Both combined shortcuts must match; a second shortcut of 0 means a single-key binding.
    if (K.ShortCut() == ShortCut && K.ShortCut2() == ShortCut2) return I;
  }
  return -1;
}

void TSrcEditKeyStrokes::AddKey(TSrcEditorCommand Command, uint16_t Key, TShiftState Shift, uint16_t Key2,
                                TShiftState Shift2) {
  TSrcEditKeyStroke* K = Add();
  K->FCommand = Command;
  K->FKey = Key;
  K->FShift = Shift;
  K->FKey2 = Key2;
  K->FShift2 = Shift2;
}

void TSrcEditKeyStrokes::ResetDefaults() {
  // Starts from an empty table, so any custom bindings are dropped.
  Clear();
  const TShiftState None;
  const TShiftState S{ssShift};
  const TShiftState C{ssCtrl};
  const TShiftState CS{ssCtrl, ssShift};
  const TShiftState A{ssAlt};
  const TShiftState AS{ssAlt, ssShift};
  // Several commands get more than one binding, such as ecCopy on Ctrl+Insert and Ctrl+C, and
  // ecUndo on Alt+Backspace and Ctrl+Z.
  AddKey(ecUp, VK_UP, None);
  AddKey(ecSelUp, VK_UP, S);
  AddKey(ecScrollUp, VK_UP, C);
  AddKey(ecDown, VK_DOWN, None);
  AddKey(ecSelDown, VK_DOWN, S);
  AddKey(ecScrollDown, VK_DOWN, C);
  AddKey(ecLeft, VK_LEFT, None);
  AddKey(ecSelLeft, VK_LEFT, S);
  AddKey(ecWordLeft, VK_LEFT, C);
  AddKey(ecSelWordLeft, VK_LEFT, CS);
  AddKey(ecRight, VK_RIGHT, None);
  AddKey(ecSelRight, VK_RIGHT, S);
  AddKey(ecWordRight, VK_RIGHT, C);
  AddKey(ecSelWordRight, VK_RIGHT, CS);
  AddKey(ecPageDown, VK_NEXT, None);
  AddKey(ecSelPageDown, VK_NEXT, S);
  AddKey(ecPageBottom, VK_NEXT, C);
  AddKey(ecSelPageBottom, VK_NEXT, CS);
  AddKey(ecPageUp, VK_PRIOR, None);
  AddKey(ecSelPageUp, VK_PRIOR, S);
  AddKey(ecPageTop, VK_PRIOR, C);
  AddKey(ecSelPageTop, VK_PRIOR, CS);
  AddKey(ecLineStart, VK_HOME, None);
  AddKey(ecSelLineStart, VK_HOME, S);
  AddKey(ecEditorTop, VK_HOME, C);
  AddKey(ecSelEditorTop, VK_HOME, CS);
  AddKey(ecLineEnd, VK_END, None);
  AddKey(ecSelLineEnd, VK_END, S);
  AddKey(ecEditorBottom, VK_END, C);
  AddKey(ecSelEditorBottom, VK_END, CS);
  AddKey(ecToggleMode, VK_INSERT, None);
  AddKey(ecCopy, VK_INSERT, C);
  AddKey(ecPaste, VK_INSERT, S);
  AddKey(ecDeleteChar, VK_DELETE, None);
  AddKey(ecCut, VK_DELETE, S);
  AddKey(ecDeleteLastChar, VK_BACK, None);
  AddKey(ecDeleteLastChar, VK_BACK, S);
  AddKey(ecDeleteLastWord, VK_BACK, C);
  AddKey(ecUndo, VK_BACK, A);
  AddKey(ecRedo, VK_BACK, AS);
  AddKey(ecLineBreak, VK_RETURN, None);
  AddKey(ecTab, VK_TAB, None);
  AddKey(ecShiftTab, VK_TAB, S);
  AddKey(ecContextHelp, VK_F1, C);
  AddKey(ecSelectAll, 'A', C);
  AddKey(ecCopy, 'C', C);
  AddKey(ecBlockIndent, 'I', CS);
  AddKey(ecLineBreak, 'M', C);
  AddKey(ecInsertLine, 'N', C);
  AddKey(ecDeleteWord, 'T', C);
  AddKey(ecBlockUnindent, 'U', CS);
  AddKey(ecPaste, 'V', C);
  AddKey(ecCut, 'X', C);
  AddKey(ecDeleteLine, 'Y', C);
  AddKey(ecDeleteEOL, 'Y', CS);
  AddKey(ecUndo, 'Z', C);
  AddKey(ecRedo, 'Z', CS);
  // Ctrl with a digit N goes to bookmark N; Ctrl+Shift with the same digit toggles it at the
  // caret.
  for (uint16_t N = 0; N <= 9; ++N) AddKey(static_cast<TSrcEditorCommand>(ecGotoMarker0 + N), '0' + N, C);
  for (uint16_t N = 0; N <= 9; ++N) AddKey(static_cast<TSrcEditorCommand>(ecSetMarker0 + N), '0' + N, CS);
  AddKey(ecNormalSelect, 'N', CS);
  AddKey(ecColumnSelect, 'C', CS);
  AddKey(ecLineSelect, 'L', CS);
  AddKey(ecMatchBracket, 'B', CS);
}
