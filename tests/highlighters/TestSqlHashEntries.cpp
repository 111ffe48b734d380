// The keyword hash list: chains ordered by length, duplicates refused, words split from their
// comma-separated texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "highlighters/SrcHighlighterHashEntries.h"
#include "highlighters/SrcHighlighterSql.h"
#include "runtime/Exceptions.h"

namespace {

// Ownership of the new entry passes to the list through SetBucket.
std::unique_ptr<TSrcHashEntry> Entry(const char* Keyword, int Kind = 0) {
  return std::make_unique<TSrcHashEntry>(Keyword, Kind);
}

// "word:kind" for every entry of a bucket, head first.
std::string Chain(const TSrcHashEntryList& List, int Index) {
  std::string Out;
  // Follows the chain through Next until it reaches null.
  for (const TSrcHashEntry* E = List.Bucket(Index); E != nullptr; E = E->Next()) {
    if (!Out.empty()) Out += ' ';
    Out += E->Keyword() + ":" + std::to_string(E->Kind());
    // Each entry's stored length must agree with its keyword.
    EXPECT_EQ(E->KeyLen(), static_cast<int>(E->Keyword().size()));
  }
  return Out;
}

TEST(SrcHashEntryList, ChainsAreOrderedByLengthThenByArrival) {
  TSrcHashEntryList List;
  // Everything collides in one bucket: only the chain tells the words apart.
  for (const char* W : {"select", "as", "from", "on", "by", "x", "where"}) List.SetBucket(3, Entry(W));
  // Shorter words come first. Among equal lengths arrival order is kept, so "as", "on" and "by"
  // appear in the order they were added.
  EXPECT_EQ(Chain(List, 3), "x:0 as:0 on:0 by:0 from:0 where:0 select:0");
  // Setting bucket 3 grows the list to four buckets, 0 through 3.
  EXPECT_EQ(List.Count(), 4);  // grown to the bucket, the new ones empty
  // A negative index and one past the end both read as an empty bucket rather than failing.
  for (int I : {-1, 0, 1, 2, 4}) EXPECT_EQ(List.Bucket(I), nullptr) << I;
}

TEST(SrcHashEntryList, DuplicatesAreRefusedWithoutRegardToCase) {
  struct TCase {
    std::vector<const char*> Existing;
    const char* Added;
    const char* Message;
  };
  // The message quotes the word already stored, in its stored case: adding "SELECT" after "Select"
  // reports "Select".
  const TCase Cases[] = {
      {{"Select"}, "SELECT", "Keyword \"Select\" already in list"},
      {{"as", "from", "select"}, "FROM", "Keyword \"from\" already in list"},
      {{"select", "as"}, "As", "Keyword \"as\" already in list"},  // found before the longer head
      {{"x", "y", "from"}, "Y", "Keyword \"y\" already in list"},
  };
  for (const auto& C : Cases) {
    TSrcHashEntryList List;
    for (const char* W : C.Existing) List.SetBucket(0, Entry(W));
    const std::string Before = Chain(List, 0);
    try {
      List.SetBucket(0, Entry(C.Added));
      ADD_FAILURE() << C.Added << " was taken";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
    // A refused word must leave the chain exactly as it was.
    EXPECT_EQ(Chain(List, 0), Before) << C.Added;
  }
}

TEST(SrcHashEntryList, ClearFreesEveryChain) {
  TSrcHashEntryList List;
  // The sanitizer build checks that nothing of the chains is left behind.
  for (int I = 0; I < 300; ++I) List.SetBucket(I % 3, Entry(("w" + std::to_string(I)).c_str(), I));
  // Bucket 1 receives w1, w4, w7 and so on; w1 is among the shortest and arrived first, so it
  // heads the chain.
  EXPECT_EQ(List.Bucket(1)->Keyword(), "w1");
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.Bucket(0), nullptr);
  // The list stays usable after Clear.
  List.SetBucket(0, Entry("again"));
  EXPECT_EQ(Chain(List, 0), "again:0");
}

TEST(SrcHashEntryList, NegativeBucketIsRefused) {
  TSrcHashEntryList List;
  // Besides throwing, a refused negative index must not grow the list.
  EXPECT_THROW(List.SetBucket(-1, Entry("x")), EListError);
  EXPECT_EQ(List.Count(), 0);
}

// What the add routine was handed.
std::vector<std::string> GWords;
TSrcCustomHighlighter* GHighlighter = nullptr;

// Checks that the highlighter handed to EnumerateKeywords reaches the callback unchanged, and
// records each word with its kind.
void Collect(TSrcCustomHighlighter* Highlighter, std::string_view Word, int Kind) {
  EXPECT_EQ(Highlighter, GHighlighter);
  GWords.push_back(std::string(Word) + ":" + std::to_string(Kind));
}

// Chars holds letters, digits, underscore and '@'. Any other byte, including comma, semicolon,
// space and NUL, ends a word; empty pieces yield nothing, and kind 7 reaches every word.
TEST(SrcHashEntryList, EnumerateKeywordsSplitsAtEveryOtherCharacter) {
  TSrcIdentChars Chars;
  for (unsigned char C : std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@"))
    Chars.set(C);
  const struct {
    std::string_view Text;
    std::vector<std::string> Words;
  } Cases[] = {
      {"a, b,c", {"a:7", "b:7", "c:7"}},
      {" lead, trail,", {"lead:7", "trail:7"}},
      {"@@ERROR, TO_CHAR", {"@@ERROR:7", "TO_CHAR:7"}},
      {"one;;two  three", {"one:7", "two:7", "three:7"}},
      {std::string_view("x\0y", 3), {"x:7", "y:7"}},
      {", ,", {}},
      {"", {}},
  };
  TSrcSQLHighlighter Highlighter(nullptr);
  GHighlighter = &Highlighter;
  for (const auto& C : Cases) {
    GWords.clear();
    EnumerateKeywords(7, C.Text, Chars, &Collect, &Highlighter);
    EXPECT_EQ(GWords, C.Words) << C.Text;
  }
  GWords.clear();
  // With a null callback the call must simply collect nothing.
  EnumerateKeywords(7, "a, b", Chars, nullptr, &Highlighter);
  EXPECT_TRUE(GWords.empty());
}

}  // namespace
