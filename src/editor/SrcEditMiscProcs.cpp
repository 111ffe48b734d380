/*
 * Expands the tabs of one line to blanks, and measures display columns without building the whole
 * expanded line. Each converter copies the text before the first tab unchanged. From that tab on,
 * a tab at output position p adds TabWidth minus p mod TabWidth blanks, or exactly one blank for
 * widths of 1 or less. BestTabConverter and BestTabConverterEx pick the variant: a bit mask for
 * powers of two, a remainder otherwise. ExpandedWidth, CharsWithinColumns and ExpandedPrefix move
 * through the line from tab to tab with NextTab and TabStop, so each stretch without a tab costs
 * one memchr.
 */
#include "editor/SrcEditMiscProcs.h"

#include <algorithm>
#include <cstring>

int FindFirstTab(std::string_view Line) {
  // A NUL is an ordinary character of a line here: stopping at it would leave later tabs
  // unexpanded, and the painter and the caret would disagree about the line's columns.
  if (Line.empty()) return -1;  // an empty view may have no storage at all
  const void* P = std::memchr(Line.data(), '\t', Line.size());
  return P == nullptr ? -1 : static_cast<int>(static_cast<const char*>(P) - Line.data());
}

namespace {
// Shared body; Mod computes p mod width (a mask for powers of two).
template <class TModFn>
AnsiString Expand(std::string_view Line, int TabWidth, bool& HasTabs, TModFn Mod) {
  int First = FindFirstTab(Line);
  HasTabs = First >= 0;
  if (!HasTabs) return AnsiString(Line);
  // First pass: the output length.
  size_t Len = static_cast<size_t>(First);
  // The first pass only sizes the output. For width 4 and "ab\tc", First is 2, so Len starts at 2;
  // the tab adds 4 - 2 = 2, giving 4, and 'c' adds 1, giving 5.
  for (size_t I = static_cast<size_t>(First); I < Line.size(); ++I)
    Len += Line[I] == '\t' ? static_cast<size_t>(TabWidth - Mod(Len)) : 1;
  // Out starts as all blanks, so the second pass just steps over tab positions. Its arithmetic
  // must match the first pass exactly, or the writes would not fit in Len.
  AnsiString Out(Len, ' ');
  std::memcpy(Out.data(), Line.data(), static_cast<size_t>(First));
  size_t Pos = static_cast<size_t>(First);
  for (size_t I = static_cast<size_t>(First); I < Line.size(); ++I) {
    if (Line[I] == '\t')
      Pos += static_cast<size_t>(TabWidth - Mod(Pos));  // already blanks
    else
      Out[Pos++] = Line[I];
  }
  return Out;
}
}  // namespace

// The width is unused here: each tab becomes one blank, so the length never changes and the copy
// is edited in place from the first tab onward.
AnsiString ConvertTabsSingleEx(std::string_view Line, int, bool& HasTabs) {
  int First = FindFirstTab(Line);
  HasTabs = First >= 0;
  AnsiString Out(Line);
  if (HasTabs)
    for (size_t I = static_cast<size_t>(First); I < Out.size(); ++I)
      if (Out[I] == '\t') Out[I] = ' ';
  return Out;
}

AnsiString ConvertTabsPow2Ex(std::string_view Line, int TabWidth, bool& HasTabs) {
  // For a power of two w, p & (w - 1) equals p mod w. For example, with w 8 and p 13, 13 & 7 is 5,
  // so a tab there adds 3 blanks. This holds only when TabWidth really is a power of two.
  size_t Mask = static_cast<size_t>(TabWidth - 1);
  return Expand(Line, TabWidth, HasTabs, [Mask](size_t P) { return static_cast<int>(P & Mask); });
}

AnsiString ConvertTabsGeneralEx(std::string_view Line, int TabWidth, bool& HasTabs) {
  // A width of 1 or less would make the remainder divisor zero or negative, so such widths take
  // the one-blank path.
  if (TabWidth <= 1) return ConvertTabsSingleEx(Line, TabWidth, HasTabs);
  size_t W = static_cast<size_t>(TabWidth);
  return Expand(Line, TabWidth, HasTabs, [W](size_t P) { return static_cast<int>(P % W); });
}

AnsiString ConvertTabsSingle(std::string_view Line, int TabWidth) {
  bool HasTabs;
  return ConvertTabsSingleEx(Line, TabWidth, HasTabs);
}

AnsiString ConvertTabsPow2(std::string_view Line, int TabWidth) {
  bool HasTabs;
  return ConvertTabsPow2Ex(Line, TabWidth, HasTabs);
}

AnsiString ConvertTabsGeneral(std::string_view Line, int TabWidth) {
  bool HasTabs;
  return ConvertTabsGeneralEx(Line, TabWidth, HasTabs);
}

