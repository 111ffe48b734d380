/*
 * Tests the string list and the memory stream: sorted insertion with lookup that ignores case, the
 * duplicate policies, object pointers that travel with their strings, nested update brackets, line
 * breaks in text, and reading from a stream position. TUpdateLog turns OnChanging and OnChange
 * into "<" and ">" so the bracket test can compare one string. Joined flattens a list for short
 * expectations.
 */
#include <gtest/gtest.h>

#include "runtime/Exceptions.h"
#include "runtime/Streams.h"
#include "runtime/Strings.h"

namespace {
struct TUpdateLog : TObject {
  std::string Log;
  void Changing(TObject*) { Log += "<"; }
  void Changed(TObject*) { Log += ">"; }
};

std::string Joined(const TStrings& L) {
  std::string R;
  for (int I = 0; I < L.Count(); ++I) R += (I ? "," : "") + L[I];
  return R;
}
}  // namespace

TEST(StringList, SortedListsFindAndApplyTheDuplicatesPolicy) {
  TStringList L;
  L.SetSorted(true);
  for (const char* S : {"pear", "Apple", "_under", "banana", "apple"}) L.Add(S);
  // "_under" comes first, as a comparison of lowercased letters gives: '_' is 0x5F, below 'a' at
  // 0x61 though above 'A' at 0x41.
  EXPECT_EQ(Joined(L), "_under,Apple,banana,pear");  // "apple" ignored as a duplicate
  int Index;
  EXPECT_TRUE(L.Find("BANANA", Index));
  EXPECT_EQ(Index, 2);
  EXPECT_FALSE(L.Find("cherry", Index));
  // A failed Find still sets Index to the insertion point: "cherry" goes after "banana" at 2, so
  // 3.
  EXPECT_EQ(Index, 3);
  L.SetDuplicates(dupError);
  try {
    // Under dupError a variant that differs only in case counts as a duplicate, so this must
    // throw.
    L.Add("PEAR");
    ADD_FAILURE();
  } catch (const EStringListError& E) {
    EXPECT_EQ(E.Message(), "String list does not allow duplicates");
  }
  L.SetDuplicates(dupAccept);
  L.Add("Pear");
  EXPECT_EQ(L.Count(), 5);
  // Even with duplicates accepted, inserting at an explicit index into a sorted list throws.
  EXPECT_THROW(L.Insert(0, "x"), EStringListError);
}

TEST(StringList, IndexOfIgnoresCaseAndAssignCopiesObjects) {
  TStringList A;
  int X = 1, Y = 2;
  A.AddObject("Alpha", &X);
  A.AddObject("beta", &Y);
  EXPECT_EQ(A.IndexOf("ALPHA"), 0);
  EXPECT_EQ(A.IndexOf("BETA"), 1);
  EXPECT_EQ(A.IndexOf("gamma"), -1);
  TStringList B;
  B.Add("old");
  B.Assign(A);
  EXPECT_EQ(Joined(B), "Alpha,beta");
  // Assign drops B's old "old" entry and carries each object pointer along with its string.
  EXPECT_EQ(B.Objects(1), &Y);
  B.Exchange(0, 1);
  EXPECT_EQ(Joined(B), "beta,Alpha");
  EXPECT_EQ(B.Objects(0), &Y);
  // Moving item 0 to index 1 swaps the two back, and the objects follow.
  B.Move(0, 1);
  EXPECT_EQ(Joined(B), "Alpha,beta");
  EXPECT_EQ(B.Objects(0), &X);
  EXPECT_EQ(B[7], "");  // reads outside give the empty value
  EXPECT_THROW(B.Delete(2), EStringListError);
}

TEST(StringList, UpdateBracketsNestAndReportFirstBeginAndLastEnd) {
  TStringList L;
  TUpdateLog Log;
  L.OnChanging = TNotifyEvent::Of<&TUpdateLog::Changing>(&Log);
  L.OnChange = TNotifyEvent::Of<&TUpdateLog::Changed>(&Log);
  L.Add("a");
  EXPECT_EQ(Log.Log, "<>");
  Log.Log.clear();
  L.BeginUpdate();
  L.BeginUpdate();
  L.Add("b");
  L.Delete(0);
  L.EndUpdate();
  // Only the outer EndUpdate ends the bracket, so at this point only the first BeginUpdate has
  // fired.
  EXPECT_EQ(Log.Log, "<");
  L.EndUpdate();
  L.EndUpdate();  // unbalanced end is ignored
  EXPECT_EQ(Log.Log, "<>");
}

TEST(StringList, TextAndStreamsRoundTrip) {
  TStringList L;
  L.SetText("one\r\ntwo\rthree\nfour\r\n");
  EXPECT_EQ(Joined(L), "one,two,three,four");
  // CRLF, CR and LF all split lines; Text writes CRLF after every line, the last one included.
  EXPECT_EQ(L.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  L.SetText("");
  EXPECT_EQ(L.Count(), 0);
  L.SetText("\n\n");
  // A final break adds no empty line, so "\n\n" holds two empty lines, not three.
  EXPECT_EQ(L.Count(), 2);

  TMemoryStream M;
  M.WriteBuffer("skip|", 5);
  L.SetText("x\ny");
  L.SaveToStream(M);
  // Starting past the 5-byte prefix shows that LoadFromStream reads from the current position.
  M.SetPosition(5);
  TStringList Back;
  Back.LoadFromStream(M);
  EXPECT_EQ(Joined(Back), "x,y");
}

TEST(MemoryStream, GrowsReadsAndRefusesShortReads) {
  TMemoryStream M;
  std::string Big(100000, 'q');
  M.WriteBuffer(Big.data(), static_cast<int64_t>(Big.size()));
  EXPECT_EQ(M.Size(), 100000);
  M.SetPosition(99998);
  char Buf[4];
  // Read returns only what is left: from 99998 to the end at 100000, 2 bytes.
  EXPECT_EQ(M.Read(Buf, 4), 2);
  M.SetPosition(99998);
  try {
    M.ReadBuffer(Buf, 4);
    ADD_FAILURE();
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), "Stream read error");
  }
  M.SetSize(10);
  // Shrinking below the position pulls the position back to the new end.
  EXPECT_EQ(M.Position(), 10);
  M.Clear();
  EXPECT_EQ(M.Size(), 0);
}
