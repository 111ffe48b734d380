// The editor control's text changes: the selection replacement in every selection mode, typing,
// deleting, line breaks, Tab and Shift+Tab, block indent and unindent, the clipboard, and undo and
// redo.
//
// Every change is recorded by what it did to the text, not by how: the lines a change may touch are
// copied before it runs, and afterwards the one stretch of text that differs becomes the undo item
// (where it starts, where the new text ends, and the old text). Trimming, padding, smart deletes,
// column blocks on short lines and tab-width changes then cannot make an undo or a redo miss: undo
// puts the old text back in place of the new, exactly, and redo does the reverse.

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "editor/SrcEdit.h"
#include "editor/SrcEditTextUtils.h"
#include "platform/Clipboard.h"

using srcedit::kCrLf;
using srcedit::Len;
using srcedit::Slice;

namespace {
const char* const kBlockFormatName = "SrcEdit Control Block Type";

// How many bytes A and B have in common from their starts, looking at no more than N; a word at a
// time, as the undo recording compares the text around every change.
size_t CommonPrefix(const char* A, const char* B, size_t N) {
  size_t I = 0;
  for (; I + 8 <= N; I += 8) {
    uint64_t X, Y;
    std::memcpy(&X, A + I, 8);
    std::memcpy(&Y, B + I, 8);
    if (X == Y) continue;
    const uint64_t D = X ^ Y;
    return I + static_cast<size_t>(std::endian::native == std::endian::little ? std::countr_zero(D)
                                                                              : std::countl_zero(D)) /
                   8;
  }
  while (I < N && A[I] == B[I]) ++I;
  return I;
}

// The same from the ends: AEnd and BEnd point just past the bytes compared.
size_t CommonSuffix(const char* AEnd, const char* BEnd, size_t N) {
  size_t I = 0;
  for (; I + 8 <= N; I += 8) {
    uint64_t X, Y;
    std::memcpy(&X, AEnd - I - 8, 8);
    std::memcpy(&Y, BEnd - I - 8, 8);
    if (X == Y) continue;
    const uint64_t D = X ^ Y;
    return I + static_cast<size_t>(std::endian::native == std::endian::little ? std::countl_zero(D)
                                                                              : std::countr_zero(D)) /
                   8;
  }
  while (I < N && AEnd[-1 - static_cast<std::ptrdiff_t>(I)] == BEnd[-1 - static_cast<std::ptrdiff_t>(I)]) ++I;
  return I;
}

// TrimRight without a copy: the line is being built anyway.
void TrimRightInPlace(AnsiString& S) {
  size_t N = S.size();
  while (N > 0 && static_cast<unsigned char>(S[N - 1]) <= ' ') --N;
  S.resize(N);
}

bool Before(TPoint A, TPoint B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); }
TPoint MinPos(TPoint A, TPoint B) { return Before(B, A) ? B : A; }

// Text typed, pasted or dropped breaks lines at CR LF, a single CR or a single LF.
std::vector<std::string_view> SplitLines(std::string_view T) {
  std::vector<std::string_view> Pieces;
  size_t Start = 0;
  for (size_t I = 0; I < T.size(); ++I) {
    if (T[I] != '\r' && T[I] != '\n') continue;
    Pieces.push_back(T.substr(Start, I - Start));
    if (T[I] == '\r' && I + 1 < T.size() && T[I + 1] == '\n') ++I;
    Start = I + 1;
  }
  Pieces.push_back(T.substr(Start));
  return Pieces;
}

// The history keeps lines joined by CR LF and nothing else, so only that splits them again.
std::vector<std::string_view> SplitCrLf(std::string_view T) {
  std::vector<std::string_view> Pieces;
  size_t Start = 0;
  for (size_t At = T.find(kCrLf); At != std::string_view::npos; At = T.find(kCrLf, Start)) {
    Pieces.push_back(T.substr(Start, At - Start));
    Start = At + 2;
  }
  Pieces.push_back(T.substr(Start));
  return Pieces;
}

// Where Offset falls in Text, lines joined by CR LF, counted from line FirstLine.
TPoint PosAt(std::string_view Text, size_t Offset, int FirstLine) {
  int Y = FirstLine;
  size_t LineStart = 0;
  for (size_t At = Text.find(kCrLf); At != std::string_view::npos && At + 2 <= Offset;
       At = Text.find(kCrLf, At + 2)) {
    ++Y;
    LineStart = At + 2;
  }
  return Point(static_cast<int>(Offset - LineStart) + 1, Y);
}

// The offset of P in Text (lines joined by CR LF, the first being FirstLine), within the text.
size_t OffsetOf(std::string_view Text, int FirstLine, TPoint P) {
  if (P.Y < FirstLine) return 0;
  size_t LineStart = 0;
  for (int Y = FirstLine; Y < P.Y; ++Y) {
    size_t At = Text.find(kCrLf, LineStart);
    if (At == std::string_view::npos) return Text.size();
    LineStart = At + 2;
  }
  size_t LineEnd = std::min(Text.find(kCrLf, LineStart), Text.size());
  return LineStart + std::min<size_t>(static_cast<size_t>(std::max(P.X - 1, 0)), LineEnd - LineStart);
}

// Runs Body inside one bracket of the line store, closed also when Body throws.
template <class F>
void InBracket(TSrcEditStringList& Lines, F&& Body) {
  Lines.BeginUpdate();
  try {
    Body();
  } catch (...) {
    Lines.EndUpdate();
    throw;
  }
  Lines.EndUpdate();
}

// Runs a clean-up when the scope ends, however it ends.
template <class F>
class TFinally {
 public:
  explicit TFinally(F Fn) : FFn(std::move(Fn)) {}
  ~TFinally() { FFn(); }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

 private:
  F FFn;
};

bool IsDeletion(TSrcUndoReason R) {
  return R == urDeleteSelStart || R == urDeleteSelEnd || R == urDeleteBack || R == urDeleteForward;
}

// A private clipboard block: the selection mode, the text, a closing NUL. Anything else (a block
// another program put there under our name, or a damaged one) is not used.
bool ParseBlock(std::string_view Block, TSrcSelectionMode& Mode, std::string_view& Text) {
  if (Block.size() < 2 || Block.back() != '\0') return false;
  auto M = static_cast<uint8_t>(Block[0]);
  if (M > smColumn) return false;
  Mode = static_cast<TSrcSelectionMode>(M);
  Text = Block.substr(1, Block.size() - 2);
  return true;
}
}  // namespace

// ---- exact change recording -----------------------------------------------------------------------

