#pragma once
// Indexed lists of text lines with an object per line. TStrings is the abstract list every part
// of the editor passes text in (the line store derives from it); TStringList is the plain one.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/StrUtils.h"

class TStream;

class TStrings : public TPersistent {
 public:
  const char* ClassName() const override { return "TStrings"; }

  int Count() const { return GetCount(); }
  AnsiString Strings(int Index) const { return Get(Index); }
  AnsiString operator[](int Index) const { return Get(Index); }
  void SetStrings(int Index, const AnsiString& S) { Put(Index, S); }
  void* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, void* Obj) { PutObject(Index, Obj); }
  int Capacity() const { return GetCapacity(); }
  void SetCapacity(int NewCapacity) { DoSetCapacity(NewCapacity); }

  virtual int Add(const AnsiString& S);
  int AddObject(const AnsiString& S, void* Obj);
  virtual void AddStrings(const TStrings& Source);
  virtual void Insert(int Index, const AnsiString& S) = 0;
  void InsertObject(int Index, const AnsiString& S, void* Obj);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  // Letter case is ignored (locale-aware comparison of the ANSI code page).
  virtual int IndexOf(std::string_view S) const;
  int IndexOfObject(const void* Obj) const;
  // Copies texts and objects of another TStrings.
  void Assign(const TPersistent* Source) override;
  void Assign(const TStrings& Source) { Assign(static_cast<const TPersistent*>(&Source)); }

  // Brackets nest; the update-state hook hears the first begin and the last end only.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Every line followed by CR LF. Setting splits at CR LF, CR or LF; a final break adds no line.
  AnsiString Text() const;
  virtual void SetText(std::string_view Value);

  // The whole Text, from the stream's position on.
  virtual void LoadFromStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream) const;
  virtual void LoadFromFile(const std::string& FileName);
  virtual void SaveToFile(const std::string& FileName);

  // The indexed access the list is built on; Strings and Objects read through these.
  virtual AnsiString Get(int Index) const = 0;
  virtual void* GetObject(int) const { return nullptr; }
  virtual void Put(int Index, const AnsiString& S);
  virtual void PutObject(int, void*) {}

 protected:
  virtual int GetCount() const = 0;
  virtual int GetCapacity() const { return GetCount(); }
  virtual void DoSetCapacity(int) {}
  virtual void SetUpdateState(bool) {}

 private:
  int FUpdateCount = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);
  using TCompareFunc = int (*)(std::string_view, std::string_view);

  const char* ClassName() const override { return "TStringList"; }

  int Add(const AnsiString& S) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(std::string_view S) const override;

  // Binary search of a sorted list; Index is where S is or would go.
  bool Find(std::string_view S, int& Index) const;
  void Sort();
  void CustomSort(TStringListSortCompare Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // The order of a sorted list; locale-aware and case-insensitive unless replaced.
  void SetCompare(TCompareFunc Compare);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  AnsiString Get(int Index) const override;
  void* GetObject(int Index) const override;
  void Put(int Index, const AnsiString& S) override;
  void PutObject(int Index, void* Obj) override;

 protected:
  int GetCount() const override { return static_cast<int>(FList.size()); }
  int GetCapacity() const override { return static_cast<int>(FList.capacity()); }
  void DoSetCapacity(int NewCapacity) override;
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct TItem {
    AnsiString S;
    void* Obj = nullptr;
  };
  void CheckIndex(int Index) const;
  void InsertItem(int Index, const AnsiString& S, void* Obj);
  void QuickSort(int L, int R, TStringListSortCompare Compare);

  std::vector<TItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  TCompareFunc FCompare = nullptr;
};
