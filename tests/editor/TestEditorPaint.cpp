/*
 * Checks how the editor paints and how its gutter, caret and cell size respond to settings. It
 * drives a TSrcEdit through a fake window host and fake graphics, records every drawing call on a
 * surface, and reads that surface back as a grid of character cells with separate text, style,
 * foreground and background rows. The fixture builds a three-line C++ document whose comment,
 * string and number colours are set. Each test changes the selection, gutter, marks, font or
 * scroll position, paints the whole window or a clip, and compares rows. Most tests also require
 * every pixel to be painted exactly once and the surface state to be balanced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeGraphicsSystem.h"
#include "FakeWindowHost.h"
#include "RecordingSurface.h"
#include "editor/SrcEdit.h"
#include "highlighters/SrcHighlighterCpp.h"

namespace {
// Colours as the surface gets them.
const TColorLegend kLegend{{0x000000, 'k'}, {0xFFFFFF, 'w'}, {0xC0C0C0, 's'},
                           {0x800000, 'h'}, {0x008000, 'g'}, {0x0000FF, 'r'},
                           {0xFF0000, 'b'}, {0x00FFFF, 'y'}, {0x808000, 't'}};

// Makes line 1 special: yellow on teal.
struct TSpecialFirstLine : TObject {
  void Colors(TObject*, int Line, bool& Special, TColor& FG, TColor& BG) {
    if (Line != 1) return;
    Special = true;
    FG = clYellow;
    BG = clTeal;
  }
};

// Removes trailing blanks so the expected rows need not spell out the empty cells right of the
// text. On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
// is erased; that is why rows below the text compare as "". The rows are taken by value, so the
// caller's vector is unchanged.
std::vector<std::string> TrimRows(std::vector<std::string> Rows) {
  for (auto& R : Rows) R.erase(R.find_last_not_of(' ') + 1);
  return Rows;
}

// Copies at most N rows; min keeps the end iterator inside the vector when it holds fewer than N
// rows.
std::vector<std::string> FirstRows(const std::vector<std::string>& Rows, size_t N) {
  return std::vector<std::string>(Rows.begin(),
                                  Rows.begin() + static_cast<std::ptrdiff_t>(std::min(N, Rows.size())));
}

// A three-line C++ document in a 200 x 150 window: a 30-pixel gutter, then 8 x 16 cells from x 32,
// so the text's cells lie on a grid from (0, 0) whose first four columns are gutter.
class EditorPaint : public ::testing::Test {
 protected:
  EditorPaint() {
    Cpp.CommentAttri()->SetForeground(clGreen);
    Cpp.StringAttri()->SetForeground(clRed);
    Cpp.NumberAttri()->SetForeground(clBlue);
    E.Lines().Add("int x = 1; // hi");
    E.Lines().Add("\tx = \"s\";");
    E.Lines().Add("}");
    E.SetTabWidth(4);
    E.SetHighlighter(&Cpp);
    Driver = std::make_unique<THostDriver>(E, Host, G);
  }
  // Drops the driver in the destructor body, before any member is destroyed.
  ~EditorPaint() override { Driver.reset(); }

  // Cells are 8 x 16 from GridX. At GridX 0 there are (200 - 0) / 8 = 25 columns: four gutter
  // cells and the 21 text cells the expected rows use. Nine rows cover 144 of the 150 pixels. The
  // gutter's current width is passed along with the grid.
  TCellView View(const TRecordingSurface& S, int GridX = 0) const {
    return S.CellView(
        TCellGrid{Point(GridX, 0), TSize{8, 16}, (200 - GridX) / 8, 9, {Rect(0, 0, E.GutterWidth(), 150)}});
  }
  // Adds a visible mark that draws from the editor's internal glyph strip; tests pass -1 as the
  // bookmark number for marks that are not bookmarks.
  void AddMark(int Line, int Image, int Bookmark) {
    auto* M = new TSrcEditMark(&E);
    M->SetLine(Line);
    M->SetImageIndex(Image);
    M->SetBookmarkNumber(Bookmark);
    M->SetInternalImage(true);
    M->SetVisible(true);
    E.Marks().Add(M);
  }

  // Declared first, so the fake graphics exist before the highlighter and the editor are
  // constructed, because members are built in declaration order.
  TScopedFakeGraphics G;
  TSrcCppHighlighter Cpp{nullptr};
  TSrcEdit E{nullptr};
  TFakeWindowHost Host{{200, 150}};
  std::unique_ptr<THostDriver> Driver;
};
}  // namespace

// Background letters: s is the gutter, w the text area, h the selection colour. Foreground
// letters: k is black, b blue and g green, as in "int x = 1; // hi", and selected text turns w.
TEST_F(EditorPaint, HighlightedLinesWithASelectionInEachMode) {
  struct TCase {
    const char* Name;
    TSrcSelectionMode Mode;
    TPoint Begin, End;
    std::vector<std::string> Background, Foreground;
    bool HideSelection = false;
  };
  const std::string Gutter = "ssss";
  const std::string W21(21, 'w');
  for (const TCase& C : std::vector<TCase>{
           {"none",
            smNormal,
            {1, 1},
            {1, 1},
            {Gutter + W21, Gutter + W21, Gutter + W21},
            {"    kkkkkkkkbkkggggg", "    wwwwkkkkrrrk", "    k"}},
           {"normal",
            smNormal,
            {5, 1},
            {3, 2},  // to the end of the first line, the tab and x of the second
            {Gutter + "wwww" + std::string(17, 'h'), Gutter + "hhhhh" + std::string(16, 'w'), Gutter + W21},
            {"    kkkkwwwwwwwwwwww", "    wwwwwkkkrrrk", "    k"}},
           {"line",
            smLine,
            {2, 1},
            {1, 2},  // whole rows, also right of the text
            {Gutter + std::string(21, 'h'), Gutter + std::string(21, 'h'), Gutter + W21},
            {"    wwwwwwwwwwwwwwww", "    wwwwwwwwwwww", "    k"}},
           {"column",
            smColumn,
            {2, 1},
            {4, 3},  // display columns 2 and 3 of every line
            {Gutter + "whh" + std::string(18, 'w'), Gutter + "whh" + std::string(18, 'w'),
             Gutter + "whh" + std::string(18, 'w')},
            {"    kwwkkkkkbkkggggg", "    wwwwkkkkrrrk", "    k"}},
           {"hidden",  // HideSelection without the focus
            smLine,
            {2, 1},
            {1, 2},
            {Gutter + W21, Gutter + W21, Gutter + W21},
            {"    kkkkkkkkbkkggggg", "    wwwwkkkkrrrk", "    k"},
            true},
       }) {
    SCOPED_TRACE(C.Name);
    E.SetHideSelection(C.HideSelection);
    E.SetSelectionMode(C.Mode);
    E.SetBlockBegin(C.Begin);
    E.SetBlockEnd(C.End);
    // PaintAll hands back the surface of that paint; each case reads a fresh recording.
    TRecordingSurface& S = Driver->PaintAll();
    TCellView V = View(S);
    EXPECT_TRUE(V.Errors.empty()) << ::testing::PrintToString(V.Errors);
    EXPECT_EQ(TrimRows(V.TextRows()), (std::vector<std::string>{"    int x = 1; // hi", "        x = \"s\";",
                                                                "    }", "", "", "", "", "", ""}));
    // The style row marks "int " bold (B), the code in between plain (.), and the comment "// hi"
    // italic (I), whatever the selection.
    EXPECT_EQ(TrimRows(FirstRows(V.StyleRows(), 3)),
              (std::vector<std::string>{"    BBBB.......IIIII", "    ............", "    ."}));
    EXPECT_EQ(FirstRows(V.BackgroundRows(kLegend), 3), C.Background) << V.Dump(kLegend);
    // Row 8 lies below the three text lines and is never selected.
    EXPECT_EQ(V.BackgroundRows(kLegend)[8], Gutter + W21);  // below the text
    EXPECT_EQ(TrimRows(FirstRows(V.ForegroundRows(kLegend), 3)), C.Foreground) << V.Dump(kLegend);
    EXPECT_TRUE(S.PaintedOnce(Host.ClientRect()));
    EXPECT_TRUE(S.Balanced());
    // Pixels 30 and 31, between the 30-pixel gutter and the first text cell at 32, receive no
    // text.
    EXPECT_TRUE(S.TextIn(Rect(30, 0, 32, 150)).empty());
  }
}

TEST_F(EditorPaint, SpecialLinesKeepTheirColoursAndSwapThemWhenSelected) {
  TSpecialFirstLine Special;
  E.OnSpecialLineColors = TSpecialLineColorsEvent::Of<&TSpecialFirstLine::Colors>(&Special);
  struct TCase {
    bool DefaultFg;
    TPoint SelectTo;
    std::string Background, Foreground;
  };
  for (const TCase& C : std::vector<TCase>{
           {false, {1, 1}, "ssss" + std::string(21, 't'), "    yyyyyyyyyyyyyyyy"},
           {true, {1, 1}, "ssss" + std::string(21, 't'), "    kkkkkkkkbkkggggg"},   // each token its own
           {false, {1, 2}, "ssss" + std::string(21, 'y'), "    tttttttttttttttt"},  // selected: swapped
       }) {
    TSrcEditorOptions O = E.Options();
    // Include and Exclude return the changed set, which is then assigned with SetOptions.
    E.SetOptions(C.DefaultFg ? O.Include(eoSpecialLineDefaultFg) : O.Exclude(eoSpecialLineDefaultFg));
    E.SetSelectionMode(smLine);
    E.SetBlockBegin(Point(1, 1));
    E.SetBlockEnd(C.SelectTo);
    TCellView V = View(Driver->PaintAll());
    EXPECT_EQ(V.BackgroundRows(kLegend)[0], C.Background) << V.Dump(kLegend);
    EXPECT_EQ(TrimRows(V.ForegroundRows(kLegend))[0], C.Foreground) << V.Dump(kLegend);
    // Row index 2 is the third line, "}", which is not special.
    EXPECT_EQ(TrimRows(V.ForegroundRows(kLegend))[2], "    k");  // other lines as usual
  }
}

// With four digits and an 8-pixel cell the width is 52, and a fifth digit adds one cell, giving
// 60. Without numbers the width is 30, and a gutter that is not visible has width 0.
TEST(EditorGutter, NumbersAndWidthFollowDigitsZeroStartAndVisibility) {
  struct TCase {
    bool AutoSize, ZeroStart, LeadingZeros, ShowNumbers, Visible;
    int Lines, Line;
    std::string Text;
    int Width;  // for an 8-pixel cell
  };
  for (const TCase& C : std::vector<TCase>{
           {false, false, false, true, true, 100, 7, "   7", 52},
           {false, false, true, true, true, 100, 7, "0007", 52},
           {false, false, true, true, true, 100, 12345, "12345", 52},  // longer numbers are not cut
           {true, false, false, true, true, 9999, 9999, "9999", 52},
           {true, false, false, true, true, 10000, 7, "    7", 60},
           {true, true, false, true, true, 10000, 10000, "9999", 52},
           {true, true, false, true, true, 1, 1, "   0", 52},
           {true, false, false, false, true, 10000, 1, "   1", 30},  // without numbers: Width
           {true, false, false, true, false, 10000, 1, "   1", 0},   // not visible
       }) {
    TSrcGutter Gutter;
    Gutter.SetAutoSize(C.AutoSize);
    Gutter.SetZeroStart(C.ZeroStart);
    Gutter.SetLeadingZeros(C.LeadingZeros);
    Gutter.SetShowLineNumbers(C.ShowNumbers);
    Gutter.SetVisible(C.Visible);
    Gutter.FitDigitCount(C.Lines);
    // A number longer than the field, such as 12345 in four digits, is printed in full; leading
    // zeros only pad shorter numbers.
    EXPECT_EQ(Gutter.LineNumberText(C.Line), C.Text) << C.Lines << " lines, line " << C.Line;
    EXPECT_EQ(Gutter.PixelWidth(8), C.Width) << C.Lines << " lines, line " << C.Line;
  }
}

// The clips include strips one pixel high, clips crossing the gutter edge at 52, and a corner of 5
// x 5 pixels.
TEST_F(EditorPaint, EveryPixelOfTheClipIsPaintedOnceAndNothingOutsideIt) {
  E.Gutter().SetShowLineNumbers(true);
  E.SetRightEdge(10);
  AddMark(2, 3, 3);
  E.SetSelectionMode(smNormal);
  E.SetBlockBegin(Point(3, 1));
  E.SetBlockEnd(Point(2, 3));
  // With line numbers shown, the gutter is 52 pixels wide and text starts at 54.
  ASSERT_EQ(E.GutterWidth(), 52);
  for (const TRect& Clip : std::vector<TRect>{Rect(0, 0, 200, 150), Rect(10, 20, 130, 77),
                                              Rect(49, 0, 57, 150), Rect(100, 140, 200, 150),
                                              Rect(0, 40, 60, 41), Rect(133, 5, 135, 9), Rect(0, 0, 5, 5)}) {
    TRecordingSurface& S = Driver->Paint(Clip);
    EXPECT_TRUE(S.PaintedOnce(Clip)) << Clip.Left << "," << Clip.Top << "," << Clip.Right << ","
                                     << Clip.Bottom;
    EXPECT_TRUE(S.Balanced());
  }
  // The right edge is a line at the left of column 11, in every row.
  TRecordingSurface& S = Driver->PaintAll();
  int EdgeLines = 0;
  // The edge sits left of column 11, at 54 + 10 * 8 = 134 pixels, and is drawn in the silver pen.
  for (const TSurfaceOp* Op : S.OpsOfKind(okLine))
    if (Op->Points[0].X == 10 * 8 + 54 && Op->State.PenColor == 0xC0C0C0) ++EdgeLines;
  EXPECT_EQ(EdgeLines, 4);  // three lines and the area below them
}

// The expected cells come from running the highlighter over the tab-expanded line once, so any
// column window can be checked against the whole line.
TEST_F(EditorPaint, ALongLineShowsTheSameCellsAsTheWholeLineWouldWhereverItIsScrolled) {
  // A comment far longer than the view, then code with tabs, keywords, strings and numbers; the
  // expected cells come from the whole line, expanded and walked from its start.
  std::string Line = "int main() { /* " + std::string(3000, 'c') + " */ ";
  for (int I = 0; I < 600; ++I) Line += "\treturn \"s\" + 123; if";
  E.Lines().Clear();
  E.Lines().Add(Line);
  E.Lines().Add("}");
  // Token starts index into this expanded text, so Attr has one slot per display cell.
  const std::string Expanded = ConvertTabsGeneral(Line, 4);
  std::vector<TSrcHighlighterAttributes*> Attr(Expanded.size(), nullptr);
  Cpp.ClearRange();
  for (Cpp.BeginLine(Expanded, 0); !Cpp.AtLineEnd(); Cpp.NextToken())
    for (size_t C = 0; C < Cpp.TokenText().size(); ++C)
      Attr[static_cast<size_t>(Cpp.TokenStart()) + C] = Cpp.TokenAttribute();
  // Tokens with no foreground (clNone) are expected in black, k; other colours are looked up in
  // the legend.
  auto Letter = [](TColor C) { return C == clNone ? 'k' : kLegend.at(static_cast<TColor>(ColorToRGB(C))); };
  // Any style that is not empty and not bold alone is written as I.
  auto StyleLetter = [](TFontStyles S) { return S.Empty() ? '.' : S == TFontStyles{fsBold} ? 'B' : 'I'; };
  // Without scrolling past the ends of lines the view goes as far as the longest line.
  TSrcEditorOptions Options = E.Options();
  E.SetOptions(Options.Exclude(eoScrollPastEol));

  const int Columns = 21;
  // Last is the left column at which the line's last character falls in the 21st visible column.
  const int Last = static_cast<int>(Expanded.size()) - Columns + 1;
  // A keyword whose first two letters are the last ones shown.
  const int KeywordAtEdge = static_cast<int>(Expanded.find("return", 9000)) - 18;
  for (int Left : {1, 5, 1500, 3010, KeywordAtEdge, 12345, Last}) {
    SCOPED_TRACE("left column " + std::to_string(Left));
    E.SetLeftChar(Left);
    // The left column must not be clamped, or the expected cells would not match what is shown.
    ASSERT_EQ(E.LeftChar(), Left);
    TRecordingSurface& S = Driver->PaintAll();
    TCellView V = View(S);
    EXPECT_TRUE(V.Errors.empty()) << ::testing::PrintToString(V.Errors);
    std::string Text, Fg, Style;
    for (int C = Left; C < Left + Columns; ++C) {
      const size_t I = static_cast<size_t>(C - 1);
      // Columns past the end of the line are expected blank.
      const char Ch = I < Expanded.size() ? Expanded[I] : ' ';
      Text += Ch;
      const TSrcHighlighterAttributes* A = I < Expanded.size() ? Attr[I] : nullptr;
      Fg += Ch == ' ' || A == nullptr ? ' ' : Letter(A->Foreground());
      Style += Ch == ' ' || A == nullptr ? ' ' : StyleLetter(A->Style());
    }
    std::string ShownFg = V.ForegroundRows(kLegend)[0].substr(4), ShownStyle = V.StyleRows()[0].substr(4);
    // Blank cells carry no glyph, so their foreground and style are not compared.
    for (size_t I = 0; I < Text.size(); ++I)
      if (Text[I] == ' ') ShownFg[I] = ShownStyle[I] = ' ';
    EXPECT_EQ(V.TextRows()[0].substr(4), Text);
    EXPECT_EQ(ShownFg, Fg) << V.Dump(kLegend);
    EXPECT_EQ(ShownStyle, Style);
    EXPECT_EQ(V.BackgroundRows(kLegend)[0], std::string(4, 's') + std::string(Columns, 'w'));
    EXPECT_TRUE(S.PaintedOnce(Host.ClientRect()));
  }
}