namespace {
// Lends the string kept in Slot for a scope, so that small edits one after another (a Replace All
// makes a million) build their lines and snapshots without allocating. Large storage is kept while
// edits keep using a good part of it (typing into a long line: fresh memory for every snapshot would
// cost far more than the copy), and let go as soon as one uses little of it. An edit nested inside
// the scope finds the slot taken and uses a string of its own.
class TBorrowedText {
 public:
  TBorrowedText(AnsiString& Slot, bool& Taken) : FSlot(Taken ? nullptr : &Slot), FTaken(Taken) {
    if (FSlot != nullptr) FTaken = true;
  }
  ~TBorrowedText() {
    if (FSlot == nullptr) return;
    FTaken = false;
    if (FSlot->capacity() > kKeptCapacity && FSlot->size() < FSlot->capacity() / 4) AnsiString().swap(*FSlot);
  }
  TBorrowedText(const TBorrowedText&) = delete;
  TBorrowedText& operator=(const TBorrowedText&) = delete;
  AnsiString& Text() { return FSlot != nullptr ? *FSlot : FOwn; }

 private:
  static constexpr size_t kKeptCapacity = 64 * 1024;
  AnsiString* FSlot;
  bool& FTaken;
  AnsiString FOwn;
};
}  // namespace

class TCustomSrcEdit::TChangeCapture {
 public:
  TChangeCapture(TCustomSrcEdit& E, int First, int Last)
      : FEdit(E), FOldText(E.FCaptureOld.Text, E.FCaptureOld.Taken) {
    // An empty store reads as one empty line, which is what typing into it makes; undoing the
    // change empties the store again.
    FWasEmpty = E.LinesCount() == 0;
    FOldCount = std::max(E.LinesCount(), 1);
    FFirst = std::clamp(First, 1, FOldCount);
    // One line more than the change may touch: a change that removes all the lines it names then
    // still leaves a line behind to compare with.
    FLast = std::clamp(Last + 1, FFirst, FOldCount);
    E.StreamTextTo(Point(1, FFirst), E.LineEndPos(FLast), FOldText.Text());
    // Where the change begins when the text alone cannot tell (typing "a" before "aa"): no later
    // than the caret or the selection, before or after the change.
    FHint = E.CaretXY();
    if (E.HasSelection()) {
      TPoint S = E.SelFirst();
      if (E.SelectionMode() == smColumn) S.X = std::min(E.BlockBegin().X, E.BlockEnd().X);
      FHint = MinPos(FHint, S);
    }
  }

  TSrcEditUndoItem* Record(TSrcUndoReason Reason, TSrcSelectionMode Mode) {
    int NewCount = std::max(FEdit.LinesCount(), 1);
    int NewLast = std::clamp(FLast + (NewCount - FOldCount), FFirst, NewCount);
    const AnsiString& Old = FOldText.Text();
    TBorrowedText NewText(FEdit.FCaptureNew.Text, FEdit.FCaptureNew.Taken);
    const AnsiString& New = NewText.Text();
    FEdit.StreamTextTo(Point(1, FFirst), FEdit.LineEndPos(NewLast), NewText.Text());
    size_t HintOffset = OffsetOf(Old, FFirst, MinPos(FHint, FEdit.CaretXY()));
    size_t Limit = std::min(Old.size(), New.size());
    const size_t P = CommonPrefix(Old.data(), New.data(), std::min(Limit, HintOffset));
    const size_t S = CommonSuffix(Old.data() + Old.size(), New.data() + New.size(), Limit - P);
    if (P + S == Old.size() && P + S == New.size()) return nullptr;
    return FEdit.FUndoList->RecordChange(Reason, PosAt(New, P, FFirst), PosAt(New, New.size() - S, FFirst),
                                         Old.substr(P, Old.size() - S - P), Mode, 0, FWasEmpty);
  }

 private:
  TCustomSrcEdit& FEdit;
  bool FWasEmpty;
  int FOldCount;
  int FFirst;
  int FLast;
  TBorrowedText FOldText;
  TPoint FHint;
};

template <class F>
TSrcEditUndoItem* TCustomSrcEdit::Recorded(TSrcUndoReason Reason, TSrcSelectionMode Mode, int First, int Last,
                                           F&& Change) {
  TChangeCapture Capture(*this, First, Last);
  try {
    Change();
  } catch (...) {
    // What was done before the failure is history too, so undo can take it back.
    Capture.Record(Reason, Mode);
    throw;
  }
  return Capture.Record(Reason, Mode);
}

AnsiString TCustomSrcEdit::StreamText(TPoint Start, TPoint End) const {
  AnsiString Result;
  StreamTextTo(Start, End, Result);
  return Result;
}

void TCustomSrcEdit::StreamTextTo(TPoint Start, TPoint End, AnsiString& Out) const {
  Out.clear();
  if (Before(End, Start)) std::swap(Start, End);
  if (Start.Y == End.Y) {
    Out.append(Slice(FLines->LineView(Start.Y - 1), Start.X - 1, int64_t{End.X} - Start.X));
    return;
  }
  const std::string_view First = Slice(FLines->LineView(Start.Y - 1), Start.X - 1, INT_MAX);
  const std::string_view Last = Slice(FLines->LineView(End.Y - 1), 0, End.X - 1);
  // Sized once: growing piece by piece would copy the text again at every doubling.
  size_t Size = First.size() + Last.size() + 2;
  for (int Y = Start.Y + 1; Y < End.Y; ++Y) Size += FLines->LineView(Y - 1).size() + 2;
  Out.reserve(Size);
  Out += First;
  for (int Y = Start.Y + 1; Y < End.Y; ++Y) {
    Out.append(kCrLf, 2);
    Out += FLines->LineView(Y - 1);
  }
  Out.append(kCrLf, 2);
  Out += Last;
}

TPoint TCustomSrcEdit::ReplaceStreamRange(TPoint Start, TPoint End, std::string_view Text) {
  // A consistent history always names positions inside the text; anything else is held to it.
  auto Limit = [&](TPoint P) {
    P.Y = std::clamp(P.Y, 1, std::max(LinesCount(), 1));
    P.X = std::clamp(P.X, 1, LineLength(P.Y) + 1);
    return P;
  };
  Start = Limit(Start);
  End = Limit(End);
  if (Before(End, Start)) std::swap(Start, End);
  std::vector<std::string_view> Pieces = SplitCrLf(Text);
  std::vector<AnsiString> NewLines(Pieces.begin(), Pieces.end());
  AnsiString Tail(Slice(FLines->LineView(End.Y - 1), End.X - 1, INT_MAX));
  NewLines.front().insert(0, Slice(FLines->LineView(Start.Y - 1), 0, Start.X - 1));
  NewLines.back() += Tail;
  const int K = End.Y - Start.Y + 1;
  const int M = static_cast<int>(NewLines.size());
  InBracket(*FLines, [&] {
    if (LinesCount() == 0) FLines->Add(AnsiString());
    for (int I = 0; I < std::min(K, M); ++I)
      if (FLines->LineView(Start.Y - 1 + I) != NewLines[static_cast<size_t>(I)])
        FLines->Put(Start.Y - 1 + I, NewLines[static_cast<size_t>(I)]);
    if (K > M) {
      FLines->DeleteLineBlock(Start.Y - 1 + M, K - M);
      ShiftMarksUp(Start.Y + M - 1, K - M);
    } else if (M > K) {
      FLines->InsertBlankLines(Start.Y - 1 + K, M - K);
      for (int I = K; I < M; ++I) FLines->Put(Start.Y - 1 + I, NewLines[static_cast<size_t>(I)]);
      ShiftMarksDown(Start.Y + K, M - K);
    }
  });
  return Point(Len(NewLines.back()) - Len(Tail) + 1, Start.Y + M - 1);
}

