// The editor control's painting: the gutter with line numbers and mark glyphs, the text lines token
// by token with the selection laid over them, the right edge, the area below the text, the size of a
// character cell and the caret's shape.
//
// Every pixel of the invalid rectangle is painted exactly once and nothing outside it, so the
// control needs neither background erasing nor double buffering.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "editor/SrcEdit.h"
#include "editor/SrcEditMiscProcs.h"
#include "editor/SrcEditTextUtils.h"
#include "runtime/StrUtils.h"

using srcedit::ClampInt;

namespace {

// How far beyond the last visible column a line is handed to the highlighter. A token is decided
// by its own characters and a few after it, so every token that starts in view comes out as in the
// whole line; one that runs on past this margin is longer than any keyword and keeps its kind.
constexpr int64_t kPaintLookahead = 1024;

bool IsBlanks(std::string_view T) {
  return std::all_of(T.begin(), T.end(), [](char C) { return C == ' '; });
}

// Runs Body with Drawer attached to DC; the drawer lets go of DC also when Body throws.
template <class F>
void Drawing(TheTextDrawer& Drawer, TSurface& DC, F&& Body) {
  Drawer.StartDrawing(DC);
  try {
    Body();
  } catch (...) {
    Drawer.FinishDrawing();
    throw;
  }
  Drawer.FinishDrawing();
}
}  // namespace

// ---- cell and caret -------------------------------------------------------------------------------

void TCustomSrcEdit::MeasureCharCell() {
  FTextDrawer->SetBaseFont(&FFont);
  bool ItalicUsed = false;
  bool BoldUsed = false;
  if (FHighlighter != nullptr) {
    for (int I = 0, N = FHighlighter->AttributeCount(); I < N; ++I)
      if (TSrcHighlighterAttributes* A = FHighlighter->Attribute(I)) {
        ItalicUsed = ItalicUsed || A->Style().Contains(fsItalic);
        BoldUsed = BoldUsed || A->Style().Contains(fsBold);
      }
  } else {
    ItalicUsed = FFont.Style().Contains(fsItalic);
    BoldUsed = FFont.Style().Contains(fsBold);
  }
  // As tall as the italic face and as wide as the bold face whenever those can appear; never less
  // than one pixel, whatever the extra spacing, so that rows and columns can be counted.
  FTextDrawer->SetMeasureStyle(ItalicUsed ? TFontStyles{fsItalic} : TFontStyles{});
  FLineHeight = ClampInt(std::max<int64_t>(int64_t{FTextDrawer->CellHeight()} + FExtraLineSpacing, 1));
  FTextDrawer->SetMeasureStyle(BoldUsed ? TFontStyles{fsBold} : TFontStyles{});
  FCharWidth = std::max(FTextDrawer->CellWidth(), 1);
  FTextOffset = ClampInt(int64_t{FGutterWidth} + 2 - int64_t{FLeftChar - 1} * FCharWidth);
}

void TCustomSrcEdit::CreateCaretShape() {
  TSrcEditCaretType Type = FInsertMode ? FInsertCaret : FOverwriteCaret;
  int W = FCharWidth;
  int H = FLineHeight - 2;
  TPoint Offset;
  switch (Type) {
    case ctVerticalLine:
      W = 2;
      Offset = Point(-1, 0);
      break;
    case ctHorizontalLine:
      H = 2;
      Offset = Point(0, FLineHeight - 2);
      break;
    case ctHalfBlock:
      H = (FLineHeight - 2) / 2;
      Offset = Point(0, (FLineHeight - 2) / 2);
      break;
    case ctBlock:
      break;
  }
  // A row of a few pixels still gets a visible caret inside it.
  H = std::max(H, 1);
  Offset.Y = std::max(Offset.Y, 0);
  FCaretOffset = Offset;
  FStateFlags.Exclude(esCaretShown);
  // Only the focused window owns the caret.
  if (!Focused()) return;
  FHost->CreateCaret(TCaretShape{W, H, nullptr});
  PlaceSystemCaret();
}

// ---- paint ----------------------------------------------------------------------------------------

