#pragma once
// Editor commands and the keystroke table that maps keys to them. Every keyboard action of the
// editor becomes a numbered command; the table turns a key (or a sequence of two keys) with its
// shift state into one. Commands from ecUserFirst up belong to the application.

#include <memory>
#include <string_view>
#include <vector>

#include "editor/SrcEditTypes.h"
#include "runtime/Component.h"
#include "runtime/Exceptions.h"
#include "runtime/Keys.h"
#include "runtime/StrUtils.h"

QUILLO_DECLARE_EXCEPTION(ESrcKeyError, Exception);

// ---- command numbers ------------------------------------------------------------------------------

constexpr TSrcEditorCommand ecNone = 0;
// Caret moves; the variants 100 higher extend the selection.
constexpr TSrcEditorCommand ecLeft = 1;
constexpr TSrcEditorCommand ecRight = 2;
constexpr TSrcEditorCommand ecUp = 3;
constexpr TSrcEditorCommand ecDown = 4;
constexpr TSrcEditorCommand ecWordLeft = 5;
constexpr TSrcEditorCommand ecWordRight = 6;
constexpr TSrcEditorCommand ecLineStart = 7;
constexpr TSrcEditorCommand ecLineEnd = 8;
constexpr TSrcEditorCommand ecPageUp = 9;
constexpr TSrcEditorCommand ecPageDown = 10;
constexpr TSrcEditorCommand ecPageLeft = 11;
constexpr TSrcEditorCommand ecPageRight = 12;
constexpr TSrcEditorCommand ecPageTop = 13;
constexpr TSrcEditorCommand ecPageBottom = 14;
constexpr TSrcEditorCommand ecEditorTop = 15;
constexpr TSrcEditorCommand ecEditorBottom = 16;
constexpr TSrcEditorCommand ecGotoXY = 17;  // Data: a TPoint*
constexpr TSrcEditorCommand ecSelection = 100;
constexpr TSrcEditorCommand ecSelLeft = ecLeft + ecSelection;
constexpr TSrcEditorCommand ecSelRight = ecRight + ecSelection;
constexpr TSrcEditorCommand ecSelUp = ecUp + ecSelection;
constexpr TSrcEditorCommand ecSelDown = ecDown + ecSelection;
constexpr TSrcEditorCommand ecSelWordLeft = ecWordLeft + ecSelection;
constexpr TSrcEditorCommand ecSelWordRight = ecWordRight + ecSelection;
constexpr TSrcEditorCommand ecSelLineStart = ecLineStart + ecSelection;
constexpr TSrcEditorCommand ecSelLineEnd = ecLineEnd + ecSelection;
constexpr TSrcEditorCommand ecSelPageUp = ecPageUp + ecSelection;
constexpr TSrcEditorCommand ecSelPageDown = ecPageDown + ecSelection;
constexpr TSrcEditorCommand ecSelPageLeft = ecPageLeft + ecSelection;
constexpr TSrcEditorCommand ecSelPageRight = ecPageRight + ecSelection;
constexpr TSrcEditorCommand ecSelPageTop = ecPageTop + ecSelection;
constexpr TSrcEditorCommand ecSelPageBottom = ecPageBottom + ecSelection;
constexpr TSrcEditorCommand ecSelEditorTop = ecEditorTop + ecSelection;
constexpr TSrcEditorCommand ecSelEditorBottom = ecEditorBottom + ecSelection;
constexpr TSrcEditorCommand ecSelGotoXY = ecGotoXY + ecSelection;
constexpr TSrcEditorCommand ecSelectAll = 199;
constexpr TSrcEditorCommand ecCopy = 201;
constexpr TSrcEditorCommand ecScrollUp = 211;
constexpr TSrcEditorCommand ecScrollDown = 212;
constexpr TSrcEditorCommand ecScrollLeft = 213;
constexpr TSrcEditorCommand ecScrollRight = 214;
constexpr TSrcEditorCommand ecInsertMode = 221;
constexpr TSrcEditorCommand ecOverwriteMode = 222;
constexpr TSrcEditorCommand ecToggleMode = 223;
constexpr TSrcEditorCommand ecNormalSelect = 231;
constexpr TSrcEditorCommand ecColumnSelect = 232;
constexpr TSrcEditorCommand ecLineSelect = 233;
constexpr TSrcEditorCommand ecMatchBracket = 250;
constexpr TSrcEditorCommand ecGotoMarker0 = 301;  // .. ecGotoMarker0 + 9
constexpr TSrcEditorCommand ecGotoMarker9 = 310;
constexpr TSrcEditorCommand ecSetMarker0 = 351;  // .. ecSetMarker0 + 9
constexpr TSrcEditorCommand ecSetMarker9 = 360;
// Commands that change the text.
constexpr TSrcEditorCommand ecDeleteLastChar = 501;
constexpr TSrcEditorCommand ecDeleteChar = 502;
constexpr TSrcEditorCommand ecDeleteWord = 503;
constexpr TSrcEditorCommand ecDeleteLastWord = 504;
constexpr TSrcEditorCommand ecDeleteBOL = 505;
constexpr TSrcEditorCommand ecDeleteEOL = 506;
constexpr TSrcEditorCommand ecDeleteLine = 507;
constexpr TSrcEditorCommand ecClearAll = 508;
constexpr TSrcEditorCommand ecLineBreak = 509;
constexpr TSrcEditorCommand ecInsertLine = 510;
constexpr TSrcEditorCommand ecChar = 511;
constexpr TSrcEditorCommand ecImeStr = 550;  // Data: a const AnsiString*
constexpr TSrcEditorCommand ecUndo = 601;
constexpr TSrcEditorCommand ecRedo = 602;
constexpr TSrcEditorCommand ecCut = 603;
constexpr TSrcEditorCommand ecPaste = 604;
constexpr TSrcEditorCommand ecBlockIndent = 610;
constexpr TSrcEditorCommand ecBlockUnindent = 611;
constexpr TSrcEditorCommand ecTab = 612;
constexpr TSrcEditorCommand ecShiftTab = 613;
constexpr TSrcEditorCommand ecAutoCompletion = 650;
constexpr TSrcEditorCommand ecContextHelp = 900;
constexpr TSrcEditorCommand ecString = 901;
constexpr TSrcEditorCommand ecUserFirst = 1001;

