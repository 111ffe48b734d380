// The scanning base and its tables, through a small language built on them the way every
// highlighter is: nested { } comments whose range holds a state and a depth, words looked up
// without regard to case, white space and symbols.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "highlighters/SrcScanHighlighter.h"
#include "runtime/Exceptions.h"

namespace {

enum TToyKind { tkComment, tkIdent, tkKey, tkOperator, tkSpace, tkSymbol, tkEnd };  // 0..6

using TToyState = TSrcRangeField<0, 4>;
using TToyDepth = TSrcRangeField<4, 8>;
constexpr int tsNormal = 7;  // not 0, so that ClearRange shows it sets the language's own start
constexpr int tsComment = 1;

constexpr std::string_view ToyReserved[] = {"begin", "end", "x1"};
constexpr std::string_view ToyOperators[] = {"and", "END"};  // "END" is found as "end" first
constexpr TSrcCharMap ToyWeights = [] {
  TSrcCharMap T;
  for (unsigned C = 'A'; C <= 'Z'; ++C) T.Of[C] = T.Of[C + 32] = static_cast<uint8_t>(C - 'A' + 1);
  return T;
}();
// Letters without regard to case, and every digit matching every other.
constexpr TSrcCharMap ToyCompare = [] {
  TSrcCharMap T = SrcIgnoreCase;
  for (unsigned C = '0'; C <= '9'; ++C) T.Of[C] = '0';
  return T;
}();
constexpr TSrcKeywordTable ToyKeywords(SrcJoinKeywords(SrcKeywordsOf(tkKey, ToyReserved),
                                                       SrcKeywordsOf(tkOperator, ToyOperators)),
                                       ToyWeights, ToyCompare);
// The table is a constant: a lookup can run at compile time.
static_assert(ToyKeywords.KindOf("BeGiN", tkIdent) == tkKey);
static_assert(ToyKeywords.KindOf("begins", tkIdent) == tkIdent);

class TToyHighlighter final : public TSrcScanHighlighter {
 public:
  TToyHighlighter() : TSrcScanHighlighter(nullptr, tkEnd, tsNormal) {
    Comment = AddAttribute("Comment", {tkComment}, {.Style = {fsItalic}, .Foreground = clNavy});
    Word = AddAttribute("Word", {tkIdent, tkSymbol});
    Key = AddAttribute("Key", {tkKey, tkOperator}, {.Style = {fsBold}});
    SetDefaultAttributes(Comment, Word, Key, nullptr, nullptr);
    WatchAttributes();
  }
  const char* ClassName() const override { return "TToyHighlighter"; }

  void NextToken() override {
    FTokenPos = FRun;
    if (AtEnd()) return EndOfLine();
    if (TToyState::Get(FRange) == tsComment) return CommentBody();
    const char C = FLine[FRun];
    if (C == '{') {
      ++FRun;
      FRange = TToyState::Set(TToyDepth::Set(FRange, 1), tsComment);
      return CommentBody();
    }
    if (C == ' ') {
      Take(tkSpace, 1);
      return SkipWhile(TSrcCharSet().Set(" ", true));
    }
    if (!SrcWordChars[C]) return Take(tkSymbol, 1);
    SkipWhile(SrcWordChars);
    FTokenKind = ToyKeywords.KindOf(TextFrom(FTokenPos), tkIdent);
  }

  // Calls AddAttribute after construction, to see it refuse kinds it cannot map.
  void AddForKind(int Kind) { AddAttribute("Kind " + std::to_string(Kind), {Kind}); }

  TSrcHighlighterAttributes* Comment;
  TSrcHighlighterAttributes* Word;
  TSrcHighlighterAttributes* Key;

 private:
  void CommentBody() {
    FTokenKind = tkComment;
    int Depth = TToyDepth::Get(FRange);
    for (; !AtEnd() && Depth > 0; ++FRun) {
      if (FLine[FRun] == '{') ++Depth;
      if (FLine[FRun] == '}') --Depth;
    }
    FRange = Depth > 0 ? TToyDepth::Set(FRange, Depth) : TToyState::Set(TToyDepth::Set(FRange, 0), tsNormal);
  }
};

// "kind:text kind:text | state/depth" for one line walked from Range.
std::string Walk(TToyHighlighter& HL, TSrcEditRange Range, const std::string& Line) {
  HL.RestoreRange(Range);
  HL.BeginLine(Line, 0);
  std::string Out;
  for (int Guard = 0; !HL.AtLineEnd() && Guard <= static_cast<int>(Line.size()); ++Guard) {
    Out += std::to_string(HL.TokenKind()) + ":" + std::string(HL.TokenText()) + " ";
    HL.NextToken();
  }
  return Out + "| " + std::to_string(TToyState::Get(HL.CurrentRange())) + "/" +
         std::to_string(TToyDepth::Get(HL.CurrentRange()));
}

}  // namespace

