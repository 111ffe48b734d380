#include "editor/SrcEditSearch.h"

#include <algorithm>
#include <climits>

#include "editor/SrcEditTextBuffer.h"
#include "runtime/CodePage.h"
#include "runtime/Strings.h"

namespace {
// Positions are ints; a line is searched only as far as every match's end still is one.
constexpr int64_t MaxSearchedLength = INT_MAX - 1;

// The two tables every engine reads. Each engine picks the case rule of its own Sensitive at every
// scan, so editors searching with different rules never disturb one another.
struct TSearchTables {
  std::array<uint8_t, 256> Lower{};
  std::array<bool, 256> Delimiter{};
  TSearchTables() {
    const TCodePage& CP = CodePage1252();
    for (int C = 0; C < 256; ++C) {
      Lower[C] = CP.ToLower(static_cast<uint8_t>(C));
      Delimiter[C] = C == 0 || !CP.IsAlphaNumeric(static_cast<uint8_t>(C));
    }
  }
};

const TSearchTables& Tables() {
  static const TSearchTables T;
  return T;
}

int ClampToInt(int64_t V) { return static_cast<int>(std::clamp<int64_t>(V, INT_MIN, INT_MAX)); }

// The line store answers a view, and an empty one outside its lines; other lists are copied from.
std::string_view LineOf(const TStrings& Lines, const TSrcEditStringList* Store, int Y, AnsiString& Copy) {
  if (Store != nullptr) return Store->LineView(Y - 1);
  if (Y < 1 || Y > Lines.Count()) return {};
  Copy = Lines.Get(Y - 1);
  return Copy;
}
}  // namespace

// ---- the engine -----------------------------------------------------------------------------------

void TSrcEditSearch::SetPattern(std::string_view Value) {
  if (Value != FPattern) {
    FPattern.assign(Value);
    FShiftInitialized = false;
  }
  FResults.clear();
}

void TSrcEditSearch::SetSensitive(bool Value) {
  if (Value != FSensitive) {
    FSensitive = Value;
    FShiftInitialized = false;
  }
}

void TSrcEditSearch::InitShiftTable() {
  const std::array<uint8_t, 256>& Lower = Tables().Lower;
  auto Tr = [&](char C) { return FSensitive ? static_cast<uint8_t>(C) : Lower[static_cast<uint8_t>(C)]; };
  // Callers build the table only for a pattern that fits a searched line, so P fits an int.
  const int P = static_cast<int>(FPattern.size());
  FPatLen = P;
  FPatLenSucc = P + 1;
  FShift.fill(FPatLenSucc);
  for (int J = 1; J <= P; ++J) FShift[Tr(FPattern[J - 1])] = FPatLenSucc - J;
  // After a window whose last character matched, the next window that can match puts an earlier
  // occurrence of that character under the line's character.
  FLookAt = P;
  for (int K = 1; K < P; ++K)
    if (Tr(FPattern[P - 1 - K]) == Tr(FPattern[P - 1])) {
      FLookAt = K;
      break;
    }
  FShiftInitialized = true;
}

template <bool Folding>
void TSrcEditSearch::Scan(const uint8_t* Line, int64_t Length, int64_t First, int64_t End) {
  const TSearchTables& T = Tables();
  auto Tr = [&](uint8_t C) -> uint8_t {
    if constexpr (Folding)
      return T.Lower[C];
    else
      return C;
  };
  const auto* Pat = reinterpret_cast<const uint8_t*>(FPattern.data());
  const int64_t P = FPatLen;
  const uint8_t PatLast = Tr(Pat[P - 1]);
  // W is the index of the window's last character; windows lie in [First, End), and nothing
  // outside [0, Length) is ever read: the shift looks at the character after the window only when
  // that character is still in the range.
  int64_t W = First - 1;
  for (;;) {
    W += P;
    for (;;) {
      if (W >= End) return;
      if (Tr(Line[W]) != PatLast) {
        if (W + 1 >= End) return;
        W += FShift[Tr(Line[W + 1])];
        continue;
      }
      const int64_t S = W - P + 1;
      int64_t I = 0;
      while (I < P - 1 && Tr(Line[S + I]) == Tr(Pat[I])) ++I;
      if (I == P - 1 && (!FWholeWord || ((S == 0 || T.Delimiter[Line[S - 1]]) &&
                                         (W + 1 >= Length || T.Delimiter[Line[W + 1]])))) {
        FResults.push_back(static_cast<int>(S + 1));
        break;  // no overlap: the next window starts after the match
      }
      W += FLookAt;
      if (W >= End) return;
      W += FShift[Tr(Line[W])] - 1;
    }
  }
}

