#pragma once
// The line store that holds a document, its file reader and writer, and the undo/redo history.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/SrcEditMiscProcs.h"
#include "editor/SrcEditTypes.h"
#include "platform/Events.h"
#include "platform/Exceptions.h"
#include "platform/Set.h"
#include "platform/Streams.h"
#include "platform/Strings.h"

QUILLO_DECLARE_EXCEPTION(ESrcEditStringList, Exception);

// The line break written after every line; the value plus one is its length in bytes.
enum TSrcLineBreakFormat : uint8_t { lbfLF = 0, lbfCRLF = 1 };

enum TSrcLineFlag : uint8_t { lfHasTabs = 0, lfHasNoTabs = 1, lfExpandedLengthUnknown = 2 };
using TSrcLineFlags = TSet<TSrcLineFlag>;

struct TSrcEditStringRec {
  AnsiString LineText;
  void* LineObject = nullptr;
  TSrcEditRange Range = 0;
  int32_t ExpandedLength = 0;
  TSrcLineFlags Flags;
};

using TStringListIndexEvent = TMethod<void(TObject* Sender, int Index)>;

// ---- reading and writing --------------------------------------------------------------------------

class TSrcEditFiler {
 public:
  static constexpr int64_t InitialBufferSize = 0x4000;
  TSrcEditFiler();
  virtual ~TSrcEditFiler() = default;
  TSrcEditFiler(const TSrcEditFiler&) = delete;
  TSrcEditFiler& operator=(const TSrcEditFiler&) = delete;

  virtual void Flush() {}
  TSrcLineBreakFormat LineBreakFormat() const { return FLineBreakFormat; }
  void SetLineBreakFormat(TSrcLineBreakFormat Value) { FLineBreakFormat = Value; }

 protected:
  void SetBufferSize(int64_t Size);
  std::unique_ptr<char[]> FBuffer;
  int64_t FBufPos = 0;
  int64_t FBufSize = 0;
  TSrcLineBreakFormat FLineBreakFormat = lbfLF;
};

// Splits a file into lines at LF, CR LF or CR; the format becomes lbfCRLF as soon as one CR is
// seen. A line may be longer than the buffer: the buffer doubles for it.
class TSrcEditFileReader : public TSrcEditFiler {
 public:
  explicit TSrcEditFileReader(const std::string& FileName);
  bool AtEndOfFile() const { return FBufPos >= FDataEnd && FFilePos >= FFileSize; }
  AnsiString ReadLine();
  int64_t FileSize() const { return FFileSize; }

 private:
  void FillBuffer();
  TFileStream FStream;
  int64_t FDataEnd = 0;
  int64_t FFilePos = 0;
  int64_t FFileSize = 0;
  // Cached scan results: the next CR and LF at or after the scan position (or FDataEnd).
  int64_t FNextCR = -1;
  int64_t FNextLF = -1;
};

// Writes lines through the safe writer: nothing replaces the target until Commit.
class TSrcEditFileWriter : public TSrcEditFiler {
 public:
  explicit TSrcEditFileWriter(const std::string& FileName);
  void WriteLine(const AnsiString& S);
  void Flush() override;
  // Flushes the buffer and puts the new file in place of the old one.
  void Commit();

 private:
  TSafeFileStream FStream;
};

// ---- the line store -------------------------------------------------------------------------------

class TSrcEditStringList : public TStrings {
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

  AnsiString ExpandedLine(int Index) const;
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
  void InsertItem(int Index, const AnsiString& S);

  mutable std::vector<TSrcEditStringRec> FList;
  mutable int FIndexOfLongestLine = -1;
  TSrcLineBreakFormat FLineBreakFormat = lbfCRLF;
  TConvertTabsProcEx FConvertTabs;
  int FTabWidth = 8;
};
