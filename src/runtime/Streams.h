#pragma once
// Byte streams: files, memory, and the safe writer every save of a user's file goes through.
// Sizes and positions are 64-bit.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Component.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  const char* ClassName() const override { return "TStream"; }
  // Read and Write move up to Count bytes and answer how many moved.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize) = 0;
  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }

  // All or nothing: EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position (Count 0: all of Source from its start).
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// File open modes; one access mode, optionally or'ed with a share mode. There are no mandatory
// share locks on Linux: the share modes are accepted for the callers' sake and not enforced.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

class THandleStream : public TStream {
 public:
  explicit THandleStream(int Handle) : FHandle(Handle) {}
  const char* ClassName() const override { return "THandleStream"; }
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  int Handle() const { return FHandle; }

 protected:
  int FHandle = -1;
};

// Opening fails with EFOpenError "Cannot open file %s", creating with EFCreateError
// "Cannot create file %s". Opening never blocks: a pipe opens at once (and reads nothing).
class TFileStream : public THandleStream {
 public:
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
  const char* ClassName() const override { return "TFileStream"; }
  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
};

// Writes a new version of a file beside it and puts it in place only when all of it is on disk:
// a temporary file in the same folder, flushed and synced, renamed over the target with the old
// file's permissions (and owner, where we may). Until Commit the old file is untouched; a writer
// destroyed without Commit removes its temporary file. A symbolic link is followed, so the file it
// names is replaced and the link stays.
class TSafeFileStream : public THandleStream {
 public:
  explicit TSafeFileStream(const std::string& FileName);  // EFCreateError "Cannot create file %s"
  ~TSafeFileStream() override;
  const char* ClassName() const override { return "TSafeFileStream"; }
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Syncs and renames; EWriteError "Stream write error" or EFCreateError when that fails, and
  // then the temporary file is gone and the target as it was.
  void Commit();
  const std::string& FileName() const { return FFileName; }

 private:
  void Discard() noexcept;
  std::string FFileName;
  std::string FTarget;
  std::string FTempName;
  bool FCommitted = false;
};

// "Out of memory while expanding memory stream" when growing fails.
class TMemoryStream : public TStream {
 public:
  const char* ClassName() const override { return "TMemoryStream"; }
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return FSize; }
  void SetSize(int64_t NewSize) override;
  void Clear();
  uint8_t* Memory() { return FData.data(); }
  const uint8_t* Memory() const { return FData.data(); }
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToStream(TStream& Stream) const;
  // Through TSafeFileStream.
  void SaveToFile(const std::string& FileName) const;

 private:
  void Reserve(int64_t NewCapacity);
  std::vector<uint8_t> FData;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};