// ---- command names --------------------------------------------------------------------------------

struct TSrcEditCommandName {
  TSrcEditorCommand Command;
  const char* Name;
};

// The 92 named commands in the order the keystroke editor lists them.
const std::vector<TSrcEditCommandName>& EditorCommandNames();
// "ecUp" for 3; the number in decimal for a command without a name.
AnsiString CommandToName(TSrcEditorCommand Command);
// Letter case is ignored.
bool CommandFromName(std::string_view Name, TSrcEditorCommand& Command);
// "ecSelWordLeft" -> "Select Word Left"; a name not starting with "ec" comes back unchanged.
AnsiString CommandDisplayName(std::string_view Name);

// ---- the keystroke table --------------------------------------------------------------------------

class TSrcEditKeyStrokes;

// One entry of the table: a key with its shift state, optionally followed by a second one.
class TSrcEditKeyStroke : public TPersistent {
 public:
  const char* ClassName() const override { return "TSrcEditKeyStroke"; }
  // From another keystroke: the command and both keys with their shift states, unchecked.
  void Assign(const TPersistent* Source) override;

  TSrcEditorCommand Command() const { return FCommand; }
  void SetCommand(TSrcEditorCommand Value) { FCommand = Value; }
  uint16_t Key() const { return FKey; }
  TShiftState Shift() const { return FShift; }
  uint16_t Key2() const { return FKey2; }
  TShiftState Shift2() const { return FShift2; }
  // Key and shift as one shortcut value. A value other than 0 that another entry already has
  // together with this entry's other shortcut raises ESrcKeyError "Shortcut already exists" and
  // leaves the entry as it was.
  TShortCut ShortCut() const { return ::ShortCut(FKey, FShift); }
  void SetShortCut(TShortCut Value);
  TShortCut ShortCut2() const { return ::ShortCut(FKey2, FShift2); }
  void SetShortCut2(TShortCut Value);
  // "ecUp - Shift+Up", with the second shortcut after a blank when there is one.
  AnsiString DisplayName() const;

  TSrcEditKeyStrokes* Collection() const { return FCollection; }
  int Index() const;

 private:
  friend class TSrcEditKeyStrokes;
  explicit TSrcEditKeyStroke(TSrcEditKeyStrokes* ACollection) : FCollection(ACollection) {}

  TSrcEditKeyStrokes* FCollection;
  TSrcEditorCommand FCommand = ecNone;
  uint16_t FKey = 0;
  TShiftState FShift;
  uint16_t FKey2 = 0;
  TShiftState FShift2;
};

class TSrcEditKeyStrokes : public TPersistent {
 public:
  explicit TSrcEditKeyStrokes(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}
  ~TSrcEditKeyStrokes() override;
  TSrcEditKeyStrokes(const TSrcEditKeyStrokes&) = delete;
  TSrcEditKeyStrokes& operator=(const TSrcEditKeyStrokes&) = delete;
  const char* ClassName() const override { return "TSrcEditKeyStrokes"; }
  // From another table: empties this one and copies every entry in order.
  void Assign(const TPersistent* Source) override;

  // A new entry at the end, with no command and no keys.
  TSrcEditKeyStroke* Add();
  void Delete(int Index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TSrcEditKeyStroke* Items(int Index) const;
  TPersistent* Owner() const { return FOwner; }

  // Indexes of the first matching entry, or -1. Only Shift, Alt and Ctrl of a shift state count.
  int FindCommand(TSrcEditorCommand Command) const;
  // An entry of this key without a second one.
  int FindKeycode(uint16_t Key, TShiftState Shift) const;
  int FindKeycode2(uint16_t Key, TShiftState Shift, uint16_t Key2, TShiftState Shift2) const;
  int FindShortcut(TShortCut ShortCut) const;
  int FindShortcut2(TShortCut ShortCut, TShortCut ShortCut2) const;

  // Empties the table and adds the 81 default keystrokes.
  void ResetDefaults();

 private:
  void AddKey(TSrcEditorCommand Command, uint16_t Key, TShiftState Shift, uint16_t Key2 = 0,
              TShiftState Shift2 = {});

  TPersistent* FOwner;
  std::vector<std::unique_ptr<TSrcEditKeyStroke>> FItems;
};

// Only the modifiers a keystroke can hold.
TShiftState KeyModifiers(TShiftState Shift);
