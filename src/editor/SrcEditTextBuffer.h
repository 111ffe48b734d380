#pragma once
// The line store that holds a document, its file reader and writer, and the undo/redo history.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SrcEditMiscProcs.h"
#include "editor/SrcEditTypes.h"
#include "runtime/Events.h"
#include "runtime/Exceptions.h"
#include "runtime/Memory.h"
#include "runtime/Set.h"
#include "runtime/Streams.h"
#include "runtime/Strings.h"

QUILLO_DECLARE_EXCEPTION(ESrcEditStringList, Exception);

// The line break written after every line; the value plus one is its length in bytes.
enum TSrcLineBreakFormat : uint8_t { lbfLF = 0, lbfCRLF = 1 };

enum TSrcLineFlag : uint8_t { lfHasTabs = 0, lfHasNoTabs = 1, lfExpandedLengthUnknown = 2 };
using TSrcLineFlags = TSet<TSrcLineFlag>;

// A line's text: either its own heap copy, or a slice of the block a file was read into, so that
// loading a file makes no copy per line. Lines up to 4 GiB.
class TSrcLineText {
 public:
  TSrcLineText() = default;
  explicit TSrcLineText(std::string_view S) { Assign(S); }
  static TSrcLineText Borrow(const char* Data, size_t Length);
  TSrcLineText(TSrcLineText&& Other) noexcept;
  TSrcLineText& operator=(TSrcLineText&& Other) noexcept;
  TSrcLineText(const TSrcLineText&) = delete;
  TSrcLineText& operator=(const TSrcLineText&) = delete;
  ~TSrcLineText() { Release(); }

  void Assign(std::string_view S);
  // Becomes Head + Middle + Tail in storage of its own; the pieces may lie in the old text.
  void AssignJoined(std::string_view Head, std::string_view Middle, std::string_view Tail);
  std::string_view View() const { return {FData, FLength}; }
  AnsiString Str() const { return AnsiString(FData, FLength); }
  size_t Size() const { return FLength; }
  bool Empty() const { return FLength == 0; }

 private:
  void Release() noexcept;
  const char* FData = nullptr;
  uint32_t FLength = 0;
  bool FOwned = false;
};

// The bytes of a loaded file; lines borrowed from it stay valid while the store keeps it.
class TSrcTextBlock {
 public:
  explicit TSrcTextBlock(size_t Size);
  ~TSrcTextBlock();
  TSrcTextBlock(const TSrcTextBlock&) = delete;
  TSrcTextBlock& operator=(const TSrcTextBlock&) = delete;
  char* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  char* FData;
  size_t FSize;
};

struct TSrcEditStringRec {
  TSrcLineText LineText;
  void* LineObject = nullptr;
  TSrcEditRange Range = 0;
  int32_t ExpandedLength = 0;
  TSrcLineFlags Flags;
};

using TStringListIndexEvent = TMethod<void(TObject* Sender, int Index)>;

// ---- reading and writing --------------------------------------------------------------------------

class TSrcEditFiler {
 public:
  TSrcEditFiler() = default;
  virtual ~TSrcEditFiler() = default;
  TSrcEditFiler(const TSrcEditFiler&) = delete;
  TSrcEditFiler& operator=(const TSrcEditFiler&) = delete;

  virtual void Flush() {}
  TSrcLineBreakFormat LineBreakFormat() const { return FLineBreakFormat; }
  void SetLineBreakFormat(TSrcLineBreakFormat Value) { FLineBreakFormat = Value; }

 protected:
  TSrcLineBreakFormat FLineBreakFormat = lbfLF;
};

// Splits a file into lines at LF, CR LF or CR; the format becomes lbfCRLF as soon as one CR is
// seen. The whole file is read once into one block, and lines are handed out as slices of it.
class TSrcEditFileReader : public TSrcEditFiler {
 public:
  explicit TSrcEditFileReader(const std::string& FileName);
  bool AtEndOfFile() const { return FBufPos >= FDataEnd; }
  AnsiString ReadLine() { return AnsiString(ReadLineView()); }
  // The next line as a slice of Block(); valid as long as the block lives.
  std::string_view ReadLineView();
  int64_t FileSize() const { return FFileSize; }
  // Hands the block over to whoever keeps the lines read from it.
  std::unique_ptr<TSrcTextBlock> TakeBlock() { return std::move(FBlock); }

 private:
  uint64_t BreaksAt(int64_t Offset) const;
  void ReadToEnd(TStream& Stream, const std::string& FileName);
  std::unique_ptr<TSrcTextBlock> FBlock;
  const char* FData = nullptr;
  int64_t FBufPos = 0;
  int64_t FDataEnd = 0;
  int64_t FFileSize = 0;
  // The block is scanned 64 bytes at a time: FBreaks has a bit for every CR and LF of the window
  // at FWindow that no line has taken yet.
  int64_t FWindow = -64;
  uint64_t FBreaks = 0;
};