// Besides the number and line layout, this checks gutter auto-sizing and the numbering of an empty
// document.
TEST_F(EditorPaint, GutterShowsLineNumbersSeparatorAndMarkGlyphs) {
  E.Gutter().SetShowLineNumbers(true);
  AddMark(2, 3, 3);    // bookmark 3
  AddMark(2, 5, -1);   // another mark on the same line, drawn after the bookmarks
  AddMark(3, 12, -1);  // no glyph of that number
  // The assertion spells out the widths that add up to 52; text then starts at 54.
  ASSERT_EQ(E.GutterWidth(), 16 + 4 * 8 + 2 + 2);
  ASSERT_EQ(E.TextOffset(), 54);

  TRecordingSurface& S = Driver->PaintAll();
  // "Terminal" 8 points: 7 pixels a digit, 13 high; right-aligned at 52 - 2 - 2, centred in the row.
  std::vector<std::string> Numbers;
  for (const TSurfaceOp* Op : S.TextOps()) {
    // Only text drawn left of the text area counts; each entry records the text, its right edge
    // and its y position.
    if (Op->Text.empty() || Op->DevPos.X >= E.GutterWidth()) continue;
    Numbers.push_back(Op->Utf8Text() + "@" + std::to_string(Op->DevCharEdges().back()) + "," +
                      std::to_string(Op->DevPos.Y));
    EXPECT_EQ(Op->State.BkColor, 0xC0C0C0);
    EXPECT_EQ(Op->Font.FaceName, "Terminal");
  }
  // The right edge is 52 - 2 - 2 = 48. The y positions are the row tops 0, 16 and 32 plus (16 -
  // 13) / 2 = 1.
  EXPECT_EQ(Numbers, (std::vector<std::string>{"   1@48,1", "   2@48,17", "   3@48,33"}));

  std::vector<std::string> Lines;
  for (const TSurfaceOp* Op : S.OpsOfKind(okLine))
    Lines.push_back(std::to_string(Op->Points[0].X) + ":" + std::to_string(Op->State.PenColor));
  // Two vertical lines are drawn at x 50 and 51; 16777215 and 12632256 are 0xFFFFFF and 0xC0C0C0
  // written in decimal.
  EXPECT_EQ(Lines, (std::vector<std::string>{"50:16777215", "51:12632256"}));

  auto Images = S.OpsOfKind(okImage);
  // Only two images are drawn: the mark asking for image 12 draws nothing.
  ASSERT_EQ(Images.size(), 2u);
  ASSERT_NE(E.InternalImage(), nullptr);
  EXPECT_EQ(Images[0]->ImageId, E.InternalImage()->Bitmap().Id);
  // Glyphs are 11 pixels wide, so image 3 starts at 3 * 11 = 33 and image 5 at 55. The destination
  // row starts at 16 + (16 - 14) / 2 = 17.
  EXPECT_EQ(Images[0]->Source, Rect(33, 0, 44, 14));  // glyph 3 of the 11 x 14 strip
  EXPECT_EQ(Images[0]->Rect, Rect(2, 17, 13, 31));    // centred in the 16-pixel row
  EXPECT_EQ(Images[1]->Source, Rect(55, 0, 66, 14));
  EXPECT_EQ(Images[1]->Rect, Rect(14, 17, 25, 31));  // one Xoffset further right
  EXPECT_TRUE(S.PaintedOnce(Host.ClientRect()));

  // A grid from x 6 puts the start of column 7 at 6 + 6 * 8 = 54, the text offset.
  TCellView V = View(S, 54 - 6 * 8);
  EXPECT_TRUE(V.Errors.empty()) << ::testing::PrintToString(V.Errors);

  // Auto-sizing widens the gutter by a cell when the store ends a change with five-digit line numbers.
  E.Gutter().SetAutoSize(true);
  // Inside BeginUpdate the gutter keeps 52 even with 10000 lines; it widens to five digits, 60
  // pixels, only at EndUpdate.
  E.Lines().BeginUpdate();
  for (int I = 3; I < 10000; ++I) E.Lines().Add("x");
  EXPECT_EQ(E.GutterWidth(), 52);
  E.Lines().EndUpdate();
  EXPECT_EQ(E.GutterWidth(), 60);
  E.Gutter().SetAutoSize(false);
  EXPECT_EQ(E.GutterWidth(), 52);

  // An empty document still numbers its first line.
  E.Lines().Clear();
  E.Marks().Clear();
  TRecordingSurface& Empty = Driver->PaintAll();
  std::vector<std::string> Texts;
  for (const TSurfaceOp* Op : Empty.TextOps())
    if (!Op->Text.empty()) Texts.push_back(Op->Utf8Text());
  EXPECT_EQ(Texts, (std::vector<std::string>{"   1"}));
  EXPECT_TRUE(Empty.PaintedOnce(Host.ClientRect()));
}