void TCustomSrcEdit::Paint(TCanvas& Canvas, const TRect& AClip) {
  TRect Clip = AClip;
  int64_t TextLeft = int64_t{FGutterWidth} + 2;
  int64_t FirstCol = FLeftChar;
  if (Clip.Left > TextLeft) FirstCol += (Clip.Left - TextLeft) / FCharWidth;
  int64_t LastCol = FLeftChar + (Clip.Right - TextLeft + FCharWidth - 1) / FCharWidth;
  int FirstLine = ClampInt(std::max<int64_t>(FTopLine + int64_t{Clip.Top} / FLineHeight, FTopLine));
  // The last row that reaches into the clip; an empty document gives 0.
  int LastLine = ClampInt(
      std::min<int64_t>(FTopLine + (int64_t{Clip.Bottom} + FLineHeight - 1) / FLineHeight - 1, LinesCount()));

  if (FStateFlags.Contains(esCaretShown) && FHost != nullptr) {
    FHost->HideCaret();
    FStateFlags.Exclude(esCaretShown);
  }
  try {
    if (Clip.Left < FGutterWidth)
      DrawGutter(Canvas, Rect(Clip.Left, Clip.Top, std::min(Clip.Right, FGutterWidth), Clip.Bottom),
                 FirstLine, LastLine);
    if (FGutterWidth < Clip.Right)
      DrawTextLines(Canvas, Rect(std::max(Clip.Left, FGutterWidth), Clip.Top, Clip.Right, Clip.Bottom),
                    FirstLine, LastLine, ClampInt(FirstCol), ClampInt(LastCol));
    NotifyPaint(Canvas);
  } catch (...) {
    PlaceSystemCaret();
    throw;
  }
  PlaceSystemCaret();
}

void TCustomSrcEdit::NotifyPaint(TCanvas& Canvas) {
  if (!OnPaint) return;
  Canvas.Font().Assign(FFont);
  Canvas.Brush().Color = FColor;
  OnPaint(this, &Canvas);
}

bool TCustomSrcEdit::QuerySpecialLineColors(int Line, TColor& FG, TColor& BG) {
  if (!OnSpecialLineColors) return false;
  bool Special = false;
  OnSpecialLineColors(this, Line, Special, FG, BG);
  return Special;
}

// ---- gutter ---------------------------------------------------------------------------------------

void TCustomSrcEdit::DrawGutter(TCanvas& Canvas, const TRect& Clip, int FirstLine, int LastLine) {
  if (Clip.IsEmpty()) return;
  if (FirstLine == 1 && LastLine == 0) LastLine = 1;  // an empty document still numbers line 1
  TColor GutterColor = FGutter->Color();
  Canvas.Brush().Color = GutterColor;
  Canvas.Brush().Style = bsSolid;
  TSurface& DC = Canvas.Handle();

  if (FGutter->ShowLineNumbers()) {
    bool GutterFont = FGutter->UseFontStyle();
    FTextDrawer->StartDrawing(DC);
    try {
      if (GutterFont) {
        FTextDrawer->SetBaseFont(&FGutter->Font());
        FTextDrawer->SetForegroundColor(FGutter->Font().Color());
      } else {
        FTextDrawer->SetForegroundColor(FFont.Color());
        FTextDrawer->SelectStyle(TFontStyles{});
      }
      FTextDrawer->SetBackgroundColor(GutterColor);
      int64_t Bottom = int64_t{FirstLine - FTopLine} * FLineHeight;
      for (int L = FirstLine; L <= LastLine; ++L) {
        int64_t Top = Bottom;
        Bottom += FLineHeight;
        TRect Row = Rect(Clip.Left, ClampInt(std::max<int64_t>(Top, Clip.Top)), Clip.Right,
                         ClampInt(std::min<int64_t>(Bottom, Clip.Bottom)));
        if (Row.IsEmpty()) continue;
        std::u32string Number = ToUnicode(CodePage(), FGutter->LineNumberText(L));
        TSize Extent = DC.TextExtent(Number);
        // Right-aligned and centred in the row; a font taller than the row is cut to it.
        int X = FGutterWidth - FGutter->RightOffset() - 2 - Extent.CX;
        int Y = ClampInt(Top + (FLineHeight - Extent.CY) / 2);
        DC.ExtTextOut(X, Y, ETO_OPAQUE | ETO_CLIPPED, &Row, Number, nullptr);
      }
      TRect Below = Clip;
      Below.Top = ClampInt(std::max<int64_t>(Bottom, Clip.Top));
      if (!Below.IsEmpty())
        FTextDrawer->DrawCells(Below.Left, Below.Top, ETO_OPAQUE, Below, std::string_view());
    } catch (...) {
      FTextDrawer->FinishDrawing();
      if (GutterFont) FTextDrawer->SetBaseFont(&FFont);
      throw;
    }
    FTextDrawer->FinishDrawing();
    if (GutterFont) FTextDrawer->SetBaseFont(&FFont);
  } else {
    DC.ExtTextOut(Clip.Left, Clip.Top, ETO_OPAQUE, &Clip, std::u32string_view(), nullptr);
  }

  // The separator: a light line and one in the gutter colour, each drawn where the clip holds it.
  Canvas.Pen().Width = 1;
  Canvas.Pen().Style = psSolid;
  const TColor SeparatorColors[2] = {clWindow, GutterColor};
  for (int I = 0; I < 2; ++I) {
    int X = FGutterWidth - 2 + I;
    if (X < Clip.Left || X >= Clip.Right) continue;
    Canvas.Pen().Color = SeparatorColors[I];
    Canvas.MoveTo(X, Clip.Top);
    Canvas.LineTo(X, Clip.Bottom);
  }

  if (FBookMarkOptions->GlyphsVisible() && !FMarkList->Empty() && LastLine >= FirstLine)
    DrawMarks(Canvas, Clip, FirstLine, LastLine);
}

