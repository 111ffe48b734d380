/*
 * Converts the editor's font and option set to and from their stored text, and reads and writes
 * TEditorOptions through a TRegIniFile key. FontToString writes the quoted name, size, style list
 * and colour, and StringToFont takes that layout apart by position. SrcEditorOptionsTypeInfo gives
 * SetToString and StringToSet the option names. ReadFromRegistry passes each field's current
 * value, as text, as the default. It keeps the current value whenever a stored value is missing,
 * unreadable or out of range, catching each Exception per value. WriteToRegistry writes every
 * field, unchecked, under the same names.
 */
#include "app/QLEditorSettings.h"

#include <limits>

#include "app/QLEditor.h"
#include "runtime/Colors.h"
#include "runtime/Exceptions.h"
#include "runtime/Registry.h"
#include "runtime/StrUtils.h"

const TEnumTypeInfo& SrcEditorOptionsTypeInfo() {
  // The lambda runs once, on the first call, and the returned reference stays valid for the rest
  // of the program.
  static const TEnumTypeInfo Info = [] {
    TEnumTypeInfo I;
    I.Kind = tkSet;
    I.KindName = "tkSet";
    I.Names = {"eoAltSetsColumnMode",
               "eoAutoIndent",
               "eoDragDropEditing",
               "eoDropFiles",
               "eoHalfPageScroll",
               "eoKeepCaretX",
               "eoNoCaret",
               "eoNoSelection",
               "eoScrollByOneLess",
               "eoScrollPastEof",
               "eoScrollPastEol",
               "eoShowScrollHint",
               "eoSmartTabs",
               "eoTabsToSpaces",
               "eoTrimTrailingSpaces",
               "eoScrollHintFollows",
               "eoSmartTabDelete",
               "eoAlwaysShowScrollbars",
               "eoDisableScrollArrows",
               "eoEnhanceHomeKey",
               "eoSpecialLineDefaultFg",
               "eoGroupUndo"};
    return I;
  }();
  return Info;
}

std::string FontToString(const TFont& Font) {
  std::string Styles;
  // Each style is appended with a leading '|' and the first bar is then erased, so bold and italic
  // give "Bold|Italic" and no style gives an empty list.
  if (Font.Style().Contains(fsBold)) Styles += "|Bold";
  if (Font.Style().Contains(fsItalic)) Styles += "|Italic";
  if (Font.Style().Contains(fsUnderline)) Styles += "|Underline";
  if (Font.Style().Contains(fsStrikeOut)) Styles += "|Strikeout";
  if (!Styles.empty()) Styles.erase(0, 1);
  // Courier New at size 10 in bold and red gives "\"Courier New\", 10, [Bold], [clRed]".
  return Format("\"%s\", %d, [%s], [%s]", Font.Name().c_str(), Font.Size(), Styles.c_str(),
                ColorToString(Font.Color()).c_str());
}

void StringToFont(std::string_view Text, TFont& Font) {
  // Taken apart by position, as it is written; every step checks that the piece it expects is
  // there, so a damaged value is an error rather than a read outside the text.
  auto Fail = [&] {
    throw EConvertError(
        Format("'%.*s' is not a valid font text", static_cast<int>(Text.size()), Text.data()));
  };
  std::string_view Rest = Text;
  size_t P = Rest.find(',');
  // P < 2 rejects a name field too short for its two quotes. The name runs from index 1 for P - 2
  // characters: with the comma at 13, "\"Courier New\"" gives "Courier New".
  if (P == std::string_view::npos || P < 2) Fail();
  std::string Name(Rest.substr(1, P - 2));
  Rest.remove_prefix(P + 1);
  P = Rest.find(',');
  if (P == std::string_view::npos || P < 1) Fail();
  // Rest now starts with the space after the comma, so " 10," gives "10"; text that is not a
  // number makes StrToInt raise.
  int Size = StrToInt(Rest.substr(1, P - 1));
  Rest.remove_prefix(P + 1);
  P = Rest.find(',');
  if (P == std::string_view::npos || P < 3) Fail();
  // Rest is " [Bold|Italic], [clRed]": skipping the space and '[' and stopping before ']' leaves
  // "Bold|Italic". The added leading '|' lets the first style be found as "|Bold" like the others.
  std::string Styles = "|" + std::string(Rest.substr(2, P - 3));
  Rest.remove_prefix(P + 1);
  if (Rest.size() < 3) Fail();
  // " [clRed]" gives "clRed"; fewer than three characters cannot hold the space and both brackets.
  TColor Color = StringToColor(Rest.substr(2, Rest.size() - 3));
  // Every check and conversion above runs before the first setter is called.
  Font.SetName(Name);
  Font.SetSize(Size);
  Font.SetColor(Color);
  TFontStyles Style;
  // Matching is by substring, so an unknown style name is ignored and a repeated one counts once.
  if (Styles.find("|Bold") != std::string::npos) Style.Include(fsBold);
  if (Styles.find("|Italic") != std::string::npos) Style.Include(fsItalic);
  if (Styles.find("|Underline") != std::string::npos) Style.Include(fsUnderline);
  if (Styles.find("|Strikeout") != std::string::npos) Style.Include(fsStrikeOut);
  Font.SetStyle(Style);
}

// ---- the editor settings in the registry ----------------------------------------------------------

