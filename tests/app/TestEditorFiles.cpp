// The main window's file rules: the text test, extension matching, and its highlighter components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFiles.h"
#include "app/QLEditorFiles.h"
#include "highlighters/SrcHighlighterCpp.h"
#include "highlighters/SrcHighlighterHtml.h"
#include "highlighters/SrcHighlighterSql.h"
#include "runtime/Registry.h"

namespace {

// Size bytes of text with Binary bytes of value B spread over positions 1 .. Size - 2.
std::string WithBinaryBytes(size_t Size, size_t Binary, char B = '\0') {
  // Every byte starts as 'a', so only the bytes written below can count as binary.
  std::string S(Size, 'a');
  // Bytes land at positions 1, 4, 7 and so on: Binary = 11 puts the last one at 1 + 10 * 3 = 31.
  // Callers keep 1 + 3 * (Binary - 1) at most Size - 2, so the first and the last byte stay 'a'.
  for (size_t I = 0; I < Binary; ++I) S[1 + I * 3] = B;
  return S;
}

// Stands in for the user's settings while it lives.
struct TMemoryRegistry {
  // Store is declared first so that it already exists when Previous's initializer installs its
  // address as the default store.
  TRegistryStore Store;
  TRegistryStore* Previous = SetDefaultRegistryStore(&Store);
  // The destructor body runs before Store is destroyed, so the earlier store is back in place
  // before this one goes away.
  ~TMemoryRegistry() { SetDefaultRegistryStore(Previous); }
};

}  // namespace

// The cases put the limit at Size / 100 binary bytes among the examined ones: 1000 bytes allow 10,
// 700 allow 7 and 599 allow 5, and one more makes the data binary. The first and the last byte are
// not counted. 0x0B, 0x7F, 0x81 and 0xA0 count as binary, while 0x0C, 0xA1, 0xFF, tab, CR and LF
// do not.
TEST(EditorFiles, TextTest) {
  struct TCase {
    std::string Head;
    bool Text;
  };
  const std::vector<TCase> Cases = {
      {"", true},
      {std::string("\0\0", 2), true},  // up to two bytes: nothing is examined
      {std::string("a\0b", 3), true},
      {WithBinaryBytes(1000, 10), true},  // the limit is 1000 / 100
      {WithBinaryBytes(1000, 11), false},
      {WithBinaryBytes(599, 5), true},  // and at least 5
      {WithBinaryBytes(599, 6), false},
      {WithBinaryBytes(700, 7), true},
      {WithBinaryBytes(700, 8), false},
      {std::string(1, '\0') + WithBinaryBytes(998, 10) + std::string(1, '\0'), true},  // ends not examined
      // Which bytes count as binary: six of them are more than five.
      {"a" + std::string(6, '\xA0') + "a", false},
      {"a" + std::string(6, '\x7F') + "a", false},
      {"a" + std::string(6, '\x0B') + "a", false},
      {"a" + std::string(6, '\x81') + "a", false},
      {"a" + std::string(6, '\xA1') + "a", true},
      {"a" + std::string(6, '\x0C') + "a", true},
      {"a\t\r\n\xFF~ a", true},
  };
  // The index in the message names the failing case, since many cases share the same expectation.
  for (size_t I = 0; I < Cases.size(); ++I)
    EXPECT_EQ(IsTextData(Cases[I].Head), Cases[I].Text) << "case " << I;

  // Only the first 1000 bytes of a file count.
  TTempDir Dir;
  // 1000 text bytes are followed by 1000 zero bytes. The zeros lie past the examined head, so the
  // file counts as text.
  WriteFileBytes(Dir.File("late.bin"), std::string(1000, 'a') + std::string(1000, '\0'));
  EXPECT_TRUE(IsTextFile(Dir.File("late.bin")));
  // The reverse order puts all the zeros in the head, so the same bytes make a binary file.
  WriteFileBytes(Dir.File("early.bin"), std::string(1000, '\0') + std::string(1000, 'a'));
  EXPECT_FALSE(IsTextFile(Dir.File("early.bin")));
  // A file that cannot be opened raises EFOpenError instead of yielding false.
  EXPECT_THROW(IsTextFile(Dir.File("missing")), EFOpenError);
}

