#include <gtest/gtest.h>

#include "editor/SrcEditUndo.h"
#include "runtime/Exceptions.h"

namespace {
struct TAddedCounter : TObject {
  int Count = 0;
  void Added(TObject*) { ++Count; }
};

void Record(TSrcEditUndoList& L, TSrcUndoReason Reason = urInsert) {
  L.RecordChange(Reason, Point(1, 1), Point(2, 1), "", smNormal);
}

// What the editor's undo and redo steps do to the lists: move the top item over, keeping its state.
void Move(TSrcEditUndoList& From, TSrcEditUndoList& To) {
  auto Item = From.TakeTopItem();
  ASSERT_TRUE(Item);
  To.RecordChange(Item->Reason, Item->StartPos, Item->EndPos, Item->ChangeText, Item->SelMode, Item->StateId);
}
}  // namespace

TEST(UndoList, ChangeNumbersFollowGroupsAndOnlyTheOutermostCloseAdvances) {
  TSrcEditUndoList L;
  Record(L);
  Record(L);
  L.OpenGroup();
  Record(L);
  L.OpenGroup();
  Record(L);
  L.CloseGroup();
  Record(L);
  L.CloseGroup();
  L.CloseGroup();  // an extra close is harmless
  Record(L);
  std::vector<uint32_t> Numbers;
  for (int I = 0; I < L.Count(); ++I) Numbers.push_back(L.Items(I)->ChangeNumber);
  EXPECT_EQ(Numbers, (std::vector<uint32_t>{1, 2, 3, 3, 3, 4}));
  EXPECT_EQ(L.BlockCount(), 0);
  EXPECT_EQ(L.BlockChangeNumber(), 0u);
}

TEST(UndoList, SuspensionRecordsNothingAndTheTopIsTakenSilently) {
  TSrcEditUndoList L;
  TAddedCounter Counter;
  L.OnItemAdded = TNotifyEvent::Of<&TAddedCounter::Added>(&Counter);
  EXPECT_EQ(L.TopReason(), urNone);
  EXPECT_EQ(L.TakeTopItem(), nullptr);
  L.Suspend();
  L.Suspend();
  Record(L);
  L.Resume();
  Record(L);
  L.Resume();
  L.Resume();  // never below zero
  Record(L, urPaste);
  Record(L, urDeleteBack);
  EXPECT_EQ(Counter.Count, 2);
  EXPECT_EQ(L.TopReason(), urDeleteBack);
  auto Top = L.TakeTopItem();
  EXPECT_EQ(Top->Reason, urDeleteBack);
  EXPECT_EQ(L.TopReason(), urPaste);
  EXPECT_EQ(Counter.Count, 2);
}

TEST(UndoList, TheLimitDropsTheOldestItemsAndMarksTheHistoryTrimmed) {
  TSrcEditUndoList L;
  L.SetLimit(-5);
  EXPECT_EQ(L.MaxUndo(), 0);
  Record(L);
  EXPECT_FALSE(L.HasItems());
  EXPECT_TRUE(L.TrimmedHistory());
  L.ClearItems();
  EXPECT_FALSE(L.TrimmedHistory());

  L.SetLimit(3);
  for (TSrcUndoReason R : {urInsert, urPaste, urLineBreak, urIndent}) Record(L, R);
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.Items(0)->Reason, urPaste);
  EXPECT_TRUE(L.TrimmedHistory());
  L.SetLimit(1);
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L.TopReason(), urIndent);
}

TEST(UndoListSavePoint, UndoingPastASaveMakesTheDocumentModifiedAgain) {
  TSrcEditUndoList Undo, Redo;
  EXPECT_TRUE(Undo.AtSavePoint());
  Record(Undo);
  Record(Undo);
  EXPECT_FALSE(Undo.AtSavePoint());
  Undo.MarkSavePoint();  // saved after two changes
  Move(Undo, Redo);
  EXPECT_FALSE(Undo.AtSavePoint());
  Move(Undo, Redo);
  EXPECT_FALSE(Undo.AtSavePoint());
  Move(Redo, Undo);
  Move(Redo, Undo);
  EXPECT_TRUE(Undo.AtSavePoint());  // redone back to the saved text
  Move(Undo, Redo);
  Record(Undo);  // a new change where the saved one was: not the saved text
  EXPECT_FALSE(Undo.AtSavePoint());
}

