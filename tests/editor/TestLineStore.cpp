/*
 * Tests for TSrcEditStringList, the line store, covering five areas: loading and saving files in
 * each line-break style, checking loads against ReferenceSplit on crafted and random bytes, failed
 * loads and bad indexes, the Changing/Change event brackets, and the tab-expansion helpers with
 * their cached lengths. TLineStoreEventLog attaches to one store and records its events as text.
 * Each Take returns only what happened since the previous Take, so a test can check one step at a
 * time. Each test builds its own stores and temporary folder and shares nothing with the others.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "EventLog.h"
#include "ReferenceSplit.h"
#include "TestFiles.h"
#include "editor/SrcEditTextBuffer.h"

namespace {
// Reads every line through Count and operator[] into a vector, so that EXPECT_EQ can compare the
// whole store and print it when the check fails.
std::vector<std::string> LinesOf(const TSrcEditStringList& L) {
  std::vector<std::string> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L[I]);
  return R;
}
}  // namespace

// One load-and-save case: the bytes written to disk, the lines the load must produce, the break
// format it must detect, and the exact bytes a save must write back.
struct TFileCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
  TSrcLineBreakFormat Format;
  std::string Saved;
};

TEST(LineStoreFiles, LoadsAndSavesEveryLineBreakFormat) {
  const std::string Bom = "\xEF\xBB\xBF";
  // A CR anywhere switches the detected format to CR LF, as in the mixed and CR-only cases. Saving
  // always ends the last line with a break. "a\r\r\nb" counts as a CR break followed by a CR LF
  // break, which gives the empty middle line. An empty file has no lines, and a lone "\n" has one
  // empty line. The byte-order mark, NUL and 0xE9 pass through as ordinary bytes.
  const TFileCase Cases[] = {
      {"empty file", "", {}, lbfLF, ""},
      {"LF, no final break", "a\nb", {"a", "b"}, lbfLF, "a\nb\n"},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, lbfCRLF, "a\r\nb\r\n"},
      {"mixed", "a\nb\r\nc", {"a", "b", "c"}, lbfCRLF, "a\r\nb\r\nc\r\n"},
      {"CR only", "a\rb\r", {"a", "b"}, lbfCRLF, "a\r\nb\r\n"},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, lbfCRLF, "a\r\n\r\nb\r\n"},
      {"lone break", "\n", {""}, lbfLF, "\n"},
      {"byte-order mark stays", Bom + "x\n", {Bom + "x"}, lbfLF, Bom + "x\n"},
      {"NUL and high bytes", std::string("a\0b\xE9\n", 5), {std::string("a\0b\xE9", 4)}, lbfLF,
       std::string("a\0b\xE9\n", 5)},
  };
  TTempDir Dir;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFileBytes(Dir.File("in.txt"), C.Bytes);
    TSrcEditStringList L;
    L.LoadFromFile(Dir.File("in.txt"));
    EXPECT_EQ(LinesOf(L), C.Lines);
    // An empty file reports lbfLF, although a new store starts with lbfCRLF (see
    // NewLinesAndBlankLinesStartAsDescribed), so the load itself sets the format.
    EXPECT_EQ(L.LineBreakFormat(), C.Format);
    L.SaveToFile(Dir.File("out.txt"));
    EXPECT_EQ(ReadFileBytes(Dir.File("out.txt")), C.Saved);
  }
}

TEST(LineStoreFiles, LinesLongerThanTheBufferAndBreaksAcrossChunks) {
  // Lines of lengths around the buffer size put the CR of a CR LF at the very end of a chunk.
  TTempDir Dir;
  // A fixed seed gives the same random line contents on every run.
  std::mt19937 Rng(7);
  // The first five sizes sit one to three bytes either side of 16384. The 0 and the 1 add an empty
  // line and a one-character line after the long ones.
  const int Sizes[] = {16381, 16382, 16383, 16384, 16385, 40000, 100000, 0, 1};
  for (const char* Break : {"\n", "\r\n", "\r"}) {
    std::string Bytes;
    for (int S : Sizes) {
      std::string Line(static_cast<size_t>(S), 'x');
      for (auto& Ch : Line) Ch = static_cast<char>('a' + Rng() % 26);
      Bytes += Line + Break;
    }
    // The trailing "tail" has no break, so the last-line-without-break path also runs after the
    // long lines.
    Bytes += "tail";
    WriteFileBytes(Dir.File("big.txt"), Bytes);
    TSrcEditStringList L;
    L.LoadFromFile(Dir.File("big.txt"));
    bool SawCR;
    // Prints the break's first byte as a number (10 or 13), because the characters themselves
    // would not show in the message.
    EXPECT_EQ(LinesOf(L), ReferenceSplit(Bytes, SawCR)) << "break " << static_cast<int>(Break[0]);
    EXPECT_EQ(L.LineBreakFormat(), SawCR ? lbfCRLF : lbfLF);
  }
}

TEST(LineStoreFiles, RandomFilesMatchAPlainSplitter) {
  TTempDir Dir;
  std::mt19937 Rng(42);
  // Even rounds draw only from 'a', 'b' and '\r', which gives files with runs of bare CRs and no
  // LF. Odd rounds add LF, tab, NUL and 0xFF.
  const char Alphabet[] = {'a', 'b', '\r', '\n', '\t', '\0', '\xFF'};
  for (int Round = 0; Round < 40; ++Round) {
    // Lengths range from 0 to 69999 bytes, so a round may write an empty file.
    std::string Bytes(Rng() % 70000, ' ');
    for (auto& Ch : Bytes) Ch = Alphabet[Rng() % (Round % 2 ? 7 : 3)];
    WriteFileBytes(Dir.File("r.txt"), Bytes);
    TSrcEditStringList L;
    L.LoadFromFile(Dir.File("r.txt"));
    bool SawCR;
    ASSERT_EQ(LinesOf(L), ReferenceSplit(Bytes, SawCR)) << "round " << Round;
    ASSERT_EQ(L.LineBreakFormat(), SawCR ? lbfCRLF : lbfLF);
  }
}

TEST(LineStoreFiles, AFailedLoadLeavesTheStoreUnchanged) {
  TTempDir Dir;
  TSrcEditStringList L;
  L.SetText("keep\nme");
  L.SetLineBreakFormat(lbfLF);
  TLineStoreEventLog Log(L);
  // The second name is the temporary folder itself. Opening it must fail just as a missing file
  // does.
  for (const std::string& Name : {Dir.File("missing.txt"), Dir.Path()}) {
    try {
      L.LoadFromFile(Name);
      ADD_FAILURE() << "loaded " << Name;
    } catch (const EFOpenError& E) {
      EXPECT_EQ(E.Message(), "Cannot open file " + Name);
    }
  }
  // Neither failure may clear the store, change its format or send so much as a Changing event.
  EXPECT_EQ(LinesOf(L), (std::vector<std::string>{"keep", "me"}));
  EXPECT_EQ(L.LineBreakFormat(), lbfLF);
  EXPECT_EQ(Log.Take(), "");
}

// A loader that read exactly the reported size would get zero bytes from these files. The AtLeast
// floor catches that.
TEST(LineStoreFiles, AFileThatSaysItIsEmptyIsReadToItsEnd) {
  // The files of /proc report size 0.
  struct TCase {
    const char* Name;
    const char* FirstLineStart;
    size_t AtLeast;  // bytes
  };
  // An empty FirstLineStart matches any first line. The rfind(prefix, 0) == 0 check below is a
  // starts-with test.
  for (const TCase& C : {TCase{"/proc/self/status", "Name:", 100}, TCase{"/proc/self/smaps", "", 1000}}) {
    // GTEST_SKIP ends the whole test, so a missing first file also skips the second.
    if (::access(C.Name, R_OK) != 0) GTEST_SKIP() << C.Name << " is not there";
    TSrcEditStringList L;
    L.LoadFromFile(C.Name);
    ASSERT_GT(L.Count(), 0) << C.Name;
    EXPECT_EQ(L[0].rfind(C.FirstLineStart, 0), 0u) << L[0];
    size_t Bytes = 0;
    // Adds one byte per line for the break the load removed, which roughly gives the file's size.
    for (int I = 0; I < L.Count(); ++I) Bytes += L[I].size() + 1;
    EXPECT_GE(Bytes, C.AtLeast) << C.Name;
  }
}

TEST(LineStoreEvents, EachChangeIsBracketedAndReportsItsIndex) {
  TSrcEditStringList L;
  TLineStoreEventLog Log(L);
  struct TStep {
    std::function<void()> Do;
    const char* Expected;
  };
  // The store's text evolves as follows: "first", "one", "oxye" ('n' replaced by "xy"), "oxye!"
  // (start 9 clamped to the end), "one", then ["one","two"], ["one","two","three"],
  // ["one","three"], ["one","","","three"] and ["one","three"]. The two-line insert and delete
  // each report a single event, SetRanges reports no line event, and a zero-line insert or a Clear
  // of an empty store raises nothing.
  const TStep Steps[] = {
      {[&] { L.Put(0, "first"); }, "Changing Added(0) Change"},  // Put on an empty store appends
      {[&] { L.Put(0, "one"); }, "Changing Replaced(0) Change"},
      {[&] { L.PutReplaced(0, 1, 1, "xy"); }, "Changing Replaced(0) Change"},  // "oxye"
      {[&] { L.PutReplaced(0, 9, 9, "!"); }, "Changing Replaced(0) Change"},   // held to the end
      {[&] { L.PutReplaced(0, 0, 5, "one"); }, "Changing Replaced(0) Change"},
      {[&] { L.Add("two"); }, "Changing Added(1) Change"},
      {[&] { L.Insert(2, "three"); }, "Changing Inserted(2) Change"},
      {[&] { L.Delete(1); }, "Changing Deleted(1) Change"},
      {[&] { L.InsertBlankLines(1, 2); }, "Changing Added(1) Change"},
      {[&] { L.DeleteLineBlock(1, 2); }, "Changing Deleted(1) Change"},
      {[&] { L.SetRanges(0, 5); }, "Changing Change"},
      {[&] { L.InsertBlankLines(0, 0); }, ""},
      {[&] { L.Clear(); }, "Changing Cleared Change"},
      {[&] { L.Clear(); }, ""},
  };
  std::vector<std::string> Texts;
  for (const auto& S : Steps) {
    S.Do();
    EXPECT_EQ(Log.Take(), S.Expected);
    // L[0] is read even after Clear. Out-of-range reads give "", as
    // BadIndexesRaiseBeforeChangingAndReadsGiveEmptyValues shows.
    Texts.push_back(L[0]);
  }
  // Checks only the texts after steps two to five, the ones that went through Put and PutReplaced.
  EXPECT_EQ(std::vector<std::string>(Texts.begin() + 1, Texts.begin() + 5),
            (std::vector<std::string>{"one", "oxye", "oxye!", "one"}));
}

TEST(LineStoreEvents, NestedBracketsRaiseOnePairAndLoadingReportsEveryLine) {
  TSrcEditStringList L;
  TLineStoreEventLog Log(L);
  L.BeginUpdate();
  L.BeginUpdate();
  L.Add("a");
  L.Add("b");
  L.EndUpdate();
  // Line events go out as they happen inside the bracket. Only the outermost BeginUpdate sends
  // Changing, and the inner EndUpdate sends nothing.
  EXPECT_EQ(Log.Take(), "Changing Added(0) Added(1)");
  L.EndUpdate();
  EXPECT_EQ(Log.Take(), "Change");

  TTempDir Dir;
  WriteFileBytes(Dir.File("f.txt"), "x\ny\nz\n");
  L.LoadFromFile(Dir.File("f.txt"));
  // A load is one bracket: a single Cleared, then one Added per line read.
  EXPECT_EQ(Log.Take(), "Changing Cleared Added(0) Added(1) Added(2) Change");
}

TEST(LineStore, BadIndexesRaiseBeforeChangingAndReadsGiveEmptyValues) {
  TSrcEditStringList L;
  L.SetText("a\nb");
  TLineStoreEventLog Log(L);
  struct TBad {
    std::function<void()> Do;
    const char* Message;
  };
  // Count is 2. Insert accepts index 2 (it appends, as shown below) but not 3. Exchange checks its
  // second index. DeleteLineBlock(1, 2) names 2, the first line past the end, while
  // DeleteLineBlock(3, 1) names its start.
  const TBad Bad[] = {
      {[&] { L.Delete(2); }, "Invalid stringlist index 2"},
      {[&] { L.Put(-1, "x"); }, "Invalid stringlist index -1"},
      {[&] { L.Insert(3, "x"); }, "Invalid stringlist index 3"},
      {[&] { L.Exchange(0, 2); }, "Invalid stringlist index 2"},
      {[&] { L.SetObjects(5, nullptr); }, "Invalid stringlist index 5"},
      {[&] { L.SetRanges(2, 1); }, "Invalid stringlist index 2"},
      {[&] { L.DeleteLineBlock(1, 2); }, "Invalid stringlist index 2"},
      {[&] { L.DeleteLineBlock(3, 1); }, "Invalid stringlist index 3"},
      {[&] { L.InsertBlankLines(-1, 1); }, "Invalid stringlist index -1"},
  };
  for (const auto& B : Bad) {
    try {
      B.Do();
      ADD_FAILURE() << "no error for " << B.Message;
    } catch (const ESrcEditStringList& E) {
      EXPECT_EQ(E.Message(), B.Message);
    }
  }
  // Every bad call threw before changing anything, so no event was logged and the lines are
  // untouched.
  EXPECT_EQ(Log.Take(), "");
  EXPECT_EQ(LinesOf(L), (std::vector<std::string>{"a", "b"}));
  // Reads outside the store do not throw. They give "", nullptr, "" and 0.
  EXPECT_EQ(L[-1], "");
  EXPECT_EQ(L[2], "");
  EXPECT_EQ(L.Objects(9), nullptr);
  EXPECT_EQ(L.ExpandedLine(2), "");
  EXPECT_EQ(L.Ranges(-3), 0);
  L.Insert(2, "c");  // Count appends
  EXPECT_EQ(L[2], "c");
}

TEST(LineStore, NewLinesAndBlankLinesStartAsDescribed) {
  TSrcEditStringList L;
  EXPECT_EQ(L.LineBreakFormat(), lbfCRLF);
  EXPECT_EQ(L.TabWidth(), 8);
  L.Add("a");
  // Ranges -1 on an added line against 0 on a blank line separates the two kinds of new line.
  EXPECT_EQ(L.Ranges(0), -1);
  EXPECT_EQ(L.LineFlags(0), TSrcLineFlags{lfExpandedLengthUnknown});
  L.InsertBlankLines(0, 2);
  EXPECT_EQ(L.Ranges(0), 0);
  EXPECT_TRUE(L.LineFlags(0).Empty());
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L[2], "a");
}

TEST(LineStore, CapacityGrowsBySixteenThenByAQuarter) {
  TSrcEditStringList L;
  std::vector<int> Seen;
  for (int I = 0; I < 200; ++I) {
    L.Add("x");
    if (Seen.empty() || Seen.back() != L.Capacity()) Seen.push_back(L.Capacity());
  }
  // Growth adds 16 up to 80, then a quarter rounded down each time: 80→100→125→156 (156.25)→195
  // (195.0)→243 (243.75).
  EXPECT_EQ(Seen, (std::vector<int>{16, 32, 48, 64, 80, 100, 125, 156, 195, 243}));
  L.Clear();
  // Clear releases the storage entirely rather than keeping the old capacity.
  EXPECT_EQ(L.Capacity(), 0);
  TSrcEditStringList Source;
  Source.SetText("1\n2\n3");
  L.AddStrings(Source);
  // AddStrings into an empty store starts at the first step of 16, not at the three lines it
  // needs.
  EXPECT_EQ(L.Capacity(), 16);
}

struct TTabCase {
  int Width;
  std::string Line;
  std::string Expanded;
};

TEST(TabExpansion, AllConvertersAgree) {
  // A tab moves to the next multiple of Width. Already standing on a stop, as at column 8 with
  // width 8, it moves a full stop further, giving 8 spaces. Width 0 behaves like 1, and a NUL
  // takes one column like any other byte.
  const TTabCase Cases[] = {
      {4, "a\tb", "a   b"},
      {4, "\t\t", "        "},
      {3, "ab\tc", "ab c"},
      {8, "abcdefgh\tx", "abcdefgh        x"},
      {1, "\ta\t", " a "},
      {0, "\t", " "},
      {2, "", ""},
      {5, "no tabs", "no tabs"},
      {4, std::string("a\0\tb", 4), std::string("a\0  b", 5)},  // a NUL is an ordinary character
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE("width " + std::to_string(C.Width) + " line " + C.Line);
    bool HasTabs;
    EXPECT_EQ(BestTabConverter(C.Width)(C.Line, C.Width), C.Expanded);
    EXPECT_EQ(ConvertTabsGeneral(C.Line, C.Width), C.Expanded);
    EXPECT_EQ(BestTabConverterEx(C.Width)(C.Line, C.Width, HasTabs), C.Expanded);
    EXPECT_EQ(HasTabs, C.Line.find('\t') != std::string::npos);
    // ConvertTabsPow2 is checked only for power-of-two widths, since BestTabConverter chooses it
    // only for those.
    if (IsPowerOfTwo(C.Width)) EXPECT_EQ(ConvertTabsPow2(C.Line, C.Width), C.Expanded);
  }
  EXPECT_EQ(BestTabConverter(1), &ConvertTabsSingle);
  EXPECT_EQ(BestTabConverter(65536), &ConvertTabsPow2);
  // 131072 is a power of two, yet it gets the general converter, so the power-of-two choice has an
  // upper bound at or above 65536.
  EXPECT_EQ(BestTabConverter(131072), &ConvertTabsGeneral);
  EXPECT_EQ(BestTabConverter(6), &ConvertTabsGeneral);
  // The partial walks agree with the whole expansion at every limit.
  for (const auto& C : Cases) {
    SCOPED_TRACE("width " + std::to_string(C.Width) + " line " + C.Line);
    EXPECT_EQ(ExpandedWidth(C.Line, C.Width), static_cast<int64_t>(C.Expanded.size()));
    // Limits run from -1 to one past the expanded length, so negative limits and limits beyond the
    // line are covered too.
    for (int64_t Columns = -1; Columns <= static_cast<int64_t>(C.Expanded.size()) + 1; ++Columns) {
      AnsiString Buffer;
      const std::string_view Prefix = ExpandedPrefix(C.Line, C.Width, Columns, Buffer);
      EXPECT_EQ(Prefix,
                std::string_view(C.Expanded).substr(0, static_cast<size_t>(std::max<int64_t>(0, Columns))));
      int64_t Width = 0;
      // Returns how many source characters fit within Columns and writes their expanded width to
      // Width.
      const size_t Chars = CharsWithinColumns(C.Line, C.Width, Columns, Width);
      EXPECT_LE(Width, std::max<int64_t>(Columns, 0));
      EXPECT_EQ(Width, ExpandedWidth(std::string_view(C.Line).substr(0, Chars), C.Width));
      // Not one character more would fit.
      if (Chars < C.Line.size())
        EXPECT_GT(ExpandedWidth(std::string_view(C.Line).substr(0, Chars + 1), C.Width), Columns);
    }
  }
  // A line without a tab before the limit is not copied, however long it is.
  const std::string Long = std::string(100000, 'x') + "\t";
  AnsiString Buffer;
  // The tab lies beyond column 80, so the prefix is a view straight into Long and Buffer stays
  // empty.
  EXPECT_EQ(ExpandedPrefix(Long, 4, 80, Buffer).data(), Long.data());
  EXPECT_TRUE(Buffer.empty());
}

TEST(LineStore, ExpandedLinesAndTheLongestLineAreCached) {
  TSrcEditStringList L;
  // With the default width 8, "\t1" expands to 9, as long as "123456789".
  L.SetText("12345\n123456789\n\t1");  // expanded lengths 5, 9, 9
  EXPECT_EQ(L.LongestLineLength(), 9);
  L.Exchange(0, 1);
  EXPECT_EQ(L.LongestLineLength(), 9);
  L.Delete(0);
  // Delete(0) removed one of the two lines of width 9, so the answer must still be 9, from "\t1".
  EXPECT_EQ(L.LongestLineLength(), 9);
  L.SetTabWidth(4);
  // At width 4, "\t1" expands to 5, the same as "12345".
  EXPECT_EQ(L.LongestLineLength(), 5);
  EXPECT_EQ(L.ExpandedLine(1), "    1");
  EXPECT_EQ(L.LineFlags(1), TSrcLineFlags{lfHasTabs});
  L.SetTabWidth(4);  // the same width keeps every cache
  EXPECT_EQ(L.LineFlags(1), TSrcLineFlags{lfHasTabs});
  L.SetTabWidth(2);
  // A new width marks the expanded length unknown but keeps the flag saying the line has tabs.
  EXPECT_EQ(L.LineFlags(1), (TSrcLineFlags{lfHasTabs, lfExpandedLengthUnknown}));
  EXPECT_EQ(L.ExpandedLine(1), "  1");
  L.Put(1, "abc");
  // Put discards both the tab flag and the length, and the next expansion sets lfHasNoTabs.
  EXPECT_EQ(L.LineFlags(1), TSrcLineFlags{lfExpandedLengthUnknown});
  EXPECT_EQ(L.ExpandedLine(1), "abc");
  EXPECT_EQ(L.LineFlags(1), TSrcLineFlags{lfHasNoTabs});
  EXPECT_EQ(L.LongestLineLength(), 5);
  L.InsertBlankLines(0, 1);  // moves the longest line down: a remembered index must not go stale
  EXPECT_EQ(L.LongestLineLength(), 5);
  TSrcEditStringList Empty;
  EXPECT_EQ(Empty.LongestLineLength(), 0);
}

TEST(LineStore, TextSplitsAtEveryBreakAndJoinsWithCRLF) {
  TSrcEditStringList L;
  L.SetLineBreakFormat(lbfLF);
  // SetText breaks at CR LF, CR and LF alike. The final break does not add an empty line, and
  // SetText leaves the format alone.
  L.SetText("a\r\nb\rc\nd\n");
  EXPECT_EQ(LinesOf(L), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Text always joins with CR LF and ends with one, even though the format is lbfLF.
  EXPECT_EQ(L.Text(), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(L.LineBreakFormat(), lbfLF);
}

TEST(LineStore, TheLongestLineStaysRightThroughSmallChanges) {
  // Each step is checked against a store that measures everything afresh. Lengths vary widely and
  // the store stays small, so the longest line is often the one that changes.
  TSrcEditStringList L;
  L.SetTabWidth(4);
  L.SetText("aaa\n\tb\naaaaaa\nc");
  std::mt19937 Rng(3);
  auto RandomText = [&] {
    std::string T(Rng() % 30, 'x');
    for (auto& C : T)
      if (Rng() % 8 == 0) C = '\t';
    return T;
  };
  for (int Step = 0; Step < 3000; ++Step) {
    ASSERT_GT(L.Count(), 0);
    int I = static_cast<int>(Rng() % static_cast<unsigned>(L.Count()));
    // Above 12 lines, growing steps are skipped, which keeps the store small.
    bool Shrink = L.Count() > 12;
    switch (Rng() % 6) {
      case 0: L.Put(I, RandomText()); break;
      case 1: if (!Shrink) L.Insert(I, RandomText()); break;
      case 2: if (!Shrink) L.Add(RandomText()); break;
      case 3: if (L.Count() > 1) L.Delete(I); break;
      case 4: if (!Shrink) L.InsertBlankLines(I, 2); break;
      case 5: if (L.Count() > 3) L.DeleteLineBlock(I, std::min(2, L.Count() - I)); break;
    }
    TSrcEditStringList Fresh;
    Fresh.SetTabWidth(4);
    // AddStrings copies the text into a store with no caches yet, so its answer is measured
    // afresh.
    Fresh.AddStrings(L);
    ASSERT_EQ(L.LongestLineLength(), Fresh.LongestLineLength()) << "step " << Step;
  }
}
