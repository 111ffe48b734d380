// The hex view's screen: metrics and column widths, the offset texts, drawing each cell, the caret.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "hexview/hexeditor.h"
#include "runtime/CodePage.h"
#include "runtime/StrUtils.h"

namespace {

// Octal digits of the value read as unsigned, with a leading "0". For example, 8 gives "010" and 0
// gives "00".
std::string OctalText(int64_t Value) {
  std::string Digits;
  auto U = static_cast<uint64_t>(Value);
  do {
    Digits.insert(Digits.begin(), static_cast<char>('0' + (U & 7)));
    U >>= 3;
  } while (U != 0);
  return "0" + Digits;
}

// The character count of the decimal form; for example, 4096 gives 4.
int DecimalDigits(int64_t Value) { return static_cast<int>(std::to_string(Value).size()); }

// At least one digit: 0 gives 1 and 0xFFF0 gives 4.
int HexDigits(int64_t Value) {
  int N = 1;
  for (auto U = static_cast<uint64_t>(Value) >> 4; U != 0; U >>= 4) ++N;
  return N;
}

std::u32string Chars(std::string_view Ansi) { return ToUnicode(CodePage1252(), Ansi); }

}  // namespace

// ---- metrics --------------------------------------------------------------------------------------

void THexEditor::ComputeOffsetChars() {
  // The first offset of the last row is the widest one shown, so it sizes the column. Hex adds 3
  // for "0x" and the separator. For example, 100 rows of 16 give 1584 = 0x630, so 6 chars. Octal
  // adds 3 for "o " and the separator.
  const int64_t Last = (RowCount() - 1) * FBytesPerLine;
  switch (FOffsetDisplay) {
    case odHex:
      FOffsetChars = HexDigits(Last) + 3;
      break;
    case odDec:
      FOffsetChars = DecimalDigits(Last) + 1;
      break;
    case odOctal:
      FOffsetChars = static_cast<int>(OctalText(Last).size()) + 3;
      break;
    case odNone:
      FOffsetChars = 0;
      break;
  }
}

// The cell width is that of "w" and the row height comes from "yY", both measured with the view's
// font.
void THexEditor::UpdateMetrics() {
  int W = 0, H = 0;
  TGraphicsSystem& G = GraphicsSystem();
  if (TSurface* Screen = G.AcquireScreenSurface()) {
    {
      // The canvas sits in its own scope so it is gone before the surface is released.
      TCanvas Canvas(*Screen, G);
      Canvas.Font().Assign(Font());
      W = Canvas.TextWidth("w");
      H = Canvas.TextHeight("yY");
    }
    G.ReleaseScreenSurface(Screen);
  } else {
    // No screen to measure on: estimate from the font's height, as a fixed face would be.
    const int PixelHeight = std::abs(Font().Height());
    // The width is about six tenths of the height, rounded. For example, 20 px gives a width of 12
    // and a height of 25.
    W = (6 * PixelHeight + 5) / 10;
    H = PixelHeight + PixelHeight / 4;
  }
  // Every division by the cell size and every column needs at least a pixel.
  FCharWidth = std::max(W, 1);
  // Two pixels are added above the text height; CreateHexCaret takes them back off so the caret
  // covers the text height.
  SetDefaultRowHeight(std::max(H + 2, 1));
  ComputeOffsetChars();

  const int B = FBytesPerLine;
  SetColWidths(0, FOffsetChars * FCharWidth);
  SetColWidths(1, FShowMarkerColumn ? FCharWidth : 0);
  for (int I = 0; I < 2 * B; ++I) {
    // Column I+2 is double width when it leaves 1 modulo FBytesPerColumn2. With 4, that is columns
    // 5, 9, 13 and so on, so each group of four hex columns ends with a wide one.
    const bool GroupEnd = (I + 2) % FBytesPerColumn2 == 1;
    SetColWidths(I + 2, GroupEnd ? 2 * FCharWidth : FCharWidth);
  }
  // Everything from column 2B+2 on gets one character.
  for (int C = 2 * B + 2; C < ColCount(); ++C) SetColWidths(C, FCharWidth);
}

// The caret's size follows the font, so a focused view rebuilds it.
void THexEditor::FontChanged() {
  UpdateMetrics();
  InvalidateGrid();
  if (Focused()) {
    CreateHexCaret();
    PlaceCaret();
    Host()->ShowCaret();
  }
}

