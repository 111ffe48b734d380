#pragma once
// The undo and redo history of an editor: recorded changes, grouped by change number.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "editor/SrcEditTypes.h"
#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/StrUtils.h"

enum TSrcUndoReason : uint8_t {
  urInsert = 0,
  urPaste = 1,
  urDragDropInsert = 2,
  urDeleteSelStart = 3,
  urDeleteSelEnd = 4,
  urLineBreak = 5,
  urIndent = 6,
  urUnindent = 7,
  urDeleteBack = 8,
  urDeleteForward = 9,
  urNone = 0xFF,  // what an empty list reports
};

struct TSrcEditUndoItem {
  TSrcUndoReason Reason = urInsert;
  TSrcSelectionMode SelMode = smNormal;
  TPoint StartPos;
  TPoint EndPos;
  AnsiString ChangeText;
  uint32_t ChangeNumber = 0;
  // Names the document state this item leads to. An item moved between the undo and redo lists
  // keeps it, so the state after any sequence of undos and redos can be compared with the state
  // that was saved.
  uint64_t StateId = 0;
  // Applying the item gives back a store without any line. Text changes see an empty store as one
  // empty line, so without this an undo would leave that line, and a save would write a line break
  // the file never had.
  bool LeavesEmptyStore = false;
  // Block indent and unindent: the selection they were given, first and last, where the caret and
  // the selection go back to and forward from (the change itself covers whole lines).
  TPoint GivenFirst;
  TPoint GivenLast;
};

class TSrcEditUndoList : public TObject {
 public:
  TSrcEditUndoList();
  ~TSrcEditUndoList() override;
  const char* ClassName() const override { return "TSrcEditUndoList"; }

  // StateId 0 gives the change a new state; undo and redo steps pass the state of the item they
  // move, so the state is known before OnItemAdded is raised. Returns the new item, or nullptr
  // when recording is suspended or the list keeps no items.
  TSrcEditUndoItem* RecordChange(TSrcUndoReason Reason, TPoint StartPos, TPoint EndPos,
                                 const AnsiString& ChangeText, TSrcSelectionMode SelMode,
                                 uint64_t StateId = 0, bool LeavesEmptyStore = false);
  void AppendItem(std::unique_ptr<TSrcEditUndoItem> Item);
  TSrcEditUndoItem* TopItem() const;
  std::unique_ptr<TSrcEditUndoItem> TakeTopItem();
  TSrcUndoReason TopReason() const;
  bool HasItems() const { return !FItems.empty(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TSrcEditUndoItem* Items(int Index) const;  // 0 is the oldest
  void ClearItems();

  void OpenGroup();
  void CloseGroup();
  void Suspend() { ++FLockCount; }
  void Resume() {
    if (FLockCount > 0) --FLockCount;
  }
  bool Suspended() const { return FLockCount > 0; }
  void SetLimit(int Value);
  int MaxUndo() const { return FMaxUndo; }
  bool TrimmedHistory() const { return FTrimmedHistory; }
  uint32_t BlockChangeNumber() const { return FBlockChangeNumber; }
  void SetBlockChangeNumber(uint32_t Value) { FBlockChangeNumber = Value; }
  int BlockCount() const { return FBlockCount; }
  uint32_t NextChangeNumber() const { return FNextChangeNumber; }

  // The save point: the state of the document when it was last saved, as seen from this (the
  // undo) list. The document is unmodified exactly when the list's top leads to that state, so
  // undoing past a save makes it modified again and redoing back makes it unmodified.
  uint64_t TopStateId() const { return FItems.empty() ? 0 : FItems.back()->StateId; }
  void MarkSavePoint() { FSavePoint = TopStateId(); }
  // The saved state can no longer be reached (a change that cannot be undone, an unsaved load).
  void ForgetSavePoint() { FSavePoint = NoSavePoint; }
  bool AtSavePoint() const { return FSavePoint == TopStateId(); }
  // A fresh state number for a recorded change; unique across all lists.
  static uint64_t NewStateId();

  TNotifyEvent OnItemAdded;

 private:
  static constexpr uint64_t NoSavePoint = UINT64_MAX;
  void TrimToLimit();
  // Takes the oldest item out of the history, moving the save point as TrimToLimit does.
  std::unique_ptr<TSrcEditUndoItem> DropOldest();
  void AdvanceChangeNumber();

  uint32_t FBlockChangeNumber = 0;
  int FBlockCount = 0;
  bool FTrimmedHistory = false;
  std::deque<std::unique_ptr<TSrcEditUndoItem>> FItems;
  int FLockCount = 0;
  int FMaxUndo = 1024;
  uint32_t FNextChangeNumber = 1;
  uint64_t FSavePoint = 0;
};

// The loop behind Undo and Redo: Step takes the top item of From, reverses or re-applies it and
// records its counterpart on To. The loop goes on while From's top item belongs to the same change
// (its change number), or, when GroupUndo is set, is of the same kind as the first one; so one
// call takes back a whole compound operation, or a run of typing. Every counterpart carries the
// first item's change number, so the way back is one step too. To's own block number is restored
// also when a step fails.
void RunUndoRedoLoop(TSrcEditUndoList& From, TSrcEditUndoList& To, bool GroupUndo,
                     const std::function<void()>& Step);
