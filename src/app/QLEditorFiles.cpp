/*
 * Decides whether a file's bytes count as text and which highlighter a file extension or a
 * language name selects, and builds the main window's highlighter components. IsTextFile reads the
 * first bytes of a file and passes them to IsTextData, which counts the bytes that IsTextByte
 * rejects. HighlighterForExtension walks a highlighter list in order and asks
 * FilterMatchesExtension, which reads the masks from each highlighter's DefaultFilter.
 * CreateMainWindowHighlighters makes the components with their filters and colours.
 * LoadHighlighterSettings is called on each one afterwards to lay the attributes stored in the
 * user's registry over them.
 */
#include "app/QLEditorFiles.h"

#include <algorithm>

#include "highlighters/SrcHighlighterCpp.h"
#include "highlighters/SrcHighlighterCss.h"
#include "highlighters/SrcHighlighterHtml.h"
#include "highlighters/SrcHighlighterJScript.h"
#include "highlighters/SrcHighlighterSql.h"
#include "runtime/CodePage.h"
#include "runtime/Registry.h"
#include "runtime/Streams.h"

// ---- the text test --------------------------------------------------------------------------------

bool IsTextByte(uint8_t Byte) {
  // Every other byte counts as binary: 0 to 8, 11, 14 to 31, and 127 to 160.
  return Byte == 9 || Byte == 10 || Byte == 12 || Byte == 13 || (Byte >= 32 && Byte <= 126) || Byte >= 161;
}

bool IsTextData(std::string_view Head) {
  const size_t N = Head.size();
  // A full 1000-byte head allows max(5, 10) = 10 binary bytes; any head shorter than 600 bytes
  // allows 5.
  const size_t Limit = std::max<size_t>(5, N / 100);
  size_t Count = 0;
  // For a head of 3 bytes only Head[1] is examined; for 2 bytes or fewer the loop body never runs.
  for (size_t I = 1; I + 1 < N; ++I) {
    // Count grows only on binary bytes, and the scan stops at the first byte that takes it past
    // Limit.
    if (!IsTextByte(static_cast<uint8_t>(Head[I])) && ++Count > Limit) return false;
  }
  return true;
}

bool IsTextFile(const std::string& FileName) {
  char Head[1000];
  int64_t N;
  {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
    N = Stream.Read(Head, sizeof Head);
  }
  // A negative read count is clamped to zero, which gives an empty head, and an empty head is
  // text.
  return IsTextData(std::string_view(Head, static_cast<size_t>(std::max<int64_t>(0, N))));
}

// ---- extensions -----------------------------------------------------------------------------------

namespace {
// Without a dot the whole string comes back, so "cpp" and ".cpp" both give "cpp", while "a.b.c"
// gives "b.c".
std::string_view AfterFirstDot(std::string_view S) {
  const size_t Dot = S.find('.');
  return Dot == std::string_view::npos ? S : S.substr(Dot + 1);
}
}  // namespace

bool FilterMatchesExtension(std::string_view Ext, const TSrcCustomHighlighter& Highlighter) {
  // The extension is uppercased here and each mask inside the loop, so case is ignored on both
  // sides.
  const std::string Upper = AnsiUpperCase(Ext);
  const std::string_view E = AfterFirstDot(Upper);
  const std::string Filter = Highlighter.DefaultFilter();
  const size_t Bar = Filter.find('|');
  // A filter with no '|' has no mask part and matches nothing.
  if (Bar == std::string::npos) return false;
  // For "...(*.cpp,*.h,*.hpp,*.c)|*.cpp;*.h;*.hpp;*.c" the masks are "*.cpp", "*.h", "*.hpp" and
  // "*.c", so ".HPP" matches the third. The commas in the caption before '|' are never read.
  std::string_view Masks = std::string_view(Filter).substr(Bar + 1);
  while (!Masks.empty()) {
    const size_t Semi = Masks.find(';');
    const std::string_view Mask = Masks.substr(0, Semi);
    // The last mask has no ';' after it, so Masks becomes empty and the loop ends once that mask
    // is tested.
    Masks = Semi == std::string_view::npos ? std::string_view() : Masks.substr(Semi + 1);
    if (AnsiUpperCase(AfterFirstDot(Mask)) == E) return true;
  }
  return false;
}

TSrcCustomHighlighter* HighlighterForExtension(std::string_view Ext,
                                               std::span<TSrcCustomHighlighter* const> Highlighters) {
  // An empty extension returns before any filter is read; null entries in the list are skipped.
  if (Ext.empty()) return nullptr;
  for (TSrcCustomHighlighter* H : Highlighters) {
    if (H != nullptr && FilterMatchesExtension(Ext, *H)) return H;
  }
  return nullptr;
}

