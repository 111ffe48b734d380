#include "QLEditorSettings.h"

#include "platform/Colors.h"
#include "platform/Exceptions.h"
#include "platform/StrUtils.h"

const TEnumTypeInfo& SrcEditorOptionsTypeInfo() {
  static const TEnumTypeInfo Info = [] {
    TEnumTypeInfo I;
    I.Kind = tkSet;
    I.KindName = "tkSet";
    I.Names = {"eoAltSetsColumnMode",   "eoAutoIndent",         "eoDragDropEditing",     "eoDropFiles",
               "eoHalfPageScroll",      "eoKeepCaretX",         "eoNoCaret",             "eoNoSelection",
               "eoScrollByOneLess",     "eoScrollPastEof",      "eoScrollPastEol",       "eoShowScrollHint",
               "eoSmartTabs",           "eoTabsToSpaces",       "eoTrimTrailingSpaces",  "eoScrollHintFollows",
               "eoSmartTabDelete",      "eoAlwaysShowScrollbars", "eoDisableScrollArrows", "eoEnhanceHomeKey",
               "eoSpecialLineDefaultFg", "eoGroupUndo"};
    return I;
  }();
  return Info;
}

std::string FontToString(const TFont& Font) {
  std::string Styles;
  if (Font.Style().Contains(fsBold)) Styles += "|Bold";
  if (Font.Style().Contains(fsItalic)) Styles += "|Italic";
  if (Font.Style().Contains(fsUnderline)) Styles += "|Underline";
  if (Font.Style().Contains(fsStrikeOut)) Styles += "|Strikeout";
  if (!Styles.empty()) Styles.erase(0, 1);
  return Format("\"%s\", %d, [%s], [%s]", Font.Name().c_str(), Font.Size(), Styles.c_str(),
                ColorToString(Font.Color()).c_str());
}

void StringToFont(std::string_view Text, TFont& Font) {
  // Taken apart by position, as it is written; every step checks that the piece it expects is
  // there, so a damaged value is an error rather than a read outside the text.
  auto Fail = [&] {
    throw EConvertError(Format("'%.*s' is not a valid font text", static_cast<int>(Text.size()), Text.data()));
  };
  std::string_view Rest = Text;
  size_t P = Rest.find(',');
  if (P == std::string_view::npos || P < 2) Fail();
  std::string Name(Rest.substr(1, P - 2));
  Rest.remove_prefix(P + 1);
  P = Rest.find(',');
  if (P == std::string_view::npos || P < 1) Fail();
  int Size = StrToInt(Rest.substr(1, P - 1));
  Rest.remove_prefix(P + 1);
  P = Rest.find(',');
  if (P == std::string_view::npos || P < 3) Fail();
  std::string Styles = "|" + std::string(Rest.substr(2, P - 3));
  Rest.remove_prefix(P + 1);
  if (Rest.size() < 3) Fail();
  TColor Color = StringToColor(Rest.substr(2, Rest.size() - 3));
  Font.SetName(Name);
  Font.SetSize(Size);
  Font.SetColor(Color);
  TFontStyles Style;
  if (Styles.find("|Bold") != std::string::npos) Style.Include(fsBold);
  if (Styles.find("|Italic") != std::string::npos) Style.Include(fsItalic);
  if (Styles.find("|Underline") != std::string::npos) Style.Include(fsUnderline);
  if (Styles.find("|Strikeout") != std::string::npos) Style.Include(fsStrikeOut);
  Font.SetStyle(Style);
}
