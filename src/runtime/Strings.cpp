/*
 * TStrings builds adding, moving, exchanging, searching, text conversion and loading and saving on
 * a few virtual primitives (Get, GetObject, GetCount, Insert, Delete, PutObject, Clear,
 * SetUpdateState) that TStringList supplies over a vector of string and object pairs. Multi-step
 * edits are wrapped in BeginUpdate and EndUpdate, which nest by count; each failure path ends the
 * update before rethrowing, so the count stays balanced. TStringList raises OnChanging and
 * OnChange around each single edit only while no update is open. A sorted TStringList places new
 * strings by binary search and refuses positional Insert and Put.
 */
#include "runtime/Strings.h"

#include <algorithm>
#include <utility>

#include "runtime/CodePage.h"
#include "runtime/Exceptions.h"
#include "runtime/Streams.h"

// ---- TStrings -------------------------------------------------------------------------------------

int TStrings::Add(const AnsiString& S) {
  int Index = GetCount();
  Insert(Index, S);
  return Index;
}

int TStrings::AddObject(const AnsiString& S, void* Obj) {
  int Index = Add(S);
  PutObject(Index, Obj);
  return Index;
}

void TStrings::AddStrings(const TStrings& Source) {
  BeginUpdate();
  try {
    for (int I = 0, N = Source.Count(); I < N; ++I) AddObject(Source.Get(I), Source.GetObject(I));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::InsertObject(int Index, const AnsiString& S, void* Obj) {
  Insert(Index, S);
  PutObject(Index, Obj);
}

// The base Put keeps the item's object by deleting the item and reinserting it at the same index.
void TStrings::Put(int Index, const AnsiString& S) {
  void* Obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, Obj);
}

// Works on any descendant through Put and PutObject; TStringList swaps the items directly instead.
void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  try {
    AnsiString S = Get(Index1);
    void* Obj = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, S);
    PutObject(Index2, Obj);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// NewIndex counts in the list after the deletion: moving 0 to 2 in [a, b, c] gives [b, c, a].
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  try {
    AnsiString S = Get(CurIndex);
    void* Obj = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, S, Obj);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A linear, case-insensitive scan with AnsiCompareText; the first match wins.
int TStrings::IndexOf(std::string_view S) const {
  for (int I = 0, N = GetCount(); I < N; ++I)
    if (AnsiCompareText(Get(I), S) == 0) return I;
  return -1;
}

int TStrings::IndexOfObject(const void* Obj) const {
  for (int I = 0, N = GetCount(); I < N; ++I)
    if (GetObject(I) == Obj) return I;
  return -1;
}

void TStrings::Assign(const TPersistent* Source) {
  if (const auto* Src = dynamic_cast<const TStrings*>(Source)) {
    // Assigning a list to itself returns early, since Clear would empty the source before it could
    // be copied.
    if (Src == this) return;
    BeginUpdate();
    try {
      Clear();
      AddStrings(*Src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::BeginUpdate() {
  // Only the outermost BeginUpdate switches the state; EndUpdate ignores unmatched calls instead
  // of going below zero.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

// Every line ends with CRLF, the last included: [a, b] gives "a\r\nb\r\n", and an empty list gives
// "". The reserve is the line lengths plus 2 each.
AnsiString TStrings::Text() const {
  int N = GetCount();
  size_t Size = 0;
  for (int I = 0; I < N; ++I) Size += Get(I).size() + 2;
  AnsiString Result;
  Result.reserve(Size);
  for (int I = 0; I < N; ++I) {
    Result += Get(I);
    Result += "\r\n";
  }
  return Result;
}

// A line ends at CR, LF or CRLF, and a final break adds no empty line: "a\r\nb\n" gives [a, b] and
// "\r\n" gives [""], but "a\n\rb" gives [a, "", b], since LF followed by CR counts as two breaks.
void TStrings::SetText(std::string_view Value) {
  BeginUpdate();
  try {
    Clear();
    size_t I = 0, N = Value.size();
    while (I < N) {
      size_t J = I;
      while (J < N && Value[J] != '\r' && Value[J] != '\n') ++J;
      Add(AnsiString(Value.substr(I, J - I)));
      if (J < N && Value[J] == '\r') ++J;
      if (J < N && Value[J] == '\n') ++J;
      I = J;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::LoadFromStream(TStream& Stream) {
  // Reads only from the current position to the end; if Size is not past the position, nothing is
  // read.
  int64_t Size = Stream.Size() - Stream.Position();
  AnsiString Buf(static_cast<size_t>(Size > 0 ? Size : 0), '\0');
  Stream.ReadBuffer(Buf.data(), static_cast<int64_t>(Buf.size()));
  SetText(Buf);
}

void TStrings::SaveToStream(TStream& Stream) const {
  AnsiString S = Text();
  Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TStrings::SaveToFile(const std::string& FileName) {
  // Commit follows the write, so a failure while saving leaves the old file to the stream's
  // destructor.
  TSafeFileStream Stream(FileName);
  SaveToStream(Stream);
  Stream.Commit();
}

// ---- TStringList ----------------------------------------------------------------------------------

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount())
    throw EStringListError(Format("List index out of bounds (%d)", Index));
}

void TStringList::Changed() {
  // Events are held back inside an update; SetUpdateState sends a single OnChanging and OnChange
  // at its edges instead.
  if (UpdateCount() == 0) DoEvent(OnChange, this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0) DoEvent(OnChanging, this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    DoEvent(OnChanging, this);
  else
    DoEvent(OnChange, this);
}

AnsiString TStringList::Get(int Index) const {
  // Out-of-range indexes answer an empty string or nullptr here, while Put and Delete throw.
  if (Index < 0 || Index >= GetCount()) return AnsiString();
  return FList[static_cast<size_t>(Index)].S;
}

void* TStringList::GetObject(int Index) const {
  if (Index < 0 || Index >= GetCount()) return nullptr;
  return FList[static_cast<size_t>(Index)].Obj;
}

void TStringList::Put(int Index, const AnsiString& S) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].S = S;
  Changed();
}

void TStringList::PutObject(int Index, void* Obj) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].Obj = Obj;
  Changed();
}

void TStringList::DoSetCapacity(int NewCapacity) {
  if (NewCapacity > static_cast<int>(FList.capacity())) FList.reserve(static_cast<size_t>(NewCapacity));
}

// An unsorted list appends. A sorted one asks Find for the match or the insertion point: dupIgnore
// answers the existing index without inserting, dupError throws, and dupAccept inserts before the
// first equal item.
int TStringList::Add(const AnsiString& S) {
  int Index;
  if (!FSorted) {
    Index = GetCount();
  } else if (Find(S, Index)) {
    switch (FDuplicates) {
      case dupIgnore:
        return Index;
      case dupError:
        throw EStringListError("String list does not allow duplicates");
      case dupAccept:
        break;
    }
  }
  InsertItem(Index, S, nullptr);
  return Index;
}

void TStringList::Insert(int Index, const AnsiString& S) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > GetCount()) throw EStringListError(Format("List index out of bounds (%d)", Index));
  InsertItem(Index, S, nullptr);
}

void TStringList::InsertItem(int Index, const AnsiString& S, void* Obj) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, Obj});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  // Swapping with an empty vector frees the storage, not just the items.
  std::vector<TItem>().swap(FList);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::SetCompare(TCompareFunc Compare) {
  FCompare = Compare;
  // A sorted list is sorted again at once under the new comparison.
  if (FSorted) Sort();
}

bool TStringList::Find(std::string_view S, int& Index) const {
  TCompareFunc Cmp = FCompare != nullptr ? FCompare : &AnsiCompareText;
  bool Found = false;
  int L = 0, H = GetCount() - 1;
  while (L <= H) {
    int I = (L + H) >> 1;
    int C = Cmp(FList[static_cast<size_t>(I)].S, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Found = true;
        // With duplicates ignored there is only one; otherwise keep searching left for the first.
        if (FDuplicates != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return Found;
}

int TStringList::IndexOf(std::string_view S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int Index;
  return Find(S, Index) ? Index : -1;
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorts before setting the flag; turning sorting off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::Sort() {
  if (GetCount() <= 1) return;
  Changing();
  TCompareFunc Cmp = FCompare != nullptr ? FCompare : &AnsiCompareText;
  // stable_sort keeps strings that compare equal in their present order.
  std::stable_sort(FList.begin(), FList.end(),
                   [Cmp](const TItem& A, const TItem& B) { return Cmp(A.S, B.S) < 0; });
  Changed();
}

// CustomSort ignores FSorted and FCompare; Compare gets the list and two indexes.
void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (GetCount() <= 1) return;
  Changing();
  QuickSort(0, GetCount() - 1, Compare);
  Changed();
}

// A Hoare partition around the item at P. Swaps move items, so P follows the pivot to its new
// index and later comparisons still use the same item. The left part recurses, and the right part
// is handled by the outer loop.
void TStringList::QuickSort(int L, int R, TStringListSortCompare Compare) {
  int I, J;
  do {
    I = L;
    J = R;
    int P = (L + R) >> 1;
    do {
      while (Compare(this, I, P) < 0) ++I;
      while (Compare(this, J, P) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(FList[static_cast<size_t>(I)], FList[static_cast<size_t>(J)]);
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSort(L, J, Compare);
    L = I;
  } while (I < R);
}
