/*
 * Tests the search engine, the walk over a search scope, and replacing in line lists. First come
 * single-line searches through TSrcEditSearch::FindAll: case folding through the cp1252 table, the
 * whole-word rule, non-overlapping matches and column ranges. These are also checked against a
 * plain scan on random lines. TSrcSearchRun, built from SrcSearchScope, is then walked forwards
 * and backwards over both list types. The helpers that mimic the control rebuild or keep that
 * scope between finds. ReplaceInLines and ReplaceAll edit the lines and report each edit through
 * Run.Replaced, so the run's position and scope end follow the changed text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/SrcEditSearch.h"
#include "editor/SrcEditTextBuffer.h"
#include "runtime/CodePage.h"
#include "runtime/Strings.h"

using namespace std::string_literals;

namespace {
// A line in a heap block of exactly its size, so that a sanitizer build catches any read past it.
class TExactLine {
 public:
  // The block holds exactly S.size() bytes with no terminator, so View is the only valid extent;
  // an empty line gives a zero-length array.
  explicit TExactLine(std::string_view S) : FData(new char[S.size()]), FSize(S.size()) {
    std::copy(S.begin(), S.end(), FData.get());
  }
  std::string_view View() const { return {FData.get(), FSize}; }

 private:
  std::unique_ptr<char[]> FData;
  size_t FSize;
};

// The engine's two switches, which each helper passes to SetSensitive and SetWholeWord before
// SetPattern.
struct TEngineFlags {
  bool Sensitive = false;
  bool WholeWord = false;
};
constexpr TEngineFlags Insensitive{false, false}, Sensitive{true, false}, Words{false, true},
    SensitiveWords{true, true};

// Copies ResultAt(0) through ResultAt(ResultCount() - 1), so a whole result list can be compared
// at once.
std::vector<int> Results(const TSrcEditSearch& E) {
  std::vector<int> R;
  for (int I = 0; I < E.ResultCount(); ++I) R.push_back(E.ResultAt(I));
  return R;
}

// Sets the case rule, the word rule and then the pattern on a fresh engine, and searches an
// exact-size copy of the line. The default range 1 to INT_MAX covers any line. The EXPECT checks
// that FindAll's return value equals ResultCount.
std::vector<int> FindAll(std::string_view Line, std::string_view Pattern, TEngineFlags F, int FirstX = 1,
                         int EndX = INT_MAX) {
  TSrcEditSearch E;
  E.SetSensitive(F.Sensitive);
  E.SetWholeWord(F.WholeWord);
  E.SetPattern(Pattern);
  TExactLine L(Line);
  int Count = E.FindAll(L.View(), FirstX, EndX);
  EXPECT_EQ(Count, E.ResultCount());
  return Results(E);
}

// Left to right, at each position the first acceptable match, then on after it.
std::vector<int> NaiveFindAll(std::string_view Line, std::string_view Pattern, TEngineFlags F, int FirstX,
                              int EndX) {
  const TCodePage& CP = CodePage1252();
  // Bytes are mapped through the cp1252 lower-case table only when insensitive, so equal folded
  // bytes mean equal ignoring case.
  auto Fold = [&](char C) {
    return F.Sensitive ? static_cast<uint8_t>(C) : CP.ToLower(static_cast<uint8_t>(C));
  };
  // Code 0 and every byte the table does not count as alphanumeric end a word.
  auto Delim = [&](char C) { return C == 0 || !CP.IsAlphaNumeric(static_cast<uint8_t>(C)); };
  std::vector<int> R;
  // An empty pattern gives no results here, while the engine throws; the random test never builds
  // one.
  if (Pattern.empty()) return R;
  const int L = static_cast<int>(Line.size()), P = static_cast<int>(Pattern.size());
  // Example: "abcab" with EndX 5 gives Last 4, so "ab" at 4 would need column 5 and is left out.
  // EndX past the line is cut to its length.
  const int Last = std::min(EndX - 1, L);  // 1-based last character a match may cover
  // A FirstX below 1 starts at 1. The loop ends once the pattern no longer fits before Last.
  for (int X = std::max(FirstX, 1); X + P - 1 <= Last;) {
    bool Ok = true;
    for (int I = 0; I < P && Ok; ++I) Ok = Fold(Line[X - 1 + I]) == Fold(Pattern[I]);
    // The neighbours are read even outside [FirstX, EndX), so a letter just before the range still
    // joins the word. X + P - 1 == L means the match ends the line.
    if (Ok && F.WholeWord) Ok = (X == 1 || Delim(Line[X - 2])) && (X + P - 1 == L || Delim(Line[X + P - 1]));
    if (Ok) {
      R.push_back(X);
      // Scanning goes on after the match, so matches never overlap: "aaaa" with "aa" gives 1, then
      // 3.
      X += P;
    } else {
      // A rejected candidate moves on by one only. For "aaa aa" with whole words, the candidates
      // at 1 and 2 fail and 5 is still found.
      ++X;
    }
  }
  return R;
}
}  // namespace

// Each case gives the 1-based start columns, in order, that a whole-line FindAll must return.
TEST(SearchEngine, FindsEveryMatchOfALineLeftToRightWithoutOverlap) {
  struct TCase {
    std::string Line, Pattern;
    TEngineFlags Flags;
    std::vector<int> Expected;
  };
  const TCase Cases[] = {
      // overlapping candidates: no match starts inside the one before
      {"aaaa", "aa", Insensitive, {1, 3}},
      {"aaa", "aa", Insensitive, {1}},
      {"abcabcab", "abcab", Sensitive, {1}},
      // the pattern's last character recurs in it: the shift after a partial match must not skip
      {"abaabab", "abab", Sensitive, {4}},
      {"aabaabaab", "aab", Sensitive, {1, 4, 7}},
      {"xyzab", "ab", Sensitive, {4}},  // the last column
      {"ab", "ab", Sensitive, {1}},
      {"zzzzb", "b", Sensitive, {5}},
      {"a", "ab", Sensitive, {}},
      {"", "a", Sensitive, {}},
      {"a\tb\tb", "\tb", Sensitive, {2, 4}},
      // case folding through the cp1252 table, accented and Eastern European letters included
      {"INT Int int", "int", Insensitive, {1, 5, 9}},
      {"INT Int int", "int", Sensitive, {9}},
      {"INT Int int", "INT", Insensitive, {1, 5, 9}},
      {"\xC9t\xE9", "\xE9T\xC9", Insensitive, {1}},  // Été / éTÉ
      {"\xC9t\xE9", "\xE9T\xC9", Sensitive, {}},
      {"\x8A"
       "a\x9A",
       "\x9A",
       Insensitive,
       {1, 3}},  // Š a š
      {"\x8A"
       "a\x9A",
       "\x9A",
       Sensitive,
       {3}},
      {"\x9F\xFF", "\xFF", Insensitive, {1, 2}},  // Ÿ ÿ
      {"stra\xDF"
       "e STRA\xDF"
       "E",
       "\xDF"
       "e",
       Insensitive,
       {5, 12}},  // ß has no capital of its own
      // whole words: line starts and ends, punctuation, underscore, digits, accented letters, code 0
      {"int x; print(int);", "int", Insensitive, {1, 10, 14}},
      {"int x; print(int);", "int", Words, {1, 14}},
      {"(int)*int,int.", "int", Words, {2, 7, 11}},
      {"int_a _int", "int", Words, {1, 8}},
      {"int2 2int int", "int", Words, {11}},
      {"\xE9int int\xC9 int", "int", Words, {11}},
      {"x\0int\0"s, "int", Words, {3}},
      {"aint int", "int", Words, {6}},
      {"aaa aa", "aa", Words, {5}},  // rejected candidates do not hide the word after them
      {"caf\xE9 caf\xE9s CAF\xC9", "CAF\xC9", Words, {1, 12}},
      {"caf\xE9 caf\xE9s CAF\xC9", "CAF\xC9", SensitiveWords, {12}},
      {"a", "a", Words, {1}},
  };
  // The flags are printed as two digits, case then word, to name the failing case.
  for (const TCase& C : Cases)
    EXPECT_EQ(FindAll(C.Line, C.Pattern, C.Flags), C.Expected)
        << "\"" << C.Line << "\" / \"" << C.Pattern << "\" " << C.Flags.Sensitive << C.Flags.WholeWord;
}

// FirstX is inclusive and EndX exclusive, both clamped to the line. When FirstX lies past EndX,
// nothing is found.
TEST(SearchEngine, ARangeIsSearchedFromItsFirstCharacterAndWordsLookBeyondIt) {
  struct TCase {
    std::string Line, Pattern;
    TEngineFlags Flags;
    int FirstX, EndX;
    std::vector<int> Expected;
  };
  const TCase Cases[] = {
      {"baaa", "aa", Sensitive, 1, 5, {2}},
      {"baaa", "aa", Sensitive, 3, 5, {3}},   // not hidden by the candidate at 2
      {"abcab", "ab", Sensitive, 1, 5, {1}},  // the end is exclusive
      {"abcab", "ab", Sensitive, 1, 6, {1, 4}},
      {"abcab", "ab", Sensitive, -7, 1000, {1, 4}},  // limited to the line
      {"abcab", "ab", Sensitive, 4, 2, {}},
      {"xint y", "int", Words, 2, 5, {}},  // a letter just before the range still joins the word
      {"xint y", "int", Insensitive, 2, 5, {2}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FindAll(C.Line, C.Pattern, C.Flags, C.FirstX, C.EndX), C.Expected)
        << "\"" << C.Line << "\" [" << C.FirstX << ", " << C.EndX << ")";
}

// 20000 rounds with the fixed seed 7, so a failure repeats. The alphabet mixes case pairs,
// underscore, blank, a digit and accented pairs, so folding and word edges are hit often.
TEST(SearchEngine, AgreesWithAPlainLeftToRightScanOnRandomLines) {
  const std::string Alphabet = "aAb_ 1\xE9\xC9\x8A\x9A";
  std::mt19937 Rng(7);
  auto Text = [&](int MaxLength) {
    // A length from 0 to MaxLength, so empty lines occur.
    std::string S(Rng() % (MaxLength + 1), ' ');
    for (char& C : S) C = Alphabet[Rng() % Alphabet.size()];
    return S;
  };
  TSrcEditSearch E;  // one engine throughout, so that stale tables would show
  for (int I = 0; I < 20000; ++I) {
    // The pattern always begins with "a", so it is never empty, and it has 1 to 4 characters.
    const std::string Line = Text(24), Pattern = "a" + Text(3);
    const TEngineFlags F{Rng() % 2 == 0, Rng() % 2 == 0};
    // FirstX runs from 0 to 7, so the clamp at 1 is exercised. EndX runs from Line.size() - 4 to
    // Line.size() + 3, falling inside, at and past the line's end.
    const int FirstX = static_cast<int>(Rng() % 8), EndX = static_cast<int>(Line.size() + 3 - Rng() % 8);
    E.SetSensitive(F.Sensitive);
    E.SetWholeWord(F.WholeWord);
    E.SetPattern(Pattern);
    TExactLine L(Line);
    E.FindAll(L.View(), FirstX, EndX);
    // ASSERT ends the test at the first disagreement, printing line, pattern, flags and range.
    ASSERT_EQ(Results(E), NaiveFindAll(Line, Pattern, F, FirstX, EndX))
        << "\"" << Line << "\" / \"" << Pattern << "\" " << F.Sensitive << F.WholeWord << " [" << FirstX
        << ", " << EndX << ")";
  }
}

// Two engines searched alternately over two rounds. Exact only finds "AB" at 4; Folding finds both
// words.
TEST(SearchEngine, EachEngineKeepsItsOwnCaseRule) {
  TSrcEditSearch Folding, Exact;
  Folding.SetPattern("AB");
  Exact.SetSensitive(true);
  Exact.SetPattern("AB");
  for (int Round = 0; Round < 2; ++Round) {
    EXPECT_EQ(Exact.FindAll("ab AB"), 1);
    EXPECT_EQ(Folding.FindAll("ab AB"), 2);
  }
  // Changing the rule, or the pattern, of a searched engine rebuilds what it searches with.
  Exact.SetSensitive(false);
  // With the rule back to insensitive, both words match again.
  EXPECT_EQ(Exact.FindAll("ab AB"), 2);
  // Insensitive "B" matches the "b" at 2 and the "B" at 5; after the switch to sensitive only 5 is
  // left.
  Exact.SetPattern("B");
  EXPECT_EQ(Exact.FindAll("ab AB"), 2);
  Exact.SetSensitive(true);
  EXPECT_EQ(Exact.FindAll("ab AB"), 1);
  EXPECT_EQ(Exact.ResultAt(0), 5);
}

// This engine never gets a pattern. Every FindAll, on a non-empty line, an empty line or with a
// range, throws Exception with this message, and no results are left.
TEST(SearchEngine, AnEmptyPatternCannotBeSearchedFor) {
  TSrcEditSearch E;
  for (const char* Line : {"abc", ""}) {
    try {
      E.FindAll(Line);
      ADD_FAILURE() << "no error for \"" << Line << "\"";
    } catch (const Exception& X) {
      EXPECT_EQ(X.Message(), "Pattern is empty");
    }
  }
  EXPECT_THROW(E.FindAll("abc", 1, 3), Exception);
  EXPECT_EQ(E.ResultCount(), 0);
}

// Results start as {1, 3, 5}. The expected vectors show that a result after the given column moves
// by the negated amount, and a result at that column stays: 3 and 5 move to 5 and 7, then 7
// becomes 6.
TEST(SearchEngine, ResultsShiftAfterAReplacementAndReadOutsideAsZero) {
  TSrcEditSearch E;
  E.SetPattern("a");
  ASSERT_EQ(E.FindAll("a-a-a"), 3);
  E.ShiftResults(1, -2);  // the first "a" became three characters
  EXPECT_EQ(Results(E), (std::vector<int>{1, 5, 7}));
  E.ShiftResults(5, 1);
  EXPECT_EQ(Results(E), (std::vector<int>{1, 5, 6}));
  // An index below 0 or at ResultCount reads 0.
  EXPECT_EQ(E.ResultAt(-1), 0);
  EXPECT_EQ(E.ResultAt(3), 0);
  // Setting a pattern clears the results, even when it is the same pattern.
  E.SetPattern("a");
  EXPECT_EQ(E.ResultCount(), 0);
}

// ---- the walk over a scope ------------------------------------------------------------------------

namespace {
const std::vector<std::string> Doc = {"ab ab ab", "xab", "", "abab"};

// Fills either list type through Add, so the same scope cases run over both.
template <class TList>
std::unique_ptr<TList> ListOf(const std::vector<std::string>& Lines) {
  auto L = std::make_unique<TList>();
  for (const std::string& S : Lines) L->Add(S);
  return L;
}

std::vector<std::string> LinesOf(const TStrings& L) {
  std::vector<std::string> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.Get(I));
  return R;
}

// Mirrors the control's selection. With Has false, First and Last do not bound the scope, as the
// "selected only without a selection" case shows.
struct TSelection {
  TSrcSelectionMode Mode = smNormal;
  TPoint First{1, 1}, Last{1, 1};
  bool Has = false;
};

// Drains the run. Every match must be exactly the pattern's length, and each is kept as (column,
// line).
std::vector<TPoint> Walk(TSrcEditSearch& E, const TStrings& Lines, const TSrcSearchScope& Scope,
                         bool Backwards) {
  TSrcSearchRun Run(E, Lines, Scope, Backwards);
  std::vector<TPoint> R;
  for (TSrcSearchMatch M; Run.Next(M);) {
    EXPECT_EQ(M.Length, E.PatternLength());
    R.push_back(Point(M.X, M.Y));
  }
  return R;
}

// One find the way the control runs it: the scope from its state, the first match selected (the
// caret going where the run says).
bool FindNext(TSrcEditSearch& E, const TStrings& Lines, TSearchFlags Flags, TSelection& Sel, TPoint& Caret,
              TSrcSearchMatch& M) {
  // The scope is rebuilt from the current selection and caret on every call. Selecting the match,
  // with Last one column past its end, and moving the caret decide where the next call starts.
  TSrcSearchScope Scope = SrcSearchScope(Lines, Flags, Sel.Has, Sel.First, Sel.Last, Sel.Mode, Caret);
  TSrcSearchRun Run(E, Lines, Scope, Flags.Contains(sfBackwards));
  if (!Run.Next(M)) return false;
  Sel.First = Point(M.X, M.Y);
  Sel.Last = Point(M.X + M.Length, M.Y);
  Sel.Has = true;
  // Not replaced, so the replacement text is empty and the caret lands where the run says after
  // the match.
  Caret = Run.CaretAfter(M, false, "");
  return true;
}
}  // namespace

TEST(SearchScope, EveryScopeYieldsItsMatchesInOrderBothWays) {
  struct TCase {
    const char* Name;
    TSearchFlags Flags;
    TSelection Sel;
    TPoint Caret;
    std::vector<TPoint> Expected;
  };
  const TSearchFlags Entire{sfEntireScope}, Back{sfBackwards}, Only{sfSelectedOnly};
  // Going back from a caret that lies inside a match leaves that match out: caret (5,1) sits
  // inside "ab" at 4. In column mode the corners (4,1) and (1,4) bound columns 1 to 3, so (4,1)
  // and (3,4) do not fit. A one-column block fits no two-letter match.
  const TCase Cases[] = {
      {"whole text", Entire, {}, {5, 2}, {{1, 1}, {4, 1}, {7, 1}, {2, 2}, {1, 4}, {3, 4}}},
      {"whole text backwards", Entire + Back, {}, {5, 2}, {{3, 4}, {1, 4}, {2, 2}, {7, 1}, {4, 1}, {1, 1}}},
      {"from the caret", {}, {}, {5, 1}, {{7, 1}, {2, 2}, {1, 4}, {3, 4}}},
      {"from the caret at a match", {}, {}, {4, 1}, {{4, 1}, {7, 1}, {2, 2}, {1, 4}, {3, 4}}},
      {"back from the caret", Back, {}, {6, 1}, {{4, 1}, {1, 1}}},
      {"back from the caret inside a match", Back, {}, {5, 1}, {{1, 1}}},
      {"from the caret past the line's end", {}, {}, {30, 1}, {{2, 2}, {1, 4}, {3, 4}}},
      // the selection mode shapes only a selection scope
      {"from the caret in line mode", {}, {smLine}, {5, 1}, {{7, 1}, {2, 2}, {1, 4}, {3, 4}}},
      {"from the caret in column mode", {}, {smColumn}, {5, 1}, {{7, 1}, {2, 2}, {1, 4}, {3, 4}}},
      {"back from the caret in column mode", Back, {smColumn}, {2, 4}, {{2, 2}, {7, 1}, {4, 1}, {1, 1}}},
      {"selected stream", Only, {smNormal, {4, 1}, {3, 4}, true}, {9, 9}, {{4, 1}, {7, 1}, {2, 2}, {1, 4}}},
      {"selected stream backwards",
       Only + Back,
       {smNormal, {4, 1}, {3, 4}, true},
       {1, 1},
       {{1, 4}, {2, 2}, {7, 1}, {4, 1}}},
      {"selected lines", Only, {smLine, {5, 1}, {1, 2}, true}, {1, 1}, {{1, 1}, {4, 1}, {7, 1}, {2, 2}}},
      {"selected lines backwards",
       Only + Back,
       {smLine, {5, 1}, {1, 2}, true},
       {1, 1},
       {{2, 2}, {7, 1}, {4, 1}, {1, 1}}},
      {"selected columns", Only, {smColumn, {4, 1}, {1, 4}, true}, {1, 1}, {{1, 1}, {2, 2}, {1, 4}}},
      {"selected columns backwards",
       Only + Back,
       {smColumn, {4, 1}, {1, 4}, true},
       {1, 1},
       {{1, 4}, {2, 2}, {1, 1}}},
      {"a column narrower than the pattern", Only, {smColumn, {1, 1}, {2, 4}, true}, {1, 1}, {}},
      {"selected only without a selection",
       Only + Entire,
       {smColumn, {3, 1}, {3, 4}, false},
       {1, 1},
       {{1, 1}, {4, 1}, {7, 1}, {2, 2}, {1, 4}, {3, 4}}},
  };
  // Each case gets a fresh engine with the upper-case pattern "AB", which matches the lower-case
  // text because the engine is insensitive.
  auto Check = [&](const TStrings& Lines, const char* ListName) {
    for (const TCase& C : Cases) {
      TSrcEditSearch E;
      E.SetPattern("AB");
      TSrcSearchScope Scope =
          SrcSearchScope(Lines, C.Flags, C.Sel.Has, C.Sel.First, C.Sel.Last, C.Sel.Mode, C.Caret);
      std::vector<TPoint> Got = Walk(E, Lines, Scope, C.Flags.Contains(sfBackwards));
      EXPECT_EQ(Got, C.Expected) << C.Name << " in a " << ListName;
    }
  };
  Check(*ListOf<TSrcEditStringList>(Doc), "line store");
  Check(*ListOf<TStringList>(Doc), "string list");

  TSrcEditSearch E;
  E.SetPattern("a");
  TStringList Empty;
  // An empty list yields nothing in either direction.
  EXPECT_TRUE(Walk(E, Empty, SrcSearchScope(Empty, Entire, false, {}, {}, smNormal, {1, 1}), false).empty());
  EXPECT_TRUE(Walk(E, Empty, SrcSearchScope(Empty, Back, false, {}, {}, smNormal, {1, 1}), true).empty());
  auto Lines = ListOf<TStringList>(Doc);
  // An empty pattern gives an empty walk instead of throwing, unlike FindAll.
  E.SetPattern("");
  EXPECT_TRUE(
      Walk(E, *Lines, SrcSearchScope(*Lines, Entire, false, {}, {}, smNormal, {1, 1}), false).empty());
}

// For each pattern and direction, the whole-text walk is the reference. Repeated FindNext from the
// first or last position must give the same list in every selection mode. The size guard stops a
// run that would loop forever.
TEST(SearchScope, FindNextVisitsEveryMatchOnceInEverySelectionModeAndDirection) {
  const std::vector<std::string> Text = {"ab ab ab", "xab", "aaa", "", "abab", "ab"};
  auto Lines = ListOf<TSrcEditStringList>(Text);
  for (const char* Pattern : {"ab", "aa", "b"}) {
    TSrcEditSearch E;
    E.SetPattern(Pattern);
    const TSrcSearchScope Whole = SrcSearchScope(*Lines, {sfEntireScope}, false, {}, {}, smNormal, {});
    for (bool Backwards : {false, true}) {
      std::vector<TPoint> All = Walk(E, *Lines, Whole, Backwards);
      ASSERT_FALSE(All.empty());
      for (TSrcSelectionMode Mode : {smNormal, smLine, smColumn}) {
        TSelection Sel{Mode};
        // (3,6) is just after "ab", the last line, so a backward run starts past every match.
        TPoint Caret = Backwards ? Point(3, 6) : Point(1, 1);
        TSearchFlags Flags;
        if (Backwards) Flags.Include(sfBackwards);
        std::vector<TPoint> Found;
        for (TSrcSearchMatch M; Found.size() <= All.size() && FindNext(E, *Lines, Flags, Sel, Caret, M);)
          Found.push_back(Point(M.X, M.Y));
        EXPECT_EQ(Found, All) << Pattern << " mode " << Mode << (Backwards ? " backwards" : "");
      }
    }
  }
}

// The scope is built once from the selection and reused. Only the first run starts where the scope
// puts it; each later run starts from the caret after the previous match.
TEST(SearchScope, AKeptSelectionScopeGoesOnFromTheCaret) {
  // The control selects each match, so its selection is no longer the scope; keeping the scope of
  // the first find and starting from the caret walks the rest of the selection.
  auto Lines = ListOf<TStringList>({"ab ab ab", "xab ab", "ab"});
  TSrcEditSearch E;
  E.SetPattern("ab");
  struct TCase {
    TSelection Sel;
    bool Backwards;
    std::vector<TPoint> Expected;
  };
  const TCase Cases[] = {
      {{smLine, {4, 1}, {1, 2}, true}, false, {{1, 1}, {4, 1}, {7, 1}, {2, 2}, {5, 2}}},
      {{smLine, {4, 1}, {1, 2}, true}, true, {{5, 2}, {2, 2}, {7, 1}, {4, 1}, {1, 1}}},
      {{smColumn, {2, 1}, {7, 2}, true}, false, {{4, 1}, {2, 2}, {5, 2}}},
      {{smColumn, {2, 1}, {7, 2}, true}, true, {{5, 2}, {2, 2}, {4, 1}}},
  };
  for (const TCase& C : Cases) {
    TSearchFlags Flags{sfSelectedOnly};
    if (C.Backwards) Flags.Include(sfBackwards);
    const TSrcSearchScope Kept = SrcSearchScope(*Lines, Flags, true, C.Sel.First, C.Sel.Last, C.Sel.Mode, {});
    std::vector<TPoint> Found;
    bool First = true;
    TPoint Caret;
    for (;;) {
      TSrcSearchRun Run(E, *Lines, Kept, C.Backwards);
      if (!First) Run.SetFrom(Caret);
      TSrcSearchMatch M;
      // The size check stops a walk that would never end.
      if (!Run.Next(M) || Found.size() > C.Expected.size()) break;
      Found.push_back(Point(M.X, M.Y));
      Caret = Run.CaretAfter(M, false, "");
      First = false;
    }
    EXPECT_EQ(Found, C.Expected) << "mode " << C.Sel.Mode << (C.Backwards ? " backwards" : "");
  }
}

// ---- replacing ------------------------------------------------------------------------------------

namespace {
// What the control's replacement does to the lines: the match gives way to the text, whose line
// breaks split the line; a trimming control drops the blanks and controls at the end of what it writes.
void ReplaceInLines(TStrings& Lines, const TSrcSearchMatch& M, std::string_view Text, bool Trim) {
  // Head is the text before the match and Tail the text after it. Each CR LF, lone CR or lone LF
  // in Text starts a new piece.
  const std::string Line = Lines.Get(M.Y - 1);
  std::string Head = Line.substr(0, M.X - 1);
  const std::string Tail = Line.substr(M.X - 1 + M.Length);
  std::vector<std::string> Pieces{""};
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\r' || Text[I] == '\n') {
      // CR followed by LF is one break, not two.
      if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
      Pieces.emplace_back();
    } else {
      Pieces.back() += Text[I];
    }
  }
  // Example: "axbxc" with x at 2 and "1\r\n2" gives the pieces "a1" and "2bxc".
  Pieces.front() = Head + Pieces.front();
  Pieces.back() += Tail;
  for (std::string& P : Pieces)
    while (Trim && !P.empty() && static_cast<uint8_t>(P.back()) <= 32) P.pop_back();
  Lines.Put(M.Y - 1, Pieces[0]);
  // The extra pieces become new lines, in order, right after the changed line.
  for (size_t I = 1; I < Pieces.size(); ++I) Lines.Insert(M.Y - 1 + static_cast<int>(I), Pieces[I]);
}

// Each edit is made in the lines first and then reported through Run.Replaced, so the run's next
// match and its scope follow the new text. The cap of 1000 ends a loop that found its own
// replacements. After receives the final scope.
int ReplaceAll(TStrings& Lines, std::string_view Pattern, std::string_view Text, bool Backwards, bool Trim,
               TSrcSearchScope Scope, TSrcSearchScope* After = nullptr) {
  TSrcEditSearch E;
  E.SetPattern(Pattern);
  TSrcSearchRun Run(E, Lines, Scope, Backwards);
  int Count = 0;
  for (TSrcSearchMatch M; Run.Next(M) && Count < 1000; ++Count) {
    ReplaceInLines(Lines, M, Text, Trim);
    Run.Replaced(M, Text);
  }
  if (After != nullptr) *After = Run.Scope();
  return Count;
}
}  // namespace

// Each case must give the same text and count in both directions. For example, "a a" / "aa" with
// "a" to "aa" makes exactly 4 replacements, none inside an inserted "aa".
TEST(SearchReplace, ReplaceAllChangesEveryMatchOnceAndNeverItsOwnReplacement) {
  struct TCase {
    std::vector<std::string> Lines;
    std::string Pattern, Text;
    bool Trim;
    std::vector<std::string> Expected;
    int Count;
  };
  const TCase Cases[] = {
      {{"aaa"}, "a", "bb", false, {"bbbbbb"}, 3},
      {{"a a", "aa"}, "a", "aa", false, {"aa aa", "aaaa"}, 4},
      {{"abab ab"}, "ab", "b", false, {"bb b"}, 3},
      {{"xa", "ax"}, "a", "", false, {"x", "x"}, 2},
      {{"axbxc", "x"}, "x", "1\r\n2", false, {"a1", "2b1", "2c", "1", "2"}, 3},
      {{"xx", "x"}, "x", "\n", false, {"", "", "", "", ""}, 3},
  };
  for (bool Backwards : {false, true})
    for (const TCase& C : Cases) {
      auto Lines = ListOf<TSrcEditStringList>(C.Lines);
      TSrcSearchScope Whole = SrcSearchScope(*Lines, {sfEntireScope}, false, {}, {}, smNormal, {});
      EXPECT_EQ(ReplaceAll(*Lines, C.Pattern, C.Text, Backwards, C.Trim, Whole), C.Count)
          << C.Lines[0] << " / " << C.Pattern << (Backwards ? " backwards" : "");
      EXPECT_EQ(LinesOf(*Lines), C.Expected)
          << C.Lines[0] << " / " << C.Pattern << (Backwards ? " backwards" : "");
    }
  // A trimming control: forwards the first replacement trims the second blank away, and that match
  // is dropped rather than replaced past the line's end; backwards both blanks are replaced.
  for (bool Backwards : {false, true}) {
    auto Lines = ListOf<TStringList>({"a  "});
    TSrcSearchScope Whole = SrcSearchScope(*Lines, {sfEntireScope}, false, {}, {}, smNormal, {});
    // Forwards, the trailing blank is trimmed away by the first replacement, so the count is 1.
    EXPECT_EQ(ReplaceAll(*Lines, " ", "-", Backwards, true, Whole), Backwards ? 2 : 1);
    EXPECT_EQ(Lines->Get(0), Backwards ? "a--" : "a-");
  }
}

// Each case replaces "a" inside a selection of "aaXaa" / "aa" and checks where the scope end ends
// up. Example: the selection (1,1)-(4,1) covers two "a"s; each becomes "bbb", two columns longer,
// so the end goes from 4 to 8. In the column case the end stays at (3,2).
TEST(SearchReplace, TheScopeEndMovesWithTheTextBehindIt) {
  struct TCase {
    TSelection Sel;
    std::string Text;
    bool Backwards;
    std::vector<std::string> Expected;
    TPoint End;
  };
  const TCase Cases[] = {
      {{smNormal, {1, 1}, {4, 1}, true}, "bbb", false, {"bbbbbbXaa", "aa"}, {8, 1}},
      {{smNormal, {1, 1}, {4, 1}, true}, "bbb", true, {"bbbbbbXaa", "aa"}, {8, 1}},
      {{smNormal, {2, 1}, {2, 2}, true}, "1\n2", false, {"a1", "2X1", "21", "2", "1", "2a"}, {2, 6}},
      {{smLine, {2, 1}, {3, 1}, true}, "", false, {"X", "aa"}, {2, 1}},
      {{smColumn, {1, 1}, {3, 2}, true}, "bbb", false, {"bbbbbbXaa", "bbbbbb"}, {3, 2}},
  };
  for (const TCase& C : Cases) {
    auto Lines = ListOf<TStringList>({"aaXaa", "aa"});
    TSrcSearchScope Scope =
        SrcSearchScope(*Lines, {sfSelectedOnly}, C.Sel.Has, C.Sel.First, C.Sel.Last, C.Sel.Mode, {});
    TSrcSearchScope After;
    ReplaceAll(*Lines, "a", C.Text, C.Backwards, false, Scope, &After);
    EXPECT_EQ(LinesOf(*Lines), C.Expected) << C.Text;
    EXPECT_EQ(After.End, C.End) << C.Text;
  }
}

// Each round builds a fresh run from the caret, replaces "a" with "ba" and puts the caret after
// the replacement. The "a" inside "ba" must not be taken, so three calls change the three original
// matches and a fourth finds nothing.
TEST(SearchReplace, OneReplacementPerCallGoesOnAfterTheReplacementInBothDirections) {
  // Replace (not all) from the caret, over and over: each call must take the next original match,
  // never one inside a replacement that holds the pattern.
  for (bool Backwards : {false, true}) {
    auto Lines = ListOf<TStringList>({"a a", "a"});
    TSrcEditSearch E;
    E.SetPattern("a");
    TPoint Caret = Backwards ? Point(2, 2) : Point(1, 1);
    TSearchFlags Flags;
    if (Backwards) Flags.Include(sfBackwards);
    int Calls = 0;
    for (; Calls < 10; ++Calls) {
      TSrcSearchRun Run(E, *Lines, SrcSearchScope(*Lines, Flags, false, {}, {}, smNormal, Caret), Backwards);
      TSrcSearchMatch M;
      if (!Run.Next(M)) break;
      ReplaceInLines(*Lines, M, "ba", false);
      Run.Replaced(M, "ba");
      Caret = Run.CaretAfter(M, true, "ba");
    }
    EXPECT_EQ(Calls, 3) << Backwards;
    EXPECT_EQ(LinesOf(*Lines), (std::vector<std::string>{"ba ba", "ba"})) << Backwards;
  }
  // Skipping leaves the caret after the match itself, whatever the replacement's length.
  auto Lines = ListOf<TStringList>({"abab"});
  TSrcEditSearch E;
  E.SetPattern("ab");
  TSrcSearchRun Run(E, *Lines, SrcSearchScope(*Lines, {}, false, {}, {}, smNormal, {1, 1}), false);
  TSrcSearchMatch M;
  ASSERT_TRUE(Run.Next(M));
  // Not replaced: the caret goes after the two-character match at 1, whatever the text.
  EXPECT_EQ(Run.CaretAfter(M, false, "longer"), Point(3, 1));
  EXPECT_EQ(Run.CaretAfter(M, true, "x\r\nyz"), Point(3, 2));
  EXPECT_EQ(SrcTextEndPos({4, 2}, "a\rb\nc\r\n"), Point(1, 5));
}
