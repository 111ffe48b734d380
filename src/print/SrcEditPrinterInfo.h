#pragma once
// The current printer's sheet in device pixels: its size, the printable area and the unprintable
// strips around it, and its resolution; and millimetre distances from the sheet's edges turned into
// pixels from the printable area's edges, which is where the printer's surface has its origin.
//
// With no printer installed the values are those of an A4 sheet at 300 dpi, so page counting and
// the preview work on any machine.

#include "platform/Printer.h"

class TSrcEditPrinterInfo {
 public:
  // The sheet assumed when no printer is installed.
  static constexpr TPrinterCaps kNoPrinterCaps{2481, 3507, 2358, 3407, 65, 50, 300, 300};

  // Reads the current printer (or takes the A4 values) and sets Valid. Values are used as the
  // printer gives them, inconsistent ones too (then the right or bottom strip may be negative).
  void Refresh();
  bool Valid() const { return FValid; }

  // Each reads the printer first when the values are not valid yet.
  int PaperWidth() { return Read().FPaperWidth; }
  int PaperHeight() { return Read().FPaperHeight; }
  int PrintableWidth() { return Read().FPrintableWidth; }
  int PrintableHeight() { return Read().FPrintableHeight; }
  int LeftUnprintable() { return Read().FLeftUnprintable; }
  int RightUnprintable() { return Read().FRightUnprintable; }
  int TopUnprintable() { return Read().FTopUnprintable; }
  int BottomUnprintable() { return Read().FBottomUnprintable; }
  int DpiX() { return Read().FDpiX; }
  int DpiY() { return Read().FDpiY; }
  float PixPerMMX() { return Read().FPixPerMMX; }
  float PixPerMMY() { return Read().FPixPerMMY; }

  // A distance in millimetres from one edge of the sheet as device pixels from the same edge of the
  // printable area: R(mm x PixPerMM - the strip), halves to even. ERangeError beyond 32 bits.
  int PixelsFromLeft(double MM);
  int PixelsFromRight(double MM);
  int PixelsFromTop(double MM);
  int PixelsFromBottom(double MM);

 private:
  TSrcEditPrinterInfo& Read() {
    if (!FValid) Refresh();
    return *this;
  }

  int FPaperWidth = 0;
  int FPaperHeight = 0;
  int FPrintableWidth = 0;
  int FPrintableHeight = 0;
  int FLeftUnprintable = 0;
  int FRightUnprintable = 0;
  int FTopUnprintable = 0;
  int FBottomUnprintable = 0;
  int FDpiX = 0;
  int FDpiY = 0;
  float FPixPerMMX = 0;
  float FPixPerMMY = 0;
  bool FValid = false;
};
