#pragma once
// Byte streams: files, memory, and the safe writer every save of a user's file goes through.
// Sizes and positions are 64-bit.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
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

// Writes a new version of a file so that a failure at any step leaves the old one as it was.
//
// A regular file gets a temporary file beside it, flushed and synced, then renamed over it with
// the old file's owner (where we may) and permissions, set-ID bits included; until Commit the old
// file is untouched, and a writer destroyed without Commit removes its temporary file. Temporary
// files are named after the target and the writing process (see IsSaveTemporaryName) and locked
// while in use, so those of a save that was killed part-way are removed by the next save of the
// same file. A symbolic link is followed, so the file it names is replaced and the link stays.
//
// A regular file that has other names (hard links), whose owner or group a new file of ours could
// not be given, or whose folder we may not write, is written in place instead, so that its other
// names see the new text and it stays whose it was: a synced backup copy is made first (beside it,
// else in the cache or temporary folder), removed after a successful save and copied back after a
// failed one. What is not a regular file (a device, a pipe) is written in place as it is,
// never truncated and never replaced; a name that stands for one of our own open descriptors
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N) is written through that descriptor. A pipe that no
// program reads from, a folder and a socket are refused.
//
// Errors name the file and the reason: "Cannot save %s: %s", as EFCreateError when the save cannot
// begin and EWriteError when writing or finishing it fails.
class TSafeFileStream : public THandleStream {
 public:
  enum TWriteMode { wmReplace, wmInPlace, wmDirect };

  explicit TSafeFileStream(const std::string& FileName);
  ~TSafeFileStream() override;
  const char* ClassName() const override { return "TSafeFileStream"; }
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Syncs and puts the new file in place; on failure the old contents are where they were.
  void Commit();
  const std::string& FileName() const { return FFileName; }
  TWriteMode WriteMode() const { return FMode; }
  // The backup copy of an in-place save while there is one, else "".
  const std::string& BackupName() const { return FBackupName; }

  // Whether Name (without folder) is the name of a temporary file of a save of the file named
  // Target (without folder), made by a process whose id goes to Pid. The name fits the file
  // system's limit for any target: a long target name is shortened and a digest of it added.
  static bool IsSaveTemporaryName(std::string_view Name, std::string_view Target, pid_t& Pid);
  // Removes the temporary files of earlier saves of FileName whose writers are gone; answers how
  // many went. Every save does this first.
  static int RemoveStaleTemporaries(const std::string& FileName);

 private:
  bool CreateTemporary();
  // Why says why the file cannot be replaced, for the message when no backup can be made.
  void OpenInPlace(const struct stat& Target, bool FolderWritable, const char* Why);
  void OpenDirect(bool IsPipe);
  // Puts the old contents back where needed, removes what the save made, and raises.
  [[noreturn]] void Fail(int Err, bool Creating = false, const std::string& Reason = "");
  bool RestoreBackup() noexcept;
  void Discard() noexcept;
  std::string FFileName;
  std::string FTarget;
  std::string FTempName;
  std::string FBackupName;
  TWriteMode FMode = wmReplace;
  bool FTouched = false;  // in place: the target was written to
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
