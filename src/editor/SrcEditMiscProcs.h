#pragma once
// Tab expansion, shared by the line store and the print engine. All converters give the same text
// for the same width; they differ only in speed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/StrUtils.h"

// Expands the tabs of Line for TabWidth; a tab at output position p becomes
// TabWidth - (p mod TabWidth) blanks, at least one. A width of 1 or less makes every tab one blank.
using TConvertTabsProc = AnsiString (*)(std::string_view Line, int TabWidth);
// The same, and tells whether the line held a tab at all.
using TConvertTabsProcEx = AnsiString (*)(std::string_view Line, int TabWidth, bool& HasTabs);

AnsiString ConvertTabsSingle(std::string_view Line, int TabWidth);
AnsiString ConvertTabsPow2(std::string_view Line, int TabWidth);
AnsiString ConvertTabsGeneral(std::string_view Line, int TabWidth);
AnsiString ConvertTabsSingleEx(std::string_view Line, int TabWidth, bool& HasTabs);
AnsiString ConvertTabsPow2Ex(std::string_view Line, int TabWidth, bool& HasTabs);
AnsiString ConvertTabsGeneralEx(std::string_view Line, int TabWidth, bool& HasTabs);

// True for a power of two from 2 to 65536.
bool IsPowerOfTwo(int TabWidth);
TConvertTabsProc BestTabConverter(int TabWidth);
TConvertTabsProcEx BestTabConverterEx(int TabWidth);

// The number of characters before the first tab, or -1 when the line holds none.
int FindFirstTab(std::string_view Line);

// What painting, the caret and the mouse need of a line: its columns up to a point, never the whole
// line when only its start shows. Each skips the stretches between tabs at memchr speed, so a long
// line without tabs costs next to nothing. A width of 1 or less makes every tab one column.

// The display width of Text with its tabs expanded.
int64_t ExpandedWidth(std::string_view Text, int TabWidth);
// How many characters from the start of Line end at or before display column Columns (counted from
// 0); Width receives the columns they take.
size_t CharsWithinColumns(std::string_view Line, int TabWidth, int64_t Columns, int64_t& Width);
// The first Columns display columns of Line with its tabs expanded (all of it when it is shorter;
// a tab that crosses the limit is cut there). A view of Line itself when no tab comes before the
// limit, otherwise built in Buffer.
std::string_view ExpandedPrefix(std::string_view Line, int TabWidth, int64_t Columns, AnsiString& Buffer);
