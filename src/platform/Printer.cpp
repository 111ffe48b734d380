/*
 * Maps device-capability indexes onto the printer's capability record. Until a real printer is
 * set, a fallback printer reports that none is installed, and Printer() returns whichever of the
 * two applies.
 */
#include "platform/Printer.h"

int TPrinter::GetDeviceCaps(int Index) {
  // Caps() is fetched on every call, so each lookup queries the printer afresh; any index other
  // than the eight listed returns 0.
  const TPrinterCaps C = Caps();
  switch (Index) {
    case HORZRES:
      return C.PageWidth;
    case VERTRES:
      return C.PageHeight;
    case LOGPIXELSX:
      return C.LogPixelsX;
    case LOGPIXELSY:
      return C.LogPixelsY;
    case PHYSICALWIDTH:
      return C.PhysicalWidth;
    case PHYSICALHEIGHT:
      return C.PhysicalHeight;
    case PHYSICALOFFSETX:
      return C.PhysicalOffsetX;
    case PHYSICALOFFSETY:
      return C.PhysicalOffsetY;
    default:
      return 0;
  }
}

namespace {
// Until a real printer is installed (and in headless use without one) there is none.
class TNoPrinter : public TPrinter {
 public:
  int PrinterCount() const override { return 0; }
  int PrinterIndex() const override { return -1; }
  std::string PrinterName() const override { return {}; }
  TPrinterCaps Caps() override { return {}; }
  // Starting a job, starting a page or asking for a surface raises EPrinter with the shared
  // message, while ending or aborting does nothing.
  void BeginDoc() override { throw EPrinter(SNoPrinterInstalled); }
  void NewPage() override { throw EPrinter(SNoPrinterInstalled); }
  void EndDoc() override {}
  void Abort() override {}
  bool Printing() const override { return false; }
  bool Aborted() const override { return false; }
  TSurface& Surface() override { throw EPrinter(SNoPrinterInstalled); }
};

TNoPrinter& None() {
  static TNoPrinter P;
  return P;
}
TPrinter* Installed = nullptr;
}  // namespace

TPrinter& Printer() { return Installed != nullptr ? *Installed : None(); }

TPrinter* SetPrinter(TPrinter* Value) {
  TPrinter* Old = Installed;
  Installed = Value;
  return Old;
}
