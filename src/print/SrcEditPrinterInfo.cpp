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

int TSrcEditPrinterInfo::PaperWidth() {
  Check();
  return FPaperWidth;
}
int TSrcEditPrinterInfo::PaperHeight() {
  Check();
  return FPaperHeight;
}
int TSrcEditPrinterInfo::PrintableWidth() {
  Check();
  return FPrintableWidth;
}
int TSrcEditPrinterInfo::PrintableHeight() {
  Check();
  return FPrintableHeight;
}
int TSrcEditPrinterInfo::LeftUnprintable() {
  Check();
  return FLeftUnprintable;
}
int TSrcEditPrinterInfo::RightUnprintable() {
  Check();
  return FRightUnprintable;
}
int TSrcEditPrinterInfo::TopUnprintable() {
  Check();
  return FTopUnprintable;
}
int TSrcEditPrinterInfo::BottomUnprintable() {
  Check();
  return FBottomUnprintable;
}
int TSrcEditPrinterInfo::DpiX() {
  Check();
  return FDpiX;
}
int TSrcEditPrinterInfo::DpiY() {
  Check();
  return FDpiY;
}
float TSrcEditPrinterInfo::PixPerMMX() {
  Check();
  return FPixPerMMX;
}
float TSrcEditPrinterInfo::PixPerMMY() {
  Check();
  return FPixPerMMY;
}

// The product is taken exactly (extended precision) and the strip subtracted before rounding.
int TSrcEditPrinterInfo::PixelsFromLeft(double MM) {
  Check();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMX - FLeftUnprintable);
}
int TSrcEditPrinterInfo::PixelsFromRight(double MM) {
  Check();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMX - FRightUnprintable);
}
int TSrcEditPrinterInfo::PixelsFromTop(double MM) {
  Check();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMY - FTopUnprintable);
}
int TSrcEditPrinterInfo::PixelsFromBottom(double MM) {
  Check();
  return RoundToPixels(static_cast<long double>(MM) * FPixPerMMY - FBottomUnprintable);
}