void TCustomSrcEdit::ApplyHistoryStep(TSrcEditUndoList& From, TSrcEditUndoList& To, bool Undoing) {
  std::unique_ptr<TSrcEditUndoItem> Item = From.TakeTopItem();
  if (!Item) return;
  WithUpdateLock([&] {
    const TPoint Start = Item->StartPos;
    AnsiString Now = StreamText(Start, Item->EndPos);
    const bool WasEmpty = LinesCount() == 0;
    const TSrcUndoReason R = Item->Reason;
    // The selection a block indent or unindent was given, and its last line that the change covers.
    const TPoint GivenFirst = Item->GivenFirst.Y > 0 ? Item->GivenFirst : Start;
    const TPoint GivenLast = Item->GivenLast.Y > 0 ? Item->GivenLast : Item->EndPos;
    const int GivenLastLine = GivenLast.X == 1 && GivenLast.Y > GivenFirst.Y ? GivenLast.Y - 1 : GivenLast.Y;
    const int LastLineLength = LineLength(GivenLastLine);
    const TPoint End = ReplaceStreamRange(Start, Item->EndPos, Item->ChangeText);
    if (Item->LeavesEmptyStore && LinesCount() == 1 && FLines->LineView(0).empty()) FLines->Delete(0);
    // The counterpart keeps the item's state, so the save point stays exact however often the
    // change is undone and redone.
    if (TSrcEditUndoItem* Counterpart =
            To.RecordChange(R, Start, End, Now, Item->SelMode, Item->StateId, WasEmpty)) {
      Counterpart->GivenFirst = Item->GivenFirst;
      Counterpart->GivenLast = Item->GivenLast;
    }

    // The selection comes back only where it can be shown as it was made.
    const bool Select = Item->SelMode == FSelectionMode && Item->SelMode != smColumn;
    auto Place = [&](TPoint Caret, TPoint A, TPoint B) {
      if (!Select) {
        PlaceCaretAndSelection(Caret, Caret, Caret);
        return;
      }
      // Whole lines end where the next one begins; a line block is shown without that one.
      auto Fit = [&](TPoint P) {
        if (FSelectionMode == smLine && P.X == 1 && P.Y > std::min(A.Y, B.Y)) --P.Y;
        return P;
      };
      PlaceCaretAndSelection(Fit(Caret), Fit(A), Fit(B));
    };
    auto PlaceCaret = [&](TPoint Caret) { PlaceCaretAndSelection(Caret, Caret, Caret); };
    if (Undoing && R == urIndent) {
      PlaceCaretAndSelection(GivenLast, GivenFirst, GivenLast);
    } else if (Undoing && R == urUnindent) {
      PlaceCaretAndSelection(GivenFirst, GivenFirst, GivenLast);
    } else if (R == urIndent) {
      PlaceCaretAndSelection(Point(1, GivenLast.Y + 1), Point(GivenFirst.X + FTabWidth, GivenFirst.Y),
                             Point(GivenLast.X == 1 ? 1 : GivenLast.X + FTabWidth, GivenLast.Y));
    } else if (R == urUnindent) {
      const TPoint First = Point(GivenFirst.X - FTabWidth, GivenFirst.Y);
      PlaceCaretAndSelection(First, First,
                             Point(GivenLast.X - (LastLineLength - LineLength(GivenLastLine)), GivenLast.Y));
    } else if (Undoing && IsDeletion(R) && Item->SelMode == smColumn) {
      // The stream that came back spans the block; its first corner is where it starts.
      PlaceCaret(Start);
    } else if (Undoing && IsDeletion(R)) {
      // The deleted text is back between Start and End.
      switch (R) {
        case urDeleteSelStart:
          Place(Start, End, Start);
          break;
        case urDeleteSelEnd:
          Place(End, Start, End);
          break;
        case urDeleteBack:
          PlaceCaret(End);
          break;
        default:
          PlaceCaret(Start);
          break;
      }
    } else if (Undoing || IsDeletion(R)) {
      PlaceCaret(Start);
    } else if (R == urDragDropInsert) {
      Place(End, Start, End);
    } else {
      PlaceCaret(End);
    }
    FLastCaretX = FCaretX;
    ScrollCaretIntoView();
  });
}

void TCustomSrcEdit::UndoStep() { ApplyHistoryStep(*FUndoList, *FRedoList, true); }

void TCustomSrcEdit::RedoStep() {
  FStateFlags.Include(esRedoing);
  TFinally Done([this] { FStateFlags.Exclude(esRedoing); });
  ApplyHistoryStep(*FRedoList, *FUndoList, false);
}

namespace {
// One step of the loop takes back (or gives again) a whole change: the loop goes on into an older
// change when its newest item is of the same kind, and must not stop half-way through it, in a state
// the document never had (the deletion of a paste undone, its insertion not).
void WholeChange(TSrcEditUndoList& From, const std::function<void()>& Step) {
  const uint32_t Number = From.TopItem()->ChangeNumber;
  do {
    Step();
  } while (From.HasItems() && From.TopItem()->ChangeNumber == Number);
}
}  // namespace

void TCustomSrcEdit::Undo() {
  if (ReadOnly() || !FUndoList->HasItems()) return;
  WithUpdateLock([&] {
    RunUndoRedoLoop(*FUndoList, *FRedoList, FOptions.Contains(eoGroupUndo),
                    [this] { WholeChange(*FUndoList, [this] { UndoStep(); }); });
  });
}

void TCustomSrcEdit::Redo() {
  if (ReadOnly() || !FRedoList->HasItems()) return;
  WithUpdateLock([&] {
    RunUndoRedoLoop(*FRedoList, *FUndoList, FOptions.Contains(eoGroupUndo),
                    [this] { WholeChange(*FRedoList, [this] { RedoStep(); }); });
  });
}

// ---- helpers of the primitives --------------------------------------------------------------------