void TCustomSrcEdit::DrawMarks(TCanvas& Canvas, const TRect& Clip, int FirstLine, int LastLine) {
  // Glyphs keep to the gutter part of the clip, whatever their size.
  TSurface& DC = Canvas.Surface();
  int Saved = DC.SaveState();
  try {
    DC.IntersectClipRect(Clip);
    std::vector<int> Offsets(static_cast<size_t>(std::max(LastLine - FTopLine + 1, 0)), 0);
    bool FirstKind = FBookMarkOptions->DrawBookmarksFirst();
    bool SecondPass = false;
    for (int Pass = 0; Pass < 2; ++Pass) {
      if (Pass == 1 && !SecondPass) break;
      for (int I = 0; I < FMarkList->Count(); ++I) {
        TSrcEditMark* M = FMarkList->Items(I);
        if (!M->Visible() || M->Line() < FirstLine || M->Line() > LastLine) continue;
        bool PassOneKind = M->IsBookmark() == FirstKind;
        if (Pass == 0 && !PassOneKind) {
          SecondPass = true;
          continue;
        }
        if (Pass == 1 && PassOneKind) continue;
        DrawMark(Canvas, *M, PassOneKind, Offsets);
      }
    }
  } catch (...) {
    DC.RestoreState(Saved);
    throw;
  }
  DC.RestoreState(Saved);
}

void TCustomSrcEdit::DrawMark(TCanvas& Canvas, TSrcEditMark& Mark, bool FirstPassKind,
                              std::vector<int>& Offsets) {
  size_t Row = static_cast<size_t>(Mark.Line() - FTopLine);
  if (Row >= Offsets.size()) return;
  int Y = ClampInt(int64_t(Row) * FLineHeight);
  int& Offset = Offsets[Row];
  TCustomImageList* Images = FBookMarkOptions->BookmarkImages();
  int Index = Mark.ImageIndex();
  if (Images != nullptr && !Mark.InternalImage() && Index >= 0 && Index < Images->Count()) {
    if (FirstPassKind)
      Offset = 0;
    else if (Offset == 0)
      Offset = FBookMarkOptions->Xoffset();
    Images->Draw(Canvas, FBookMarkOptions->LeftMargin() + Offset, Y, Index, true);
    Offset += FBookMarkOptions->Xoffset();
  } else if (Index >= 0 && Index <= 9) {
    if (!FInternalImage) FInternalImage = std::make_unique<TSrcInternalImage>("SrcEditInternalImages", 10);
    FInternalImage->DrawGlyph(Canvas, Index, FBookMarkOptions->LeftMargin() + Offset, Y, FLineHeight);
    Offset += FBookMarkOptions->Xoffset();
  }
}

// ---- text lines -----------------------------------------------------------------------------------

