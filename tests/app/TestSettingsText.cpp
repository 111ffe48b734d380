/*
 * Checks the text in which the editor's options and font are stored. The default options mask is
 * compared with its list of names both ways. A font becomes its quoted name, size, styles and
 * colour, which must read back and be refused when damaged.
 */
#include <gtest/gtest.h>

#include "app/QLEditorSettings.h"
#include "editor/SrcEditTypes.h"
#include "runtime/Exceptions.h"

TEST(SettingsText, TheDefaultOptionsAndFontAsStored) {
  // Converting must give exactly these ten names, and reading them back must give this mask.
  const uint64_t Defaults = 0x29780E;
  const std::string Text =
      "[eoAutoIndent,eoDragDropEditing,eoDropFiles,eoShowScrollHint,eoSmartTabs,eoTabsToSpaces,"
      "eoTrimTrailingSpaces,eoSmartTabDelete,eoEnhanceHomeKey,eoGroupUndo]";
  EXPECT_EQ(SetToString(SrcEditorOptionsTypeInfo(), Defaults), Text);
  EXPECT_EQ(StringToSet(Text, SrcEditorOptionsTypeInfo()), Defaults);
  EXPECT_EQ(SrcEditorOptionsTypeInfo().Names[eoGroupUndo], "eoGroupUndo");

  TFont F;
  F.SetName("Courier New");
  F.SetSize(10);
  // No style gives empty brackets; the colour is written by name.
  EXPECT_EQ(FontToString(F), "\"Courier New\", 10, [], [clWindowText]");
}

TEST(SettingsText, FontTextRoundTripsAndRefusesDamage) {
  TFont F;
  F.SetName("Liberation Mono");
  F.SetSize(12);
  F.SetColor(clRed);
  F.SetStyle({fsBold, fsItalic});
  std::string Text = FontToString(F);
  EXPECT_EQ(Text, "\"Liberation Mono\", 12, [Bold|Italic], [clRed]");
  TFont Back;
  StringToFont(Text, Back);
  EXPECT_EQ(Back.Name(), "Liberation Mono");
  EXPECT_EQ(Back.Size(), 12);
  EXPECT_EQ(Back.Color(), clRed);
  EXPECT_EQ(Back.Style(), (TFontStyles{fsBold, fsItalic}));
  F.SetStyle({fsUnderline, fsStrikeOut});
  // A colour with no name still reads back unchanged.
  F.SetColor(0x123456);
  StringToFont(FontToString(F), Back);
  EXPECT_EQ(Back.Style(), (TFontStyles{fsUnderline, fsStrikeOut}));
  EXPECT_EQ(Back.Color(), 0x123456);

  // Each breaks one part: nothing at all, a name only, a size that is not a number, an unknown
  // colour, a missing colour, empty fields.
  for (const char* Bad :
       {"", "\"x\"", "\"x\", ten, [], [clRed]", "\"x\", 10, [], [notacolour]", "\"x\", 10, [],", ",,,"}) {
    TFont G;
    EXPECT_THROW(StringToFont(Bad, G), EConvertError) << Bad;
  }
}
