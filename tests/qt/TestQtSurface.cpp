// Drawing on an image through the Qt surface: cells, fills, lines, clipping and mapping follow the
// pixel rules of Windows GDI.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "platform/Graphics.h"
#include "qt/QtGraphicsSystem.h"
#include "qt/QtSurface.h"

namespace {
constexpr TColor White = 0xFFFFFF;
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;

struct TImageCanvas {
  QImage Image{120, 60, QImage::Format_RGB32};
  TImageCanvas() { Image.fill(Qt::white); }
  // Runs Draw on a fresh surface over the image; Dpi 0 takes the image's.
  void Draw(const std::function<void(TQtSurface&)>& Fn, int Dpi = 0) {
    QPainter P(&Image);
    TQtSurface S(P, QtGraphics(), {}, Dpi, Dpi);
    Fn(S);
  }
  QRgb At(int X, int Y) const { return Image.pixel(X, Y) & 0xFFFFFF; }
  // The bounding box of the pixels that are not white, half-open; empty when there are none.
  QRect Ink(QRect Within = QRect()) const {
    if (Within.isNull()) Within = Image.rect();
    int L = INT32_MAX, T = INT32_MAX, R = INT32_MIN, B = INT32_MIN;
    for (int Y = Within.top(); Y <= Within.bottom(); ++Y)
      for (int X = Within.left(); X <= Within.right(); ++X)
        if (At(X, Y) != 0xFFFFFF) {
          L = std::min(L, X), T = std::min(T, Y), R = std::max(R, X + 1), B = std::max(B, Y + 1);
        }
    return L == INT32_MAX ? QRect() : QRect(L, T, R - L, B - T);
  }
  // True when every pixel inside R has colour C and none outside does.
  bool ExactlyFilled(QRect R, QRgb C) const {
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        if ((At(X, Y) == C) != R.contains(X, Y)) return false;
    return true;
  }
};

TFontHandle MakeFont(const char* Face, int Height, int Weight = 400) {
  TLogFont L;
  L.FaceName = Face;
  L.Height = Height;
  L.Weight = Weight;
  return QtGraphics().CreateFont(L);
}

QRect Q(int L, int T, int R, int B) { return QRect(L, T, R - L, B - T); }
}  // namespace

TEST(QtSurface, EachCharacterStaysInItsCell) {
  TImageCanvas C;
  TFontHandle F = MakeFont("Courier New", -13);
  const int Advances[] = {10, 10, 10, 10};
  int Ascent = 0, Height = 0;
  C.Draw([&](TQtSurface& S) {
    S.SelectFont(F);
    S.SetBkMode(bkTransparent);
    S.SetTextColor(0);
    Ascent = S.TextMetrics().Ascent;
    Height = S.TextMetrics().Height;
    S.ExtTextOut(5, 4, 0, nullptr, U"WiWi", Advances);
  });
  for (int I = 0; I < 4; ++I) {
    QRect Cell(5 + 10 * I, 0, 10, C.Image.height());
    QRect Ink = C.Ink(Cell);
    ASSERT_FALSE(Ink.isEmpty()) << "glyph " << I;
    // Top alignment: the glyphs hang from the cell's top with the font's ascent above the baseline.
    EXPECT_GE(Ink.top(), 4) << I;
    EXPECT_LE(Ink.bottom(), 4 + Height) << I;
  }
  // Nothing left of the first cell or right of the last.
  EXPECT_TRUE(C.Ink(Q(0, 0, 5, 60)).isEmpty());
  EXPECT_TRUE(C.Ink(Q(45, 0, 120, 60)).isEmpty());
  // Baseline alignment draws the same glyphs Ascent pixels higher.
  TImageCanvas Base;
  Base.Draw([&](TQtSurface& S) {
    S.SelectFont(F);
    S.SetBkMode(bkTransparent);
    S.SetTextAlign(TA_BASELINE);
    S.ExtTextOut(5, 4 + Ascent, 0, nullptr, U"WiWi", Advances);
  });
  EXPECT_EQ(Base.Image, C.Image);
  QtGraphics().DeleteFont(F);
}

