// The token walk every painter, exporter and range scan runs: a document of varied source in each
// language walked line by line through the main window's highlighters, reading each token's start,
// text, attribute and kind the way painting does.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "app/QLEditorFiles.h"
#include "highlighters/SrcEditHighlighter.h"

namespace {

// Each language's document has 20,000 lines, built once per benchmark outside the timed loop.
constexpr int DocumentLines = 20000;

// The C++ lines come from ScreenLine, which appends pieces until a line holds at least 130
// characters.
std::vector<std::string> CppDocument() {
  std::vector<std::string> Lines;
  for (int I = 0; I < DocumentLines; ++I) Lines.push_back(ScreenLine(I));
  return Lines;
}

std::vector<std::string> SqlDocument() {
  static const char* const Pieces[] = {
      "SELECT c.name, SUM(o.total) AS revenue FROM customers c",
      "  JOIN orders o ON o.customer_id = c.id -- the paying ones",
      "WHERE o.placed >= '2001-01-01' AND o.state <> 'cancelled'",
      "/* grouped by customer, largest first */ GROUP BY c.name",
      "ORDER BY revenue DESC, c.name; UPDATE stock SET qty = qty - 1",
      "INSERT INTO log (id, note) VALUES (42, 'it''s done'), (43, \"x\")",
      "CREATE TABLE t (id INTEGER PRIMARY KEY, price DECIMAL(10, 2));",
      "  /* a comment that runs on",
      "     to the next line */ DELETE FROM t WHERE id IN (1, 2, 3.5)",
  };
  std::vector<std::string> Lines;
  for (int I = 0; I < DocumentLines; ++I) {
    std::string Line;
    for (int J = I; Line.size() < 120; ++J) Line += std::string(Pieces[J % 9]) + " ";
    Lines.push_back(Line);
  }
  return Lines;
}

// Lines of about 120 characters made of Pieces in turn, each line starting one piece further on.
template <size_t N>
std::vector<std::string> DocumentOf(const char* const (&Pieces)[N]) {
  std::vector<std::string> Lines;
  for (int I = 0; I < DocumentLines; ++I) {
    std::string Line;
    // Each line starts at piece I % N and takes pieces plus a space until it reaches 120
    // characters, so the last piece can carry it past 120.
    for (size_t J = static_cast<size_t>(I); Line.size() < 120; ++J) Line += std::string(Pieces[J % N]) + " ";
    Lines.push_back(Line);
  }
  return Lines;
}

std::vector<std::string> HtmlDocument() {
  static const char* const Pieces[] = {
      "<p class=\"note\" id=p1>Fish &amp; chips, &lt;b&gt; and &eacute;clairs</p>",
      "<table border=0 cellpadding=\"2\"><tr><td align=right>42</td></tr></table>",
      "<a href=\"index.html\" target=_top>Home</a> &nbsp;|&nbsp; <b>bold</b> text",
      "<!-- a comment that runs on",
      "   to the next line --> <img src=\"x.png\" alt=\"picture\" width=10>",
      "<% Response.Write(\"dynamic\") %> plain words of a paragraph with no markup at all",
      "<FOO bar=baz>unknown tags</FOO> <H1>Heading</H1> <br> <hr size=1>",
  };
  // N is deduced from the array's size, 7 pieces here.
  return DocumentOf(Pieces);
}

std::vector<std::string> CssDocument() {
  static const char* const Pieces[] = {
      "h1 { color: #ff0000; font-family: 'Times New Roman', serif; }",
      "p.note { margin: 10px 0.5em; padding: 2px; background: #fafafa url(\"x.png\"); }",
      "/* a comment that runs on",
      "   to the next line */ a:hover { text-decoration: underline; }",
      "div#main > ul li { width: 100%; line-height: 1.4; border: 1px solid #ccc; }",
  };
  return DocumentOf(Pieces);
}

std::vector<std::string> JavaScriptDocument() {
  static const char* const Pieces[] = {
      "function total(items) { var sum = 0; for (var i = 0; i < items.length; i++) sum += items[i].price;",
      "return Math.round(sum * 100) / 100; } // rounded to cents",
      "if (document.forms[0].name.value == '' || x %= 2) alert(\"Please enter a name\");",
      "/* a comment that runs on",
      "   to the next line */ window.setTimeout(function () { location.reload(); }, 1000);",
      "var s = 'it''s' + \"x\" + $FF + #123 + 1.5e3; navigator.userAgent.indexOf(\"MSIE\") >= 0;",
  };
  return DocumentOf(Pieces);
}

void Walk(benchmark::State& State, const char* Language, const std::vector<std::string>& Lines) {
  TComponent Owner(nullptr);
  const std::vector<TSrcCustomHighlighter*> Highlighters = CreateMainWindowHighlighters(&Owner);
  // The highlighters are created once per benchmark under Owner, and the one named by Language is
  // chosen from them. The language strings are passed to HighlighterForLanguage exactly as written
  // below.
  TSrcCustomHighlighter& HL = *HighlighterForLanguage(Language, Highlighters);
  size_t Bytes = 0;
  // Bytes counts line text only, without separators, and is the basis of the bytes-per-second
  // rate.
  for (const auto& L : Lines) Bytes += L.size();
  size_t Tokens = 0;
  for (auto _ : State) {
    size_t Sum = 0;
    // Tokens is reset each pass, so the counter reports the tokens of one walk, not the total over
    // all iterations.
    Tokens = 0;
    HL.ClearRange();
    for (size_t I = 0; I < Lines.size(); ++I) {
      HL.BeginLine(Lines[I], static_cast<int>(I));
      for (; !HL.AtLineEnd(); HL.NextToken()) {
        // Every value read is folded into Sum, which DoNotOptimize consumes, so none of the
        // accessor calls can be dropped.
        Sum += static_cast<size_t>(HL.TokenStart()) + HL.TokenText().size() +
               static_cast<size_t>(HL.TokenKind()) + (HL.TokenAttribute() != nullptr ? 1 : 0);
        ++Tokens;
      }
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
  State.counters["tokens"] = static_cast<double>(Tokens);
}

// The document is built when the benchmark function runs, before Walk enters the timed loop.
void BM_WalkCpp(benchmark::State& State) { Walk(State, "C++", CppDocument()); }
BENCHMARK(BM_WalkCpp)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WalkSql(benchmark::State& State) { Walk(State, "SQL", SqlDocument()); }
BENCHMARK(BM_WalkSql)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WalkHtml(benchmark::State& State) { Walk(State, "HTML", HtmlDocument()); }
BENCHMARK(BM_WalkHtml)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WalkCss(benchmark::State& State) { Walk(State, "Cascading Stylesheets", CssDocument()); }
BENCHMARK(BM_WalkCss)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_WalkJavaScript(benchmark::State& State) { Walk(State, "Javascript", JavaScriptDocument()); }
BENCHMARK(BM_WalkJavaScript)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