// Caret (3, 2) is display column 6 of row 2, so its cell starts at x 32 + 5 * 8 = 72 and y 16. The
// host needs the focus for a caret to exist.
TEST_F(EditorPaint, CaretShapeAndPositionFollowModeAndCell) {
  E.SetCaretXY(Point(3, 2));  // after the tab and x: display column 6
  Host.GiveFocus();
  struct TCase {
    bool Insert;
    TSrcEditCaretType InsertCaret;
    TSrcEditCaretType OverwriteCaret;
    TCaretShape Shape;
    TPoint Pos;
  };
  for (const TCase& C : std::vector<TCase>{
           {true, ctVerticalLine, ctBlock, {2, 14}, {71, 17}},
           {false, ctVerticalLine, ctBlock, {8, 14}, {72, 17}},
           {true, ctHalfBlock, ctBlock, {8, 7}, {72, 24}},
           {false, ctVerticalLine, ctHorizontalLine, {8, 2}, {72, 31}},
       }) {
    E.SetInsertCaret(C.InsertCaret);
    E.SetOverwriteCaret(C.OverwriteCaret);
    E.SetInsertMode(C.Insert);
    EXPECT_EQ(Host.CaretShape(), C.Shape);
    EXPECT_EQ(Host.CaretPos(), C.Pos);
    EXPECT_TRUE(Host.CaretVisible());
  }

  // Hidden while painting, shown again afterwards.
  TRecordingSurface& S = Driver->PaintAll();
  // Every recorded operation must have been drawn while the caret was hidden.
  for (const TSurfaceOp& Op : S.Ops()) EXPECT_FALSE(Op.CaretShown) << Op.Describe();
  EXPECT_TRUE(Host.CaretVisible());

  // Scrolled out of the text area: hidden; losing the focus destroys it.
  E.SetLeftChar(8);
  Driver->PaintAll();
  EXPECT_FALSE(Host.CaretVisible());
  E.SetLeftChar(1);
  Driver->PaintAll();
  EXPECT_TRUE(Host.CaretVisible());
  // Once the focus is lost, the caret no longer exists at all.
  Host.TakeFocus();
  EXPECT_FALSE(Host.CaretCreated());
}