// The state of one DrawTextLines call: the clip, the column range, the selection bounds, the
// colours of the line being drawn and the run of tokens that look alike.
class TCustomSrcEdit::TPaintContext {
 public:
  TPaintContext(TCustomSrcEdit& E, TSurface& DC, const TRect& Clip, int FirstCol, int LastCol, TColor EB)
      : E(E), DC(DC), Drawer(*E.FTextDrawer), Clip(Clip), FirstCol(FirstCol), LastCol(LastCol), EB(EB) {
    Run.reserve(static_cast<size_t>(std::max(128, E.FCharsInWindow)));
  }

  void ComputeSelection(int FirstLine, int LastLine);
  void DrawLine(int Line);

  bool DrawEdge = false;
  int EdgeX = 0;

 private:
  int64_t ColX(int64_t Col) const { return (Col - 1) * E.FCharWidth + E.FTextOffset; }
  int ColXClamped(int64_t Col) const {
    return ClampInt(std::clamp<int64_t>(ColX(Col), LineRect.Left, LineRect.Right));
  }
  void UseNormalColors() {
    Drawer.SetForegroundColor(FG);
    Drawer.SetBackgroundColor(BG);
  }
  void UseSelectedColors() {
    Drawer.SetForegroundColor(SelFG);
    Drawer.SetBackgroundColor(SelBG);
  }
  void PaintToken(std::string_view Text, int CharsBefore, int64_t First, int64_t Last);
  void Fill(int Right);
  void AddToken(std::string_view T, int P, TColor F, TColor B, TFontStyles S);
  // The part of a token at P that a run must hold: nothing right of the last column, and nothing far
  // left of the first, so that a token as long as the line is never copied whole.
  std::string_view RunPart(std::string_view T, int& P) const;
  void FlushRun(bool FillToEnd);

  TCustomSrcEdit& E;
  TSurface& DC;
  TheTextDrawer& Drawer;
  TRect Clip;
  int FirstCol;
  int LastCol;
  TColor EB;

  // Selection, in display columns.
  bool ShowSelection = false;
  int SelStartLine = 0, SelStartCol = 0, SelEndLine = 0, SelEndCol = 0;

  // The line being drawn.
  int64_t LineTop = 0;
  TRect LineRect;
  TRect TokenRect;
  bool ComplexLine = false;
  bool LineSelected = false;
  int SelFrom = 0, SelTo = 0;
  bool Special = false;
  TColor FG = 0, BG = 0, SelFG = 0, SelBG = 0;
  std::string_view ExpandedText;
  AnsiString ExpandBuffer;

  // The run of tokens that look alike.
  std::string Run;
  int RunCharsBefore = 0;
  TColor RunFG = 0, RunBG = 0;
  TFontStyles RunStyle;
};

void TCustomSrcEdit::TPaintContext::ComputeSelection(int FirstLine, int LastLine) {
  ShowSelection = !(E.FHideSelection && !E.Focused());
  TPoint B = E.FBlockBegin;
  TPoint En = E.FBlockEnd;
  TPoint S, End;
  if (En.Y > B.Y) {
    S = B;
    End = En;
  } else if (En.Y < B.Y) {
    S = En;
    End = B;
  } else if (B.X == En.X) {
    ShowSelection = false;
  } else {
    S = Point(std::min(B.X, En.X), B.Y);
    End = Point(std::max(B.X, En.X), B.Y);
  }
  if (!ShowSelection || End.Y < FirstLine || S.Y > LastLine) {
    ShowSelection = false;
    return;
  }
  if (E.FSelectionMode == smColumn && S.X > End.X) std::swap(S.X, End.X);
  SelStartLine = S.Y;
  SelStartCol = E.CharPosToDisplayPos(S).X;
  SelEndLine = End.Y;
  SelEndCol = E.CharPosToDisplayPos(End).X;
  // Tabs on the two lines can turn the columns round; the block still lies between them.
  if (E.FSelectionMode == smColumn && SelStartCol > SelEndCol) std::swap(SelStartCol, SelEndCol);
}

