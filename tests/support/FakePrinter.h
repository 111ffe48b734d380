#pragma once
// A printer that prints onto recording surfaces, one per page, and remembers every job: its title,
// its pages, whether it ended or was aborted. By default none is installed (PrinterIndex -1 and
// BeginDoc raising EPrinter), as on a machine without printers; Install adds one. Failures of the
// real device can be injected at BeginDoc or at a chosen NewPage.

#include <memory>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "RecordingSurface.h"
#include "platform/Printer.h"

struct TFakePrintJob {
  std::string Title;
  std::vector<std::unique_ptr<TRecordingSurface>> Pages;
  bool Ended = false;
  bool Aborted = false;
};

class TFakePrinter : public TPrinter {
 public:
  // An A4 sheet at 300 dpi with the unprintable strips 65, 58, 50 and 50: the page the geometry
  // assumes when no printer is installed, so expected pixels can be worked out either way.
  static constexpr TPrinterCaps kA4At300{2481, 3507, 2358, 3407, 65, 50, 300, 300};

  explicit TFakePrinter(TFakeGraphicsSystem& Graphics) : FGraphics(Graphics) {}

  // ---- set-up
  // Adds a printer and makes it the current one.
  void Install(const std::string& Name, const TPrinterCaps& Caps = kA4At300);
  // No printer any more.
  void Uninstall();
  // The next BeginDoc raises EPrinter with Message (once).
  void FailBeginDoc(const std::string& Message) { FBeginDocFailure = Message; }
  // The Nth NewPage from now (1 = the next) raises EPrinter with Message (once).
  void FailNewPage(int Nth, const std::string& Message);

  // ---- TPrinter
  int PrinterCount() const override { return static_cast<int>(FPrinters.size()); }
  int PrinterIndex() const override { return FIndex; }
  std::string PrinterName() const override;
  TPrinterCaps Caps() override;
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return FPrinting; }
  bool Aborted() const override { return FAborted; }
  TSurface& Surface() override;

  // ---- what happened
  const std::vector<std::unique_ptr<TFakePrintJob>>& Jobs() const { return FJobs; }
  // The last job begun; nullptr before the first.
  TFakePrintJob* LastJob() const { return FJobs.empty() ? nullptr : FJobs.back().get(); }
  // "BeginDoc <title>", "NewPage", "EndDoc", "Abort", and "BeginDoc failed: ...", "NewPage failed:
  // ...", in order.
  const std::vector<std::string>& Log() const { return FLog; }

 private:
  struct TInstalled {
    std::string Name;
    TPrinterCaps Caps;
  };
  void AddPage();

  TFakeGraphicsSystem& FGraphics;
  std::vector<TInstalled> FPrinters;
  int FIndex = -1;
  bool FPrinting = false;
  bool FAborted = false;
  std::string FBeginDocFailure;
  int FNewPageFailureIn = 0;
  std::string FNewPageFailure;
  std::vector<std::unique_ptr<TFakePrintJob>> FJobs;
  std::vector<std::string> FLog;
};

// Installs a fake printer as the process's printer for its lifetime and puts the previous one back.
class TScopedFakePrinter : public TFakePrinter {
 public:
  explicit TScopedFakePrinter(TFakeGraphicsSystem& Graphics)
      : TFakePrinter(Graphics), FPrevious(SetPrinter(this)) {}
  ~TScopedFakePrinter() override { SetPrinter(FPrevious); }
  TScopedFakePrinter(const TScopedFakePrinter&) = delete;
  TScopedFakePrinter& operator=(const TScopedFakePrinter&) = delete;

 private:
  TPrinter* FPrevious;
};