// Highlighters are searched in vector order. The first one whose filter lists an extension wins,
// even when a later one lists it too.
TEST(EditorFiles, ExtensionSelectsTheFirstHighlighterThatListsIt) {
  TComponent Owner(nullptr);
  const std::vector<TSrcCustomHighlighter*> Window = CreateMainWindowHighlighters(&Owner);
  // Two more behind them, to see the order and the forms a mask can take.
  auto* First = new TSrcCppHighlighter(&Owner);
  // The masks after the bar are separated by ';'. This filter mixes an ordinary mask, a bare name
  // with no dot and a mask with two dots.
  First->SetDefaultFilter("First (*.inc)|*.inc;Makefile;*.x.y");
  auto* Second = new TSrcCppHighlighter(&Owner);
  // Second also lists *.inc, but First comes earlier in All. So .inc resolves to First, and only
  // .pas reaches Second.
  Second->SetDefaultFilter("Second (*.inc,*.pas)|*.inc;*.pas");
  auto* NoBar = new TSrcCppHighlighter(&Owner);
  // This filter has no '|' part. The cases expect .nobar to find nothing, so masks are only taken
  // from after the bar.
  NoBar->SetDefaultFilter("*.nobar");
  // All holds the window's highlighters followed by First, Second and NoBar, which sets the search
  // order the cases rely on.
  std::vector<TSrcCustomHighlighter*> All = Window;
  All.insert(All.end(), {First, Second, NoBar});
  // Looks up only the window's own highlighters, by component name, and gives nullptr when none
  // has that name.
  auto Named = [&Window](std::string_view Name) -> TSrcCustomHighlighter* {
    for (TSrcCustomHighlighter* H : Window)
      if (H->Name() == Name) return H;
    return nullptr;
  };
  TSrcCustomHighlighter* const Cpp = Named("hlCpp");
  TSrcCustomHighlighter* const Sql = Named("hlSql");
  TSrcCustomHighlighter* const Html = Named("hlHtml");
  // Stops here if a lookup failed, since the cases below compare against these pointers.
  ASSERT_TRUE(Cpp != nullptr && Sql != nullptr && Html != nullptr);

  struct TCase {
    const char* Ext;
    TSrcCustomHighlighter* Expected;
  };
  const std::vector<TCase> Cases = {
      {".cpp", Cpp},
      {".CPP", Cpp},
      {"cpp", Cpp},
      {".c", Cpp},
      {".h", Cpp},
      {".Hpp", Cpp},
      {".sql", Sql},
      {".DDL", Sql},
      {".dml", Sql},
      {".inc", First},
      {".HTM", Html},
      {".html", Html},
      {".css", Named("hlCss")},
      {".js", Named("hlJavaScript")},
      {".pas", Second},
      {".makefile", First},  // a mask without a dot counts whole
      {".x.y", First},
      {".y", nullptr},
      {".x", nullptr},
      {".nobar", nullptr},
      {".txt", nullptr},
      {".rtf", nullptr},
      {"", nullptr},
      {".", nullptr},
  };
  // Per the cases, an extension matches with or without its dot and in any letter case. A mask
  // without a dot must equal the whole name after the dot. An empty extension or a lone dot
  // matches nothing.
  for (const auto& C : Cases) EXPECT_EQ(HighlighterForExtension(C.Ext, All), C.Expected) << C.Ext;
  // The single-highlighter check is true only when that highlighter's own filter lists the
  // extension.
  EXPECT_TRUE(FilterMatchesExtension(".sql", *Sql));
  EXPECT_FALSE(FilterMatchesExtension(".sql", *Cpp));

  // Languages are found by name in any letter case, and an unknown name yields nullptr.
  EXPECT_EQ(HighlighterForLanguage("c++", Window), Cpp);
  EXPECT_EQ(HighlighterForLanguage("SQL", Window), Sql);
  EXPECT_EQ(HighlighterForLanguage("javascript", Window), Named("hlJavaScript"));
  EXPECT_EQ(HighlighterForLanguage("Cobol", Window), nullptr);
}