namespace {
// Reads one value into Field; a value that is missing, of the wrong type, unreadable or outside
// [Min, Max] leaves Field as it was.
void ReadInt(TRegIniFile& Key, const char* Name, int& Field, int Min, int Max) {
  try {
    // A missing value reads as the empty default, which TryStrToInt rejects, so Field keeps its
    // value.
    const std::string Text = Key.ReadString("", Name, "");
    int Value;
    // For TabWidth, "0" or "300" is outside 1 to 256, so the current width stays.
    if (TryStrToInt(Text, Value) && Value >= Min && Value <= Max) Field = Value;
  } catch (const Exception&) {
  }
}

void ReadBool(TRegIniFile& Key, const char* Name, bool& Field) {
  try {
    const std::string Text = Key.ReadString("", Name, "");
    int Value;
    // Any integer is accepted and nonzero means true, so "2" sets the flag and "abc" leaves it
    // unchanged.
    if (TryStrToInt(Text, Value)) Field = Value != 0;
  } catch (const Exception&) {
  }
}

void ReadColor(TRegIniFile& Key, const char* Name, TColor& Field) {
  try {
    TColor Value;
    // The current colour is the default, so a missing value reads back the colour Field already
    // holds.
    if (TryStringToColor(Key.ReadString("", Name, ColorToString(Field)), Value)) Field = Value;
  } catch (const Exception&) {
  }
}
}  // namespace

void TEditorOptions::ReadFromRegistry(TRegIniFile& Key) {
  ReadBool(Key, "GutterVisible", GutterVisible);
  ReadInt(Key, "TabWidth", TabWidth, 1, 256);
  try {
    // The current set, as text, is the default. Options is assigned only after StringToSet
    // returns, so an exception from the conversion leaves it unchanged.
    const std::string Text =
        Key.ReadString("", "Options", SetToString(SrcEditorOptionsTypeInfo(), Options.Bits()));
    Options = TSrcEditorOptions::FromBits(StringToSet(Text, SrcEditorOptionsTypeInfo()));
  } catch (const Exception&) {
  }
  try {
    // Read into a copy: a font text that fails half-way must not leave a font that is half one
    // and half the other.
    TFont Read;
    Read.Assign(Font);
    StringToFont(Key.ReadString("", "Font", FontToString(Font)), Read);
    // A stored size of 0 or 2000, or an empty name, parses without error but is discarded here,
    // keeping the current font.
    if (!Read.Name().empty() && Read.Size() >= 1 && Read.Size() <= 1638) Font.Assign(Read);
  } catch (const Exception&) {
  }
  ReadBool(Key, "AutoSizeGutter", AutoSizeGutter);
  ReadInt(Key, "ExtraLineSpacing", ExtraLineSpacing, -100, 100);
  // MaxUndo has no upper bound beyond the range of int; negative counts are rejected.
  ReadInt(Key, "MaxUndo", MaxUndo, 0, std::numeric_limits<int>::max());
  ReadInt(Key, "RightEdge", RightEdge, 0, 65535);
  ReadColor(Key, "RightEdgeColor", RightEdgeColor);
  ReadBool(Key, "ShowBookmarkImages", ShowBookmarkImages);
  ReadColor(Key, "GutterColor", GutterColor);
  ReadBool(Key, "ShowLineNumbers", ShowLineNumbers);
  ReadBool(Key, "LineNumbersFromZero", LineNumbersFromZero);
  ReadBool(Key, "ShowLeadingZeros", ShowLeadingZeros);
  ReadInt(Key, "LineNumberDigits", LineNumberDigits, 0, 16);
  ReadBool(Key, "KeepCaretX", KeepCaretX);
  ReadBool(Key, "GroupUndo", GroupUndo);
  ReadBool(Key, "SmartHome", SmartHome);
}

// No range is checked here; a value outside ReadFromRegistry's limits is written and then ignored
// when read back.
void TEditorOptions::WriteToRegistry(TRegIniFile& Key) const {
  Key.WriteBool("", "GutterVisible", GutterVisible);
  Key.WriteInteger("", "TabWidth", TabWidth);
  Key.WriteString("", "Options", SetToString(SrcEditorOptionsTypeInfo(), Options.Bits()));
  Key.WriteString("", "Font", FontToString(Font));
  Key.WriteBool("", "AutoSizeGutter", AutoSizeGutter);
  Key.WriteInteger("", "ExtraLineSpacing", ExtraLineSpacing);
  Key.WriteInteger("", "MaxUndo", MaxUndo);
  Key.WriteInteger("", "RightEdge", RightEdge);
  Key.WriteString("", "RightEdgeColor", ColorToString(RightEdgeColor));
  Key.WriteBool("", "ShowBookmarkImages", ShowBookmarkImages);
  Key.WriteString("", "GutterColor", ColorToString(GutterColor));
  Key.WriteBool("", "ShowLineNumbers", ShowLineNumbers);
  Key.WriteBool("", "LineNumbersFromZero", LineNumbersFromZero);
  Key.WriteBool("", "ShowLeadingZeros", ShowLeadingZeros);
  Key.WriteInteger("", "LineNumberDigits", LineNumberDigits);
  Key.WriteBool("", "KeepCaretX", KeepCaretX);
  Key.WriteBool("", "GroupUndo", GroupUndo);
  Key.WriteBool("", "SmartHome", SmartHome);
}
