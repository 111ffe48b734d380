/*
 * Bounds-checked operations over a vector of raw pointers, using int positions. Every indexed
 * access goes through Check, which raises EListError naming the offending index. Insert alone also
 * accepts Count, so it can append. Sort hands the vector's storage to a recursive quicksort that
 * partitions around a middle pivot.
 */
#include "runtime/List.h"

#include <algorithm>

#include "runtime/Exceptions.h"
#include "runtime/StrUtils.h"

void TList::Check(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count()) throw EListError(Format("List capacity out of bounds (%d)", NewCapacity));
  // Growing reserves the requested capacity. Any smaller request only asks the vector to shrink to
  // its size, so Capacity may still end above NewCapacity.
  if (NewCapacity > Capacity())
    FItems.reserve(static_cast<size_t>(NewCapacity));
  else
    FItems.shrink_to_fit();
}

void* TList::Items(int Index) const {
  Check(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TList::SetItems(int Index, void* Item) {
  Check(Index);
  FItems[static_cast<size_t>(Index)] = Item;
}

int TList::Add(void* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // Count itself is a valid position here, meaning an append at the end.
  if (Index < 0 || Index > Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  FItems.insert(FItems.begin() + Index, Item);
}

void TList::Delete(int Index) {
  Check(Index);
  FItems.erase(FItems.begin() + Index);
}

int TList::Remove(void* Item) {
  int I = IndexOf(Item);
  if (I >= 0) Delete(I);
  return I;
}

int TList::IndexOf(const void* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TList::Exchange(int Index1, int Index2) {
  Check(Index1);
  Check(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
  // Equal indices return before any check, so Move(7, 7) on a 3-item list raises nothing. NewIndex
  // applies to the shortened list: moving 0 to 2 in [a,b,c] gives [b,c,a].
  if (CurIndex == NewIndex) return;
  Check(CurIndex);
  Check(NewIndex);
  void* Item = FItems[static_cast<size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, Item);
}

void TList::Clear() {
  FItems.clear();
  FItems.shrink_to_fit();
}

// Removes every nullptr entry and keeps the rest in their order.
void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

namespace {
void QuickSort(void** List, int L, int R, TList::TListSortCompare Compare) {
  int I, J;
  // Recursion covers only the left part, and the loop continues on the right part by moving L up
  // to I.
  do {
    I = L;
    J = R;
    // The pivot's value is copied before any swap, so moving its slot during partitioning does not
    // change it.
    void* P = List[(L + R) >> 1];
    do {
      while (Compare(List[I], P) < 0) ++I;
      while (Compare(List[J], P) > 0) --J;
      if (I <= J) {
        std::swap(List[I], List[J]);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSort(List, L, J, Compare);
    L = I;
  } while (I < R);
}
}  // namespace

void TList::Sort(TListSortCompare Compare) {
  if (Count() > 1) QuickSort(FItems.data(), 0, Count() - 1, Compare);
}