AnsiString TCustomSrcEdit::LineWithRoom(int Line, int Room) const {
  // Growing a copy of exactly the line's size would allocate it all over again: twice the work,
  // and all of it on fresh memory when the line is long.
  const std::string_view Text = FLines->LineView(Line - 1);
  AnsiString Result;
  Result.reserve(std::max<size_t>(Text.size(), static_cast<size_t>(std::max(Room, 0))) + 1);
  Result.assign(Text);
  return Result;
}

void TCustomSrcEdit::StoreLineText(int Index, AnsiString& Text) {
  if (FOptions.Contains(eoTrimTrailingSpaces)) TrimRightInPlace(Text);
  // Writing the same text again would only rescan and repaint.
  if (Index < LinesCount() && FLines->LineView(Index) == Text) return;
  FLines->Put(Index, Text);
}

int TCustomSrcEdit::LeadingBlankCount(std::string_view Text) const {
  if (!FOptions.Contains(eoAutoIndent)) return 0;
  int N = 0;
  while (N < Len(Text) && static_cast<uint8_t>(Text[static_cast<size_t>(N)]) >= 1 &&
         static_cast<uint8_t>(Text[static_cast<size_t>(N)]) <= 32)
    ++N;
  return N;
}

void TCustomSrcEdit::ShiftMarksDown(int Line, int Count) {
  if (Count <= 0) return;
  for (int I = 0; I < FMarkList->Count(); ++I) {
    TSrcEditMark* M = FMarkList->Items(I);
    if (M->Line() >= Line)
      M->SetLine(static_cast<int>(std::min<int64_t>(int64_t{M->Line()} + Count, INT_MAX)));
  }
}

void TCustomSrcEdit::ShiftMarksUp(int Line, int Count) {
  if (Count <= 0) return;
  for (int I = 0; I < FMarkList->Count(); ++I) {
    TSrcEditMark* M = FMarkList->Items(I);
    int L = M->Line();
    if (int64_t{L} >= int64_t{Line} + Count)
      L -= Count;
    else if (L > Line)
      L = Line;
    // Marks of a removed first line stay on the line that takes its place.
    M->SetLine(std::max(L, 1));
  }
}

// ---- the selection replacement --------------------------------------------------------------------

void TCustomSrcEdit::ReplaceSelectionRaw(TSrcSelectionMode PasteMode, std::string_view Text,
                                         int* ColumnWidth) {
  if (ReadOnly()) return;
  WithUpdateLock([&] {
    InBracket(*FLines, [&] {
      TPoint P = HasSelection() ? RemoveSelectionShape() : CaretXY();
      const int InsertLine = P.Y;
      const int Added = Text.empty() ? 0 : InsertInPasteMode(PasteMode, Text, P, ColumnWidth);
      // Lines a column block appends at the end push no mark down.
      if (Added > 0) ShiftMarksDown(InsertLine, Added);
      NoteStatusChange({stCaretX});
      SetCaretXY(P);
      FLastCaretX = FCaretX;
    });
  });
}

int TCustomSrcEdit::PastTrailByte(std::string_view Line, int X) const {
  return IsTrailByte(Line, X - 1) ? X + 1 : X;
}

TPoint TCustomSrcEdit::RemoveSelectionShape() {
  const TPoint B = SelFirst();
  const TPoint E = SelLast();
  switch (FSelectionMode) {
    case smNormal: {
      const std::string_view Head = Slice(FLines->LineView(B.Y - 1), 0, B.X - 1);
      const std::string_view Tail = Slice(FLines->LineView(E.Y - 1), E.X - 1, INT_MAX);
      TBorrowedText Build(FLineBuild.Text, FLineBuild.Taken);
      AnsiString& Joined = Build.Text();
      Joined.clear();
      Joined.reserve(Head.size() + Tail.size());
      Joined += Head;
      Joined += Tail;
      if (FOptions.Contains(eoScrollPastEol) && FOptions.Contains(eoTrimTrailingSpaces))
        TrimRightInPlace(Joined);
      FLines->Put(B.Y - 1, Joined);
      if (E.Y > B.Y) {
        FLines->DeleteLineBlock(B.Y, E.Y - B.Y);
        ShiftMarksUp(B.Y, E.Y - B.Y);
      }
      return B;
    }
    case smLine: {
      if (E.Y >= LinesCount()) {
        // One empty line stays where the last ones were.
        FLines->Put(E.Y - 1, AnsiString());
        if (E.Y > B.Y) FLines->DeleteLineBlock(B.Y - 1, E.Y - B.Y);
      } else {
        FLines->DeleteLineBlock(B.Y - 1, E.Y - B.Y + 1);
      }
      ShiftMarksUp(B.Y, E.Y - B.Y + 1);
      return Point(1, B.Y);
    }
    case smColumn: {
      const int L = std::min(B.X, E.X);
      const int R = std::max(B.X, E.X);
      for (int Y = B.Y; Y <= E.Y; ++Y) {
        AnsiString Line = LineText(Y);
        const int L1 = PastTrailByte(Line, L);
        const int R1 = PastTrailByte(Line, R);
        if (L1 - 1 < Len(Line))
          Line.erase(static_cast<size_t>(L1 - 1),
                     static_cast<size_t>(std::max(0, std::min(R1, Len(Line) + 1) - L1)));
        StoreLine(Y - 1, Line);
      }
      return Point(L, B.Y);
    }
  }
  return CaretXY();
}

int TCustomSrcEdit::InsertInPasteMode(TSrcSelectionMode PasteMode, std::string_view Text, TPoint& P,
                                      int* ColumnWidth) {
  switch (PasteMode) {
    case smNormal:
      return InsertStreamText(Text, P);
    case smLine:
      return InsertWholeLines(Text, P);
    case smColumn:
      InsertColumnText(Text, P, ColumnWidth);
      return 0;
  }
  return 0;
}

