#pragma once
// The search engine of the editor control, and the walk over a scope of lines that the control's
// SearchReplace drives.
//
// TSrcEditSearch finds every occurrence of a pattern in one line with a shift-table search,
// optionally ignoring letter case (the cp1252 lower-casing) and optionally only as a whole word.
// TSrcSearchRun walks the lines of a scope in either direction and hands out the matches one by one,
// keeping track of the replacements the control makes on the way. Neither knows the control: the
// caret, the selection, the prompts and the undo history stay with SearchReplace.
//
// Positions are (X, Y) as everywhere in the editor: Y the 1-based line, X the 1-based character
// index into the stored line. A match never spans a line break; tabs are ordinary characters.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/SrcEditTypes.h"
#include "runtime/Component.h"
#include "runtime/Set.h"
#include "runtime/StrUtils.h"
#include "runtime/Types.h"

class TStrings;
class TSrcEditStringList;

// The options of one SearchReplace call; bit n is the flag with value n (sfMatchCase is 0x01, ...,
// sfPrompt is 0x80), so the set's bits are the byte the find commands pass.
enum TSearchFlag {
  sfMatchCase = 0,     // letter case must match
  sfWholeWord = 1,     // a match must be a whole word
  sfBackwards = 2,     // search towards the start of the text
  sfEntireScope = 3,   // search the whole scope, not from the caret
  sfSelectedOnly = 4,  // the scope is the selection (ignored when there is none)
  sfReplace = 5,       // replace the match
  sfReplaceAll = 6,    // replace every match in the scope
  sfPrompt = 7,        // ask through OnReplaceText before each replacement
};
using TSearchFlags = TSet<TSearchFlag>;

// ---- the engine -----------------------------------------------------------------------------------

class TSrcEditSearch : public TObject {
 public:
  TSrcEditSearch() = default;
  const char* ClassName() const override { return "TSrcEditSearch"; }

  const AnsiString& Pattern() const { return FPattern; }
  // A different pattern invalidates the shift table; the results are forgotten either way.
  void SetPattern(std::string_view Value);
  // Every match is as long as the pattern: case folding maps byte to byte.
  int PatternLength() const { return static_cast<int>(std::min<size_t>(FPattern.size(), INT_MAX)); }
  // Case-sensitive search; false initially.
  bool Sensitive() const { return FSensitive; }
  void SetSensitive(bool Value);
  // Only whole words match: the characters on both sides of a match, where there are any, must be
  // delimiters (not a letter or digit of cp1252; the blank, the underscore, punctuation and code 0
  // are delimiters). False initially.
  bool WholeWord() const { return FWholeWord; }
  void SetWholeWord(bool Value) { FWholeWord = Value; }

  // All matches in Line, left to right and without overlap; their 1-based starts become the
  // results. An empty pattern cannot be searched for: Exception "Pattern is empty".
  int FindAll(std::string_view Line);
  // The same for the matches lying wholly in the characters FirstX .. EndX - 1 of Line (limited to
  // the line); the scan starts at FirstX, so a match there is not hidden by an overlapping one that
  // starts before it. Whole words still look at the characters just outside the range.
  int FindAll(std::string_view Line, int FirstX, int EndX);
  // The Index-th result (from 0), 0 outside the range.
  int ResultAt(int Index) const;
  int ResultCount() const { return static_cast<int>(FResults.size()); }
  // Moves the results after First by -Delta: after the match at First was replaced by a text
  // Delta characters shorter, the later matches of the line are found again without a new scan.
  void ShiftResults(int First, int Delta);
  // Whether Line still holds the pattern (under this engine's case rule) at the 1-based X.
  bool MatchesAt(std::string_view Line, int X) const;

 private:
  void InitShiftTable();
  template <bool Folding>
  void Scan(const uint8_t* Line, int64_t Length, int64_t First, int64_t End);

  AnsiString FPattern;
  int FPatLen = 0;      // the pattern's length P, once the table is built
  int FPatLenSucc = 1;  // P + 1: the shift past a character the pattern does not hold
  int FLookAt = 0;      // shift after a window whose last character matched but the rest did not
  std::array<int32_t, 256> FShift{};
  bool FSensitive = false;
  bool FWholeWord = false;
  bool FShiftInitialized = false;
  std::vector<int> FResults;
};

// ---- the walk over a scope ------------------------------------------------------------------------

