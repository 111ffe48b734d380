// Opening a 100 MB binary file in the hex view until its first screen is painted: the working copy
// and one full paint of a 1280 x 960 window. Drawing goes to a surface that only answers metrics,
// so the figure is the view's own work, not a toolkit's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hexview/hexeditor.h"
#include "platform/SurfaceState.h"
#include "runtime/Files.h"

namespace {
// The size is decimal: 100,000,000 bytes, not a power-of-two multiple. An existing file is reused
// only when it is exactly this size.
const int64_t TargetSize = 100 * 1000 * 1000;

// The static initializer runs once per process, and the file stays in the temp directory between
// runs. A file of any other size is written again from mt19937_64 seeded with 1, so every rewrite
// produces the same bytes.
std::string BenchFile() {
  static std::string Name = [] {
    std::string N = GetTempDirectory() + "quillo-bench-100mb.bin";
    if (FileAge(N).Size == TargetSize) return N;
    std::mt19937_64 Rng(1);
    // The chunk is 1 << 17 = 131,072 words of 8 bytes, so each full write is 1,048,576 bytes.
    std::vector<uint64_t> Chunk(1 << 17);
    FILE* F = std::fopen(N.c_str(), "wb");
    for (int64_t Written = 0; Written < TargetSize;) {
      for (uint64_t& V : Chunk) V = Rng();
      // This clamps the last write: 95 full chunks make 99,614,720 bytes, then the final write
      // takes the remaining 385,280, so the file ends at exactly TargetSize.
      const int64_t N8 = std::min<int64_t>(TargetSize - Written, static_cast<int64_t>(Chunk.size() * 8));
      std::fwrite(Chunk.data(), 1, static_cast<size_t>(N8), F);
      Written += N8;
    }
    std::fclose(F);
    return N;
  }();
  return Name;
}

// Fixed metrics: every face 10 pixels a character and 20 high.
class TNullSurface : public TStatefulSurface<> {
 public:
  TNullSurface() : TStatefulSurface(96, 96) {}
  // Ascent 16 plus Descent 4 equals Height 20, and average and maximum widths are both 10, so
  // every face measures as fixed pitch.
  TTextMetrics TextMetrics() override {
    TTextMetrics M;
    M.Height = 20;
    M.Ascent = 16;
    M.Descent = 4;
    M.AveCharWidth = M.MaxCharWidth = 10;
    return M;
  }
  // Every code point gets A = 0, B = 10, C = 0: a 10-pixel advance with no overhang, matching
  // TextExtent and the metrics.
  bool CharAbcWidths(uint32_t, TAbcWidths& W) override {
    W = TAbcWidths{0, 10, 0};
    return true;
  }
  // Width is 10 pixels per code point, so a 5-character run measures 50 x 20.
  TSize TextExtent(std::u32string_view Text) override { return {static_cast<int>(Text.size()) * 10, 20}; }
  // Nothing is drawn; the surface only counts the code points the view paints, and the benchmark
  // reports that count as chars_painted.
  void ExtTextOut(int, int, unsigned, const TRect*, std::u32string_view Text, const int*) override {
    Chars += Text.size();
  }
  void FillRect(const TRect&) override {}
  void Rectangle(const TRect&) override {}
  void LineTo(int, int) override {}
  void Polyline(const TPoint*, int) override {}
  void DrawFocusRect(const TRect&) override {}
  void DrawImage(const TPixelImage&, const TRect&, const TRect&) override {}
  // The clip box is the whole 1280 x 960 window, the same as the host's client size and the
  // painted rectangle.
  TRect ClipBox() override { return Rect(0, 0, 1280, 960); }
  void IntersectClipRect(const TRect&) override {}
  void ExcludeClipRect(const TRect&) override {}
  size_t Chars = 0;
};

class TNullGraphics : public TGraphicsSystem {
 public:
  // Handles count up 1, 2, 3 and are never reused. DeleteFont and LogFontOfHandle keep and return
  // nothing.
  TFontHandle CreateFont(const TLogFont&) override { return ++FNext; }
  void DeleteFont(TFontHandle) override {}
  TLogFont LogFontOfHandle(TFontHandle) const override { return {}; }
  bool FontIsDbcs(TFontHandle) override { return false; }
  TSurface* AcquireScreenSurface() override { return &FScreen; }
  void ReleaseScreenSurface(TSurface*) override {}
  int ScreenDpiX() const override { return 96; }
  int ScreenDpiY() const override { return 96; }

