#include "runtime/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "runtime/Exceptions.h"
#include "runtime/Files.h"
#include "runtime/StrUtils.h"

int64_t TStream::Size() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t End = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return End;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  int64_t Done = 0;
  std::vector<char> Buf(65536);
  while (Done < Count) {
    int64_t N = std::min<int64_t>(Count - Done, static_cast<int64_t>(Buf.size()));
    Source.ReadBuffer(Buf.data(), N);
    WriteBuffer(Buf.data(), N);
    Done += N;
  }
  return Done;
}

// ---- handles --------------------------------------------------------------------------------------

int64_t THandleStream::Read(void* Buffer, int64_t Count) {
  int64_t Done = 0;
  char* P = static_cast<char*>(Buffer);
  while (Done < Count) {
    ssize_t N = ::read(FHandle, P + Done, static_cast<size_t>(Count - Done));
    if (N < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) break;
      throw EReadError("Stream read error");
    }
    if (N == 0) break;
    Done += N;
  }
  return Done;
}

int64_t THandleStream::Write(const void* Buffer, int64_t Count) {
  int64_t Done = 0;
  const char* P = static_cast<const char*>(Buffer);
  while (Done < Count) {
    ssize_t N = ::write(FHandle, P + Done, static_cast<size_t>(Count - Done));
    if (N < 0) {
      if (errno == EINTR) continue;
      break;  // the caller's WriteBuffer turns the short count into "Stream write error"
    }
    if (N == 0) break;
    Done += N;
  }
  return Done;
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t R = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  return R < 0 ? -1 : static_cast<int64_t>(R);
}

void THandleStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) throw EWriteError("Stream write error");
  if (Position() > NewSize) SetPosition(NewSize);
}

// ---- files ----------------------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode)
    : THandleStream(-1), FFileName(FileName) {
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError(Format("Cannot create file %s", FileName.c_str()));
    return;
  }
  int Access = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  // O_NONBLOCK keeps a named pipe from hanging the program at open; it is cleared again at once.
  FHandle = ::open(FileName.c_str(), Access | O_CLOEXEC | O_NONBLOCK);
  struct stat St;
  if (FHandle >= 0 && (::fstat(FHandle, &St) != 0 || S_ISDIR(St.st_mode))) {
    ::close(FHandle);
    FHandle = -1;
  }
  if (FHandle < 0) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
  if (S_ISREG(St.st_mode)) ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- safe writer ----------------------------------------------------------------------------------

TSafeFileStream::TSafeFileStream(const std::string& FileName) : THandleStream(-1), FFileName(FileName) {
  FTarget = ResolveWriteTarget(FileName);
  struct stat St;
  bool Exists = ::stat(FTarget.c_str(), &St) == 0;
  // Keep the meaning of "create the file, replacing it": a directory, or a file we may not write,
  // is refused as the plain create would refuse it.
  if ((Exists && S_ISDIR(St.st_mode)) || (Exists && ::access(FTarget.c_str(), W_OK) != 0))
    throw EFCreateError(Format("Cannot create file %s", FileName.c_str()));
  std::string Dir = ExtractFilePath(FTarget);
  FTempName = Dir + "." + ExtractFileName(FTarget) + ".quillo-XXXXXX";
  FHandle = ::mkostemp(FTempName.data(), O_CLOEXEC);
  if (FHandle < 0) {
    FTempName.clear();
    throw EFCreateError(Format("Cannot create file %s", FileName.c_str()));
  }
}

TSafeFileStream::~TSafeFileStream() {
  if (!FCommitted) Discard();
}

int64_t TSafeFileStream::Write(const void* Buffer, int64_t Count) {
  return THandleStream::Write(Buffer, Count);
}

void TSafeFileStream::Discard() noexcept {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  if (!FTempName.empty()) ::unlink(FTempName.c_str());
  FTempName.clear();
}

void TSafeFileStream::Commit() {
  if (FCommitted) return;
  struct stat St;
  if (::stat(FTarget.c_str(), &St) == 0) {
    ::fchmod(FHandle, St.st_mode & 07777);
    if (St.st_uid != ::geteuid() || St.st_gid != ::getegid()) {
      // Only root may give the file back to its owner; others keep their own ownership.
      if (::fchown(FHandle, St.st_uid, St.st_gid) != 0) {
      }
    }
  } else {
    mode_t Mask = ::umask(0);
    ::umask(Mask);
    ::fchmod(FHandle, 0666 & ~Mask);
  }
  if (::fsync(FHandle) != 0) {
    Discard();
    throw EWriteError("Stream write error");
  }
  int Fd = FHandle;
  FHandle = -1;
  if (::close(Fd) != 0) {
    Discard();
    throw EWriteError("Stream write error");
  }
  if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) {
    Discard();
    throw EFCreateError(Format("Cannot create file %s", FFileName.c_str()));
  }
  FTempName.clear();
  FCommitted = true;
  // Make the rename itself durable.
  int DirFd = ::open(ExtractFilePath(FTarget).empty() ? "." : ExtractFilePath(FTarget).c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    ::fsync(DirFd);
    ::close(DirFd);
  }
}

// ---- memory ---------------------------------------------------------------------------------------

void TMemoryStream::Reserve(int64_t NewCapacity) {
  if (NewCapacity <= static_cast<int64_t>(FData.size())) return;
  try {
    // Grow by a quarter so that writing a stream piece by piece costs amortised linear time.
    int64_t Grown = static_cast<int64_t>(FData.size()) + static_cast<int64_t>(FData.size()) / 4;
    FData.resize(static_cast<size_t>(std::max(NewCapacity, Grown)));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EOutOfMemory("Out of memory while expanding memory stream");
  }
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  int64_t N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  int64_t End = FPosition + Count;
  Reserve(End);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  if (End > FSize) FSize = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  FPosition = Base + Offset;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  Reserve(NewSize);
  FSize = NewSize;
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FSize = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  int64_t N = Stream.Size();
  SetSize(N);
  if (N > 0) Stream.ReadBuffer(FData.data(), N);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(F);
}

void TMemoryStream::SaveToStream(TStream& Stream) const {
  if (FSize > 0) Stream.WriteBuffer(FData.data(), FSize);
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TSafeFileStream F(FileName);
  SaveToStream(F);
  F.Commit();
}
