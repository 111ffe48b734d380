// Painting through the Qt surface onto an image, as the window paints its editors: a full 120 x 50
// screen of highlighted C++, and opening a 100 MB C++ file through OpenFile to its first painted
// screen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtGlobal>
#include <memory>
#include <string>

#include "../BenchFiles.h"
#include "app/QLEditor.h"
#include "editor/SrcEdit.h"
#include "qt/QtGraphicsSystem.h"
#include "qt/QtServices.h"
#include "qt/QtSurface.h"

namespace {
constexpr int Columns = 120;
constexpr int Rows = 50;

// A window of one page at a time, its editor painted onto an image of Columns x Rows cells.
class TBenchView : public TQLEditorView {
 public:
  void AddPage(TFileTab& Tab) override {
    Editor = &Tab.TextEditor();
    const int W = Editor->GutterWidth() + Editor->TextOffset() + Columns * Editor->CharWidth();
    const int H = Rows * Editor->LineHeight();
    Editor->SetBounds(W, H);
    Image = QImage(W, H, QImage::Format_RGB32);
  }
  void RemovePage(std::unique_ptr<TFileTab>) override { Editor = nullptr; }
  void DetachView(TFileTab&) override {}
  void AttachView(TFileTab&) override {}
  void ActivatePage(TFileTab&) override {}
  void SetPageCaption(TFileTab&, const std::string&) override {}
  void SetStatusText(int, const std::string&) override {}
  void FocusView(TFileTab&) override {}

  void PaintScreen() {
    QPainter P(&Image);
    TQtGraphicsSystem& G = QtGraphics();
    TQtSurface Surface(P, G);
    TCanvas Canvas(Surface, G);
    Editor->Paint(Canvas, TRect{0, 0, Image.width(), Image.height()});
  }

  TSrcEdit* Editor = nullptr;
  QImage Image;
};

void BM_PaintScreenQImage(benchmark::State& State) {
  TBenchView View;
  TQLEditorShell Shell(View);
  Shell.actNewExecute();
  for (int I = 0; I < Rows + 10; ++I) View.Editor->Lines().Add(ScreenLine(I));
  View.Editor->SetHighlighter(Shell.Highlighters().at(0));
  for (auto _ : State) View.PaintScreen();
  State.counters["screens/s"] =
      benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["pixels"] = static_cast<double>(View.Image.width()) * View.Image.height();
}
BENCHMARK(BM_PaintScreenQImage)->Unit(benchmark::kMicrosecond);

void BM_OpenToFirstPaintQImage(benchmark::State& State) {
  const std::string Name = BenchFile();
  for (auto _ : State) {
    TBenchView View;
    TQLEditorShell Shell(View);
    Shell.OpenFile(Name, false);
    View.PaintScreen();
  }
  State.SetBytesProcessed(State.iterations() * FileAge(Name).Size);
}
BENCHMARK(BM_OpenToFirstPaintQImage)->Unit(benchmark::kMillisecond)->MinTime(3);
}  // namespace

int main(int argc, char** argv) {
  // Fonts need an application object; no display is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  InstallQtPlatform();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  UninstallQtPlatform();
  return 0;
}