// Where a search looks. Start is the first position inside, End the position just after the last.
// Mode says how the two bound each line Y from Start.Y to End.Y:
//   smNormal  a stream of text: from Start.X on line Start.Y up to End.X on line End.Y;
//   smLine    the lines Start.Y .. End.Y whole (their X serve only to mark the scope);
//   smColumn  the characters Start.X .. End.X - 1 of every line (Start.X <= End.X).
struct TSrcSearchScope {
  TPoint Start{1, 1};
  TPoint End{1, 1};
  TSrcSelectionMode Mode = smNormal;
  constexpr bool operator==(const TSrcSearchScope&) const = default;
};

// The scope of a SearchReplace call.
// - sfSelectedOnly with a selection: the selection, in the control's selection mode: SelFirst to
//   SelLast; in line mode X runs from 1 to the end of the last line; in column mode the smaller X
//   comes first.
// - Otherwise the whole text, (1, 1) to the end of the last line, as a stream of text whatever the
//   control's selection mode; without sfEntireScope it starts at the caret when searching forwards
//   and ends there when searching backwards.
// An empty store gives an empty scope.
TSrcSearchScope SrcSearchScope(const TStrings& Lines, TSearchFlags Flags, bool HasSelection, TPoint SelFirst,
                               TPoint SelLast, TSrcSelectionMode SelectionMode, TPoint Caret);

// The position just after Text when it is inserted at At: line breaks (CR LF, CR or LF) start new
// lines.
TPoint SrcTextEndPos(TPoint At, std::string_view Text);

struct TSrcSearchMatch {
  int X = 0;  // first character
  int Y = 0;
  int Length = 0;
  constexpr bool operator==(const TSrcSearchMatch&) const = default;
};

// One run of SearchReplace over a scope: the matches in order, forwards (top to bottom, left to
// right) or backwards (bottom to top, right to left).
//
// Contract:
// - Set the engine's pattern, case rule and whole-word rule first; the run uses the engine's results
//   for the line it is on and must be the engine's only user until it ends.
// - Next hands out the next match wholly inside the scope (and, after SetFrom, at or after From
//   when forwards, ending at or before it when backwards). Each line is read when the walk reaches
//   it, within its length only, and searched once; its matches do not overlap and are counted from
//   the scope's first character on that line, so a match that starts where the scope starts is
//   never hidden by one that starts before it.
// - The caller may change the text only by replacing the match Next just gave, and must then call
//   Replaced with the text put in its place before calling Next again. The later matches of the
//   line are moved with the text that followed the match (also when the replacement holds line
//   breaks), the replacement itself is never searched, and a match the change has destroyed (a
//   trimmed line end) is dropped rather than handed out. Scope() follows the change: its end
//   moves with the text behind it, so the caller can mark what is left of the scope.
// - Where the caret goes after a match is CaretAfter's answer. A next run from that caret (a scope
//   built by SrcSearchScope from it, or SetFrom on a kept scope) starts just after the match
//   handled: forwards after the match or its replacement, backwards at the match's start. So a
//   find-next never repeats a match and never skips one, and a backward replace never finds its
//   own replacement.
// - A control that selects each match loses a selection scope after the first find; to go on
//   inside the same selection it keeps the scope of the first run and passes the caret to SetFrom.
class TSrcSearchRun {
 public:
  TSrcSearchRun(TSrcEditSearch& Engine, const TStrings& Lines, const TSrcSearchScope& Scope, bool Backwards);

  // Leaves out everything before From (forwards) or after it (backwards). Call before the first
  // Next.
  void SetFrom(TPoint From);
  // The next match; false when the scope holds no more.
  bool Next(TSrcSearchMatch& Match);
  // The match Next gave last was replaced by Text.
  void Replaced(const TSrcSearchMatch& Match, std::string_view Text);
  // The caret position after handling Match: forwards after it, or after its replacement when it
  // was replaced by Text; backwards at its start.
  TPoint CaretAfter(const TSrcSearchMatch& Match, bool WasReplaced, std::string_view Text) const;
  // The scope, its end moved by the replacements made so far.
  const TSrcSearchScope& Scope() const { return FScope; }
  bool Backwards() const { return FBackwards; }

 private:
  std::string_view LineAt(int Y);
  bool EnterLine(int Y);
  bool NextLine();

  TSrcEditSearch& FEngine;
  const TStrings& FLines;
  const TSrcEditStringList* FStore;  // the line store, read without copies; null for other lists
  AnsiString FLineCopy;              // the line read through TStrings::Get when there is no store
  TSrcSearchScope FScope;
  bool FBackwards;
  bool FHasFrom = false;
  TPoint FFrom;
  bool FStarted = false;
  bool FLineChanged = false;  // the current line was written since it was searched
  int FY = 0;                 // the line whose results are being handed out
  int FIndex = 0;             // the next result to hand out
};