int TCustomSrcEdit::InsertStreamText(std::string_view Text, TPoint& P) {
  std::string_view Line = FLines->LineView(P.Y - 1);
  // The text before the caret, padded with blanks up to it.
  const size_t LeftLength = static_cast<size_t>(P.X - 1);
  auto PutLeft = [&](AnsiString& S) {
    S += Slice(Line, 0, P.X - 1);
    S.resize(LeftLength, ' ');
  };
  const std::string_view RightView = Slice(Line, P.X - 1, INT_MAX);
  // Text of one line, the common case, needs no list of pieces.
  if (Text.find_first_of("\r\n") == std::string_view::npos) {
    // Built without an allocation of its own: typing and Replace All come this way.
    TBorrowedText Build(FLineBuild.Text, FLineBuild.Taken);
    AnsiString& NewLine = Build.Text();
    NewLine.clear();
    NewLine.reserve(LeftLength + Text.size() + RightView.size());
    PutLeft(NewLine);
    NewLine += Text;
    NewLine += RightView;
    StoreLineText(P.Y - 1, NewLine);
    P.X = static_cast<int>(LeftLength) + Len(Text) + 1;
    return 0;
  }
  const std::vector<std::string_view> Pieces = SplitLines(Text);
  const int Last = static_cast<int>(Pieces.size()) - 1;
  AnsiString Left;
  PutLeft(Left);
  AnsiString Right(RightView);
  StoreLine(P.Y - 1, Left + AnsiString(Pieces[0]));
  FLines->InsertBlankLines(P.Y, Last);
  for (int I = 1; I <= Last; ++I) {
    ++P.Y;
    AnsiString Piece(Pieces[static_cast<size_t>(I)]);
    StoreLine(P.Y - 1, I == Last ? Piece + Right : Piece);
  }
  // Where the text ends, also when trimming took blanks from its end.
  P.X = Len(Pieces[static_cast<size_t>(Last)]) + 1;
  return Last;
}

int TCustomSrcEdit::InsertWholeLines(std::string_view Text, TPoint& P) {
  const std::vector<std::string_view> Pieces = SplitLines(Text);
  const size_t Last = Pieces.size() - 1;
  int Added = 0;
  P.X = 1;
  auto InsertWhole = [&](std::string_view Piece) {
    AnsiString S(Piece);
    if (FOptions.Contains(eoTrimTrailingSpaces)) S = TrimRight(S);
    if (P.Y > LinesCount())
      FLines->Add(S);
    else
      FLines->Insert(P.Y - 1, S);
    ++P.Y;
    ++Added;
  };
  for (size_t I = 0; I < Last; ++I) InsertWhole(Pieces[I]);
  // A block copied down to the document's last line has no break after it; it is still a line of
  // its own, not the start of the caret line.
  if (!Pieces[Last].empty()) InsertWhole(Pieces[Last]);
  return Added;
}

void TCustomSrcEdit::InsertColumnText(std::string_view Text, TPoint& P, int* ColumnWidth) {
  const std::vector<std::string_view> Pieces = SplitLines(Text);
  const size_t Last = Pieces.size() - 1;
  const int X = P.X;
  for (size_t I = 0; I <= Last; ++I) {
    std::string_view Piece = Pieces[I];
    if (P.Y > LinesCount()) {
      AnsiString S(static_cast<size_t>(X - 1), ' ');
      S += Piece;
      if (FOptions.Contains(eoTrimTrailingSpaces)) S = TrimRight(S);
      FLines->Add(S);
    } else {
      AnsiString Line = LineText(P.Y);
      const int X1 = PastTrailByte(Line, X);
      if (Len(Line) < X1 - 1) Line.resize(static_cast<size_t>(X1 - 1), ' ');
      Line.insert(static_cast<size_t>(X1 - 1), Piece);
      StoreLine(P.Y - 1, Line);
    }
    if (ColumnWidth != nullptr) *ColumnWidth = Len(Piece);
    if (I < Last) ++P.Y;
  }
  P.X = X + Len(Pieces[Last]);
}

void TCustomSrcEdit::DeleteSelectionRecorded(TSrcUndoReason Reason) {
  if (!HasSelection()) return;
  const TSrcSelectionMode Mode = FSelectionMode;
  Recorded(Reason, Mode, SelFirst().Y, SelLast().Y, [&] { ReplaceSelectionRaw(Mode, std::string_view()); });
}

void TCustomSrcEdit::InsertRecorded(TSrcUndoReason Reason, TSrcSelectionMode Mode, std::string_view Text) {
  int First = FCaretY;
  int Last = FCaretY;
  if (HasSelection()) {
    First = std::min(First, SelFirst().Y);
    Last = std::max(Last, SelLast().Y);
  }
  // A column block writes into the lines below the caret too.
  if (Mode == smColumn) Last += static_cast<int>(SplitLines(Text).size()) - 1;
  Recorded(Reason, Mode, First, Last, [&] { ReplaceSelectionRaw(Mode, Text); });
}

void TCustomSrcEdit::ReplaceSelection(const AnsiString& Text) {
  // A read-only control refuses the change and so has nothing to record.
  if (ReadOnly()) return;
  WithUpdateLock([&] {
    OpenUndoGroup();
    TFinally Close([this] { CloseUndoGroup(); });
    if (HasSelection()) DeleteSelectionRecorded(urDeleteSelEnd);
    InsertRecorded(urInsert, smNormal, Text);
  });
}

void TCustomSrcEdit::ClearSelection() {
  if (HasSelection()) ReplaceSelection(AnsiString());
}

void TCustomSrcEdit::ClearAll() {
  if (ReadOnly() || LinesCount() == 0) return;
  FLines->Clear();
  // The history went with the text, so nothing leads back to what was saved.
  SetModified(true);
}

void TCustomSrcEdit::InsertColumnBlock(TPoint P1, TPoint P2, const AnsiString& Text) {
  WithUpdateLock([&] {
    PlaceCaretAndSelection(P1, P1, P2);
    SetSelectionMode(smColumn);
    ReplaceSelectionRaw(smColumn, Text);
    NoteStatusChange({stSelection});
  });
}

// ---- clipboard ------------------------------------------------------------------------------------

unsigned TCustomSrcEdit::ClipboardFormat() {
  // Registering a name again gives the number it already has; asking the clipboard in use each
  // time keeps the number right when the clipboard service is replaced.
  return Clipboard().RegisterFormat(kBlockFormatName);
}

void TCustomSrcEdit::CopyToClipboard() {
  if (!HasSelection()) return;
  AnsiString Text = SelectedText();
  std::string Block;
  Block.reserve(Text.size() + 2);
  Block += static_cast<char>(FSelectionMode);
  Block += Text;
  Block += '\0';
  try {
    Clipboard().Set(Text, ClipboardFormat(), Block);
  } catch (const Exception&) {
    throw ESrcEditError("Clipboard copy operation failed");
  }
}

void TCustomSrcEdit::CutToClipboard() {
  if (ReadOnly() || !HasSelection()) return;
  WithUpdateLock([&] {
    CopyToClipboard();
    DeleteSelectionRecorded(urDeleteSelEnd);
  });
}

bool TCustomSrcEdit::CanPaste() const {
  if (ReadOnly()) return false;
  TClipboardService& C = Clipboard();
  return C.HasText() || C.HasFormat(ClipboardFormat());
}