TEST(QtSurface, OpaqueFillsAreExact) {
  TFontHandle F = MakeFont("Courier New", -13);
  struct TCase {
    const char* Name;
    std::function<void(TQtSurface&)> Draw;
    QRect Filled;
  };
  const TCase Cases[] = {
      {"opaque rectangle without text",
       [](TQtSurface& S) {
         S.SetBkColor(Red);
         TRect R{3, 4, 20, 11};
         S.ExtTextOut(3, 4, ETO_OPAQUE, &R, U"", nullptr);
       },
       Q(3, 4, 20, 11)},
      {"fill with the brush",
       [](TQtSurface& S) {
         S.SetBrush(Red, bsSolid);
         S.FillRect(TRect{10, 2, 12, 50});
       },
       Q(10, 2, 12, 50)},
      {"clear brush fills nothing",
       [](TQtSurface& S) {
         S.SetBrush(Red, bsClear);
         S.FillRect(TRect{10, 2, 12, 50});
       },
       QRect()},
      {"clipped to the intersection",
       [](TQtSurface& S) {
         S.IntersectClipRect(TRect{0, 0, 30, 30});
         S.IntersectClipRect(TRect{10, 10, 50, 50});
         S.SetBrush(Red, bsSolid);
         S.FillRect(TRect{0, 0, 120, 60});
       },
       Q(10, 10, 30, 30)},
      {"disjoint clips paint nothing",
       [](TQtSurface& S) {
         S.IntersectClipRect(TRect{0, 0, 10, 10});
         S.IntersectClipRect(TRect{20, 20, 30, 30});
         S.SetBrush(Red, bsSolid);
         S.FillRect(TRect{0, 0, 120, 60});
       },
       QRect()},
      {"restore takes the clip back",
       [](TQtSurface& S) {
         int Saved = S.SaveState();
         S.IntersectClipRect(TRect{0, 0, 10, 10});
         S.RestoreState(Saved);
         S.IntersectClipRect(TRect{40, 0, 50, 10});
         S.SetBrush(Red, bsSolid);
         S.FillRect(TRect{0, 0, 120, 60});
       },
       Q(40, 0, 50, 10)},
      {"opaque text is clipped to its rectangle",
       [](TQtSurface& S) {
         S.SetBkColor(Red);
         S.SetTextColor(Red);
         TRect R{20, 5, 26, 12};
         const int Adv[] = {8, 8, 8};
         S.ExtTextOut(16, 0, ETO_OPAQUE | ETO_CLIPPED, &R, U"MMM", Adv);
       },
       Q(20, 5, 26, 12)},
  };
  for (const TCase& K : Cases) {
    TImageCanvas C;
    C.Draw([&](TQtSurface& S) {
      S.SelectFont(F);
      K.Draw(S);
    });
    if (K.Filled.isNull())
      EXPECT_TRUE(C.Ink().isEmpty()) << K.Name;
    else
      EXPECT_TRUE(C.ExactlyFilled(K.Filled, 0xFF0000)) << K.Name;
  }
  QtGraphics().DeleteFont(F);
}

TEST(QtSurface, OpaqueBackgroundModeFillsTheTextBox) {
  TImageCanvas C;
  TFontHandle F = MakeFont("Courier New", -13);
  TTextMetrics M;
  TSize Extent;
  C.Draw([&](TQtSurface& S) {
    S.SelectFont(F);
    M = S.TextMetrics();
    Extent = S.TextExtent(U"ab");
    S.SetBkMode(bkOpaque);
    S.SetBkColor(Blue);
    S.SetTextColor(0);
    S.ExtTextOut(4, 3, 0, nullptr, U"ab", nullptr);
  });
  EXPECT_EQ(Extent, (TSize{2 * M.AveCharWidth, M.Height}));
  // The box is (x, y, sum of advances, cell height): its corners are background, nothing outside.
  EXPECT_EQ(C.Ink(), QRect(4, 3, Extent.CX, M.Height));
  EXPECT_EQ(C.At(4, 3), 0x0000FFu);
  EXPECT_EQ(C.At(4 + Extent.CX - 1, 3 + M.Height - 1), 0x0000FFu);
  QtGraphics().DeleteFont(F);
}