void TCustomSrcEdit::TPaintContext::PaintToken(std::string_view Text, int CharsBefore, int64_t First,
                                               int64_t Last) {
  if (First > Last || TokenRect.Right <= TokenRect.Left) return;
  int64_t X = ColX(First);
  First -= CharsBefore;
  Last -= CharsBefore;
  if (First < 1) {
    X += (1 - First) * E.FCharWidth;
    First = 1;
  }
  int64_t Len = static_cast<int64_t>(Text.size());
  std::string_view Chars;
  if (First <= Len) {
    if (First > 1 && E.IsTrailByte(Text, static_cast<int>(First - 1))) {
      --First;
      X -= E.FCharWidth;
    }
    Chars =
        Text.substr(static_cast<size_t>(First - 1),
                    static_cast<size_t>(std::max<int64_t>(0, std::min(Last - First + 1, Len - First + 1))));
  }
  Drawer.DrawCells(ClampInt(X), ClampInt(LineTop), ETO_OPAQUE | ETO_CLIPPED, TokenRect, Chars);
  TokenRect.Left = TokenRect.Right;
}

void TCustomSrcEdit::TPaintContext::Fill(int Right) {
  TokenRect.Right = Right;
  if (TokenRect.Right <= TokenRect.Left) return;
  Drawer.DrawCells(TokenRect.Left, TokenRect.Top, ETO_OPAQUE, TokenRect, std::string_view());
  TokenRect.Left = TokenRect.Right;
}

void TCustomSrcEdit::TPaintContext::AddToken(std::string_view T, int P, TColor F, TColor B, TFontStyles S) {
  if (B == clNone) B = EB;
  if (F == clNone) F = E.FFont.Color();
  bool Join = false;
  if (!Run.empty()) {
    bool Blanks = IsBlanks(T);
    bool SameStyle = S == RunStyle || (!S.Contains(fsUnderline) && !RunStyle.Contains(fsUnderline) && Blanks);
    bool SameColor = (Special && !E.FOptions.Contains(eoSpecialLineDefaultFg)) || LineSelected ||
                     (B == RunBG && (F == RunFG || Blanks));
    Join = SameStyle && SameColor;
    if (!Join) FlushRun(false);
  }
  if (Join) {
    Run.append(RunPart(T, P));
    return;
  }
  Run.assign(RunPart(T, P));
  RunCharsBefore = P;
  RunFG = F;
  RunBG = B;
  RunStyle = S;
}

std::string_view TCustomSrcEdit::TPaintContext::RunPart(std::string_view T, int& P) const {
  // Columns P+1 to LastCol+1 at most; the column after the last one keeps the run reaching past it.
  T = T.substr(0, static_cast<size_t>(std::clamp<int64_t>(int64_t{LastCol} + 1 - P, 0, T.size())));
  // One character before the first column stays, for the double-byte adjustment of PaintToken; with
  // lead bytes about, where characters begin is known only from the token's start.
  if (!E.FCodePageHasLeadBytes && Run.empty()) {
    const int64_t Skip = std::clamp<int64_t>(int64_t{FirstCol} - 2 - P, 0, T.size());
    T.remove_prefix(static_cast<size_t>(Skip));
    P += static_cast<int>(Skip);
  }
  return T;
}

