#include "qt/QtGraphicsSystem.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "qt/QtSurface.h"
#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"

namespace {
// Metrics are taken against this image: pixel-sized fonts measure the same on every device, and
// one reference keeps hinting differences between devices out of the cell grid.
QPaintDevice* ReferenceDevice() {
  static QImage Image(1, 1, QImage::Format_RGB32);
  return &Image;
}

// Height 0 asks for the default size: 10 points on a 96-dpi screen.
constexpr int DefaultPixelSize = 13;

QFont MakeFont(const TLogFont& L) {
  QFont F;
  if (!L.FaceName.empty()) F.setFamily(QString::fromStdString(AnsiToUtf8(L.FaceName)));
  if ((L.PitchAndFamily & 3) == 1) {
    F.setStyleHint(QFont::TypeWriter);
    F.setFixedPitch(true);
  }
  // Cell-exact output never falls back to another font inside a run, so the measurements must not
  // either.
  F.setStyleStrategy(QFont::NoFontMerging);
  F.setWeight(static_cast<QFont::Weight>(L.Weight <= 0 ? 400 : std::clamp(L.Weight, 1, 1000)));
  F.setItalic(L.Italic);
  F.setUnderline(L.Underline);
  F.setStrikeOut(L.StrikeOut);
  F.setKerning(false);
  if (L.Height < 0) {
    F.setPixelSize(-L.Height);
  } else if (L.Height == 0) {
    F.setPixelSize(DefaultPixelSize);
  } else {
    // A positive height is the whole cell (ascent + descent); Qt sizes by the em, so scale once.
    F.setPixelSize(L.Height);
    int Cell = QFontMetrics(F, ReferenceDevice()).height();
    if (Cell > 0 && Cell != L.Height) F.setPixelSize(std::max(1, (L.Height * L.Height + Cell / 2) / Cell));
  }
  return F;
}

// The characters a line of cp1252 text can hold; the widest of them is the font's maximum width.
// Qt's own maximum spans every glyph of the face and calls a monospaced face with wide symbols
// proportional.
bool PrintableAnsi(int Byte) {
  if (Byte < 0x20 || Byte == 0x7F) return false;
  if (Byte >= 0x80 && Byte <= 0x9F) {
    char32_t U = CodePage1252().ToUnicode(static_cast<uint8_t>(Byte));
    return U >= 0x100;  // the five undefined bytes decode to C1 controls
  }
  return true;
}
}  // namespace

TQtFontData::TQtFontData(const TLogFont& LogFont)
    : FLogFont(LogFont), FFont(MakeFont(LogFont)), FFm(FFont, ReferenceDevice()) {
  FAdvances.fill(-1);
  FGlyphKnown.fill(false);
  TTextMetrics& M = FMetrics;
  M.Ascent = FFm.ascent();
  M.Descent = FFm.descent();
  M.Height = M.Ascent + M.Descent;
  M.InternalLeading = std::max(0, M.Height - FFont.pixelSize());
  // Qt reports a negative leading for some faces; the row height adds this value.
  M.ExternalLeading = std::max(0, FFm.leading());
  M.AveCharWidth = FFm.averageCharWidth();
  int Max = 0;
  for (int B = 0; B < 256; ++B)
    if (PrintableAnsi(B)) Max = std::max(Max, Advance(CodePage1252().ToUnicode(static_cast<uint8_t>(B))));
  M.MaxCharWidth = Max;
  M.Overhang = 0;
  // Windows' TMPF_FIXED_PITCH flag is set for a proportional face, however odd that reads.
  M.PitchAndFamily = QFontInfo(FFont).fixedPitch() ? 0 : 1;
  M.CharSet = ANSI_CHARSET;
  TLogFont Plain = LogFont;
  Plain.Weight = 400;
  Plain.Italic = Plain.Underline = Plain.StrikeOut = false;
  FRowAscent = Plain == LogFont ? M.Ascent : QFontMetrics(MakeFont(Plain), ReferenceDevice()).ascent();
  FUnderlinePos = FFm.underlinePos();
  FStrikeOutPos = FFm.strikeOutPos();
  FLineWidth = std::max(1, FFm.lineWidth());
}

const QRawFont& TQtFontData::RawFont() {
  if (!FRawMade) {
    FRaw = QRawFont::fromFont(FFont);
    FRawMade = true;
  }
  return FRaw;
}

int TQtFontData::Advance(char32_t Code) {
  if (Code < 256 && FAdvances[Code] >= 0) return FAdvances[Code];
  int A;
  if (Code <= 0xFFFF) {
    A = FFm.horizontalAdvance(QChar(static_cast<char16_t>(Code)));
  } else {
    char32_t One[1] = {Code};
    A = FFm.horizontalAdvance(QString::fromUcs4(One, 1));
  }
  if (Code < 256) FAdvances[Code] = A;
  return A;
}

