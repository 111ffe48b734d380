// Long lines: painting a 100 MB one-line C++ document (the whole screen, and the caret's cell as a
// blink repaints it) at its start and scrolled far into the line, typing a character into it, and
// exporting the same source as one line and as ordinary lines, whose MB/s should be alike.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "FakeGraphicsSystem.h"
#include "FakeWindowHost.h"
#include "RecordingSurface.h"
#include "editor/SrcEdit.h"
#include "editor/SrcEditKeyCmds.h"
#include "export/SrcExportHTML.h"
#include "export/SrcExportRTF.h"
#include "highlighters/SrcHighlighterCpp.h"

namespace {
constexpr int Columns = 120;
constexpr int Rows = 50;

// C++ without line comments or preprocessor lines, so that it means the same on one line as on
// many: declarations, keywords, block comments, strings, characters and numbers.
const char* const Statements[] = {
    "int compute_value(int a, int b) {",
    "/* add them */ if (a > b) { return a - b; }",
    "else { const char* s = \"text with \\\"quotes\\\"\"; return b + 0x1F * 42; }",
    "}",
    "static std::vector<double> table = { 1.5, 2.25, 3.0e10 };",
    "\tfor (int i = 0; i < count; ++i) total += values[i] * weights[i];",
    "char c = 'x'; unsigned long mask = 0xFF00FF00ul;",
};

// About Size bytes of the statements, separated by Separator.
std::string Source(size_t Size, char Separator) {
  std::string S;
  S.reserve(Size + 128);
  for (size_t I = 0; S.size() < Size; ++I) {
    if (I > 0) S += Separator;
    S += Statements[I % (sizeof Statements / sizeof Statements[0])];
  }
  return S;
}

// An editor showing a document in a fake window of Columns x Rows cells.
struct TLongLineEditor {
  explicit TLongLineEditor(const std::string& Text) {
    E.Lines().SetText(Text);
    // Without scrolling past the end of lines the view reaches as far as the longest line.
    TSrcEditorOptions Options = E.Options();
    E.SetOptions(Options.Exclude(eoScrollPastEol));
    E.SetHighlighter(&Cpp);
    Host = std::make_unique<TFakeWindowHost>(
        TSize{E.GutterWidth() + 2 + Columns * E.CharWidth(), Rows * E.LineHeight()});
    Driver = std::make_unique<THostDriver>(E, *Host, Graphics);
  }
  ~TLongLineEditor() { Driver.reset(); }

  void Paint(const TRect& Clip) {
    TRecordingSurface Surface(Graphics, Clip);
    TCanvas Canvas(Surface, Graphics);
    Driver->Core().Paint(Canvas, Clip);
    benchmark::DoNotOptimize(Surface.TextOps().size());
  }

  TScopedFakeGraphics Graphics;
  TSrcCppHighlighter Cpp{nullptr};
  TSrcEdit E{nullptr};
  std::unique_ptr<TFakeWindowHost> Host;
  std::unique_ptr<THostDriver> Driver;
};

TLongLineEditor& OneLineEditor() {
  static TLongLineEditor Editor(Source(100 * 1000 * 1000, ' '));
  return Editor;
}

// The whole screen, scrolled to the given column of the 100 MB line.
void BM_PaintLongLineScreen(benchmark::State& State) {
  TLongLineEditor& L = OneLineEditor();
  L.E.SetLeftChar(static_cast<int>(State.range(0)));
  for (auto _ : State) L.Paint(L.Host->ClientRect());
  State.counters["left column"] = static_cast<double>(L.E.LeftChar());
}
BENCHMARK(BM_PaintLongLineScreen)->Arg(1)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// One cell of the first row: what a blinking caret repaints when the window asks the core.
void BM_PaintLongLineCaretCell(benchmark::State& State) {
  TLongLineEditor& L = OneLineEditor();
  L.E.SetLeftChar(1);
  const TRect Cell =
      Rect(L.E.GutterWidth() + 2, 0, L.E.GutterWidth() + 2 + L.E.CharWidth(), L.E.LineHeight());
  for (auto _ : State) L.Paint(Cell);
}
BENCHMARK(BM_PaintLongLineCaretCell)->Unit(benchmark::kMicrosecond);

// A character typed at the start of a 100 MB line, and the repaint of its row.
void BM_TypeIntoLongLine(benchmark::State& State) {
  TLongLineEditor L(Source(100 * 1000 * 1000, ' '));
  L.E.SetCaretXY(Point(1, 1));
  const TRect Row = Rect(0, 0, L.Host->ClientRect().Right, L.E.LineHeight());
  for (auto _ : State) {
    L.E.ProcessCommand(ecChar, 'x');
    L.Paint(Row);
  }
}
BENCHMARK(BM_TypeIntoLongLine)->Unit(benchmark::kMillisecond)->Iterations(5);

// Export of 50 MB of source as one line and as ordinary lines, through the line store as the
// Export command hands it over.
template <class TExporter>
void Export(benchmark::State& State, char Separator) {
  const std::string Text = Source(50 * 1000 * 1000, Separator);
  TSrcEditStringList Lines;
  Lines.SetText(Text);
  TSrcCppHighlighter Cpp(nullptr);
  TExporter Exporter(nullptr);
  Exporter.SetHighlighter(&Cpp);
  Exporter.SetExportAsDocument(true);
  for (auto _ : State) {
    Exporter.ExportAll(&Lines);
    benchmark::DoNotOptimize(Exporter.BufferSize());
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
  State.counters["output MB"] = static_cast<double>(Exporter.BufferSize()) / 1e6;
}
void BM_ExportHtmlOneLine(benchmark::State& State) { Export<TSrcExporterHTML>(State, ' '); }
void BM_ExportHtmlLines(benchmark::State& State) { Export<TSrcExporterHTML>(State, '\n'); }
void BM_ExportRtfOneLine(benchmark::State& State) { Export<TSrcExporterRTF>(State, ' '); }
void BM_ExportRtfLines(benchmark::State& State) { Export<TSrcExporterRTF>(State, '\n'); }
BENCHMARK(BM_ExportHtmlOneLine)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExportHtmlLines)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExportRtfOneLine)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExportRtfLines)->Unit(benchmark::kMillisecond)->MinTime(2);
}  // namespace

BENCHMARK_MAIN();