TEST(UndoListSavePoint, TrimmingKeepsTheSavePointExact) {
  struct TCase {
    const char* Name;
    int Limit;
    int SaveAfter;  // changes made before the save
    int Changes;
    int Undos;
    bool Saved;
  };
  const TCase Cases[] = {
      {"no history at all", 0, 0, 1, 0, false},
      {"saved at the start, start trimmed away", 3, 0, 4, 3, false},
      {"saved state became the oldest reachable one", 3, 1, 4, 3, true},
      {"saved state still in the list", 3, 2, 4, 2, true},
      {"undo everything of an untrimmed history", 10, 0, 4, 4, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSrcEditUndoList Undo, Redo;
    Undo.SetLimit(C.Limit);
    for (int I = 0; I < C.Changes; ++I) {
      if (I == C.SaveAfter) Undo.MarkSavePoint();
      Record(Undo);
    }
    for (int I = 0; I < C.Undos; ++I) Move(Undo, Redo);
    EXPECT_EQ(Undo.AtSavePoint(), C.Saved);
  }
}

TEST(UndoListSavePoint, ClearingTheHistoryLeavesTheSaveStateToTheCaller) {
  TSrcEditUndoList L;
  Record(L);
  L.ClearItems();
  EXPECT_FALSE(L.AtSavePoint());
  L.MarkSavePoint();
  EXPECT_TRUE(L.AtSavePoint());
  L.ForgetSavePoint();
  EXPECT_FALSE(L.AtSavePoint());
}

namespace {
// Moves the top item over like an editor's step, and counts how many moved.
int UndoOnce(TSrcEditUndoList& From, TSrcEditUndoList& To, bool GroupUndo) {
  int Steps = 0;
  RunUndoRedoLoop(From, To, GroupUndo, [&] {
    ++Steps;
    Move(From, To);
  });
  return Steps;
}
}  // namespace

TEST(UndoLoop, OneUndoTakesBackACompoundChangeOrARunOfTheSameKind) {
  TSrcEditUndoList Undo, Redo;
  // Typing three characters, then a paste that replaced a selection (two items, one change).
  Record(Undo, urInsert);
  Record(Undo, urInsert);
  Record(Undo, urInsert);
  Undo.OpenGroup();
  Record(Undo, urDeleteSelEnd);
  Record(Undo, urPaste);
  Undo.CloseGroup();

  EXPECT_EQ(UndoOnce(Undo, Redo, false), 2);  // the paste as a whole, even without grouping
  EXPECT_EQ(UndoOnce(Undo, Redo, false), 1);  // typing: one character at a time
  EXPECT_EQ(UndoOnce(Undo, Redo, true), 2);   // grouping takes the rest of the run
  EXPECT_EQ(UndoOnce(Undo, Redo, true), 0);   // nothing left
  // Each undo's counterparts share one number, so redo is one step per undo.
  EXPECT_EQ(UndoOnce(Redo, Undo, false), 2);
  EXPECT_EQ(UndoOnce(Redo, Undo, false), 1);
  EXPECT_EQ(UndoOnce(Redo, Undo, false), 2);
  EXPECT_EQ(Undo.BlockChangeNumber(), 0u);
  // After the redos, a new change is undone on its own.
  Record(Undo, urPaste);
  EXPECT_EQ(UndoOnce(Undo, Redo, false), 1);
}

TEST(UndoLoop, AFailingStepStillRestoresTheBlockNumber) {
  TSrcEditUndoList Undo, Redo;
  Record(Undo);
  Redo.OpenGroup();
  uint32_t Before = Redo.BlockChangeNumber();
  EXPECT_THROW(RunUndoRedoLoop(Undo, Redo, false, [] { throw Exception("step failed"); }), Exception);
  EXPECT_EQ(Redo.BlockChangeNumber(), Before);
}