 private:
  TFontHandle FNext = 0;
  TNullSurface FScreen;
};

// The timer only remembers its enabled flag, so code that reads Enabled sees what it set. It never
// fires.
class TNullTimer : public TTimer {
 public:
  void SetInterval(int) override {}
  void SetEnabled(bool E) override { FEnabled = E; }
  bool Enabled() const override { return FEnabled; }

 private:
  bool FEnabled = false;
};

// The host reports a focused 1280 x 960 client area and ignores invalidation, scrolling, caret and
// scroll-bar calls. Post drops its function, so queued work never runs; painting happens only when
// the benchmark calls Paint.
class TNullHost : public TWindowHost {
 public:
  TSize ClientSize() const override { return {1280, 960}; }
  bool Focused() const override { return true; }
  void SetFocus() override {}
  void Invalidate(const TRect*) override {}
  void Update() override {}
  void ScrollContents(int, int, const TRect*) override {}
  void CreateCaret(const TCaretShape&) override {}
  void DestroyCaret() override {}
  void SetCaretPos(TPoint) override {}
  void ShowCaret() override {}
  void HideCaret() override {}
  void SetScrollInfo(TScrollBarKind, const TScrollInfo&) override {}
  void ShowScrollBar(TScrollBarKind, bool) override {}
  void EnableScrollArrows(TScrollBarKind, unsigned) override {}
  void SetScrollBarStyle(TScrollBarStyle) override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool HasCapture() const override { return false; }
  TPoint CursorPos() const override { return {}; }
  void SetCursor(TCursor) override {}
  void BeginDrag(TDragSource&) override {}
  void AcceptFiles(bool) override {}
  TShiftState KeyState() const override { return {}; }
  TPoint ClientToScreen(TPoint P) const override { return P; }
  std::unique_ptr<TTimer> CreateTimer() override { return std::make_unique<TNullTimer>(); }
  void Post(std::function<void()>) override {}
  void SetImePosition(TPoint) override {}
  void SetImeFont(const TFont&) override {}
  void Recreate() override {}
};

void BM_OpenToFirstPaint(benchmark::State& State) {
  const std::string Name = BenchFile();
  TNullGraphics Graphics;
  // SetGraphicsSystem returns the system it replaces, which is restored at the end so later
  // benchmarks in the process get it back.
  TGraphicsSystem* Previous = SetGraphicsSystem(&Graphics);
  TNullHost Host;
  size_t Chars = 0;
  for (auto _ : State) {
    // Manual time starts before the view is built and stops after the paint. Detaching and
    // destroying the view fall outside it (UseManualTime).
    auto Start = std::chrono::steady_clock::now();
    {
      THexEditor View(nullptr);
      View.Attach(&Host);
      View.LoadFromFile(Name);
      // Each iteration uses a new surface, so Chars holds only this paint's count.
      TNullSurface Surface;
      TCanvas Canvas(Surface, Graphics);
      View.Paint(Canvas, Rect(0, 0, 1280, 960));
      Chars = Surface.Chars;
      State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
      View.Attach(nullptr);
    }  // removing the working copy is not part of opening
  }
  State.counters["chars_painted"] = static_cast<double>(Chars);
  // The byte rate credits the full 100,000,000 bytes per open, though only the first screen is
  // painted.
  State.SetBytesProcessed(State.iterations() * TargetSize);
  SetGraphicsSystem(Previous);
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

// One full screen from the middle of the file, the cache warm after the first: what scrolling costs.
void BM_PaintScreen(benchmark::State& State) {
  const std::string Name = BenchFile();
  TNullGraphics Graphics;
  TGraphicsSystem* Previous = SetGraphicsSystem(&Graphics);
  TNullHost Host;
  {
    THexEditor View(nullptr);
    View.Attach(&Host);
    View.LoadFromFile(Name);
    // The top row starts mid-file and moves down one row per iteration, so no two consecutive
    // paints start on the same row.
    int64_t Top = View.RowCount() / 2;
    for (auto _ : State) {
      View.SetTopRow(Top++);
      TNullSurface Surface;
      TCanvas Canvas(Surface, Graphics);
      View.Paint(Canvas, Rect(0, 0, 1280, 960));
      benchmark::DoNotOptimize(Surface.Chars);
    }
    // The view is detached from the host before it is destroyed, the same order as in
    // BM_OpenToFirstPaint.
    View.Attach(nullptr);
  }
  SetGraphicsSystem(Previous);
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