void TCustomSrcEdit::PasteFromClipboard() {
  if (ReadOnly()) return;
  WithUpdateLock([&] {
    {
      OpenUndoGroup();
      TFinally Close([this] { CloseUndoGroup(); });
      TClipboardService& C = Clipboard();
      const unsigned Format = ClipboardFormat();
      bool Done = false;
      if (C.HasFormat(Format)) {
        std::optional<std::string> Block = C.Data(Format);
        if (!Block) throw ESrcEditError("Clipboard paste operation failed.");
        TSrcSelectionMode Mode;
        std::string_view Text;
        if (ParseBlock(*Block, Mode, Text)) {
          if (HasSelection()) DeleteSelectionRecorded(urDeleteSelEnd);
          const TPoint Start = CaretXY();
          InsertRecorded(urPaste, Mode, Text);
          if (Mode == smColumn) {
            const TPoint End = CaretXY();
            SetCaretXY(Point(std::min(Start.X, End.X), std::max(Start.Y, End.Y) + 1));
          }
          Done = true;
        }
      }
      if (!Done && C.HasText()) {
        if (std::optional<AnsiString> Text = C.Text()) {
          if (HasSelection()) DeleteSelectionRecorded(urDeleteSelEnd);
          InsertRecorded(urPaste, smNormal, *Text);
        }
      }
    }
    ScrollCaretIntoView();
    NoteStatusChange({stSelection});
  });
}

// ---- typing ---------------------------------------------------------------------------------------

void TCustomSrcEdit::DoTypeChar(char C) {
  if (ReadOnly() || static_cast<uint8_t>(C) < 32 || static_cast<uint8_t>(C) == 127) return;
  WithUpdateLock([&] {
    if (HasSelection()) {
      OpenUndoGroup();
      TFinally Close([this] { CloseUndoGroup(); });
      DeleteSelectionRecorded(urDeleteSelEnd);
      InsertRecorded(urInsert, smNormal, std::string_view(&C, 1));
      return;
    }
    TPastEolScope PastEol(*this);
    Recorded(urInsert, smNormal, FCaretY, FCaretY, [&] {
      const int X = FCaretX;
      // A character typed into the text: the new line is built once, where the store keeps it.
      // Padding past the end, overwriting, and a line end that trimming would change go the
      // general way below.
      const std::string_view Old = FLines->LineView(FCaretY - 1);
      if (FInsertMode && FCaretY <= LinesCount() && X - 1 <= Len(Old)) {
        const char Last = X - 1 == Len(Old) ? C : Old.back();
        if (!FOptions.Contains(eoTrimTrailingSpaces) || static_cast<uint8_t>(Last) > ' ') {
          FLines->PutReplaced(FCaretY - 1, static_cast<size_t>(X - 1), 0, std::string_view(&C, 1));
          SetCaretX(X + 1);
          return;
        }
      }
      AnsiString Line = LineWithRoom(FCaretY, X);
      if (FInsertMode) {
        if (Len(Line) < X - 1) Line.resize(static_cast<size_t>(X - 1), ' ');
        Line.insert(static_cast<size_t>(X - 1), 1, C);
      } else {
        if (Len(Line) < X) Line.resize(static_cast<size_t>(X), ' ');
        const bool Pair =
            X < Len(Line) && FCodePage->IsLeadByte(static_cast<uint8_t>(Line[static_cast<size_t>(X - 1)]));
        Line[static_cast<size_t>(X - 1)] = C;
        if (Pair) Line[static_cast<size_t>(X)] = ' ';
      }
      StoreLine(FCaretY - 1, std::move(Line));
      SetCaretX(X + 1);
    });
    if (FCaretX >= int64_t{FLeftChar} + FCharsInWindow)
      SetLeftChar(FLeftChar + std::min(25, std::max(FCharsInWindow - 1, 1)));
  });
}

void TCustomSrcEdit::DoImeString(const AnsiString& Composed) {
  // Control characters are no more text from an input method than from the keyboard; a line break
  // inside a line would break the line store apart.
  AnsiString S;
  for (char C : Composed)
    if (static_cast<uint8_t>(C) >= 32 && static_cast<uint8_t>(C) != 127) S += C;
  if (ReadOnly() || S.empty()) return;
  WithUpdateLock([&] {
    if (HasSelection()) {
      OpenUndoGroup();
      TFinally Close([this] { CloseUndoGroup(); });
      DeleteSelectionRecorded(urDeleteSelEnd);
      InsertRecorded(urInsert, smNormal, S);
      return;
    }
    TPastEolScope PastEol(*this);
    Recorded(urInsert, smNormal, FCaretY, FCaretY, [&] {
      AnsiString Text = S;
      const int X = FCaretX;
      AnsiString Line = LineWithRoom(FCaretY, X + Len(Text));
      if (Len(Line) < X - 1) Line.resize(static_cast<size_t>(X - 1), ' ');
      if (!FInsertMode) {
        int Count = std::min(Len(Text), Len(Line) - (X - 1));
        // No half of a double-byte character is left behind.
        if (IsTrailByte(Line, X - 1 + Count)) ++Count;
        Line.erase(static_cast<size_t>(X - 1), static_cast<size_t>(Count));
      }
      Line.insert(static_cast<size_t>(X - 1), Text);
      StoreLine(FCaretY - 1, std::move(Line));
      SetCaretX(X + Len(Text));
    });
    if (FCaretX >= int64_t{FLeftChar} + FCharsInWindow)
      SetLeftChar(FLeftChar + std::min(25, std::max(FCharsInWindow - 1, 1)));
  });
}

// ---- deleting -------------------------------------------------------------------------------------

void TCustomSrcEdit::DeleteSelectionWithUndo() {
  DeleteSelectionRecorded(Before(FBlockEnd, FBlockBegin) ? urDeleteSelStart : urDeleteSelEnd);
}

