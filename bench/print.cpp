// Printing a 10 MB C++ file: the layout alone (highlighter ranges and pagination with word
// wrapping), and the whole job (layout, then every page drawn: body, highlighted tokens, line
// numbers, header and footer) on a printer whose pages draw nothing, so the figure is the engine's
// own. Fonts measure with the tests' fixed metrics ("Courier New" 10 points at 300 dpi: 80
// characters a row, 56 rows a page).

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "BenchFiles.h"
#include "FakeGraphicsSystem.h"
#include "FakePrinter.h"
#include "highlighters/SrcHighlighterCpp.h"
#include "platform/SurfaceState.h"
#include "print/SrcEditPrint.h"
#include "runtime/Strings.h"

namespace {
// A page that keeps the device-context state and measures, but draws nothing. Metrics come from the
// tests' fixed rules, worked out once per font so the figure is not the fake's.
class TNullSurface : public TStatefulSurface<> {
 public:
  explicit TNullSurface(TFakeGraphicsSystem& Graphics) : TStatefulSurface(300, 300), FGraphics(Graphics) {}
  TTextMetrics TextMetrics() override { return Known().Metrics; }
  bool CharAbcWidths(uint32_t Code, TAbcWidths& Widths) override {
    return FGraphics.AbcWidths(FGraphics.LogFontOfHandle(State().Font), Code, Widths);
  }
  TSize TextExtent(std::u32string_view Text) override {
    TFontData& F = Known();
    int Width = 0;
    for (char32_t C : Text) {
      if (C >= 256) {
        Width += F.Metrics.AveCharWidth;
        continue;
      }
      if (F.Advances[C] < 0) F.Advances[C] = FGraphics.Advance(FGraphics.LogFontOfHandle(State().Font), C);
      Width += F.Advances[C];
    }
    return {Width, F.Metrics.Height};
  }
  void ExtTextOut(int, int, unsigned, const TRect*, std::u32string_view Text, const int*) override {
    ++Runs;
    Chars += Text.size();
  }
  void FillRect(const TRect&) override {}
  void Rectangle(const TRect&) override {}
  void LineTo(int, int) override {}
  void Polyline(const TPoint*, int) override {}
  void DrawFocusRect(const TRect&) override {}
  void DrawImage(const TPixelImage&, const TRect&, const TRect&) override {}
  TRect ClipBox() override { return Rect(0, 0, 2358, 3407); }
  void IntersectClipRect(const TRect&) override {}
  void ExcludeClipRect(const TRect&) override {}

  size_t Runs = 0;
  size_t Chars = 0;

 private:
  struct TFontData {
    TTextMetrics Metrics;
    std::array<int, 256> Advances;  // -1 until asked for
  };
  // Handles are never reused by the fake, so they name a font for good.
  TFontData& Known() {
    auto It = FFonts.find(State().Font);
    if (It != FFonts.end()) return It->second;
    const TLogFont Font = FGraphics.LogFontOfHandle(State().Font);
    TFontData D;
    D.Metrics = FGraphics.Metrics(Font);
    D.Advances.fill(-1);
    return FFonts.emplace(State().Font, D).first->second;
  }
  TFakeGraphicsSystem& FGraphics;
  std::map<TFontHandle, TFontData> FFonts;
};

// The A4 printer of the tests, printing onto one null surface.
class TNullPrinter : public TPrinter {
 public:
  explicit TNullPrinter(TFakeGraphicsSystem& Graphics) : Page(Graphics), FPrevious(SetPrinter(this)) {}
  ~TNullPrinter() override { SetPrinter(FPrevious); }
  int PrinterCount() const override { return 1; }
  int PrinterIndex() const override { return 0; }
  std::string PrinterName() const override { return "Null"; }
  TPrinterCaps Caps() override { return TFakePrinter::kA4At300; }
  void BeginDoc() override {
    FPrinting = true;
    ++Sheets;
  }
  void NewPage() override { ++Sheets; }
  void EndDoc() override { FPrinting = false; }
  void Abort() override { FPrinting = false; }
  bool Printing() const override { return FPrinting; }
  bool Aborted() const override { return false; }
  TSurface& Surface() override { return Page; }

  TNullSurface Page;
  int Sheets = 0;

 private:
  TPrinter* FPrevious;
  bool FPrinting = false;
};

// About 10 MB of varied C++: lines of 40 to 130 characters, so a good part of them wrap.
const TStringList& TenMegabytes() {
  static const TStringList Lines = [] {
    TStringList L;
    size_t Size = 0;
    for (int I = 0; Size < 10 * 1000 * 1000; ++I) {
      const std::string Line = ScreenLine(I).substr(0, static_cast<size_t>(40 + (I * 37) % 91));
      Size += Line.size() + 1;
      L.Add(Line);
    }
    return L;
  }();
  return Lines;
}

int64_t Bytes(const TStringList& L) { return static_cast<int64_t>(L.Text().size()); }

struct TJob {
  explicit TJob(TFakeGraphicsSystem& G) : Printer(G) {
    TFont F;
    F.SetName("Courier New");
    F.SetSize(10);
    Print.SetFont(F);
    Print.SetColors(true);
    Print.SetLineNumbers(true);
    Print.Header().Add("$TITLE$", nullptr, haLeft, 1);
    Print.Footer().Add("$PAGENUM$ of $PAGECOUNT$", nullptr, haCenter, 1);
    Print.SetTitle("big.cpp");
    Print.SetLines(TenMegabytes());
    Print.SetHighlighter(&Cpp);
  }
  TNullPrinter Printer;
  TSrcCppHighlighter Cpp{nullptr};
  TSrcEditPrint Print{nullptr};
};

void BM_PrintLayout10MB(benchmark::State& State) {
  TScopedFakeGraphics G;
  TJob Job(G);
  TNullSurface Screen(G);
  for (auto _ : State) {
    Job.Print.SetHighlighter(&Job.Cpp);  // ranges and pages again
    TCanvas Canvas(Screen, G);
    Job.Print.PrepareOn(Canvas);
  }
  State.SetBytesProcessed(State.iterations() * Bytes(TenMegabytes()));
  State.counters["pages"] = Job.Print.PageCount();
  State.counters["pages/s"] = benchmark::Counter(
      static_cast<double>(State.iterations()) * Job.Print.PageCount(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintLayout10MB)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PrintJob10MB(benchmark::State& State) {
  TScopedFakeGraphics G;
  TJob Job(G);
  for (auto _ : State) {
    Job.Print.SetHighlighter(&Job.Cpp);
    Job.Print.PrintAll();
  }
  State.SetBytesProcessed(State.iterations() * Bytes(TenMegabytes()));
  State.counters["pages"] = Job.Print.PageCount();
  State.counters["runs/page"] = static_cast<double>(Job.Printer.Page.Runs) / Job.Printer.Sheets;
  State.counters["pages/s"] = benchmark::Counter(
      static_cast<double>(State.iterations()) * Job.Print.PageCount(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintJob10MB)->Unit(benchmark::kMillisecond)->MinTime(3);
}  // namespace

BENCHMARK_MAIN();
