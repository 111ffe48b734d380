#include <string>
#include <vector>

#include "HexFixture.h"

namespace {
// Colours as the surface gets them.
const TColorLegend kLegend{{0x000000, 'k'}, {0xFFFFFF, 'w'}, {0xFF0000, 'b'}, {0x800000, 'n'},
                           {0x000080, 'm'}, {0xA8FFFF, 'y'}, {0x00FFFF, 'Y'}, {0x7FFFFF, 'Z'}};

std::string Trim(std::string S) {
  S.erase(S.find_last_not_of(' ') + 1);
  return S;
}

// Shift held from the current cell on, then the keys.
void SelectWithKeys(THostDriver& D, int Rights) {
  D.Key(VK_SHIFT, TShiftState{ssShift});
  for (int I = 0; I < Rights; ++I) D.Key(VK_RIGHT, TShiftState{ssShift});
}
}  // namespace

// 17 bytes: "ABCDEFGHIJKLMNOP" and 0x01. The offset column is 5 characters ("0x00:"), then the marker
// column, then nibbles from x 60: groups of two bytes are 5 cells wide (the last nibble is 2W), the
// gap, and the characters from cell 47.
class HexPaint : public HexViewTest {
 protected:
  HexPaint() { Load("ABCDEFGHIJKLMNOP\x01"); }
};

TEST_F(HexPaint, ColumnsRowsAndColours) {
  // Every second byte's low nibble is twice as wide: columns 5, 9, ..., 33; the gap is 34.
  std::string Widths;
  for (int C = 0; C < H.ColCount(); ++C) Widths += static_cast<char>('0' + H.ColWidths(C) / W);
  EXPECT_EQ(Widths,
            "51"
            "11121112111211121112111211121112"
            "1"
            "1111111111111111");
  EXPECT_EQ(H.GapColumn(), 34);
  EXPECT_EQ(H.RowHeight(), RH);

  const TRecordingSurface& S = Driver->PaintAll();
  const TCellView V = View(S);
  EXPECT_TRUE(V.Errors.empty()) << ::testing::PrintToString(V.Errors);
  const auto Text = V.TextRows();
  EXPECT_EQ(Trim(Text[0]), "0x00: 4142 4344 4546 4748 494A 4B4C 4D4E 4F50  ABCDEFGHIJKLMNOP");
  EXPECT_EQ(Trim(Text[1]), "0x10: 01" + std::string(39, ' ') + ".");
  EXPECT_EQ(Trim(Text[2]), "");
  for (const std::string& Row : V.BackgroundRows(kLegend)) EXPECT_EQ(Row, std::string(64, 'w'));
  // Offsets black, hexadecimal groups alternately blue and navy, characters in the font colour.
  const std::string Fg = V.ForegroundRows(kLegend)[0];
  EXPECT_EQ(Fg.substr(0, 5), "kkkkk");
  EXPECT_EQ(Fg.substr(6, 4) + Fg.substr(11, 4) + Fg.substr(16, 4), "bbbbnnnnbbbb");
  EXPECT_EQ(Fg.substr(47, 16), std::string(16, 'k'));
  EXPECT_TRUE(S.PaintedOnce(Host.ClientRect()));
  EXPECT_TRUE(S.Balanced());
  // One opaque clipped text per cell.
  for (const TSurfaceOp* Op : S.TextOps()) EXPECT_EQ(Op->Options, unsigned{ETO_OPAQUE | ETO_CLIPPED});
}

TEST_F(HexPaint, ChangedSelectedAndMarkedCells) {
  struct TCase {
    const char* Name;
    int From, Rights;    // a selection from byte From, made with Shift and Right in the hexadecimal pane
    std::string Fg, Bg;  // cells 6..19 (bytes 0..5) and 47..52 (their characters)
  };
  for (const TCase& C : std::vector<TCase>{
           // byte 1 changed: maroon on light yellow in both panes
           {"changed", -1, 0, "bbmm nnnn bbbb kmkkkk", "wwyyy wwwww wwww wywwww"},
           // bytes 2..4: inverse of the group colour on it; characters swap to white on black
           {"selected", 2, 4, "bbmm ZZZZ YYbb kmwwwk", "wwyyy nnnnn bbww wykkkw"},
           // a selected changed byte swaps its two colours
           {"selected changed", 0, 2, "YYyy nnnn bbbb wykkkk", "bbmmm wwwww wwww kmwwww"},
       }) {
    SCOPED_TRACE(C.Name);
    Load("ABCDEFGHIJKLMNOP\x01");
    H.ChangeByte('B', 'b', 1);
    if (C.From >= 0) {
      H.MoveColRow(2 + 2 * C.From, 0, true, true);
      SelectWithKeys(*Driver, C.Rights);
    }
    const TCellView V = View(Driver->PaintAll());
    const std::string Fg = V.ForegroundRows(kLegend)[0], Bg = V.BackgroundRows(kLegend)[0];
    auto Pick = [](const std::string& Row) {
      return Row.substr(6, 4) + " " + Row.substr(11, 4) + " " + Row.substr(16, 4) + " " + Row.substr(47, 6);
    };
    auto PickBg = [](const std::string& Row) {
      return Row.substr(6, 5) + " " + Row.substr(11, 5) + " " + Row.substr(16, 4) + " " + Row.substr(47, 6);
    };
    EXPECT_EQ(Pick(Fg), C.Fg) << V.Dump(kLegend);
    EXPECT_EQ(PickBg(Bg), C.Bg) << V.Dump(kLegend);
    EXPECT_EQ(V.TextRows()[0].substr(6, 4), "4162");
  }

  // Markers: the lowest index of a row shows, white on maroon, in a smaller proportional face.
  H.SetMarker(7, 1);
  H.SetMarker(3, 1);
  const TRecordingSurface& S = Driver->PaintAll();
  const TCellView V = View(S);
  EXPECT_EQ(V.TextRows()[1][5], '3');
  EXPECT_EQ(V.At(5, 1).Fg, 0xFFFFFF);
  EXPECT_EQ(V.At(5, 1).Bg, 0x000080);
  bool SeenDigit = false;
  for (const TSurfaceOp* Op : S.TextOps()) {
    if (Op->Pos != Point(50, RH)) continue;
    SeenDigit = true;
    EXPECT_EQ(Op->Font.FaceName, "Arial");
    EXPECT_EQ(Op->Font.Height, -12);  // 9 points: three quarters of 12
  }
  EXPECT_TRUE(SeenDigit);
  EXPECT_EQ(V.At(5, 0).Char, U' ');

  // Clearing Modified takes the changed colouring away.
  Driver->Key(VK_HOME);
  H.SetModified(false);
  EXPECT_EQ(View(Driver->PaintAll()).BackgroundRows(kLegend)[0], std::string(64, 'w'));
}