void TCustomSrcEdit::TPaintContext::FlushRun(bool FillToEnd) {
  int64_t Len = static_cast<int64_t>(Run.size());
  int64_t C1 = std::max<int64_t>(FirstCol, int64_t{RunCharsBefore} + 1);
  int64_t C2 = std::min<int64_t>(LastCol, RunCharsBefore + Len + 1);
  bool U1 = false, U2 = false, Split = false, Sel = LineSelected;
  if (ComplexLine) {
    U1 = C1 < SelFrom;
    Sel = C1 < SelTo && C2 >= SelFrom;
    U2 = C2 >= SelTo;
    Split = Sel && (U1 || U2);
  }
  if (Len > 0) {
    if (!Special) {
      FG = RunFG;
      BG = RunBG;
    } else if (E.FOptions.Contains(eoSpecialLineDefaultFg)) {
      FG = RunFG;
    }
    Drawer.SelectStyle(RunStyle);
    if (Split) {
      if (U1) {
        UseNormalColors();
        TokenRect.Right = ColXClamped(SelFrom);
        PaintToken(Run, RunCharsBefore, C1, SelFrom);
      }
      UseSelectedColors();
      TokenRect.Right = ColXClamped(std::min<int64_t>(SelTo, C2));
      PaintToken(Run, RunCharsBefore, std::max<int64_t>(SelFrom, C1), std::min<int64_t>(SelTo, C2));
      if (U2) {
        UseNormalColors();
        TokenRect.Right = ColXClamped(C2);
        PaintToken(Run, RunCharsBefore, SelTo, C2);
      }
    } else {
      if (Sel)
        UseSelectedColors();
      else
        UseNormalColors();
      TokenRect.Right = ColXClamped(C2);
      PaintToken(Run, RunCharsBefore, C1, C2);
    }
  }
  Run.clear();
  if (!FillToEnd || TokenRect.Left >= LineRect.Right) return;
  if (!Special) BG = EB;
  if (ComplexLine) {
    if (TokenRect.Left < ColX(SelFrom)) {
      UseNormalColors();
      Fill(ColXClamped(SelFrom));
    }
    if (TokenRect.Left < ColX(SelTo)) {
      UseSelectedColors();
      Fill(ColXClamped(SelTo));
    }
    UseNormalColors();
    Fill(LineRect.Right);
  } else {
    if (LineSelected)
      UseSelectedColors();
    else
      UseNormalColors();
    Fill(LineRect.Right);
  }
}

void TCustomSrcEdit::TPaintContext::DrawLine(int Line) {
  // The line only up to the last column shown and a margin beyond it: a line of any length costs
  // what its shown part costs, and the token under the right edge still comes out as in the whole
  // line. (The columns left of the view are walked all the same: the highlighter starts at the
  // line's beginning.)
  ExpandedText = E.FLines->ExpandedPrefix(Line - 1, int64_t{LastCol} + kPaintLookahead, ExpandBuffer);

  ComplexLine = false;
  SelFrom = 0;
  SelTo = 0;
  if (ShowSelection && SelStartLine <= Line && Line <= SelEndLine) {
    bool Column = E.FSelectionMode == smColumn;
    bool Normal = E.FSelectionMode == smNormal;
    SelFrom = FirstCol;
    SelTo = LastCol == INT_MAX ? INT_MAX : LastCol + 1;
    if (Column || (Normal && Line == SelStartLine)) {
      if (SelStartCol > LastCol) {
        SelFrom = SelTo = 0;
      } else if (SelStartCol > FirstCol) {
        SelFrom = SelStartCol;
        ComplexLine = true;
      }
    }
    if (Column || (Normal && Line == SelEndLine)) {
      if (SelEndCol < FirstCol) {
        SelFrom = SelTo = 0;
      } else if (SelEndCol < LastCol) {
        SelTo = SelEndCol;
        ComplexLine = true;
      }
    }
    if (Column) {
      if (E.IsTrailByte(ExpandedText, SelFrom - 1)) ++SelFrom;
      if (E.IsTrailByte(ExpandedText, SelTo - 1)) ++SelTo;
    }
    if (SelFrom == 0 && SelTo == 0) ComplexLine = false;
    SelTo = std::max(SelTo, SelFrom);
  }

  LineTop = int64_t{Line - E.FTopLine} * E.FLineHeight;
  LineRect = Rect(Clip.Left, ClampInt(std::max<int64_t>(LineTop, Clip.Top)), Clip.Right,
                  ClampInt(std::min<int64_t>(LineTop + E.FLineHeight, Clip.Bottom)));
  if (LineRect.IsEmpty()) return;

  FG = E.FFont.Color();
  BG = EB;
  Special = E.QuerySpecialLineColors(Line, FG, BG);
  if (Special) {
    SelFG = BG;
    SelBG = FG;
  } else {
    SelFG = E.FSelectedColor->Foreground();
    SelBG = E.FSelectedColor->Background();
  }
  LineSelected = !ComplexLine && SelFrom > 0;
  TokenRect = LineRect;

  if (E.FHighlighter == nullptr) {
    if (ComplexLine) {
      UseNormalColors();
      TokenRect = Rect(ColXClamped(FirstCol), LineRect.Top, ColXClamped(SelFrom), LineRect.Bottom);
      PaintToken(ExpandedText, 0, FirstCol, SelFrom);
      TokenRect = Rect(ColXClamped(SelTo), LineRect.Top, ColXClamped(LastCol), LineRect.Bottom);
      PaintToken(ExpandedText, 0, SelTo, LastCol);
      UseSelectedColors();
      TokenRect = Rect(ColXClamped(SelFrom), LineRect.Top, ColXClamped(SelTo), LineRect.Bottom);
      PaintToken(ExpandedText, 0, SelFrom, SelTo);
    } else {
      if (LineSelected)
        UseSelectedColors();
      else
        UseNormalColors();
      PaintToken(ExpandedText, 0, FirstCol, LastCol);
    }
  } else {
    TSrcCustomHighlighter& H = *E.FHighlighter;
    H.RestoreRange(E.FLines->Ranges(Line - 1));
    H.BeginLine(ExpandedText, Line - 1);
    Run.clear();
    while (!H.AtLineEnd()) {
      int P = H.TokenStart();
      if (P > LastCol) break;  // nothing further right is visible
      std::string_view T = H.TokenText();
      if (int64_t{P} + static_cast<int64_t>(T.size()) >= FirstCol) {
        if (TSrcHighlighterAttributes* A = H.TokenAttribute())
          AddToken(T, P, A->Foreground(), A->Background(), A->Style());
        else
          AddToken(T, P, FG, BG, E.FFont.Style());
      }
      H.NextToken();
    }
    FlushRun(true);
  }

  if (DrawEdge) {
    DC.MoveTo(EdgeX, LineRect.Top);
    DC.LineTo(EdgeX, LineRect.Bottom);
  }
}

