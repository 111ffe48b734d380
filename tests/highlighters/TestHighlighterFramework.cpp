/*
 * Checks the behaviour every highlighter shares, using a minimal subclass with no tokens and the
 * C++ highlighter. It covers the base class's default answers, the attribute list kept sorted by
 * name, change notifications from single attributes and from whole highlighters, and Assign
 * between attributes and between highlighters. TPlainHighlighter supplies only named attributes,
 * so every answer it gives comes from the base class. TListener counts notify events, so each test
 * can check how many fired and which object sent them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "highlighters/SrcHighlighterCpp.h"
#include "runtime/Exceptions.h"

namespace {

// The smallest highlighter: named attributes and no tokens, so the base behaviour shows.
class TPlainHighlighter : public TSrcCustomHighlighter {
 public:
  // WatchAttributes runs after every name is registered, so it covers the full list;
  // AssignBetweenHighlightersMatchesNamesExactly relies on this when it expects one notification
  // after Assign.
  TPlainHighlighter(std::initializer_list<const char*> Names) : TSrcCustomHighlighter(nullptr) {
    for (const char* N : Names) Add(N);
    WatchAttributes();
  }
  const char* ClassName() const override { return "TPlainHighlighter"; }
  // RegisterAttribute compares names without regard to case, so adding "B" beside "b" throws
  // EStringListError and leaves the count unchanged.
  TSrcHighlighterAttributes* Add(const char* Name) {
    return RegisterAttribute(std::make_unique<TSrcHighlighterAttributes>(Name));
  }
  // Every token method answers as for a line that is already at its end, so this class never
  // produces a token.
  TSrcHighlighterAttributes* DefaultAttribute(TSrcDefaultAttributeKind) const override { return nullptr; }
  bool AtLineEnd() const override { return true; }
  std::string_view TokenText() const override { return {}; }
  TSrcHighlighterAttributes* TokenAttribute() const override { return nullptr; }
  int TokenKind() const override { return 0; }
  int TokenStart() const override { return 0; }
  void NextToken() override {}
  void BeginLine(std::string_view, int) override {}
};

// Counts notifications and remembers who sent the last one.
struct TListener : TObject {
  int Calls = 0;
  TObject* LastSender = nullptr;
  // Keeps only the most recent sender, so tests check the sender right after the change they care
  // about.
  void Changed(TObject* Sender) {
    ++Calls;
    LastSender = Sender;
  }
  // RemoveChangeListener is later given a freshly built event for the same listener, so two events
  // built from one object must compare equal.
  TNotifyEvent Event() { return TNotifyEvent::Of<&TListener::Changed>(this); }
};

}  // namespace

TEST(HighlighterFramework, BaseAnswers) {
  TPlainHighlighter HL({"b", "A", "c"});
  EXPECT_EQ(HL.LanguageName(), "<Unknown>");
  EXPECT_EQ(HL.DefaultFilter(), "");
  EXPECT_TRUE(HL.DefaultFilterStored());
  EXPECT_EQ(HL.Capabilities(), TSrcHighlighterCapabilities({hcRegistryStorage}));
  const TSrcIdentChars Ident = HL.IdentifierChars();
  // Identifier characters are every byte from '!' (0x21) to 0xFF: 0xFF - 0x21 + 1 = 223, and the
  // blank (0x20) and everything below it are excluded.
  EXPECT_EQ(Ident.count(), 0xFFu - 0x21u + 1);
  EXPECT_FALSE(Ident[' ']);
  EXPECT_TRUE(Ident['!'] && Ident[0xFF]);
  // The base class ignores a sample source it is given and keeps answering with an empty one.
  HL.SetSampleSource("int x;");
  EXPECT_EQ(HL.SampleSource(), "");
  EXPECT_FALSE(HL.MatchesKeyword("if"));
  EXPECT_FALSE(HL.ImportSettings(0));
  TStringList Sources;
  Sources.Add("left over");
  // The base class clears the list it is handed, even though it has no sources to add.
  HL.ListSettingsSources(Sources);
  EXPECT_EQ(Sources.Count(), 0);
  EXPECT_EQ(HL.CurrentRange(), 0);

  // Attributes in name order, whatever the order of registering; none outside the list.
  ASSERT_EQ(HL.AttributeCount(), 3);
  EXPECT_EQ(HL.Attribute(0)->Name(), "A");
  EXPECT_EQ(HL.Attribute(1)->Name(), "b");
  EXPECT_EQ(HL.Attribute(2)->Name(), "c");
  EXPECT_EQ(HL.Attribute(-1), nullptr);
  EXPECT_EQ(HL.Attribute(3), nullptr);
  // "B" collides with the existing "b" because names are compared without case; the throw must
  // leave the list at three entries.
  try {
    HL.Add("B");
    FAIL() << "a second \"b\" was accepted";
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message(), "String list does not allow duplicates");
  }
  EXPECT_EQ(HL.AttributeCount(), 3);
}

// Setters notify only when a value really changes, and they send the attribute itself.
TEST(HighlighterFramework, AttributeChangesAndCopies) {
  TSrcHighlighterAttributes A("Comment");
  EXPECT_EQ(A.Background(), clNone);
  EXPECT_EQ(A.Foreground(), clNone);
  EXPECT_TRUE(A.Style().Empty());
  TListener L;
  A.SetOnAttributeChange(L.Event());
  A.SetForeground(clNone);
  A.SetStyle({});
  EXPECT_EQ(L.Calls, 0);
  A.SetForeground(clBlue);
  A.SetBackground(clWindow);
  A.SetStyle({fsBold});
  EXPECT_EQ(L.Calls, 3);
  EXPECT_EQ(L.LastSender, &A);
  // Stored only where a value differs from its default.
  EXPECT_TRUE(A.ForegroundStored() && A.BackgroundStored() && A.StyleStored());
  // CaptureDefaults makes the current values the defaults, so nothing differs and nothing counts
  // as stored.
  A.CaptureDefaults();
  EXPECT_FALSE(A.ForegroundStored() || A.BackgroundStored() || A.StyleStored());

  // Assign copies the name too, and tells once however much changed.
  TSrcHighlighterAttributes B("Other");
  B.SetForeground(clRed);
  B.SetStyle({fsItalic, fsStrikeOut});
  L.Calls = 0;
  // One Assign copies the name, both colours and the style, yet fires only one notification; a
  // second Assign of equal values fires none.
  A.Assign(B);
  EXPECT_EQ(L.Calls, 1);
  EXPECT_EQ(A.Name(), "Other");
  EXPECT_EQ(A.Foreground(), clRed);
  EXPECT_EQ(A.Background(), clNone);
  EXPECT_EQ(A.Style(), TFontStyles({fsItalic, fsStrikeOut}));
  A.Assign(B);
  EXPECT_EQ(L.Calls, 1);
  TStringList NotAnAttribute;
  // Assign accepts only another attribute; any other object raises EConvertError.
  EXPECT_THROW(A.Assign(&NotAnAttribute), EConvertError);
}

// A change to any attribute reaches each listener of the highlighter once, with the highlighter
// (not the attribute) as sender.
TEST(HighlighterFramework, ChangeChainReachesEveryEditorOnce) {
  TSrcCppHighlighter HL(nullptr);
  TListener First, Second;
  HL.AddChangeListener(First.Event());
  HL.AddChangeListener(Second.Event());
  HL.StringAttri()->SetForeground(clNone);  // unchanged: nothing to tell
  EXPECT_EQ(First.Calls + Second.Calls, 0);
  HL.StringAttri()->SetForeground(clTeal);
  EXPECT_EQ(First.Calls, 1);
  EXPECT_EQ(Second.Calls, 1);
  EXPECT_EQ(First.LastSender, &HL);
  // Values set after construction do not move the defaults.
  EXPECT_EQ(HL.StringAttri()->ForegroundDefault(), clNone);
  HL.RemoveChangeListener(First.Event());
  // Calling AttributesChanged directly notifies only the listeners that are still registered.
  HL.AttributesChanged(nullptr);
  EXPECT_EQ(First.Calls, 1);
  EXPECT_EQ(Second.Calls, 2);
  EXPECT_EQ(Second.LastSender, &HL);
}

// Attributes are copied only when the names match exactly, case included. Sorting ignores case, so
// Plain's order is comment, Other, String: index 2 gets the teal of "String", while "comment" and
// "Other" keep their clNone values.
TEST(HighlighterFramework, AssignBetweenHighlightersMatchesNamesExactly) {
  TSrcCppHighlighter Cpp(nullptr);
  Cpp.StringAttri()->SetForeground(clTeal);
  Cpp.CommentAttri()->SetForeground(clBlue);
  Cpp.SymbolAttri()->SetBackground(clYellow);
  TPlainHighlighter Plain({"String", "comment", "Other"});
  TListener L;
  Plain.AddChangeListener(L.Event());
  Plain.Assign(&Cpp);
  EXPECT_EQ(Plain.Attribute(2)->Name(), "String");
  EXPECT_EQ(Plain.Attribute(2)->Foreground(), clTeal);
  EXPECT_EQ(Plain.Attribute(0)->Name(), "comment");  // "Comment" differs in case: not copied
  EXPECT_EQ(Plain.Attribute(0)->Foreground(), clNone);
  EXPECT_EQ(Plain.Attribute(1)->Background(), clNone);
  // The whole Assign produces one notification, not one for each attribute it copied.
  EXPECT_EQ(L.Calls, 1);

  // Two highlighters of the same type register the same attributes, so comparing index by index
  // compares attributes of the same name.
  TSrcCppHighlighter Copy(nullptr);
  Copy.Assign(&Cpp);
  for (int I = 0; I < Cpp.AttributeCount(); ++I) {
    EXPECT_EQ(Copy.Attribute(I)->Foreground(), Cpp.Attribute(I)->Foreground());
    EXPECT_EQ(Copy.Attribute(I)->Background(), Cpp.Attribute(I)->Background());
    EXPECT_EQ(Copy.Attribute(I)->Style(), Cpp.Attribute(I)->Style());
  }
  TStringList NotAHighlighter;
  EXPECT_THROW(Copy.Assign(&NotAHighlighter), EConvertError);
}
