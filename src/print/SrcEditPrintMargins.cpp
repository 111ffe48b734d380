#include "print/SrcEditPrintMargins.h"

#include <climits>

#include "runtime/Exceptions.h"

namespace {
// A - B and A + B, or ERangeError when the result leaves the int range (absurd margins).
int Checked(int64_t V) {
  if (V < INT_MIN || V > INT_MAX) throw ERangeError("Range check error");
  return static_cast<int>(V);
}
int Difference(int A, int B) { return Checked(int64_t{A} - B); }
int Sum(int A, int B) { return Checked(int64_t{A} + B); }
}  // namespace

void TSrcEditPrintMargins::Assign(const TPersistent* Source) {
  const auto* Other = dynamic_cast<const TSrcEditPrintMargins*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FLeft = Other->FLeft;
  FRight = Other->FRight;
  FTop = Other->FTop;
  FBottom = Other->FBottom;
  FHeader = Other->FHeader;
  FFooter = Other->FFooter;
  FLeftHFTextIndent = Other->FLeftHFTextIndent;
  FRightHFTextIndent = Other->FRightHFTextIndent;
  FHFInternalMargin = Other->FHFInternalMargin;
  FGutter = Other->FGutter;
  FMirrorMargins = Other->FMirrorMargins;
  FUnitSystem = Other->FUnitSystem;
}

double TSrcEditPrintMargins::ToMM(double Value) const {
  switch (FUnitSystem) {
    case usCM:
      return Value * 10;
    case usInch:
      return Value * 25.4;
    case muThousandthsOfInches:
      return Value * 25.4 / 1000;
    case usMM:
    default:
      return Value;
  }
}

double TSrcEditPrintMargins::FromMM(double MM) const {
  switch (FUnitSystem) {
    case usCM:
      return MM / 10;
    case usInch:
      return MM / 25.4;
    case muThousandthsOfInches:
      return MM * 1000 / 25.4;
    case usMM:
    default:
      return MM;
  }
}

void TSrcEditPrintMargins::LayoutPage(TCanvas& Canvas, int PageNumber, TSrcEditPrinterInfo& PrinterInfo,
                                      bool LineNumbers, bool LineNumbersInMargin, int MaxLineNumber) {
  TSrcEditPrinterInfo& P = PrinterInfo;
  // The gutter lies on the binding side: left on odd pages, right on even pages when mirrored.
  if (FMirrorMargins && PageNumber % 2 == 0) {
    FPixLeft = P.PixelsFromLeft(FRight);
    FPixRight = Difference(P.PrintableWidth(), P.PixelsFromRight(FLeft + FGutter));
  } else {
    FPixLeft = P.PixelsFromLeft(FLeft + FGutter);
    FPixRight = Difference(P.PrintableWidth(), P.PixelsFromRight(FRight));
  }
  // The body moves right to make room for the numbers.
  if (LineNumbers && !LineNumbersInMargin)
    FPixLeft = Sum(FPixLeft, Canvas.TextWidth(IntToStr(MaxLineNumber) + ": "));
  FPixTop = P.PixelsFromTop(FTop);
  FPixBottom = Difference(P.PrintableHeight(), P.PixelsFromBottom(FBottom));
  FPixHeader = P.PixelsFromTop(FHeader);
  FPixFooter = Difference(P.PrintableHeight(), P.PixelsFromBottom(FFooter));
  FPixHFInternalMargin = RoundToPixels(static_cast<long double>(P.PixPerMMY()) * FHFInternalMargin);
  FPixGutter = RoundToPixels(static_cast<long double>(P.PixPerMMX()) * FGutter);
  FPixRightTextIndent =
      Difference(FPixRight, RoundToPixels(static_cast<long double>(P.PixPerMMX()) * FRightHFTextIndent));
  // Measured from PixLeft after the numbers took their room, so header and footer move with the body.
  FPixLeftTextIndent =
      Sum(FPixLeft, RoundToPixels(static_cast<long double>(P.PixPerMMX()) * FLeftHFTextIndent));
}
