#include "print/SrcEditPrinterInfo.h"

#include "print/SrcEditPrintTypes.h"

void TSrcEditPrinterInfo::Refresh() {
  FValid = true;
  TPrinter& P = Printer();
  const TPrinterCaps C = P.PrinterCount() > 0 && P.PrinterIndex() >= 0 ? P.Caps() : kNoPrinterCaps;
  FPaperWidth = C.PhysicalWidth;
  FPaperHeight = C.PhysicalHeight;
  FPrintableWidth = C.PageWidth;
  FPrintableHeight = C.PageHeight;
  FLeftUnprintable = C.PhysicalOffsetX;
  FTopUnprintable = C.PhysicalOffsetY;
  // In 64 bits and held to the int range: an odd printer's numbers must not overflow here.
  FRightUnprintable = AddClamped(AddClamped(FPaperWidth, -FPrintableWidth), -FLeftUnprintable);
  FBottomUnprintable = AddClamped(AddClamped(FPaperHeight, -FPrintableHeight), -FTopUnprintable);
  FDpiX = C.LogPixelsX;
  FDpiY = C.LogPixelsY;
  FPixPerMMX = static_cast<float>(FDpiX / 25.4);
  FPixPerMMY = static_cast<float>(FDpiY / 25.4);
}

// The product is taken exactly (extended precision) and the strip subtracted before rounding.
int TSrcEditPrinterInfo::PixelsFromLeft(double MM) {
  Read();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMX - FLeftUnprintable);
}
int TSrcEditPrinterInfo::PixelsFromRight(double MM) {
  Read();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMX - FRightUnprintable);
}
int TSrcEditPrinterInfo::PixelsFromTop(double MM) {
  Read();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMY - FTopUnprintable);
}
int TSrcEditPrinterInfo::PixelsFromBottom(double MM) {
  Read();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMY - FBottomUnprintable);
}