TEST(QtSurface, LinesAndRectanglesLeaveTheEndOut) {
  struct TCase {
    const char* Name;
    std::function<void(TQtSurface&)> Draw;
    QRect Ink;
  };
  const TCase Cases[] = {
      {"line to the right", [](TQtSurface& S) { S.MoveTo(2, 5), S.LineTo(12, 5); }, Q(2, 5, 12, 6)},
      {"line to the left", [](TQtSurface& S) { S.MoveTo(12, 5), S.LineTo(2, 5); }, Q(3, 5, 13, 6)},
      {"line down", [](TQtSurface& S) { S.MoveTo(7, 1), S.LineTo(7, 9); }, Q(7, 1, 8, 9)},
      {"diagonal", [](TQtSurface& S) { S.MoveTo(0, 0), S.LineTo(4, 4); }, Q(0, 0, 4, 4)},
      {"polyline keeps corners, drops the last point",
       [](TQtSurface& S) {
         const TPoint P[] = {{2, 2}, {10, 2}, {10, 8}};
         S.Polyline(P, 3);
       },
       Q(2, 2, 11, 8)},
      {"clear pen draws nothing",
       [](TQtSurface& S) { S.SetPen(0, 1, psClear), S.MoveTo(2, 5), S.LineTo(12, 5); }, QRect()},
      {"rectangle outline",
       [](TQtSurface& S) {
         S.SetBrush(White, bsClear), S.Rectangle(TRect{2, 2, 10, 8});
       },
       Q(2, 2, 10, 8)},
  };
  for (const TCase& K : Cases) {
    TImageCanvas C;
    C.Draw([&](TQtSurface& S) {
      S.SetPen(0, 1, psSolid);
      K.Draw(S);
    });
    EXPECT_EQ(C.Ink(), K.Ink) << K.Name;
  }
  // The outline is one pixel inside the rectangle's edges; the inside is the brush's.
  TImageCanvas C;
  C.Draw([](TQtSurface& S) {
    S.SetPen(0, 1, psSolid);
    S.SetBrush(Red, bsSolid);
    S.Rectangle(TRect{2, 2, 10, 8});
  });
  EXPECT_TRUE(C.ExactlyFilled(Q(3, 3, 9, 7), 0xFF0000));
  EXPECT_EQ(C.At(9, 7), 0u);
  EXPECT_EQ(C.At(2, 2), 0u);
}

TEST(QtSurface, AnisotropicMappingScalesToDevicePixels) {
  TImageCanvas C;
  TRect Box;
  C.Draw([&](TQtSurface& S) {
    S.SetMapMode(MM_ANISOTROPIC);
    S.SetWindowExt(1000, 2000);
    S.SetViewportExt(100, 100);
    S.SetViewportOrg(10, 5);
    S.SetBrush(Red, bsSolid);
    // Logical (100, 200)-(300, 600) is device (20, 15)-(40, 35).
    S.FillRect(TRect{100, 200, 300, 600});
    // A clip set under the mapping is in device pixels and stays there when the mapping goes.
    S.IntersectClipRect(TRect{0, 0, 200, 400});
    Box = S.ClipBox();
    S.SetMapMode(MM_TEXT);
    S.SetViewportOrg(0, 0);
    S.SetBrush(Blue, bsSolid);
    S.FillRect(TRect{0, 0, 120, 60});
  });
  EXPECT_EQ(Box, (TRect{0, 0, 200, 400}));
  EXPECT_TRUE(C.ExactlyFilled(Q(10, 5, 30, 25), 0x0000FF));
  // The red fill shows outside the later clip.
  EXPECT_EQ(C.At(35, 30), 0xFF0000u);
  EXPECT_EQ(C.At(40, 35), 0xFFFFFFu);
}

// Origins move drawing in every mode; a fixed mode scales by the resolution with y growing
// upwards, and text still hangs downwards from its reference point.
TEST(QtSurface, OriginsAndFixedModesPutDrawingOnTheMappedPixels) {
  TImageCanvas C;
  TFontHandle F = MakeFont("Courier New", -13);
  const int Advance[] = {10};
  int Height = 0;
  C.Draw(
      [&](TQtSurface& S) {
        S.SetBrush(Red, bsSolid);
        S.SetWindowOrg(-50, 0);
        S.FillRect(TRect{0, 0, 10, 10});
        S.SetWindowOrg(0, 0);
        // A hundredth of an inch at 200 dpi is two pixels; y grows upwards from the bottom edge.
        S.SetMapMode(MM_LOENGLISH);
        S.SetViewportOrg(0, 60);
        S.SetBrush(Blue, bsSolid);
        S.FillRect(TRect{5, 5, 15, 10});
        S.SelectFont(F);
        Height = S.TextMetrics().Height;
        S.SetBkMode(bkTransparent);
        S.SetTextColor(0);
        S.ExtTextOut(40, 25, 0, nullptr, U"W", Advance);  // device (80, 10)
      },
      200);
  EXPECT_TRUE(C.ExactlyFilled(Q(50, 0, 60, 10), 0xFF0000));
  EXPECT_TRUE(C.ExactlyFilled(Q(10, 40, 30, 50), 0x0000FF));
  const QRect Ink = C.Ink(Q(70, 0, 120, 60));
  ASSERT_FALSE(Ink.isEmpty());
  EXPECT_GE(Ink.top(), 10);
  EXPECT_LE(Ink.bottom(), 10 + 2 * Height);
  EXPECT_GE(Ink.left(), 80);
  EXPECT_LE(Ink.right(), 100);
  QtGraphics().DeleteFont(F);
}