// Each text is padded to FOffsetChars. For example, hex with N = 6 gives "0x020" plus the
// separator for offset 32. Decimal is right-aligned with spaces, and octal is padded with zeros.
std::string THexEditor::RowOffsetText(int64_t Start) const {
  const char Sep = static_cast<char>(FOffsetSeparator);
  const int N = FOffsetChars;
  switch (FOffsetDisplay) {
    case odHex:
      return "0x" + IntToHex(static_cast<uint64_t>(Start), std::max(N - 3, 1)) + Sep;
    case odDec: {
      std::string S = std::to_string(Start);
      if (static_cast<int>(S.size()) < N - 1) S.insert(0, static_cast<size_t>(N - 1) - S.size(), ' ');
      return S + Sep;
    }
    case odOctal: {
      std::string S = OctalText(Start);
      if (static_cast<int>(S.size()) < N - 3) S.insert(0, static_cast<size_t>(N - 3) - S.size(), '0');
      return "o " + S + Sep;
    }
    case odNone:
    default:
      // With odNone FOffsetChars is 0, so column 0 is zero wide.
      return " ";
  }
}

// ---- caret ----------------------------------------------------------------------------------------

void THexEditor::CreateHexCaret() {
  if (Host() == nullptr) return;
  // Any existing caret is destroyed before the new shape is made.
  if (FCaretCreated) Host()->DestroyCaret();
  const int W = FCharWidth;
  const int H = std::max(RowHeight() - 2, 1);
  FCaretImage.Width = W;
  FCaretImage.Height = H;
  // Every pixel starts opaque with zero colour bits, which leaves the covered screen unchanged.
  FCaretImage.Pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0xFF000000u);
  // The caret inverts what it covers; its shape is the frame colour with every bit flipped, so on
  // the window's white the caret shows in the frame colour.
  const auto Rgb = static_cast<uint32_t>(ColorToRGB(FColors->CursorFrame())) ^ 0xFFFFFFu;
  // ColorToRGB keeps red in the low byte; the swap moves it to bits 16..23. For example, 0x0000FF
  // becomes 0xFFFF0000.
  const uint32_t Argb = 0xFF000000u | ((Rgb & 0xFF) << 16) | (Rgb & 0xFF00) | ((Rgb >> 16) & 0xFF);
  for (int Y = 0; Y < H; ++Y) {
    for (int X = 0; X < W; ++X) {
      // csFull fills the cell, csLeftLine uses the two left columns and csBottomLine the two
      // bottom rows.
      const bool In = FCaretStyle == csFull || (FCaretStyle == csLeftLine && X < 2) ||
                      (FCaretStyle == csBottomLine && Y >= H - 2);
      if (In)
        FCaretImage.Pixels[static_cast<size_t>(Y) * static_cast<size_t>(W) + static_cast<size_t>(X)] = Argb;
    }
  }
  FCaretImage.Id = 0x48455843;  // "HEXC": names the bitmap in recordings
  Host()->CreateCaret(TCaretShape{W, H, &FCaretImage});
  FCaretCreated = true;
}

void THexEditor::SetCaretStyle(TCaretStyle Value) {
  if (Value == FCaretStyle) return;
  FCaretStyle = Value;
  // An unfocused view only records the style; the next FocusIn builds the caret with it.
  if (!Focused()) return;
  CreateHexCaret();
  Host()->SetCaretPos(Point(-50, -50));
  Host()->ShowCaret();
  InvalidateGrid();
}

void THexEditor::SetAutoCaretMode(bool Value) {
  FAutoCaretMode = Value;
  if (Value) ApplyAutoCaret();
}

// Insert mode shows a left line and overwrite mode a full block.
void THexEditor::ApplyAutoCaret() { SetCaretStyle(InsertMode() ? csLeftLine : csFull); }

void THexEditor::PlaceCaret() {
  if (!Focused()) return;
  const TRect R = CellRect(Col(), Row());
  // A current cell scrolled out of view parks the caret at (-50,-50).
  Host()->SetCaretPos(R.IsEmpty() ? Point(-50, -50) : Point(R.Left, R.Top));
}

void THexEditor::TopLeftChanged() { PlaceCaret(); }

// ---- cells ----------------------------------------------------------------------------------------

void THexEditor::RepaintByte(int64_t Offset) {
  int C;
  int64_t R;
  CellOfByte(Offset, false, C, R);
  InvalidateCell(C, R);
  InvalidateCell(C + 1, R);
  CellOfByte(Offset, true, C, R);
  InvalidateCell(C, R);
}

