#pragma once
// The page margins: kept in millimetres, shown and taken in the unit of UnitSystem, and turned into
// the pixel rectangle of one page by LayoutPage. Pixel values are measured from the printable
// area's left and top edges, where the printer's surface has its origin.

#include "platform/Graphics.h"
#include "print/SrcEditPrintTypes.h"
#include "print/SrcEditPrinterInfo.h"
#include "runtime/Component.h"

class TSrcEditPrintMargins : public TPersistent {
 public:
  const char* ClassName() const override { return "TSrcEditPrintMargins"; }

  // From another margins object: the ten distances, MirrorMargins and UnitSystem. Anything else goes
  // the TPersistent way.
  void Assign(const TPersistent* Source) override;
  void Assign(const TSrcEditPrintMargins& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

  // ---- published properties, in the unit of UnitSystem (changing the unit converts nothing)
  TUnitSystem UnitSystem() const { return FUnitSystem; }
  void SetUnitSystem(TUnitSystem Value) { FUnitSystem = Value; }
  double Left() const { return FromMM(FLeft); }
  void SetLeft(double Value) { FLeft = ToMM(Value); }
  double Right() const { return FromMM(FRight); }
  void SetRight(double Value) { FRight = ToMM(Value); }
  double Top() const { return FromMM(FTop); }
  void SetTop(double Value) { FTop = ToMM(Value); }
  double Bottom() const { return FromMM(FBottom); }
  void SetBottom(double Value) { FBottom = ToMM(Value); }
  // From the sheet's top edge to the header's lower edge (its separator line).
  double Header() const { return FromMM(FHeader); }
  void SetHeader(double Value) { FHeader = ToMM(Value); }
  // From the sheet's bottom edge to the footer's upper edge (its separator line).
  double Footer() const { return FromMM(FFooter); }
  void SetFooter(double Value) { FFooter = ToMM(Value); }
  double LeftHFTextIndent() const { return FromMM(FLeftHFTextIndent); }
  void SetLeftHFTextIndent(double Value) { FLeftHFTextIndent = ToMM(Value); }
  double RightHFTextIndent() const { return FromMM(FRightHFTextIndent); }
  void SetRightHFTextIndent(double Value) { FRightHFTextIndent = ToMM(Value); }
  // The gap between a header or footer frame and its text.
  double HFInternalMargin() const { return FromMM(FHFInternalMargin); }
  void SetHFInternalMargin(double Value) { FHFInternalMargin = ToMM(Value); }
  // The binding gutter, added to the inner margin.
  double Gutter() const { return FromMM(FGutter); }
  void SetGutter(double Value) { FGutter = ToMM(Value); }
  // On even pages the left and right margins change places.
  bool MirrorMargins() const { return FMirrorMargins; }
  void SetMirrorMargins(bool Value) { FMirrorMargins = Value; }

  // The ten pixel values of one page. Canvas carries the body font; it measures the line-number
  // column ("MaxLineNumber: ") when the numbers take room from the body. ERangeError when a value
  // does not fit in 32 bits.
  void LayoutPage(TCanvas& Canvas, int PageNumber, TSrcEditPrinterInfo& PrinterInfo, bool LineNumbers,
                  bool LineNumbersInMargin, int MaxLineNumber);

  // ---- the results of the last LayoutPage, device pixels of the printable area
  int PixLeft() const { return FPixLeft; }
  int PixRight() const { return FPixRight; }
  int PixTop() const { return FPixTop; }
  int PixBottom() const { return FPixBottom; }
  int PixHeader() const { return FPixHeader; }
  int PixFooter() const { return FPixFooter; }
  int PixLeftTextIndent() const { return FPixLeftTextIndent; }
  int PixRightTextIndent() const { return FPixRightTextIndent; }
  int PixHFInternalMargin() const { return FPixHFInternalMargin; }
  int PixGutter() const { return FPixGutter; }

 private:
  double ToMM(double Value) const;
  double FromMM(double MM) const;

  double FLeft = 25;
  double FRight = 15;
  double FTop = 25;
  double FBottom = 25;
  double FHeader = 15;
  double FFooter = 15;
  double FLeftHFTextIndent = 2;
  double FRightHFTextIndent = 2;
  double FHFInternalMargin = 0.5;
  double FGutter = 0;
  bool FMirrorMargins = false;
  TUnitSystem FUnitSystem = usMM;
  int FPixLeft = 0;
  int FPixRight = 0;
  int FPixTop = 0;
  int FPixBottom = 0;
  int FPixHeader = 0;
  int FPixFooter = 0;
  int FPixLeftTextIndent = 0;
  int FPixRightTextIndent = 0;
  int FPixHFInternalMargin = 0;
  int FPixGutter = 0;
};