TEST_F(HexPaint, OffsetStyles) {
  Load(std::string(5000, 'x'));
  struct TCase {
    TOffsetDisplayStyle Style;
    int Chars;
    std::string Row1;
  };
  for (const TCase& C : std::vector<TCase>{
           {odHex, 7, "0x0010:"}, {odDec, 5, "  16:"}, {odOctal, 9, "o 000020:"}, {odNone, 0, " "}}) {
    H.SetOffsetDisplay(C.Style);
    EXPECT_EQ(H.OffsetChars(), C.Chars);
    EXPECT_EQ(H.ColWidths(0), C.Chars * W);
    EXPECT_EQ(H.RowOffsetText(16), C.Row1);
  }
  H.SetOffsetDisplay(odOctal);
  H.SetOffsetSeparator('|');
  EXPECT_EQ(H.RowOffsetText(0), "o 000000|");
  EXPECT_EQ(View(Driver->PaintAll(), 90).TextRows()[1].substr(0, 9), "o 000020|");
}

TEST_F(HexPaint, EmptyDataCaretAndTwinFrame) {
  // No data: one row, "0x0:" and blanks, and the caret on column 2.
  Load("");
  Host.GiveFocus();
  const TCellView Empty = View(Driver->PaintAll(), 40);
  EXPECT_EQ(Trim(Empty.TextRows()[0]), "0x0:");
  EXPECT_EQ(Host.CaretPos(), Point(50, 0));
  EXPECT_TRUE(Host.CaretVisible());

  // The caret: a bitmap a cell wide and two pixels less than a row, the frame colour inverted.
  Load("ABCDEFGHIJKLMNOP\x01");
  struct TCase {
    TCaretStyle Style;
    TPoint Lit, Dark;
  };
  for (const TCase& C : std::vector<TCase>{
           {csFull, {9, 19}, {-1, -1}}, {csLeftLine, {1, 5}, {2, 5}}, {csBottomLine, {5, 18}, {5, 17}}}) {
    H.SetCaretStyle(C.Style);
    const TCaretShape& Shape = Host.CaretShape();
    ASSERT_NE(Shape.Bitmap, nullptr);
    EXPECT_EQ(Shape.Width, W);
    EXPECT_EQ(Shape.Height, RH - 2);
    auto Pixel = [&](TPoint P) { return Shape.Bitmap->Pixels[static_cast<size_t>(P.Y * W + P.X)]; };
    EXPECT_EQ(Pixel(C.Lit), 0xFFFFFF7Fu) << C.Style;
    if (C.Dark.X >= 0) EXPECT_EQ(Pixel(C.Dark), 0xFF000000u) << C.Style;
  }
  EXPECT_EQ(Host.CaretPos(), Point(-50, -50));  // parked until the next paint

  // The current cell gets the caret, its byte in the other pane a focus frame.
  H.MoveColRow(2 + 2 * 3 + 1, 0, true, true);  // byte 3, second nibble
  const TRecordingSurface& S = Driver->PaintAll();
  EXPECT_EQ(Host.CaretPos(), CellCorner(9, 0));
  const auto Frames = S.OpsOfKind(okFocusRect);
  ASSERT_EQ(Frames.size(), 1u);
  EXPECT_EQ(Frames[0]->Rect, Bounds(500, 0, W, RH));  // character of byte 3
  H.SetFocusFrame(false);
  const TRecordingSurface& Outlined = Driver->PaintAll();
  EXPECT_TRUE(Outlined.OpsOfKind(okFocusRect).empty());
  const auto Outlines = Outlined.OpsOfKind(okRectangle);
  ASSERT_EQ(Outlines.size(), 1u);
  EXPECT_EQ(Outlines[0]->State.PenColor, 0x800000);
  EXPECT_EQ(Outlines[0]->State.BrushStyle, bsClear);

  // Without the focus there is neither caret nor frame.
  Host.TakeFocus();
  EXPECT_FALSE(Host.CaretCreated());
  EXPECT_TRUE(Driver->PaintAll().OpsOfKind(okRectangle).empty());
}