// A 10-point face is 16 pixels high here, so spacing -4 gives 12 and spacing 30 gives 46. Spacings
// -15 and -40 both end at 1, so a line is never less than one pixel high.
TEST_F(EditorPaint, TinyFontsAndNegativeLineSpacingStillPaintEveryPixelOnce) {
  E.Gutter().SetShowLineNumbers(true);
  AddMark(1, 2, 2);
  E.SetSelectionMode(smColumn);
  E.SetBlockBegin(Point(1, 1));
  E.SetBlockEnd(Point(3, 3));
  Host.GiveFocus();
  struct TCase {
    int Points, Spacing;
    int Width, Height;
  };
  for (const TCase& C : std::vector<TCase>{
           {1, 0, 1, 1}, {1, -3, 1, 1}, {10, -15, 8, 1}, {10, -40, 8, 1}, {10, -4, 8, 12}, {10, 30, 8, 46}}) {
    SCOPED_TRACE(std::to_string(C.Points) + " pt, spacing " + std::to_string(C.Spacing));
    TFont F;
    F.SetName("Courier New");
    F.SetSize(C.Points);
    E.SetFont(F);
    E.SetExtraLineSpacing(C.Spacing);
    EXPECT_EQ(E.CharWidth(), C.Width);
    EXPECT_EQ(E.LineHeight(), C.Height);
    TRecordingSurface& S = Driver->PaintAll();
    EXPECT_TRUE(S.PaintedOnce(Host.ClientRect()));
    EXPECT_TRUE(S.Balanced());
    EXPECT_TRUE(Host.CaretShape().Height >= 1);
    auto Images = S.OpsOfKind(okImage);
    // Only mark image 2 is drawn, taken from x 2 * 11 = 22 of the strip.
    ASSERT_EQ(Images.size(), 1u);
    // A row lower than the glyph shows its middle.
    int Shown = std::min(14, C.Height);
    EXPECT_EQ(Images[0]->Source, Rect(22, (14 - Shown) / 2, 33, (14 - Shown) / 2 + Shown));
  }
}

