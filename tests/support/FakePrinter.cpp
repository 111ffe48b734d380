/*
 * Implements the fake printer's device: Install and Uninstall pick the current printer, BeginDoc
 * opens a job with its first page, NewPage appends pages, and EndDoc or Abort closes the job. Each
 * page is a recording surface sized from the current printer's caps, and Surface hands out the
 * newest page of the newest job. Each refused or injected failure of BeginDoc or NewPage is logged
 * before it throws.
 */
#include "FakePrinter.h"

#include <utility>

void TFakePrinter::Install(const std::string& Name, const TPrinterCaps& Caps) {
  FPrinters.push_back({Name, Caps});
  // The newest printer becomes current, so after two installs FIndex is 1.
  FIndex = PrinterCount() - 1;
}

void TFakePrinter::Uninstall() {
  // Only the printer list and selection go; recorded jobs, the log and a running job are left as
  // they are.
  FPrinters.clear();
  FIndex = -1;
}

void TFakePrinter::FailNewPage(int Nth, const std::string& Message) {
  FNewPageFailureIn = Nth;
  FNewPageFailure = Message;
}

std::string TFakePrinter::PrinterName() const { return FIndex >= 0 ? FPrinters[FIndex].Name : std::string(); }

TPrinterCaps TFakePrinter::Caps() { return FIndex >= 0 ? FPrinters[FIndex].Caps : TPrinterCaps{}; }

void TFakePrinter::AddPage() {
  // Size and resolution are read when the page is added. A job must already be in FJobs, which
  // BeginDoc creates before its first call.
  const TPrinterCaps C = Caps();
  FJobs.back()->Pages.push_back(std::make_unique<TRecordingSurface>(
      FGraphics, Rect(0, 0, C.PageWidth, C.PageHeight), C.LogPixelsX, C.LogPixelsY));
}

void TFakePrinter::BeginDoc() {
  if (FIndex < 0) {
    FLog.push_back(std::string("BeginDoc failed: ") + SNoPrinterInstalled);
    throw EPrinter(SNoPrinterInstalled);
  }
  if (FPrinting) {
    FLog.push_back("BeginDoc failed: already printing");
    throw EPrinter("A print job is already running.");
  }
  if (!FBeginDocFailure.empty()) {
    // std::exchange consumes the injected failure, so only this BeginDoc fails, and no job is
    // recorded for it.
    const std::string Message = std::exchange(FBeginDocFailure, std::string());
    FLog.push_back("BeginDoc failed: " + Message);
    throw EPrinter(Message);
  }
  FLog.push_back("BeginDoc " + Title());
  FJobs.push_back(std::make_unique<TFakePrintJob>());
  FJobs.back()->Title = Title();
  FPrinting = true;
  FAborted = false;
  AddPage();
}

void TFakePrinter::NewPage() {
  if (!FPrinting) {
    FLog.push_back("NewPage failed: not printing");
    throw EPrinter("The printer is not printing.");
  }
  // Counts down once per call: FailNewPage(2, ...) lets the next call pass (2 to 1) and fails the
  // one after (1 to 0). The counter then stays at 0 and the job stays printing.
  if (FNewPageFailureIn > 0 && --FNewPageFailureIn == 0) {
    FLog.push_back("NewPage failed: " + FNewPageFailure);
    throw EPrinter(FNewPageFailure);
  }
  FLog.push_back("NewPage");
  AddPage();
}

void TFakePrinter::EndDoc() {
  // When not printing this is a silent no-op with no log entry, unlike NewPage.
  if (!FPrinting) return;
  FLog.push_back("EndDoc");
  FJobs.back()->Ended = true;
  FPrinting = false;
}

void TFakePrinter::Abort() {
  if (!FPrinting) return;
  FLog.push_back("Abort");
  FJobs.back()->Aborted = true;
  FPrinting = false;
  FAborted = true;
}

TSurface& TFakePrinter::Surface() {
  if (!FPrinting) throw EPrinter("The printer is not printing.");
  return *FJobs.back()->Pages.back();
}