int TSrcEditSearch::FindAll(std::string_view Line) { return FindAll(Line, 1, INT_MAX); }

int TSrcEditSearch::FindAll(std::string_view Line, int FirstX, int EndX) {
  FResults.clear();
  if (FPattern.empty()) throw Exception("Pattern is empty");
  const int64_t Length = std::min<int64_t>(static_cast<int64_t>(Line.size()), MaxSearchedLength);
  const int64_t First = std::max<int64_t>(FirstX, 1) - 1;
  const int64_t End = std::min<int64_t>(static_cast<int64_t>(EndX) - 1, Length);
  if (End - First < static_cast<int64_t>(FPattern.size())) return 0;
  if (!FShiftInitialized) InitShiftTable();
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Line.data());
  if (FSensitive)
    Scan<false>(Bytes, Length, First, End);
  else
    Scan<true>(Bytes, Length, First, End);
  return ResultCount();
}

int TSrcEditSearch::ResultAt(int Index) const {
  if (Index < 0 || Index >= ResultCount()) return 0;
  return FResults[static_cast<size_t>(Index)];
}

void TSrcEditSearch::ShiftResults(int First, int Delta) {
  for (auto It = FResults.rbegin(); It != FResults.rend() && *It > First; ++It)
    *It = ClampToInt(static_cast<int64_t>(*It) - Delta);
}

bool TSrcEditSearch::MatchesAt(std::string_view Line, int X) const {
  if (FPattern.empty() || X < 1 || static_cast<size_t>(X - 1) + FPattern.size() > Line.size()) return false;
  const std::array<uint8_t, 256>& Lower = Tables().Lower;
  for (size_t I = 0; I < FPattern.size(); ++I) {
    auto A = static_cast<uint8_t>(Line[static_cast<size_t>(X - 1) + I]);
    auto B = static_cast<uint8_t>(FPattern[I]);
    if (FSensitive ? A != B : Lower[A] != Lower[B]) return false;
  }
  return true;
}

// ---- the walk over a scope ------------------------------------------------------------------------

TSrcSearchScope SrcSearchScope(const TStrings& Lines, TSearchFlags Flags, bool HasSelection, TPoint SelFirst,
                               TPoint SelLast, TSrcSelectionMode SelectionMode, TPoint Caret) {
  const auto* Store = dynamic_cast<const TSrcEditStringList*>(&Lines);
  AnsiString Copy;
  auto LineEnd = [&](int Y) {
    return ClampToInt(static_cast<int64_t>(LineOf(Lines, Store, Y, Copy).size()) + 1);
  };
  TSrcSearchScope S;
  if (Flags.Contains(sfSelectedOnly) && HasSelection) {
    S.Start = SelFirst;
    S.End = SelLast;
    S.Mode = SelectionMode;
    if (SelectionMode == smLine) {
      S.Start.X = 1;
      S.End.X = LineEnd(S.End.Y);
    } else if (SelectionMode == smColumn && S.End.X < S.Start.X) {
      std::swap(S.Start.X, S.End.X);
    }
    return S;
  }
  // The control's selection mode shapes only a selection. Searching from the caret in line or
  // column mode goes through the text as a stream, or a find-next would find again the match it
  // has just selected (line mode) or pass over those left of the caret's column (column mode).
  const int Count = Lines.Count();
  S.Start = Point(1, 1);
  S.End = Point(LineEnd(Count), Count);
  if (!Flags.Contains(sfEntireScope)) {
    if (Flags.Contains(sfBackwards))
      S.End = Caret;
    else
      S.Start = Caret;
  }
  return S;
}

TPoint SrcTextEndPos(TPoint At, std::string_view Text) {
  int64_t X = At.X;
  int Y = At.Y;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
      ++Y;
      X = 1;
    } else {
      ++X;
    }
  }
  return Point(ClampToInt(X), Y);
}

TSrcSearchRun::TSrcSearchRun(TSrcEditSearch& Engine, const TStrings& Lines, const TSrcSearchScope& Scope,
                             bool Backwards)
    : FEngine(Engine),
      FLines(Lines),
      FStore(dynamic_cast<const TSrcEditStringList*>(&Lines)),
      FScope(Scope),
      FBackwards(Backwards) {}