TEST(EditorFiles, HighlightersHaveTheWindowsSettingsAndTheUsersStoredOnes) {
  TComponent Owner(nullptr);
  const std::vector<TSrcCustomHighlighter*> Window = CreateMainWindowHighlighters(&Owner);
  // Throws instead of returning a null reference, so a missing name fails the test with its
  // message.
  auto Named = [&Window](std::string_view Name) -> TSrcCustomHighlighter& {
    for (TSrcCustomHighlighter* H : Window)
      if (H->Name() == Name) return *H;
    throw Exception("no " + std::string(Name));
  };
  // A dynamic_cast to a reference throws std::bad_cast when the component has another class.
  auto& Cpp = dynamic_cast<TSrcCppHighlighter&>(Named("hlCpp"));
  auto& Sql = dynamic_cast<TSrcSQLHighlighter&>(Named("hlSql"));
  auto& Html = dynamic_cast<TSrcHTMLHighlighter&>(Named("hlHtml"));
  EXPECT_EQ(Cpp.Name(), "hlCpp");
  EXPECT_EQ(Cpp.DefaultFilter(), "C/C++ Files (*.cpp,*.h,*.hpp,*.c)|*.cpp;*.h;*.hpp;*.c");
  EXPECT_EQ(Cpp.CommentAttri()->Foreground(), clBlue);
  EXPECT_EQ(Cpp.CommentAttri()->Style(), TFontStyles());
  // The current style and its default differ: the window clears Style while StyleDefault stays
  // italic.
  EXPECT_EQ(Cpp.CommentAttri()->StyleDefault(),
            TFontStyles({fsItalic}));  // the window's values are no defaults
  EXPECT_EQ(Cpp.SymbolAttri()->Foreground(), clNavy);
  EXPECT_EQ(Cpp.DirecAttri()->Foreground(), clGreen);
  EXPECT_EQ(Sql.Name(), "hlSql");
  EXPECT_EQ(Sql.DefaultFilter(), "SQL Files (*.sql;*.ddl;*.dml)|*.sql;*.ddl;*.dml");
  EXPECT_EQ(Sql.SQLDialect(), sqlStandard);
  EXPECT_EQ(Sql.StringAttri()->Foreground(), clTeal);
  EXPECT_EQ(Html.DefaultFilter(), "HTML Documents (*.htm,*.html)|*.htm;*.html");
  EXPECT_EQ(Html.KeyAttri()->Foreground(), clBlack);
  EXPECT_EQ(Html.KeyAttri()->ForegroundDefault(), 0xFF0080);
  EXPECT_EQ(Html.AndAttri()->Foreground(), clGreen);
  EXPECT_EQ(Html.ValueAttri()->Foreground(), clTeal);
  EXPECT_EQ(Html.IdentifierAttri()->Foreground(), clNavy);
  EXPECT_EQ(Html.CommentAttri()->Foreground(), clBlue);
  EXPECT_EQ(Named("hlCss").DefaultFilter(), "Cascading Stylesheets (*.css)|*.css");
  EXPECT_EQ(Named("hlJavaScript").DefaultFilter(), "Javascript Files (*.js)|*.js");

  TMemoryRegistry Registry;
  // The in-memory store is empty, so loading reports false and KeyAttri keeps clNone.
  EXPECT_FALSE(LoadHighlighterSettings(Cpp));  // nothing stored: nothing changes
  EXPECT_EQ(Cpp.KeyAttri()->Foreground(), clNone);
  {
    TComponent Other(nullptr);
    // A second set of highlighters, under its own owner, writes the settings. Cpp stays untouched
    // until it loads them below.
    auto& Stored = dynamic_cast<TSrcCppHighlighter&>(*CreateMainWindowHighlighters(&Other).at(0));
    Stored.KeyAttri()->SetForeground(clRed);
    // The key is HighlightersRegistryKey plus the language name, the place LoadHighlighterSettings
    // reads for Cpp below.
    ASSERT_TRUE(
        Stored.SaveAttributesToRegistry(HKEY_CURRENT_USER, std::string(HighlightersRegistryKey) + "\\C++"));
  }
  EXPECT_TRUE(LoadHighlighterSettings(Cpp));
  EXPECT_EQ(Cpp.KeyAttri()->Foreground(), clRed);
}
