#pragma once
// A growable array of untyped pointers; owns nothing it points to.

#include <vector>

class TList {
 public:
  using TListSortCompare = int (*)(void* Item1, void* Item2);

  virtual ~TList() = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  void SetCapacity(int NewCapacity);
  // Outside 0..Count-1 raises EListError "List index out of bounds (%d)".
  void* Items(int Index) const;
  void SetItems(int Index, void* Item);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  int Remove(void* Item);
  int IndexOf(const void* Item) const;
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  virtual void Clear();
  void Pack();  // drops empty entries
  // The classic in-place quicksort (middle pivot): not stable, and callers may rely on the exact
  // order it leaves equal items in.
  void Sort(TListSortCompare Compare);

 private:
  void Check(int Index) const;
  std::vector<void*> FItems;
};
