// Painting: a full 120 x 50 screen of highlighted C++ through the recording surface, which keeps
// every call the editor makes with its state (so this measures the editor and the recording
// together), and opening a 100 MB C++ file to its first painted screen exactly as a document tab
// opens it: OpenFile (editor with the settings record, page with its window, text test, load,
// highlighter with its range scan), then one full paint.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "FakeGraphicsSystem.h"
#include "FakeWindowHost.h"
#include "RecordingSurface.h"
#include "app/QLEditor.h"
#include "editor/SrcEdit.h"

namespace {
constexpr int Columns = 120;
constexpr int Rows = 50;

// A window of one page at a time, its editor in a fake window of Columns x Rows cells.
class TBenchView : public TQLEditorView {
 public:
  explicit TBenchView(TFakeGraphicsSystem& Graphics) : FGraphics(Graphics) {}
  ~TBenchView() override { Driver.reset(); }

  void AddPage(TFileTab& Tab) override {
    TSrcEdit& E = Tab.TextEditor();
    Driver.reset();
    Host = std::make_unique<TFakeWindowHost>(
        TSize{E.GutterWidth() + E.TextOffset() + Columns * E.CharWidth(), Rows * E.LineHeight()});
    Driver = std::make_unique<THostDriver>(E, *Host, FGraphics);
  }
  void RemovePage(std::unique_ptr<TFileTab>) override { Driver.reset(); }
  void DetachView(TFileTab&) override { Driver.reset(); }
  void AttachView(TFileTab&) override {}
  void ActivatePage(TFileTab&) override {}
  void SetPageCaption(TFileTab&, const std::string&) override {}
  void SetStatusText(int, const std::string&) override {}
  void FocusView(TFileTab&) override {}

  // One full paint on a fresh surface; answers the number of text runs drawn.
  size_t PaintScreen() {
    const TRect Clip = Host->ClientRect();
    TRecordingSurface Surface(FGraphics, Clip);
    TCanvas Canvas(Surface, FGraphics);
    Driver->Core().Paint(Canvas, Clip);
    return Surface.TextOps().size();
  }

  std::unique_ptr<TFakeWindowHost> Host;
  std::unique_ptr<THostDriver> Driver;

 private:
  TFakeGraphicsSystem& FGraphics;
};

void BM_PaintScreenRecording(benchmark::State& State) {
  TScopedFakeGraphics Graphics;
  TBenchView View(Graphics);
  TQLEditorShell Shell(View);
  Shell.actNewExecute();
  TSrcEdit& E = *Shell.ActiveEditor();
  for (int I = 0; I < Rows + 10; ++I) E.Lines().Add(ScreenLine(I));
  E.SetHighlighter(Shell.Highlighters().at(0));
  size_t Runs = 0;
  for (auto _ : State) Runs = View.PaintScreen();
  State.counters["runs"] = static_cast<double>(Runs);
  State.counters["screens/s"] =
      benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintScreenRecording)->Unit(benchmark::kMicrosecond);

void BM_OpenToFirstPaint(benchmark::State& State) {
  const std::string Name = BenchFile();
  TScopedFakeGraphics Graphics;
  for (auto _ : State) {
    TBenchView View(Graphics);
    TQLEditorShell Shell(View);
    Shell.OpenFile(Name, false);
    benchmark::DoNotOptimize(View.PaintScreen());
  }
  State.SetBytesProcessed(State.iterations() * FileAge(Name).Size);
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(3);

// Its parts: the range scan of the whole file, and giving the highlighter before the load (each
// added line then rescans its neighbourhood).
void BM_RangeScan(benchmark::State& State) {
  const std::string Name = BenchFile();
  TScopedFakeGraphics Graphics;
  TBenchView View(Graphics);
  TQLEditorShell Shell(View);
  Shell.OpenFile(Name, false);
  for (auto _ : State) Shell.ActiveEditor()->RescanAllRanges();
  State.SetBytesProcessed(State.iterations() * FileAge(Name).Size);
}
BENCHMARK(BM_RangeScan)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LoadWithHighlighterGiven(benchmark::State& State) {
  const std::string Name = BenchFile();
  TScopedFakeGraphics Graphics;
  TBenchView View(Graphics);
  TQLEditorShell Shell(View);
  Shell.actNewExecute();
  TSrcEdit& E = *Shell.ActiveEditor();
  E.SetHighlighter(Shell.Highlighters().at(0));
  for (auto _ : State) E.Lines().LoadFromFile(Name);
  State.SetBytesProcessed(State.iterations() * FileAge(Name).Size);
}
BENCHMARK(BM_LoadWithHighlighterGiven)->Unit(benchmark::kMillisecond)->MinTime(3);
}  // namespace

BENCHMARK_MAIN();