bool IsPowerOfTwo(int TabWidth) {
  // Counting starts at 2, so 1 is never a power of two here, and the loop stops at 65536. For 6
  // the loop goes 2, 4, 8 and stops; 8 is not 6, so the result is false.
  int Nr = 2;
  while (Nr < TabWidth && Nr < 65536) Nr *= 2;
  return Nr == TabWidth;
}

TConvertTabsProc BestTabConverter(int TabWidth) {
  if (TabWidth <= 1) return &ConvertTabsSingle;
  return IsPowerOfTwo(TabWidth) ? &ConvertTabsPow2 : &ConvertTabsGeneral;
}

TConvertTabsProcEx BestTabConverterEx(int TabWidth) {
  if (TabWidth <= 1) return &ConvertTabsSingleEx;
  return IsPowerOfTwo(TabWidth) ? &ConvertTabsPow2Ex : &ConvertTabsGeneralEx;
}

namespace {
// The offset of the next tab at or after From, or the end of Line.
size_t NextTab(std::string_view Line, size_t From) {
  if (From >= Line.size()) return Line.size();
  const void* P = std::memchr(Line.data() + From, '\t', Line.size() - From);
  return P == nullptr ? Line.size() : static_cast<size_t>(static_cast<const char*>(P) - Line.data());
}

int64_t TabStop(int64_t Pos, int TabWidth) {
  // Gives the stop strictly after Pos. With width 4, Pos 4 gives 8 and Pos 5 also gives 8; with a
  // width of 1 or less, a tab takes one column.
  return TabWidth <= 1 ? Pos + 1 : (Pos / TabWidth + 1) * TabWidth;
}
}  // namespace

int64_t ExpandedWidth(std::string_view Text, int TabWidth) {
  int64_t Width = 0;
  size_t I = 0;
  // Adds each plain run, then jumps to the tab's stop. For "ab\tc" at width 4: the run gives 2,
  // the tab gives 4, and 'c' gives 5.
  while (I < Text.size()) {
    const size_t Tab = NextTab(Text, I);
    Width += static_cast<int64_t>(Tab - I);
    if (Tab == Text.size()) break;
    Width = TabStop(Width, TabWidth);
    I = Tab + 1;
  }
  return Width;
}

size_t CharsWithinColumns(std::string_view Line, int TabWidth, int64_t Columns, int64_t& Width) {
  Width = 0;
  size_t I = 0;
  while (I < Line.size() && Width < Columns) {
    const size_t Tab = NextTab(Line, I);
    const int64_t Plain = static_cast<int64_t>(Tab - I);
    // Plain characters take one column each, so when the run reaches Columns, the index moves by
    // exactly the columns that are left and Width ends equal to Columns.
    if (Width + Plain >= Columns) {
      I += static_cast<size_t>(Columns - Width);
      Width = Columns;
      return I;
    }
    Width += Plain;
    I = Tab;
    if (I == Line.size()) break;
    const int64_t Next = TabStop(Width, TabWidth);
    if (Next > Columns) break;
    Width = Next;
    ++I;
  }
  return I;
}

std::string_view ExpandedPrefix(std::string_view Line, int TabWidth, int64_t Columns, AnsiString& Buffer) {
  // Negative Columns gives Limit 0; Columns beyond the line gives the whole line.
  const size_t Limit =
      static_cast<size_t>(std::clamp<int64_t>(Columns, 0, static_cast<int64_t>(Line.size())));
  // Every character takes a column at least, so the first Limit characters reach the limit.
  size_t Tab = NextTab(Line.substr(0, Limit), 0);
  // The returned view points into Line itself and Buffer is left untouched, so the caller must
  // keep Line's storage alive.
  if (Tab >= Limit) return Line.substr(0, Limit);
  Buffer.assign(Line.data(), Tab);
  size_t I = Tab;
  while (I < Line.size() && static_cast<int64_t>(Buffer.size()) < Columns) {
    if (Line[I] == '\t') {
      const int64_t Pos = static_cast<int64_t>(Buffer.size());
      // The tab's blanks stop at Columns, so a tab that crosses the limit is cut there.
      Buffer.append(static_cast<size_t>(std::min(TabStop(Pos, TabWidth), Columns) - Pos), ' ');
      ++I;
      continue;
    }
    // Plain characters are copied up to the next tab or up to the columns still missing, whichever
    // comes first.
    const size_t End =
        std::min(NextTab(Line, I), I + static_cast<size_t>(Columns - static_cast<int64_t>(Buffer.size())));
    Buffer.append(Line.data() + I, End - I);
    I = End;
  }
  // The view points into Buffer and is valid only until Buffer is next changed.
  return Buffer;
}