TSrcCustomHighlighter* HighlighterForLanguage(std::string_view Name,
                                              std::span<TSrcCustomHighlighter* const> Highlighters) {
  for (TSrcCustomHighlighter* H : Highlighters) {
    // The first highlighter with that name wins, so a later one with the same LanguageName is
    // never returned.
    if (H != nullptr && AnsiSameText(H->LanguageName(), Name)) return H;
  }
  return nullptr;
}

// ---- the main window's highlighters ---------------------------------------------------------------

namespace {
TSrcCustomHighlighter* MakeCpp(TComponent* Owner) {
  auto* H = new TSrcCppHighlighter(Owner);
  H->SetName("hlCpp");
  // Only the text after '|' is matched by FilterMatchesExtension; the text before it is the
  // caption.
  H->SetDefaultFilter("C/C++ Files (*.cpp,*.h,*.hpp,*.c)|*.cpp;*.h;*.hpp;*.c");
  H->AsmAttri()->SetForeground(clFuchsia);
  H->CommentAttri()->SetForeground(clBlue);
  H->CommentAttri()->SetStyle({});
  H->NumberAttri()->SetForeground(clMaroon);
  H->StringAttri()->SetForeground(clTeal);
  H->SymbolAttri()->SetForeground(clNavy);
  H->DirecAttri()->SetForeground(clGreen);
  return H;
}

TSrcCustomHighlighter* MakeCss(TComponent* Owner) {
  auto* H = new TSrcCssHighlighter(Owner);
  H->SetName("hlCss");
  H->SetDefaultFilter("Cascading Stylesheets (*.css)|*.css");
  return H;
}

TSrcCustomHighlighter* MakeHtml(TComponent* Owner) {
  auto* H = new TSrcHTMLHighlighter(Owner);
  H->SetName("hlHtml");
  H->SetDefaultFilter("HTML Documents (*.htm,*.html)|*.htm;*.html");
  H->CommentAttri()->SetForeground(clBlue);
  H->IdentifierAttri()->SetForeground(clNavy);
  H->KeyAttri()->SetForeground(clBlack);
  H->ValueAttri()->SetForeground(clTeal);
  H->AndAttri()->SetForeground(clGreen);
  return H;
}

TSrcCustomHighlighter* MakeJavaScript(TComponent* Owner) {
  auto* H = new TSrcJScriptHighlighter(Owner);
  H->SetName("hlJavaScript");
  H->SetDefaultFilter("Javascript Files (*.js)|*.js");
  return H;
}

TSrcCustomHighlighter* MakeSql(TComponent* Owner) {
  auto* H = new TSrcSQLHighlighter(Owner);
  H->SetName("hlSql");
  H->SetDefaultFilter("SQL Files (*.sql;*.ddl;*.dml)|*.sql;*.ddl;*.dml");
  H->SetSQLDialect(sqlStandard);
  H->CommentAttri()->SetForeground(clBlue);
  H->NumberAttri()->SetForeground(clMaroon);
  H->StringAttri()->SetForeground(clTeal);
  H->SymbolAttri()->SetForeground(clNavy);
  return H;
}
}  // namespace

std::vector<TSrcCustomHighlighter*> CreateMainWindowHighlighters(TComponent* Owner) {
  // The order decides which highlighter an extension listed twice selects, and the order of the
  // menu and of the file dialogs' filters. The languages not built yet take their places here.
  using TMaker = TSrcCustomHighlighter* (*)(TComponent*);
  static const TMaker Makers[] = {
      MakeCpp,         // hlCpp
      MakeCss,         // hlCss
      MakeHtml,        // hlHtml
      MakeJavaScript,  // hlJavaScript
      MakeSql,         // hlSql
  };
  std::vector<TSrcCustomHighlighter*> Result;
  // Each maker receives Owner, and the vector keeps the order of Makers.
  for (TMaker Make : Makers) Result.push_back(Make(Owner));
  return Result;
}

bool LoadHighlighterSettings(TSrcCustomHighlighter& Highlighter) {
  // The sub-key is HighlightersRegistryKey, a backslash, then LanguageName, so two highlighters
  // with the same LanguageName share one key.
  return Highlighter.LoadAttributesFromRegistry(
      HKEY_CURRENT_USER, std::string(HighlightersRegistryKey) + "\\" + Highlighter.LanguageName());
}
