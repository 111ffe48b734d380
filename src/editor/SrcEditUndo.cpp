#include "editor/SrcEditUndo.h"

#include <atomic>

TSrcEditUndoList::TSrcEditUndoList() = default;
TSrcEditUndoList::~TSrcEditUndoList() = default;

uint64_t TSrcEditUndoList::NewStateId() {
  static std::atomic<uint64_t> Next{1};
  return Next++;
}

void TSrcEditUndoList::AdvanceChangeNumber() {
  if (++FNextChangeNumber == 0) FNextChangeNumber = 1;
}

TSrcEditUndoItem* TSrcEditUndoList::RecordChange(TSrcUndoReason Reason, TPoint StartPos, TPoint EndPos,
                                                 const AnsiString& ChangeText, TSrcSelectionMode SelMode,
                                                 uint64_t StateId, bool LeavesEmptyStore) {
  if (FLockCount > 0) return nullptr;
  // A full list drops its oldest item as soon as this one is added; dropped first, its storage
  // carries the new change (a long Replace All records two changes per match).
  std::unique_ptr<TSrcEditUndoItem> Item =
      FMaxUndo > 0 && Count() >= FMaxUndo ? DropOldest() : std::make_unique<TSrcEditUndoItem>();
  Item->Reason = Reason;
  Item->SelMode = SelMode;
  Item->StartPos = StartPos;
  Item->EndPos = EndPos;
  Item->ChangeText = ChangeText;
  Item->StateId = StateId != 0 ? StateId : NewStateId();
  Item->LeavesEmptyStore = LeavesEmptyStore;
  if (FBlockChangeNumber != 0) {
    Item->ChangeNumber = FBlockChangeNumber;
  } else {
    Item->ChangeNumber = FNextChangeNumber;
    if (FBlockCount == 0) AdvanceChangeNumber();
  }
  AppendItem(std::move(Item));
  return TopItem();
}

void TSrcEditUndoList::AppendItem(std::unique_ptr<TSrcEditUndoItem> Item) {
  if (!Item) return;
  FItems.push_back(std::move(Item));
  TrimToLimit();
  DoEvent(OnItemAdded, this);
}

TSrcEditUndoItem* TSrcEditUndoList::TopItem() const { return FItems.empty() ? nullptr : FItems.back().get(); }

TSrcEditUndoItem* TSrcEditUndoList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

std::unique_ptr<TSrcEditUndoItem> TSrcEditUndoList::TakeTopItem() {
  if (FItems.empty()) return nullptr;
  auto Item = std::move(FItems.back());
  FItems.pop_back();
  return Item;
}

TSrcUndoReason TSrcEditUndoList::TopReason() const { return FItems.empty() ? urNone : FItems.back()->Reason; }

void TSrcEditUndoList::ClearItems() {
  // Every recorded change clears the redo list, which is nearly always empty already.
  if (!FItems.empty()) FItems.clear();
  FTrimmedHistory = false;
  // What the document now is has no recorded relation to the saved file; whoever cleared the
  // history says whether it is saved (MarkSavePoint) or not.
  FSavePoint = NoSavePoint;
}

void TSrcEditUndoList::OpenGroup() {
  ++FBlockCount;
  FBlockChangeNumber = FNextChangeNumber;
}

void TSrcEditUndoList::CloseGroup() {
  if (FBlockCount <= 0) return;
  if (--FBlockCount == 0) {
    FBlockChangeNumber = 0;
    AdvanceChangeNumber();
  }
}

void TSrcEditUndoList::SetLimit(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FMaxUndo) return;
  FMaxUndo = Value;
  TrimToLimit();
}

void TSrcEditUndoList::TrimToLimit() {
  while (static_cast<int>(FItems.size()) > FMaxUndo) DropOldest();
}

std::unique_ptr<TSrcEditUndoItem> TSrcEditUndoList::DropOldest() {
  FTrimmedHistory = true;
  std::unique_ptr<TSrcEditUndoItem> Item = std::move(FItems.front());
  FItems.pop_front();
  // The oldest reachable state is now the one the dropped item led to.
  if (FSavePoint == 0)
    FSavePoint = NoSavePoint;
  else if (FSavePoint == Item->StateId)
    FSavePoint = 0;
  return Item;
}

void RunUndoRedoLoop(TSrcEditUndoList& From, TSrcEditUndoList& To, bool GroupUndo,
                     const std::function<void()>& Step) {
  if (!From.HasItems()) return;
  TSrcUndoReason Reason = From.TopReason();
  uint32_t Number = From.TopItem()->ChangeNumber;
  uint32_t Saved = To.BlockChangeNumber();
  To.SetBlockChangeNumber(Number);
  try {
    do {
      Step();
    } while (From.HasItems() &&
             (From.TopItem()->ChangeNumber == Number || (GroupUndo && From.TopReason() == Reason)));
  } catch (...) {
    To.SetBlockChangeNumber(Saved);
    throw;
  }
  To.SetBlockChangeNumber(Saved);
}