quint32 TQtFontData::Glyph(char32_t Code) {
  if (Code < 256 && FGlyphKnown[Code]) return FGlyphs[Code];
  QString S = QString::fromUcs4(&Code, 1);
  quint32 G[2] = {0, 0};
  int N = 2;
  if (!RawFont().glyphIndexesForChars(S.constData(), static_cast<int>(S.size()), G, &N) || N < 1) G[0] = 0;
  if (Code < 256) {
    FGlyphs[Code] = G[0];
    FGlyphKnown[Code] = true;
  }
  return G[0];
}

TAbcWidths TQtFontData::AbcWidths(char32_t Code) {
  TAbcWidths W;
  if (Code > 0xFFFF) {
    W.B = Advance(Code);
    return W;
  }
  QChar C(static_cast<char16_t>(Code));
  W.A = FFm.leftBearing(C);
  W.C = FFm.rightBearing(C);
  W.B = Advance(Code) - W.A - W.C;
  return W;
}

// ---- graphics system ------------------------------------------------------------------------------

struct TQtGraphicsSystem::TScreenSurface {
  QImage Image;
  QPainter Painter;
  std::unique_ptr<TQtSurface> Surface;
};

TQtGraphicsSystem::TQtGraphicsSystem() {
  TLogFont Stock;
  Stock.FaceName = "MS Sans Serif";
  Stock.Height = -11;
  FStockFont = std::make_shared<TQtFontData>(Stock);
}

TQtGraphicsSystem::~TQtGraphicsSystem() = default;

TFontHandle TQtGraphicsSystem::CreateFont(const TLogFont& Font) {
  TFontHandle H = FNextHandle++;
  if (FNextHandle == 0) FNextHandle = 1;
  FFonts.emplace(H, std::make_shared<TQtFontData>(Font));
  return H;
}

void TQtGraphicsSystem::DeleteFont(TFontHandle Font) { FFonts.erase(Font); }

TLogFont TQtGraphicsSystem::LogFontOfHandle(TFontHandle Font) const {
  auto It = FFonts.find(Font);
  return It == FFonts.end() ? TLogFont{} : It->second->LogFont();
}

// Our fonts are drawn from single-byte Windows-1252 text only.
bool TQtGraphicsSystem::FontIsDbcs(TFontHandle) { return false; }

std::shared_ptr<TQtFontData> TQtGraphicsSystem::FontData(TFontHandle Font) const {
  auto It = FFonts.find(Font);
  return It == FFonts.end() ? FStockFont : It->second;
}

int TQtGraphicsSystem::ScreenDpiX() const {
  QScreen* S = QGuiApplication::primaryScreen();
  return S != nullptr ? qRound(S->logicalDotsPerInchX()) : 96;
}

int TQtGraphicsSystem::ScreenDpiY() const {
  QScreen* S = QGuiApplication::primaryScreen();
  return S != nullptr ? qRound(S->logicalDotsPerInchY()) : 96;
}

TSurface* TQtGraphicsSystem::AcquireScreenSurface() {
  // Measuring only: a small image at the screen's resolution stands in for the screen.
  auto S = std::make_unique<TScreenSurface>();
  S->Image = QImage(16, 16, QImage::Format_RGB32);
  S->Image.setDotsPerMeterX(qRound(ScreenDpiX() / 0.0254));
  S->Image.setDotsPerMeterY(qRound(ScreenDpiY() / 0.0254));
  S->Image.fill(Qt::white);
  S->Painter.begin(&S->Image);
  S->Surface = std::make_unique<TQtSurface>(S->Painter, *this);
  TSurface* Result = S->Surface.get();
  FScreenSurfaces.push_back(std::move(S));
  return Result;
}

void TQtGraphicsSystem::ReleaseScreenSurface(TSurface* Surface) {
  auto It = std::find_if(FScreenSurfaces.begin(), FScreenSurfaces.end(),
                         [&](const auto& S) { return S->Surface.get() == Surface; });
  if (It == FScreenSurfaces.end()) return;
  (*It)->Surface.reset();
  (*It)->Painter.end();
  FScreenSurfaces.erase(It);
}

TQtGraphicsSystem& QtGraphics() {
  auto* G = dynamic_cast<TQtGraphicsSystem*>(&GraphicsSystem());
  QUILLO_ASSERT("QtGraphicsSystem", G != nullptr);
  return *G;
}