// Fonts are measured when they are first made, so the metrics are set before the editor exists.
TEST(EditorCell, IsAsTallAsTheItalicFaceAndAsWideAsTheBoldFace) {
  TScopedFakeGraphics G;
  TMetricsOverride Bold, Italic;
  Bold.Width = 9;
  Italic.Height = 17;
  G.SetOverride("", 0, {fsBold}, Bold);
  G.SetOverride("", 0, {fsItalic}, Italic);
  TSrcCppHighlighter Cpp(nullptr);
  TSrcEdit E(nullptr);
  struct TCase {
    bool Highlighter;
    TFontStyles FontStyle;
    int Width, Height;
  };
  for (const TCase& C : std::vector<TCase>{
           {true, {}, 9, 17},  // the highlighter has bold keywords and italic comments
           {false, {}, 8, 16},
           {false, {fsItalic}, 8, 17},
           {false, {fsBold}, 9, 16},
       }) {
    // Attaching the C++ highlighter brings in bold and italic attributes, so the cell becomes 9 x
    // 17 even for a plain font.
    E.SetHighlighter(C.Highlighter ? &Cpp : nullptr);
    TFont F;
    F.Assign(E.Font());
    F.SetStyle(C.FontStyle);
    E.SetFont(F);
    EXPECT_EQ(E.CharWidth(), C.Width);
    EXPECT_EQ(E.LineHeight(), C.Height);
  }

  // A proportional face gives way to "Courier New" with the size, style and colour asked for.
  TFont Arial;
  Arial.SetName("Arial");
  Arial.SetSize(12);
  Arial.SetStyle({fsUnderline});
  Arial.SetColor(clRed);
  E.SetFont(Arial);
  EXPECT_EQ(E.Font().Name(), "Courier New");
  EXPECT_EQ(E.Font().Size(), 12);
  EXPECT_EQ(E.Font().Style(), TFontStyles{fsUnderline});
  EXPECT_EQ(E.Font().Color(), clRed);
  EXPECT_EQ(E.Font().Pitch(), fpFixed);
  EXPECT_EQ(E.CharWidth(), 10);  // 16 pixels high
  TFont Courier;
  // A face named Courier is kept as given, unlike the proportional face above.
  Courier.SetName("Courier");
  E.SetFont(Courier);
  EXPECT_EQ(E.Font().Name(), "Courier");
}
