#pragma once
// Tab expansion, shared by the line store and the print engine. All converters give the same text
// for the same width; they differ only in speed.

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