void TCustomSrcEdit::DrawTextLines(TCanvas& Canvas, const TRect& AClip, int FirstLine, int LastLine,
                                   int FirstCol, int LastCol) {
  TRect Clip = AClip;
  if (Clip.IsEmpty()) return;
  TGraphicsSystem& G = Canvas.Graphics();
  TColor EB = FColor;
  if (FHighlighter != nullptr)
    if (TSrcHighlighterAttributes* A = FHighlighter->DefaultAttribute(daWhitespace);
        A && A->Background() != clNone)
      EB = A->Background();

  TSurface& DC = Canvas.Surface();
  // The two pixels between gutter and text never hold text.
  if (Clip.Left < FGutterWidth + 2) {
    TRect Strip = Rect(std::max(Clip.Left, FGutterWidth), Clip.Top, std::min(Clip.Right, FGutterWidth + 2),
                       Clip.Bottom);
    if (!Strip.IsEmpty()) {
      DC.SetBkColor(G.ColorToRGB(EB));
      DC.ExtTextOut(Strip.Left, Strip.Top, ETO_OPAQUE, &Strip, std::u32string_view(), nullptr);
    }
    Clip.Left = FGutterWidth + 2;
    if (Clip.IsEmpty()) return;
  }

  TPaintContext Ctx(*this, DC, Clip, FirstCol, LastCol, EB);
  if (FRightEdge > 0) {
    int64_t X = int64_t{FRightEdge} * FCharWidth + FTextOffset;  // the left edge of column RightEdge + 1
    Ctx.DrawEdge = X >= Clip.Left && X < Clip.Right;
    Ctx.EdgeX = ClampInt(X);
  }
  if (Ctx.DrawEdge) DC.SetPen(G.ColorToRGB(FRightEdgeColor), 1, psSolid);

  if (LastLine >= FirstLine) {
    Ctx.ComputeSelection(FirstLine, LastLine);
    FTextDrawer->SelectStyle(FFont.Style());
    Drawing(*FTextDrawer, DC, [&] {
      for (int L = FirstLine; L <= LastLine; ++L) Ctx.DrawLine(L);
    });
  }

  TRect Below = Clip;
  Below.Top = ClampInt(std::max<int64_t>(int64_t{LastLine - FTopLine + 1} * FLineHeight, Clip.Top));
  if (!Below.IsEmpty()) {
    DC.SetBkColor(G.ColorToRGB(EB));
    DC.ExtTextOut(Below.Left, Below.Top, ETO_OPAQUE, &Below, std::u32string_view(), nullptr);
    if (Ctx.DrawEdge) {
      DC.MoveTo(Ctx.EdgeX, Below.Top);
      DC.LineTo(Ctx.EdgeX, Below.Bottom);
    }
  }
}