// Writes lines through a 16 KiB buffer into the safe writer: nothing replaces the target until
// Commit. A line longer than the buffer grows it to fit.
class TSrcEditFileWriter : public TSrcEditFiler {
 public:
  static constexpr int64_t InitialBufferSize = 0x4000;
  explicit TSrcEditFileWriter(const std::string& FileName);
  void WriteLine(std::string_view S);
  void Flush() override;
  // Flushes the buffer and puts the new file in place of the old one.
  void Commit();

 private:
  TSafeFileStream FStream;
  std::unique_ptr<char[]> FBuffer;
  int64_t FBufPos = 0;
  int64_t FBufSize = 0;
};

// ---- the line store -------------------------------------------------------------------------------

class TSrcEditStringList final : public TStrings {
 public:
  TSrcEditStringList();
  ~TSrcEditStringList() override;
  const char* ClassName() const override { return "TSrcEditStringList"; }

  int Add(const AnsiString& S) override;
  void AddStrings(const TStrings& Source) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void InsertBlankLines(int Index, int NumLines);
  void DeleteLineBlock(int Index, int NumLines);

  // A failed load leaves the store as it was; a failed save leaves the file as it was.
  void LoadFromFile(const std::string& FileName) override;
  void SaveToFile(const std::string& FileName) override;

  // The line's text without a copy; valid until the line changes. Outside the range: empty.
  std::string_view LineView(int Index) const {
    if (Index < 0 || static_cast<size_t>(Index) >= FList.size()) return {};
    return FList[static_cast<size_t>(Index)].LineText.View();
  }
  // TStrings::Count without the virtual call: the control asks for it at every step of an edit.
  int Count() const { return static_cast<int>(FList.size()); }
  AnsiString ExpandedLine(int Index) const;
  // The first Columns display columns of the expanded line (all of it when shorter): what painting
  // needs of a line, however long the line is. A view of the stored text when no tab comes before
  // that column, otherwise built in Buffer; valid until the line or Buffer changes.
  std::string_view ExpandedPrefix(int Index, int64_t Columns, AnsiString& Buffer) const;
  int LongestLineLength() const;
  TSrcEditRange Ranges(int Index) const;
  void SetRanges(int Index, TSrcEditRange Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  TSrcLineBreakFormat LineBreakFormat() const { return FLineBreakFormat; }
  void SetLineBreakFormat(TSrcLineBreakFormat Value) { FLineBreakFormat = Value; }
  // The cached flags of a line, for callers that want to know whether it holds tabs.
  TSrcLineFlags LineFlags(int Index) const;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  TStringListIndexEvent OnLinesAdded;
  TStringListIndexEvent OnLinesDeleted;
  TStringListIndexEvent OnLineInserted;
  TStringListIndexEvent OnLineReplaced;
  TNotifyEvent OnListCleared;

  AnsiString Get(int Index) const override;
  void* GetObject(int Index) const override;
  void Put(int Index, const AnsiString& S) override;
  // Put of the line with Count characters at Pos replaced by Text (both held to the line), built in
  // place of the old one: a long line is copied once, not once to change it and again to store it.
  void PutReplaced(int Index, size_t Pos, size_t Count, std::string_view Text);
  void PutObject(int Index, void* Obj) override;

 protected:
  int GetCount() const override { return static_cast<int>(FList.size()); }
  int GetCapacity() const override { return static_cast<int>(FList.capacity()); }
  void DoSetCapacity(int NewCapacity) override;
  void SetUpdateState(bool Updating) override;

 private:
  // Brackets a change so that a single call raises OnChanging before and OnChange after it.
  class TUpdateBracket;
  void Grow();
  void CheckIndex(int Index) const;
  void ExpandLine(int Index) const;
  int32_t MeasureExpanded(std::string_view Text) const;
  // Keep the remembered longest line valid across small changes, so that typing does not make
  // the next LongestLineLength walk the whole document.
  void LongestAfterPut(int Index);
  void LongestAfterInsert(int Index, int Count, int32_t Length);
  void LongestAfterDelete(int Index, int Count);
  void InsertItem(int Index, std::string_view S);

  using TRecords = std::vector<TSrcEditStringRec, TLargeBlockAllocator<TSrcEditStringRec>>;
  mutable TRecords FList;
  std::vector<std::unique_ptr<TSrcTextBlock>> FBlocks;
  mutable int FIndexOfLongestLine = -1;
  mutable int32_t FLongestLength = 0;  // the expanded length of that line, while it is known
  TSrcLineBreakFormat FLineBreakFormat = lbfCRLF;
  TConvertTabsProcEx FConvertTabs;
  int FTabWidth = 8;
};