void TCustomSrcEdit::DoDeleteLastChar() {
  if (ReadOnly()) return;
  WithUpdateLock([&] {
    if (HasSelection()) {
      DeleteSelectionWithUndo();
      return;
    }
    Recorded(urDeleteBack, smNormal, FCaretY - 1, FCaretY, [&] {
      InBracket(*FLines, [&] {
        AnsiString T = CurrentLineText();
        const int N = Len(T);
        if (FCaretX > N + 1) {
          // Past the end nothing is deleted; the caret comes back towards the text.
          if (FOptions.Contains(eoSmartTabDelete)) {
            if (N == 0) {
              int S2 = 0;
              for (int Y = FCaretY - 1; Y >= 1; --Y) {
                int Count = LeadingBlankCount(FLines->LineView(Y - 1));
                if (Count < FCaretX - 1) {
                  S2 = Count;
                  break;
                }
              }
              SetCaretX(S2 + 1);
            } else {
              SetCaretX(N + 1);
            }
          } else {
            SetCaretX(FCaretX - 1);
          }
        } else if (FCaretX == 1) {
          if (FCaretY == 1) return;
          AnsiString Prev = LineText(FCaretY - 1);
          if (FOptions.Contains(eoTrimTrailingSpaces)) T = TrimRight(T);
          FLines->Delete(FCaretY - 1);
          SetCaretXY(Point(Len(Prev) + 1, FCaretY - 1));
          ShiftMarksUp(FCaretY, 1);
          FLines->Put(FCaretY - 1, Prev + T);
          FLastCaretX = FCaretX;
        } else if (static_cast<uint8_t>(T[static_cast<size_t>(FCaretX - 2)]) <= 32 &&
                   FCaretX - 1 == LeadingBlankCount(T)) {
          const int S1 = LeadingBlankCount(T);
          int Remove;
          if (FOptions.Contains(eoSmartTabDelete)) {
            int S2 = 0;
            for (int Y = FCaretY - 1; Y >= 1; --Y) {
              int Count = LeadingBlankCount(FLines->LineView(Y - 1));
              if (Count < S1) {
                S2 = Count;
                break;
              }
            }
            Remove = S1 - S2;
          } else {
            Remove = std::min(S1, FTabWidth);
          }
          T.erase(0, static_cast<size_t>(Remove));
          StoreLine(FCaretY - 1, std::move(T));
          SetCaretX(FCaretX - Remove);
        } else {
          const int Count =
              FCaretX >= 3 &&
                      FCodePage->IsLeadByte(static_cast<uint8_t>(T[static_cast<size_t>(FCaretX - 3)])) &&
                      IsTrailByte(T, FCaretX - 2)
                  ? 2
                  : 1;
          T.erase(static_cast<size_t>(FCaretX - 1 - Count), static_cast<size_t>(Count));
          StoreLine(FCaretY - 1, std::move(T));
          SetCaretX(FCaretX - Count);
        }
      });
    });
  });
}

void TCustomSrcEdit::DoDeleteChar() {
  if (ReadOnly()) return;
  WithUpdateLock([&] {
    if (HasSelection()) {
      DeleteSelectionWithUndo();
      return;
    }
    Recorded(urDeleteForward, smNormal, FCaretY, FCaretY + 1, [&] {
      InBracket(*FLines, [&] {
        AnsiString T = CurrentLineText();
        const int N = Len(T);
        if (FCaretX > N) {
          if (FCaretY >= LinesCount()) return;
          T.resize(static_cast<size_t>(std::max(N, FCaretX - 1)), ' ');
          T += FLines->LineView(FCaretY);
          StoreLine(FCaretY - 1, std::move(T));
          FLines->Delete(FCaretY);
          ShiftMarksUp(FCaretY, 1);
        } else {
          const int Count =
              FCaretX < N && FCodePage->IsLeadByte(static_cast<uint8_t>(T[static_cast<size_t>(FCaretX - 1)]))
                  ? 2
                  : 1;
          T.erase(static_cast<size_t>(FCaretX - 1), static_cast<size_t>(Count));
          StoreLine(FCaretY - 1, std::move(T));
        }
      });
    });
  });
}

void TCustomSrcEdit::DoDeleteTo(TPoint Target, TSrcUndoReason Reason, bool KeepCaret) {
  if (ReadOnly()) return;
  const TPoint Old = CaretXY();
  if (Target == Old) return;
  WithUpdateLock([&] {
    const TSrcSelectionMode Mode = FSelectionMode;
    FSelectionMode = smNormal;
    TFinally RestoreMode([this, Mode] { FSelectionMode = Mode; });
    Recorded(Reason, smNormal, std::min(Old.Y, Target.Y), std::max(Old.Y, Target.Y), [&] {
      SetBlockBegin(Old);
      SetBlockEnd(Target);
      ReplaceSelectionRaw(smNormal, std::string_view());
    });
    FSelectionMode = Mode;
    if (KeepCaret) SetCaretXY(Old);
    SetBlockBegin(CaretXY());
    FLastCaretX = FCaretX;
  });
}

void TCustomSrcEdit::DoDeleteLine() {
  if (ReadOnly()) return;
  const int N = LinesCount();
  if (N == 0 || (N == 1 && FLines->LineView(0).empty())) return;
  WithUpdateLock([&] {
    SetBlockBegin(CaretXY());
    Recorded(urDeleteSelStart, smNormal, FCaretY - 1, FCaretY + 1, [&] {
      InBracket(*FLines, [&] {
        if (LinesCount() == 1)
          FLines->Put(0, AnsiString());
        else
          FLines->Delete(FCaretY - 1);
        ShiftMarksUp(FCaretY - 1, 1);
        SetCaretXY(Point(1, FCaretY));
      });
    });
    FLastCaretX = FCaretX;
  });
}

void TCustomSrcEdit::DoLineBreak(bool MoveCaret) {
  if (ReadOnly()) return;
  WithUpdateLock([&] {
    if (HasSelection()) DeleteSelectionRecorded(urDeleteSelEnd);
    Recorded(urLineBreak, smNormal, FCaretY, FCaretY, [&] {
      InBracket(*FLines, [&] {
        if (LinesCount() == 0) FLines->Add(AnsiString());
        AnsiString T = CurrentLineText();
        const int N = Len(T);
        const int Y = FCaretY;
        if (N == 0) {
          int S2 = 0;
          for (int L = Y; L >= 1; --L)
            if (!FLines->LineView(L - 1).empty()) {
              S2 = LeadingBlankCount(FLines->LineView(L - 1));
              break;
            }
          FLines->Insert(Y - 1, AnsiString());
          ShiftMarksDown(Y, 1);
          // On an empty line the indentation is only where the caret stands.
          if (MoveCaret) SetCaretXY(Point(S2 + 1, Y + 1));
        } else if (N < FCaretX) {
          const int S2 = LeadingBlankCount(T);
          FLines->Insert(Y, AnsiString());
          ShiftMarksDown(Y + 1, 1);
          if (MoveCaret) {
            if (S2 > 0) FLines->Put(Y, AnsiString(static_cast<size_t>(S2), ' '));
            SetCaretXY(Point(S2 + 1, Y + 1));
          }
        } else if (FCaretX == 1) {
          FLines->Insert(Y - 1, AnsiString());
          ShiftMarksDown(Y, 1);
          if (MoveCaret) SetCaretXY(Point(1, Y + 1));
        } else {
          const int S1 = LeadingBlankCount(T);
          AnsiString Right = T.substr(static_cast<size_t>(FCaretX - 1));
          StoreLine(Y - 1, T.substr(0, static_cast<size_t>(FCaretX - 1)));
          FLines->Insert(Y, AnsiString(static_cast<size_t>(S1), ' ') + Right);
          ShiftMarksDown(Y + 1, 1);
          if (MoveCaret) SetCaretXY(Point(S1 + 1, Y + 1));
        }
      });
    });
    SetBlockBegin(CaretXY());
    ScrollCaretIntoView();
    FLastCaretX = FCaretX;
  });
}