void THexEditor::DrawCell(TCanvas& Canvas, int ACol, int64_t ARow, const TRect& ARect, TGridDrawState) {
  const int B = FBytesPerLine;
  const TColor FontColor = Font().Color();
  auto Out = [&](std::u32string_view Text, TColor Fg, TColor Bg) {
    Canvas.Font().SetColor(Fg);
    Canvas.Brush().Color = Bg;
    Canvas.Brush().Style = bsSolid;
    TextRect(Canvas, ARect, ARect.Left, ARect.Top, Text);
  };
  const bool HasFocus = Focused();

  // With no data, the offset column shows offset zero, other cells are blank and the caret sits on
  // column 2, the one cell SelectCell allows.
  if (FDataSize <= 0) {
    std::string Text = "   ";
    if (ACol == 0) {
      const char Sep = static_cast<char>(FOffsetSeparator);
      switch (FOffsetDisplay) {
        case odHex:
          Text = std::string("0x0") + Sep;
          break;
        case odDec:
          Text = std::string("0") + Sep;
          break;
        case odOctal:
          Text = std::string("o 0") + Sep;
          break;
        case odNone:
          break;
      }
    }
    Out(Chars(Text), FColors->Offset(), FColors->Background());
    if (ACol == 2 && HasFocus) Host()->SetCaretPos(Point(ARect.Left, ARect.Top));
    return;
  }

  if (ACol == 0) {
    Out(Chars(RowOffsetText(ARow * B)), FColors->Offset(), FColors->Background());
    return;
  }
  if (ACol == 1) {
    // The first marker digit whose row matches is drawn. Assigning the view's font back afterwards
    // keeps later cells in the normal face.
    for (size_t I = 0; I < FMarkers.size(); ++I) {
      if (FMarkers[I] != ARow) continue;
      // The digit is drawn in a smaller proportional face, three quarters of the view's size.
      const int Size = static_cast<int>(std::nearbyint(0.75 * Font().Size()));
      Canvas.Font().SetName("Arial");
      Canvas.Font().SetSize(Size);
      const char32_t Digit = U'0' + static_cast<char32_t>(I);
      Out(std::u32string_view(&Digit, 1), FColors->PositionText(), FColors->PositionBackground());
      Canvas.Font().Assign(Font());
      return;
    }
    Out(U" ", FontColor, FColors->Background());
    return;
  }
  if (ACol == GapColumn()) {
    Out(U" ", FontColor, FColors->Background());
    return;
  }

  bool CharPane = false;
  const int64_t Offset = ByteAtCell(ACol, ARow, &CharPane);
  // Cells past the data end, and bytes CachedByte gives as negative, are drawn blank.
  const int Value = Offset < FDataSize ? CachedByte(Offset) : -1;
  if (Value < 0) {
    Out(U" ", FontColor, FColors->Background());
    return;
  }
  const auto Byte = static_cast<uint8_t>(Value);
  char32_t Text;
  if (CharPane) {
    Text = ByteToDisplayChar(Byte);
  } else {
    const bool High = ((ACol - 2) % 2 == 0) != FSwapNibbles;
    Text = static_cast<char32_t>("0123456789ABCDEF"[High ? Byte >> 4 : Byte & 15]);
  }

  // Changed bytes are highlighted only in overwrite mode.
  const bool Changed = !InsertMode() && ByteChanged(Offset);
  // Groups of FBytesPerColumn2 columns alternate colours. For example, with 4, columns 2 to 5 form
  // group 0 and columns 6 to 9 group 1.
  const bool OddGroup = ((ACol - 2) / FBytesPerColumn2) % 2 == 0;
  TColor Fg, Bg = FColors->Background();
  if (Changed) {
    Fg = FColors->ChangedText();
    Bg = FColors->ChangedBackground();
  } else if (CharPane) {
    Fg = FontColor;
  } else {
    Fg = OddGroup ? FColors->OddColumn() : FColors->EvenColumn();
  }
  // Selected cells swap colours. Unchanged hex digits then take the group's inverted colour
  // instead of the plain background.
  if (FSelStart >= 0 && Offset >= FSelStart && Offset <= FSelEnd) {
    std::swap(Fg, Bg);
    if (!Changed && !CharPane) Fg = OddGroup ? FColors->OddInverted() : FColors->EvenInverted();
  }
  Out(std::u32string_view(&Text, 1), Fg, Bg);

  // The caret and the twin frame are drawn only on the current row while focused; the caret is
  // placed during painting.
  if (ARow != Row() || !HasFocus) return;
  if (ACol == Col()) {
    Host()->SetCaretPos(Point(ARect.Left, ARect.Top));
  } else if (ACol == TwinColumn(Col())) {
    // The same byte in the other pane gets a frame one character wide.
    const TRect Frame = Rect(ARect.Left, ARect.Top, ARect.Left + FCharWidth, ARect.Bottom);
    // FFocusFrame chooses the system dotted focus rectangle. Otherwise a 1-pixel rectangle is
    // drawn in the frame colour with a clear brush so the glyph shows, and the brush is restored
    // after.
    if (FFocusFrame) {
      Canvas.DrawFocusRect(Frame);
    } else {
      Canvas.Pen().Color = FColors->CursorFrame();
      Canvas.Pen().Style = psSolid;
      Canvas.Pen().Width = 1;
      Canvas.Brush().Style = bsClear;
      Canvas.Rectangle(Frame);
      Canvas.Brush().Style = bsSolid;
    }
  }
}