void TSrcSearchRun::SetFrom(TPoint From) {
  FHasFrom = true;
  FFrom = From;
}

std::string_view TSrcSearchRun::LineAt(int Y) { return LineOf(FLines, FStore, Y, FLineCopy); }

bool TSrcSearchRun::EnterLine(int Y) {
  FY = Y;
  FLineChanged = false;
  const std::string_view Line = LineAt(Y);
  int First = 1;
  int End = ClampToInt(std::min<int64_t>(static_cast<int64_t>(Line.size()), MaxSearchedLength) + 1);
  switch (FScope.Mode) {
    case smNormal:
      if (Y == FScope.Start.Y) First = FScope.Start.X;
      if (Y == FScope.End.Y) End = std::min(End, FScope.End.X);
      break;
    case smColumn:
      First = FScope.Start.X;
      End = std::min(End, FScope.End.X);
      break;
    case smLine:
      break;
  }
  if (FHasFrom && Y == FFrom.Y) {
    if (FBackwards)
      End = std::min(End, FFrom.X);
    else
      First = std::max(First, FFrom.X);
  }
  const int Count = FEngine.FindAll(Line, First, End);
  FIndex = FBackwards ? Count - 1 : 0;
  return Count > 0;
}

bool TSrcSearchRun::NextLine() {
  // The ends are read afresh at every step: replacements with line breaks move the scope's end.
  for (;;) {
    int Y;
    if (FBackwards) {
      if (!FStarted) {
        Y = std::min(FScope.End.Y, FLines.Count());
        if (FHasFrom) Y = std::min(Y, FFrom.Y);
      } else {
        Y = FY - 1;
      }
      if (Y < std::max(FScope.Start.Y, 1)) return false;
    } else {
      if (!FStarted) {
        Y = std::max(FScope.Start.Y, 1);
        if (FHasFrom) Y = std::max(Y, FFrom.Y);
      } else {
        Y = FY + 1;
      }
      if (Y > std::min(FScope.End.Y, FLines.Count())) return false;
    }
    FStarted = true;
    if (EnterLine(Y)) return true;
  }
}

bool TSrcSearchRun::Next(TSrcSearchMatch& Match) {
  if (FEngine.PatternLength() == 0) return false;
  for (;;) {
    if (FStarted) {
      while (FBackwards ? FIndex >= 0 : FIndex < FEngine.ResultCount()) {
        const int X = FEngine.ResultAt(FIndex);
        FIndex += FBackwards ? -1 : 1;
        // A replacement on this line moved the later matches with their text; one that the
        // change has destroyed (the control trims a line's end) is not handed out.
        if (FLineChanged && !FEngine.MatchesAt(LineAt(FY), X)) continue;
        Match = TSrcSearchMatch{X, FY, FEngine.PatternLength()};
        return true;
      }
    }
    if (!NextLine()) {
      FIndex = FBackwards ? -1 : FEngine.ResultCount();
      return false;
    }
  }
}

void TSrcSearchRun::Replaced(const TSrcSearchMatch& Match, std::string_view Text) {
  const TPoint Tail = SrcTextEndPos(Point(Match.X, Match.Y), Text);
  const int LineBreaks = Tail.Y - Match.Y;
  // How far the text that followed the match moved to the left on its (possibly new) line.
  const int Delta = ClampToInt(static_cast<int64_t>(Match.X) + Match.Length - Tail.X);
  if (Match.Y == FY) {
    FLineChanged = true;
    // Backwards the matches still to come lie before this one and have not moved.
    if (!FBackwards) {
      FEngine.ShiftResults(Match.X, Delta);
      FY = Tail.Y;
    }
  }
  if (FScope.End.Y == Match.Y) {
    if (FScope.Mode != smColumn) FScope.End.X = ClampToInt(static_cast<int64_t>(FScope.End.X) - Delta);
    FScope.End.Y += LineBreaks;
  } else if (FScope.End.Y > Match.Y) {
    FScope.End.Y += LineBreaks;
  }
}

TPoint TSrcSearchRun::CaretAfter(const TSrcSearchMatch& Match, bool WasReplaced,
                                 std::string_view Text) const {
  if (FBackwards) return Point(Match.X, Match.Y);
  if (WasReplaced) return SrcTextEndPos(Point(Match.X, Match.Y), Text);
  return Point(ClampToInt(static_cast<int64_t>(Match.X) + Match.Length), Match.Y);
}
