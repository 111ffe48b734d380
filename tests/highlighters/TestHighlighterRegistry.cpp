#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "highlighters/SrcHighlighterCpp.h"
#include "runtime/Registry.h"

namespace {

const std::string CppKey = "Software\\Tamberlyn\\Quillo\\1.0\\Highlighters\\C++";

// Every registry object made during a test works on one memory store.
class HighlighterRegistry : public ::testing::Test {
 protected:
  void SetUp() override { FPrevious = SetDefaultRegistryStore(&Store); }
  void TearDown() override { SetDefaultRegistryStore(FPrevious); }

  // Writes one attribute's sub-key under the C++ key; a missing value is left out.
  void WriteAttribute(const std::string& Name, std::optional<int> Background, std::optional<int> Foreground,
                      std::optional<int> Style) {
    TRegistry Reg(Store);
    ASSERT_TRUE(Reg.OpenKey(CppKey + "\\" + Name, true));
    if (Background) Reg.WriteInteger("Background", *Background);
    if (Foreground) Reg.WriteInteger("Foreground", *Foreground);
    if (Style) Reg.WriteInteger("Style", *Style);
  }

  TRegistryStore Store;

 private:
  TRegistryStore* FPrevious = nullptr;
};

struct TValues {
  TColor Background, Foreground;
  TFontStyles Style;
  bool operator==(const TValues&) const = default;
};

std::vector<TValues> ValuesOf(const TSrcCustomHighlighter& HL) {
  std::vector<TValues> V;
  for (int I = 0; I < HL.AttributeCount(); ++I) {
    const auto* A = HL.Attribute(I);
    V.push_back({A->Background(), A->Foreground(), A->Style()});
  }
  return V;
}

struct TListener : TObject {
  int Calls = 0;
  void Changed(TObject*) { ++Calls; }
  TNotifyEvent Event() { return TNotifyEvent::Of<&TListener::Changed>(this); }
};

}  // namespace

TEST_F(HighlighterRegistry, SavedValuesLoadBackUnchanged) {
  TSrcCppHighlighter Saved(nullptr);
  Saved.CommentAttri()->SetBackground(clWindow);
  Saved.CommentAttri()->SetForeground(clBlue);
  Saved.CommentAttri()->SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
  Saved.NumberAttri()->SetForeground(0x123456);
  Saved.KeyAttri()->SetStyle({});
  ASSERT_TRUE(Saved.SaveAttributesToRegistry(HKEY_CURRENT_USER, CppKey));

  // The stored form: DWORDs holding the colour values as they are, and the style bits.
  TRegistry Reg(Store);
  ASSERT_TRUE(Reg.OpenKeyReadOnly(CppKey + "\\Comment"));
  EXPECT_EQ(static_cast<uint32_t>(Reg.ReadInteger("Background")), 0x80000005u);
  EXPECT_EQ(Reg.ReadInteger("Foreground"), 0xFF0000);
  EXPECT_EQ(Reg.ReadInteger("Style"), 15);
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\" + CppKey + "\\Illegal char"));
  EXPECT_EQ(Reg.ReadInteger("Background"), 0x1FFFFFFF);
  EXPECT_EQ(Reg.ReadInteger("Style"), 0);

  TSrcCppHighlighter Loaded(nullptr);
  TListener L;
  Loaded.AddChangeListener(L.Event());
  EXPECT_TRUE(Loaded.LoadAttributesFromRegistry(HKEY_CURRENT_USER, CppKey));
  EXPECT_EQ(ValuesOf(Loaded), ValuesOf(Saved));
  // One notification per property that moved: Comment's three, Number's colour, the keyword style.
  EXPECT_EQ(L.Calls, 5);
}

TEST_F(HighlighterRegistry, LoadStopsAtTheFirstMissingAttribute) {
  TSrcCppHighlighter HL(nullptr);
  const auto Before = ValuesOf(HL);
  EXPECT_FALSE(HL.LoadAttributesFromRegistry(HKEY_CURRENT_USER, CppKey));  // no key at all
  EXPECT_EQ(ValuesOf(HL), Before);

  // In name order: Assembler, Comment, then Identifier is missing; Number and later exist but
  // are not reached.
  WriteAttribute("Assembler", {}, clFuchsia, {});
  WriteAttribute("Comment", clYellow, {}, 5);
  WriteAttribute("Number", {}, clMaroon, {});
  WriteAttribute("Symbol", {}, clNavy, {});
  EXPECT_FALSE(HL.LoadAttributesFromRegistry(HKEY_CURRENT_USER, CppKey));
  auto Expected = Before;
  Expected[0].Foreground = clFuchsia;
  Expected[1].Background = clYellow;
  Expected[1].Style = {fsBold, fsUnderline};
  EXPECT_EQ(ValuesOf(HL), Expected);
}

TEST_F(HighlighterRegistry, StyleBitsAndWrongTypes) {
  TSrcCppHighlighter HL(nullptr);
  WriteAttribute("Assembler", {}, {}, 256);  // only bits 0 to 3 count
  WriteAttribute("Comment", clLime, {}, {});
  {
    TRegistry Reg(Store);
    ASSERT_TRUE(Reg.OpenKey(CppKey + "\\Comment", false));
    Reg.WriteString("Foreground", "255");
  }
  HL.AsmAttri()->SetStyle({fsBold});
  try {
    HL.LoadAttributesFromRegistry(HKEY_CURRENT_USER, CppKey);
    FAIL() << "a string value read as a colour";
  } catch (const ERegistryException& E) {
    EXPECT_EQ(E.Message(), "Invalid data type for 'Foreground'");
  }
  // What was read before the bad value stays read.
  EXPECT_TRUE(HL.AsmAttri()->Style().Empty());
  EXPECT_EQ(HL.CommentAttri()->Background(), clLime);
  EXPECT_EQ(HL.CommentAttri()->Foreground(), clNone);
  EXPECT_EQ(HL.CommentAttri()->Style(), TFontStyles({fsItalic}));
}
