#include "editor/SrcEditMiscProcs.h"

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
  for (size_t I = static_cast<size_t>(First); I < Line.size(); ++I)
    Len += Line[I] == '\t' ? static_cast<size_t>(TabWidth - Mod(Len)) : 1;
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
  size_t Mask = static_cast<size_t>(TabWidth - 1);
  return Expand(Line, TabWidth, HasTabs, [Mask](size_t P) { return static_cast<int>(P & Mask); });
}

AnsiString ConvertTabsGeneralEx(std::string_view Line, int TabWidth, bool& HasTabs) {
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