TEST(ScanHighlighter, WalksLinesWithTheLanguagesRules) {
  const TSrcEditRange InComment = TToyState::Set(TToyDepth::Set(0, 2), tsComment);
  const struct {
    TSrcEditRange Start;
    std::string Line;
    std::string Expected;
  } Cases[] = {
      // Words of either list in any case, digits matching any digit, the first list winning.
      {tsNormal, "Begin x1 x7 AND end;", "2:Begin 4:  2:x1 4:  2:x7 4:  3:AND 4:  2:end 5:; | 7/0"},
      {tsNormal, "", "| 7/0"},
      {InComment, "", "| 1/2"},
      {tsNormal, "a {b {c} d", "1:a 4:  0:{b {c} d | 1/1"},
      {InComment, "} x } y", "0:} x } 4:  1:y | 7/0"},
  };
  TToyHighlighter HL;
  for (const auto& C : Cases) EXPECT_EQ(Walk(HL, C.Start, C.Line), C.Expected) << C.Line;

  // Kinds find their attributes through the table; the end of the line has none.
  HL.ClearRange();
  EXPECT_EQ(HL.CurrentRange(), tsNormal);
  const std::string Line = "end{";
  HL.BeginLine(Line, 0);
  EXPECT_EQ(HL.TokenAttribute(), HL.Key);
  HL.NextToken();
  EXPECT_EQ(HL.TokenAttribute(), HL.Comment);
  EXPECT_EQ(HL.TokenStart(), 3);
  HL.NextToken();
  EXPECT_TRUE(HL.AtLineEnd());
  EXPECT_EQ(HL.TokenAttribute(), nullptr);
  EXPECT_EQ(HL.TokenStart(), 4);
  EXPECT_EQ(HL.TokenText(), "");
}

TEST(ScanHighlighter, AttributesAndRoles) {
  TToyHighlighter HL;
  EXPECT_EQ(HL.Comment->Style(), TFontStyles({fsItalic}));
  EXPECT_EQ(HL.Comment->Foreground(), clNavy);
  EXPECT_EQ(HL.Comment->ForegroundDefault(), clNavy);
  EXPECT_EQ(HL.Comment->Background(), clNone);
  EXPECT_EQ(HL.DefaultAttribute(daComment), HL.Comment);
  EXPECT_EQ(HL.DefaultAttribute(daIdentifier), HL.Word);
  EXPECT_EQ(HL.DefaultAttribute(daKeyword), HL.Key);
  EXPECT_EQ(HL.DefaultAttribute(daString), nullptr);
  EXPECT_EQ(HL.DefaultAttribute(static_cast<TSrcDefaultAttributeKind>(9)), nullptr);
  EXPECT_EQ(HL.IdentifierChars(), ToIdentChars(SrcWordChars));
  // The end-of-line kind and kinds outside the table are a language's own mistake.
  for (int Kind : {int{tkEnd}, -1, TSrcScanHighlighter::MaxTokenKinds})
    EXPECT_THROW(HL.AddForKind(Kind), Exception);
}

TEST(ScanHighlighter, RangeFieldsKeepEachOther) {
  using TLow = TSrcRangeField<0, 3>;
  using THigh = TSrcRangeField<28, 4>;
  TSrcEditRange R = THigh::Set(TLow::Set(0, 5), 15);
  EXPECT_EQ(TLow::Get(R), 5);
  EXPECT_EQ(THigh::Get(R), 15);
  R = TLow::Set(R, 9);  // too wide: only the field's bits are kept
  EXPECT_EQ(TLow::Get(R), 1);
  EXPECT_EQ(THigh::Get(R), 15);
  EXPECT_EQ(THigh::Max, 15);
}