// ---- Tab, Shift+Tab, block indent -----------------------------------------------------------------

void TCustomSrcEdit::DoTab() {
  if (ReadOnly()) return;
  WithUpdateLock([&] {
    OpenUndoGroup();
    TFinally Close([this] { CloseUndoGroup(); });
    if (HasSelection()) DeleteSelectionRecorded(urDeleteSelEnd);
    int Count = 0;
    if (FOptions.Contains(eoSmartTabs) && FCaretY > 1 && FCaretY <= LinesCount()) {
      for (int Y = FCaretY - 1; Y >= 1 && Count == 0; --Y) {
        std::string_view Above = FLines->LineView(Y - 1);
        if (Len(Above) < FCaretX) continue;
        size_t I = static_cast<size_t>(FCaretX - 1);
        while (I < Above.size() && Above[I] != ' ') ++I;
        while (I < Above.size() && Above[I] == ' ') ++I;
        Count = static_cast<int>(I) - (FCaretX - 1);
        break;
      }
    }
    if (Count == 0) Count = FTabWidth - (FCaretX - 1) % FTabWidth;
    TPastEolScope PastEol(*this);
    const int Start = FCaretX;
    // The blanks go in as a stream whatever the selection mode, and are recorded as one.
    InsertRecorded(urInsert, smNormal, AnsiString(static_cast<size_t>(Count), ' '));
    SetCaretX(Start + Count);
    ScrollCaretIntoView();
  });
}

void TCustomSrcEdit::DoShiftTab() {
  if (ReadOnly()) return;
  AnsiString T = CurrentLineText();
  int NewX = FCaretX;
  if (FOptions.Contains(eoSmartTabs) && FCaretX > 1 && FCaretY > 1 && FCaretY <= LinesCount()) {
    for (int Y = FCaretY - 1; Y >= 1; --Y) {
      std::string_view Above = FLines->LineView(Y - 1);
      if (Len(Above) < FCaretX - 1) continue;
      int X = FCaretX - 1;
      while (X > 1 && Above[static_cast<size_t>(X - 1)] == ' ') --X;
      while (X > 1 && Above[static_cast<size_t>(X - 1)] != ' ') --X;
      NewX = X;
      break;
    }
  }
  if (NewX == FCaretX) {
    const int Limit = FCaretX >= 2 ? FTabWidth * ((FCaretX - 2) / FTabWidth) + 1 : 1;
    while (NewX > Limit && (NewX - 1 > Len(T) || T[static_cast<size_t>(NewX - 2)] == ' ')) --NewX;
  }
  if (NewX >= FCaretX) return;
  const TPoint Old = CaretXY();
  WithUpdateLock([&] {
    const TSrcSelectionMode Mode = FSelectionMode;
    FSelectionMode = smNormal;
    TFinally RestoreMode([this, Mode] { FSelectionMode = Mode; });
    Recorded(urDeleteSelStart, smNormal, Old.Y, Old.Y, [&] {
      SetBlockBegin(Point(NewX, Old.Y));
      SetBlockEnd(Old);
      ReplaceSelectionRaw(smNormal, std::string_view());
    });
    FSelectionMode = Mode;
    SetCaretX(NewX);
    SetBlockBegin(CaretXY());
  });
}

void TCustomSrcEdit::NoteGivenSelection(TSrcEditUndoItem* Item, TPoint First, TPoint Last) {
  if (Item == nullptr) return;
  Item->GivenFirst = First;
  Item->GivenLast = Last;
}

void TCustomSrcEdit::DoBlockIndent() {
  if (ReadOnly() || !HasSelection()) return;
  const TPoint B = SelFirst();
  const TPoint E = SelLast();
  const int Last = E.X == 1 && E.Y > B.Y ? E.Y - 1 : E.Y;
  const TPoint OldCaret = CaretXY();
  const TSrcSelectionMode Mode = FSelectionMode;
  AnsiString Blanks(static_cast<size_t>(FTabWidth), ' ');
  AnsiString Text = Blanks;
  for (int Y = B.Y + 1; Y <= Last; ++Y) {
    Text += kCrLf;
    Text += Blanks;
  }
  WithUpdateLock([&] {
    {
      TFinally RestoreMode([this, Mode] { SetSelectionMode(Mode); });
      NoteGivenSelection(
          Recorded(urIndent, Mode, B.Y, Last, [&] { InsertColumnBlock(Point(1, B.Y), Point(1, B.Y), Text); }),
          B, E);
    }
    PlaceCaretAndSelection(OldCaret, Point(B.X + FTabWidth, B.Y), Point(E.X == 1 ? 1 : E.X + FTabWidth, E.Y));
  });
}

void TCustomSrcEdit::DoBlockUnindent() {
  if (ReadOnly() || !HasSelection()) return;
  const TPoint B = SelFirst();
  const TPoint E = SelLast();
  const int Last = E.X == 1 && E.Y > B.Y ? E.Y - 1 : E.Y;
  const TPoint OldCaret = CaretXY();
  std::vector<int> Counts;
  for (int Y = B.Y; Y <= Last; ++Y) {
    std::string_view Line = FLines->LineView(Y - 1);
    int Count = 0;
    while (Count < FTabWidth && Count < Len(Line) && Line[static_cast<size_t>(Count)] == ' ') ++Count;
    Counts.push_back(Count);
  }
  // The ends move by what the first and the last line that lost blanks lost.
  auto Lost = [](int Count) { return Count > 0; };
  const auto FirstLost = std::find_if(Counts.begin(), Counts.end(), Lost);
  const auto LastLost = std::find_if(Counts.rbegin(), Counts.rend(), Lost);
  const int F = FirstLost == Counts.end() ? 0 : *FirstLost;
  const int L = LastLost == Counts.rend() ? 0 : *LastLost;
  auto RemoveBlanks = [&] {
    InBracket(*FLines, [&] {
      for (int Y = B.Y; Y <= Last; ++Y)
        if (int Count = Counts[static_cast<size_t>(Y - B.Y)]; Count > 0)
          FLines->Put(Y - 1, AnsiString(FLines->LineView(Y - 1).substr(static_cast<size_t>(Count))));
    });
  };
  WithUpdateLock([&] {
    if (F > 0) NoteGivenSelection(Recorded(urUnindent, FSelectionMode, B.Y, Last, RemoveBlanks), B, E);
    PlaceCaretAndSelection(OldCaret, Point(B.X - F, B.Y), Point(E.X - L, E.Y));
  });
}
