/*
 * Turns font descriptions into logical fonts, resolves system colours, and holds the installed
 * graphics system, which GraphicsSystem() asserts is present. TSurface's mapping calls all go
 * through one helper that edits a copy of the mapping. TCanvas remembers the logical font it last
 * realised and creates a new font only when that description changes. It pushes colour, pen and
 * brush to the surface through Handle() before each drawing call that needs them.
 */
#include "platform/Graphics.h"

#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"

TLogFont LogFontOf(const TFont& Font) {
  TLogFont L;
  L.Height = Font.Height();
  L.Weight = Font.Style().Contains(fsBold) ? 700 : 400;
  L.Italic = Font.Style().Contains(fsItalic);
  L.Underline = Font.Style().Contains(fsUnderline);
  L.StrikeOut = Font.Style().Contains(fsStrikeOut);
  L.CharSet = Font.Charset();
  // Fixed pitch gives 1, variable pitch 2, and any other pitch 0.
  L.PitchAndFamily = Font.Pitch() == fpFixed ? 1 : Font.Pitch() == fpVariable ? 2 : 0;
  // Longer names are cut, so a 40-byte face name keeps only its first 31 bytes.
  L.FaceName = Font.Name().substr(0, 31);
  return L;
}

TColor TGraphicsSystem::SystemColorRgb(int Index) const {
  return ::ColorToRGB(clSystemColor | (Index & 0xFF));
}

TColor TGraphicsSystem::ColorToRGB(TColor Color) const {
  // An explicit RGB value passes through unchanged; a system colour keeps only its low byte as the
  // index into the system colour table.
  if (!IsSystemColor(Color)) return Color;
  return SystemColorRgb(Color & 0xFF);
}

namespace {
TGraphicsSystem* Installed = nullptr;
}  // namespace

TGraphicsSystem& GraphicsSystem() {
  QUILLO_ASSERT("Graphics", Installed != nullptr);
  return *Installed;
}

TGraphicsSystem* SetGraphicsSystem(TGraphicsSystem* System) {
  TGraphicsSystem* Old = Installed;
  Installed = System;
  return Old;
}

// ---- the surface's mapping calls ------------------------------------------------------------------

namespace {
// Applies Change to a copy of the surface's mapping; the surface hears of it only when something
// changed (a refused call changes nothing).
template <class TChange>
auto ChangeMapping(TSurface& Surface, TChange Change) {
  TDeviceMapping M = Surface.Mapping();
  const auto Result = Change(M);
  // Comparing with the current mapping keeps refused or no-op calls from reaching SetMapping at
  // all.
  if (M != Surface.Mapping()) Surface.SetMapping(M);
  return Result;
}
}  // namespace

TMapMode TSurface::SetMapMode(TMapMode Mode) {
  return ChangeMapping(*this, [&](TDeviceMapping& M) { return M.SetMapMode(Mode); });
}
bool TSurface::SetWindowExt(int CX, int CY) {
  return ChangeMapping(*this, [&](TDeviceMapping& M) { return M.SetWindowExt(CX, CY); });
}
bool TSurface::SetViewportExt(int CX, int CY) {
  return ChangeMapping(*this, [&](TDeviceMapping& M) { return M.SetViewportExt(CX, CY); });
}
TPoint TSurface::SetWindowOrg(int X, int Y) {
  return ChangeMapping(*this, [&](TDeviceMapping& M) { return M.SetWindowOrg(X, Y); });
}
TPoint TSurface::SetViewportOrg(int X, int Y) {
  return ChangeMapping(*this, [&](TDeviceMapping& M) { return M.SetViewportOrg(X, Y); });
}

// ---- canvas ---------------------------------------------------------------------------------------

TCanvas::TCanvas(TSurface& Surface, TGraphicsSystem& Graphics) : FSurface(Surface), FGraphics(Graphics) {}

TCanvas::~TCanvas() {
  if (FFontHandle != 0) FGraphics.DeleteFont(FFontHandle);
  for (TFontHandle F : FRetiredFonts) FGraphics.DeleteFont(F);
}

void TCanvas::RealizeFont() {
  TLogFont Wanted = LogFontOf(FFont);
  // A font is already selected and its description has not changed, so nothing needs creating.
  if (FFontHandle != 0 && Wanted == FRealizedFont) return;
  TFontHandle New = FGraphics.CreateFont(Wanted);
  FSurface.SelectFont(New);
  // The replaced handle is kept rather than deleted and goes only in the destructor.
  if (FFontHandle != 0) FRetiredFonts.push_back(FFontHandle);
  FFontHandle = New;
  FRealizedFont = Wanted;
}

// Re-sends every piece of state on each call instead of tracking what changed, so the surface
// always matches the canvas's current font, pen and brush.
TSurface& TCanvas::Handle() {
  RealizeFont();
  FSurface.SetTextColor(FGraphics.ColorToRGB(FFont.Color()));
  FSurface.SetPen(FGraphics.ColorToRGB(FPen.Color), FPen.Width, FPen.Style);
  FSurface.SetBrush(FGraphics.ColorToRGB(FBrush.Color), FBrush.Style);
  // For example, a solid white brush gives text an opaque white background, while a clear brush
  // leaves text backgrounds transparent.
  if (FBrush.Style == bsSolid) {
    FSurface.SetBkMode(bkOpaque);
    FSurface.SetBkColor(FGraphics.ColorToRGB(FBrush.Color));
  } else {
    FSurface.SetBkMode(bkTransparent);
  }
  return FSurface;
}

void TCanvas::TextOut(int X, int Y, std::string_view Ansi) {
  // The ANSI text is decoded from code page 1252 into code points, then drawn with no clip
  // rectangle and the font's own advances.
  Handle().ExtTextOut(X, Y, 0, nullptr, ToUnicode(CodePage1252(), Ansi), nullptr);
}

TSize TCanvas::TextExtent(std::string_view Ansi) {
  // Measuring needs only the font, so pen and brush are not pushed here.
  RealizeFont();
  return FSurface.TextExtent(ToUnicode(CodePage1252(), Ansi));
}

int TCanvas::TextWidth(std::string_view Ansi) { return TextExtent(Ansi).CX; }
int TCanvas::TextHeight(std::string_view Ansi) { return TextExtent(Ansi).CY; }

void TCanvas::FillRect(const TRect& R) { Handle().FillRect(R); }
void TCanvas::Rectangle(const TRect& R) { Handle().Rectangle(R); }
// Moving the current position draws nothing, so no state is realised first.
void TCanvas::MoveTo(int X, int Y) { FSurface.MoveTo(X, Y); }
void TCanvas::LineTo(int X, int Y) { Handle().LineTo(X, Y); }
void TCanvas::Polyline(const TPoint* Points, int Count) { Handle().Polyline(Points, Count); }
void TCanvas::CopyRect(const TRect& Dest, const TPixelImage& Image, const TRect& Source) {
  // The image is copied as it is, without using pen, brush or font.
  FSurface.DrawImage(Image, Source, Dest);
}
void TCanvas::DrawFocusRect(const TRect& R) { Handle().DrawFocusRect(R); }
TRect TCanvas::ClipRect() { return FSurface.ClipBox(); }