TEST(QtSurface, FontMetricsDecideFixedPitch) {
  struct TCase {
    const char* Face;
    bool Fixed;
  };
  const TCase Cases[] = {{"Courier New", true},
                         {"Courier", true},
                         {"Terminal", true},
                         {"Arial", false},
                         {"MS Sans Serif", false}};
  QImage Image(8, 8, QImage::Format_RGB32);
  QPainter P(&Image);
  TQtSurface S(P, QtGraphics());
  for (const TCase& K : Cases) {
    for (int Weight : {400, 700}) {
      // 10 points on a 96-dpi screen.
      TFontHandle F = MakeFont(K.Face, -13, Weight);
      S.SelectFont(F);
      TTextMetrics M = S.TextMetrics();
      EXPECT_EQ(M.Height, M.Ascent + M.Descent) << K.Face;
      EXPECT_EQ(M.InternalLeading, M.Height - 13) << K.Face;
      EXPECT_GE(M.ExternalLeading, 0) << K.Face;
      EXPECT_EQ(M.AveCharWidth == M.MaxCharWidth, K.Fixed) << K.Face << " " << Weight;
      TAbcWidths Abc;
      ASSERT_TRUE(S.CharAbcWidths('M', Abc));
      EXPECT_EQ(Abc.A + Abc.B + Abc.C, S.TextExtent(U"M").CX) << K.Face;
      if (K.Fixed) EXPECT_EQ(S.TextExtent(U"Wi\u00E9").CX, 3 * M.AveCharWidth) << K.Face;
      S.SelectFont(0);
      QtGraphics().DeleteFont(F);
    }
  }
}

TEST(QtGraphicsSystem, FontHandlesAreCountedAndKeepTheirLogicalFont) {
  TQtGraphicsSystem& G = QtGraphics();
  const int Before = G.LiveFontCount();
  TLogFont L;
  L.FaceName = "Courier New";
  L.Height = -42;
  L.Weight = 700;
  L.Italic = true;
  TFontHandle A = G.CreateFont(L);
  TFontHandle B = G.CreateFont(L);
  EXPECT_NE(A, B);
  EXPECT_EQ(G.LiveFontCount(), Before + 2);
  EXPECT_EQ(G.LogFontOfHandle(A), L);
  EXPECT_FALSE(G.FontIsDbcs(A));
  EXPECT_EQ(G.FontData(A)->Font().pixelSize(), 42);
  EXPECT_TRUE(G.FontData(A)->Font().italic());
  G.DeleteFont(A);
  G.DeleteFont(B);
  EXPECT_EQ(G.LiveFontCount(), Before);

  TSurface* Screen = G.AcquireScreenSurface();
  ASSERT_NE(Screen, nullptr);
  EXPECT_EQ(Screen->DpiX(), G.ScreenDpiX());
  EXPECT_EQ(Screen->DpiY(), G.ScreenDpiY());
  G.ReleaseScreenSurface(Screen);
}

TEST(QtSurface, BoldAndPlainRunsOfARowShareTheBaseline) {
  // "H" stands on the baseline: drawn plain and bold at the same Y with top alignment, both end on
  // the same pixel row.
  TImageCanvas Plain, Bold;
  TFontHandle P = MakeFont("Courier New", -13), B = MakeFont("Courier New", -13, 700);
  for (auto Run : {std::pair{&Plain, P}, std::pair{&Bold, B}}) {
    TFontHandle Font = Run.second;
    Run.first->Draw([&](TQtSurface& S) {
      S.SelectFont(Font);
      S.SetBkMode(bkTransparent);
      S.SetTextColor(0);
      S.ExtTextOut(5, 4, 0, nullptr, U"H", nullptr);
    });
  }
  QRect PlainInk = Plain.Ink(), BoldInk = Bold.Ink();
  ASSERT_FALSE(PlainInk.isEmpty());
  ASSERT_FALSE(BoldInk.isEmpty());
  EXPECT_EQ(PlainInk.bottom(), BoldInk.bottom());
}
