/*
 * Implements byte streams over POSIX descriptors and over memory, and TSafeFileStream, which saves
 * a file in one of three ways: into a locked temporary file that is renamed over the target, in
 * place after a synced backup copy, or straight through a device, a pipe or a descriptor the
 * process already holds. Its constructor picks the mode by following the name and examining the
 * target. Write only moves bytes, and Commit finishes whichever mode was chosen. Every failure
 * goes through Fail, which puts a backup back, closes and removes what the save made, and raises.
 * TStream's generic helpers are built only on the virtual Read, Write and Seek that each stream
 * supplies.
 */
#include "runtime/Streams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "runtime/Exceptions.h"
#include "runtime/Files.h"
#include "runtime/StrUtils.h"

// Gets the size by seeking to the end and back, so the position is unchanged afterwards; for a
// handle that lseek refuses, End is -1 and so is the answer.
int64_t TStream::Size() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t End = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return End;
}

// A short count from Read, such as the end of the data, becomes an exception; a Count of 0 never
// calls Read at all.
void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// A Count of 0 means the whole of Source, which is rewound and measured first. The copy goes in 64
// KiB pieces, so Count 150000 moves as 65536, 65536 and 18928. Any short read or write throws
// through ReadBuffer or WriteBuffer, so Done equals Count whenever this returns.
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
  // Loops until Count bytes arrive. EINTR retries; EAGAIN (a nonblocking descriptor with nothing
  // ready) and end of file (0 bytes) stop with the partial count; any other error throws.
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
  // Repeats partial writes until all of Count is out, stopping at a 0-byte write or at any error
  // but EINTR and answering what was done.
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
  // Maps the three origins to lseek's whence; a failure, for instance on a pipe, comes back as -1
  // rather than as an exception.
  int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t R = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  return R < 0 ? -1 : static_cast<int64_t>(R);
}

void THandleStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) throw EWriteError("Stream write error");
  // Keeps the position inside the shortened file, so position 100 after SetSize(40) becomes 40.
  if (Position() > NewSize) SetPosition(NewSize);
}

// ---- files ----------------------------------------------------------------------------------------

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode)
    : THandleStream(-1), FFileName(FileName) {
  // fmCreate fills the high byte, so a create mode or'ed with a share mode such as
  // fmShareExclusive still takes this branch; the file is emptied, or made with 0666 less the
  // umask.
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError(Format("Cannot create file %s", FileName.c_str()));
    return;
  }
  // The low two bits choose the access; any value other than write or read-write opens for reading
  // only.
  int Access = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  // O_NONBLOCK keeps a named pipe from hanging the program at open; it is cleared again at once.
  FHandle = ::open(FileName.c_str(), Access | O_CLOEXEC | O_NONBLOCK);
  struct stat St;
  // A folder can be opened read-only, so it is refused here as an open failure; the handle is
  // closed first so that nothing is left open when the exception leaves the constructor.
  if (FHandle >= 0 && (::fstat(FHandle, &St) != 0 || S_ISDIR(St.st_mode))) {
    ::close(FHandle);
    FHandle = -1;
  }
  if (FHandle < 0) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
  // Only a regular file gets blocking reads back; a pipe or device stays nonblocking, so Read on
  // it stops at EAGAIN instead of waiting.
  if (S_ISREG(St.st_mode)) ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- safe writer ----------------------------------------------------------------------------------

namespace {

// The backup mark begins with the temporary mark, but IsSaveTemporaryName then wants digits up to
// the next dash, and "backup" is not digits, so backup files never count as stale temporaries.
constexpr std::string_view kTemporaryMark = ".quillo-";
constexpr std::string_view kBackupMark = ".quillo-backup-";
// Names of temporary and backup files are "." + tag + mark + pid + "-" + 6 random characters; the
// tag is the target's name, or for a long one its start and a digest, so that the whole fits the
// 255 bytes a name may have: 1 + 222 + 15 + 10 + 1 + 6.
constexpr size_t kLongestTag = 222;

// Names of up to 222 bytes are used whole. A 300-byte name keeps its first 205 bytes (fewer if
// byte 205 continues a UTF-8 character), then "~" and the 16 hex digits of an FNV-1a digest of the
// whole name: 205 + 1 + 16 = 222.
std::string TemporaryTag(std::string_view Name) {
  if (Name.size() <= kLongestTag) return std::string(Name);
  size_t Cut = kLongestTag - 17;
  // Never inside a UTF-8 sequence, so that the name still shows as text.
  while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;
  uint64_t Hash = 14695981039346656037ull;  // FNV-1a
  for (char C : Name) Hash = (Hash ^ static_cast<unsigned char>(C)) * 1099511628211ull;
  char Digest[17];
  std::snprintf(Digest, sizeof Digest, "%016llx", static_cast<unsigned long long>(Hash));
  return std::string(Name.substr(0, Cut)) + "~" + Digest;
}

// Target "notes.txt" in process 4321 gives ".notes.txt.quillo-4321-XXXXXX", and mkostemp replaces
// the six X.
std::string TemporaryPattern(std::string_view Target, std::string_view Mark) {
  return "." + TemporaryTag(Target) + std::string(Mark) + std::to_string(::getpid()) + "-XXXXXX";
}

// Where a name leads when it is written: one of our own descriptors (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N), or a path. A way through /proc ends at the /proc entry: opening it reaches the
// object, whose own name may be no path at all ("pipe:[1234]").
struct TWritePath {
  std::string Path;
  int Descriptor = -1;
  bool ThroughProc = false;
};

// Answers the descriptor number that an absolute name stands for, or -1. The digits after a prefix
// must number 1 to 9 and all be decimal, so stoi cannot overflow; "/proc/<own pid>/fd/" counts
// too, since it names this process. For example, "/dev/fd/1" gives 1.
int OwnDescriptor(const std::string& Abs) {
  const std::string Mine = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (std::string_view Prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                  std::string_view("/proc/thread-self/fd/"), std::string_view(Mine)}) {
    if (Abs.size() <= Prefix.size() || Abs.size() > Prefix.size() + 9 || !Abs.starts_with(Prefix)) continue;
    const std::string_view Digits = std::string_view(Abs).substr(Prefix.size());
    if (Digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    return std::stoi(std::string(Digits));
  }
  return -1;
}

// Follows symbolic links one hop at a time, at most 40, so that a link leading to one of our
// descriptors or into /proc is caught before any stat. A descriptor name returns its number; any
// other /proc name returns the name reached, with ThroughProc set. A relative link target is
// joined to the link's folder. A name that is not a link or cannot be read sends the original name
// to ResolveWriteTarget.
TWritePath FollowName(const std::string& FileName) {
  TWritePath W;
  std::string Current = FileName;
  for (int Hop = 0; Hop < 40; ++Hop) {
    const std::string Abs = ExpandFileName(Current);
    W.Descriptor = OwnDescriptor(Abs);
    if (W.Descriptor >= 0) return W;
    if (Abs.starts_with("/proc/")) {
      W.Path = Current;
      W.ThroughProc = true;
      return W;
    }
    struct stat St;
    if (::lstat(Current.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) break;
    std::vector<char> Buf(PATH_MAX + 1);
    const ssize_t N = ::readlink(Current.c_str(), Buf.data(), Buf.size() - 1);
    if (N <= 0) break;
    const std::string Target(Buf.data(), static_cast<size_t>(N));
    Current = Target[0] == '/' ? Target : ExtractFilePath(Current) + Target;
  }
  W.Path = ResolveWriteTarget(FileName);
  return W;
}

// Whether a new file made by us can be given the owner and group of the old one.
bool CanKeepOwner(const struct stat& St) {
  // Root may give a file to anyone. Anyone else can keep the owner only if the old file is already
  // theirs, and the group only if it is the effective group or one of the supplementary groups;
  // getgroups(0, nullptr) asks for the count first.
  if (::geteuid() == 0) return true;
  if (St.st_uid != ::geteuid()) return false;
  if (St.st_gid == ::getegid()) return true;
  std::vector<gid_t> Groups(static_cast<size_t>(std::max(0, ::getgroups(0, nullptr))));
  const int N = ::getgroups(static_cast<int>(Groups.size()), Groups.data());
  return N >= 0 && std::find(Groups.begin(), Groups.begin() + N, St.st_gid) != Groups.begin() + N;
}

bool SameFile(const struct stat& A, const struct stat& B) {
  return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Syncs the folder entry of Path; an empty folder part means the current folder, and a folder that
// cannot be opened is silently skipped.
void SyncFolder(const std::string& Path) {
  const std::string Dir = ExtractFilePath(Path);
  int Fd = ::open(Dir.empty() ? "." : Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd >= 0) {
    ::fsync(Fd);
    ::close(Fd);
  }
}

// Blocks SIGPIPE while it lives, so that a pipe whose reader went away fails the write with EPIPE
// instead of ending the program; a SIGPIPE raised meanwhile is taken back.
class TNoPipeSignal {
 public:
  // Notes whether SIGPIPE was already pending before blocking it, so that the destructor takes
  // back only a SIGPIPE raised while this object lived; the mask is per thread.
  TNoPipeSignal() {
    sigemptyset(&FPipe);
    sigaddset(&FPipe, SIGPIPE);
    sigset_t Pending;
    sigpending(&Pending);
    FWasPending = sigismember(&Pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
  }
  // A zero timeout makes sigtimedwait take the pending SIGPIPE without waiting, and only
  // afterwards is the old mask restored, so the signal is not delivered on unblocking.
  ~TNoPipeSignal() {
    sigset_t Pending;
    sigpending(&Pending);
    if (!FWasPending && sigismember(&Pending, SIGPIPE) == 1) {
      const timespec Now{0, 0};
      ::sigtimedwait(&FPipe, nullptr, &Now);
    }
    ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
  }
  TNoPipeSignal(const TNoPipeSignal&) = delete;
  TNoPipeSignal& operator=(const TNoPipeSignal&) = delete;

 private:
  sigset_t FPipe;
  sigset_t FOld;
  bool FWasPending = false;
};

}  // namespace

// Accepts ".<tag>.quillo-<pid>-<six characters>" with 1 to 10 pid digits;
// ".a.txt.quillo-812-abcdef" sets Pid to 812. The tag is rebuilt from Target with TemporaryTag, so
// the shortened names of long targets match too.
bool TSafeFileStream::IsSaveTemporaryName(std::string_view Name, std::string_view Target, pid_t& Pid) {
  const std::string Prefix = "." + TemporaryTag(Target) + std::string(kTemporaryMark);
  if (!Name.starts_with(Prefix)) return false;
  const std::string_view Rest = Name.substr(Prefix.size());
  const size_t Dash = Rest.find('-');
  if (Dash == 0 || Dash > 10 || Dash == std::string_view::npos || Rest.size() != Dash + 7) return false;
  const std::string_view Digits = Rest.substr(0, Dash);
  if (Digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  Pid = static_cast<pid_t>(std::stoll(std::string(Digits)));
  return true;
}

// Searches the folder of the resolved target; the matcher handed to RemoveAbandonedFiles tells it
// which names are candidates and the pid of each one's writer.
int TSafeFileStream::RemoveStaleTemporaries(const std::string& FileName) {
  const std::string Target = ResolveWriteTarget(FileName);
  const std::string TargetName = ExtractFileName(Target);
  return RemoveAbandonedFiles(ExtractFilePath(Target), [&](std::string_view Name, pid_t& Pid) {
    return IsSaveTemporaryName(Name, TargetName, Pid);
  });
}

// The mode is chosen in this order: one of our own descriptors goes direct; a missing target gets
// a temporary file; folders and sockets are refused; other non-regular files go direct; a regular
// file goes in place when replacing it would lose something, and through a temporary file
// otherwise.
TSafeFileStream::TSafeFileStream(const std::string& FileName) : THandleStream(-1), FFileName(FileName) {
  const TWritePath W = FollowName(FileName);
  if (W.Descriptor >= 0) {
    // Our own standard output and the like: written through the descriptor itself, so that its
    // position and append mode are kept.
    FTarget = FileName;
    FMode = wmDirect;
    // The duplicate is numbered 3 or above, so closing FHandle leaves the caller's descriptor
    // open; it shares that descriptor's offset and flags.
    FHandle = ::fcntl(W.Descriptor, F_DUPFD_CLOEXEC, 3);
    if (FHandle < 0) Fail(errno, true);
    const int Flags = ::fcntl(FHandle, F_GETFL);
    // A descriptor opened only for reading cannot take the save.
    if (Flags < 0 || (Flags & O_ACCMODE) == O_RDONLY) Fail(EBADF, true);
    return;
  }
  FTarget = W.Path;
  struct stat St;
  if (::stat(FTarget.c_str(), &St) != 0) {
    // Only ENOENT on an ordinary path leads to creating a new file; a missing name reached through
    // /proc, or any other stat error, aborts.
    if (errno != ENOENT || W.ThroughProc) Fail(errno, true);
    RemoveStaleTemporaries(FTarget);
    if (!CreateTemporary()) Fail(errno, true);
    return;
  }
  if (S_ISDIR(St.st_mode)) Fail(EISDIR, true);
  if (S_ISSOCK(St.st_mode)) Fail(0, true, "it is a socket, not a file");
  if (!S_ISREG(St.st_mode)) {
    OpenDirect(S_ISFIFO(St.st_mode));
    return;
  }
  // AT_EACCESS checks with the effective ids, the same ones the later open and rename use.
  if (::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno, true);
  const std::string Folder = ExtractFilePath(FTarget);
  const bool FolderWritable =
      ::faccessat(AT_FDCWD, Folder.empty() ? "." : Folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  // A new file in its place would leave its other names the old text, or belong to us.
  const char* InPlace = !FolderWritable     ? "its folder cannot be written to"
                        : St.st_nlink > 1   ? "it has other names (hard links)"
                        : !CanKeepOwner(St) ? "its owner or group would change otherwise"
                        : W.ThroughProc     ? "it is reached through /proc"
                                            : nullptr;
  if (InPlace != nullptr) {
    OpenInPlace(St, FolderWritable, InPlace);
    return;
  }
  // Stale temporaries are cleared before this save makes its own.
  RemoveStaleTemporaries(FTarget);
  if (CreateTemporary()) return;
  const int Err = errno;
  // EACCES or EPERM here means the folder refuses new files even though faccessat passed; any
  // other errno aborts the save.
  if (Err != EACCES && Err != EPERM) Fail(Err, true);
  // The file may be written but no file may be made beside it.
  OpenInPlace(St, false, "its folder cannot be written to");
}

// Without Commit, an in-place save first copies the backup back; Discard then closes the handle
// and removes a replace save's temporary file.
TSafeFileStream::~TSafeFileStream() {
  if (FCommitted) return;
  if (FMode == wmInPlace) RestoreBackup();
  Discard();
}

// mkostemp replaces the XXXXXX inside FTempName's own buffer. errno is kept across clear() so that
// the caller's Fail reports the mkostemp error.
bool TSafeFileStream::CreateTemporary() {
  FTempName = ExtractFilePath(FTarget) + TemporaryPattern(ExtractFileName(FTarget), kTemporaryMark);
  FHandle = ::mkostemp(FTempName.data(), O_CLOEXEC);
  if (FHandle < 0) {
    const int Err = errno;
    FTempName.clear();
    errno = Err;
    return false;
  }
  // Held until the file is renamed or removed: a later save tells by it that this one is alive.
  ::flock(FHandle, LOCK_EX | LOCK_NB);
  FMode = wmReplace;
  return true;
}

void TSafeFileStream::OpenDirect(bool IsPipe) {
  FMode = wmDirect;
  // Without O_NONBLOCK, opening a pipe that nobody reads would wait for a reader for ever.
  FHandle = ::open(FTarget.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (FHandle < 0) {
    // ENXIO on a nonblocking write-only open of a FIFO means that nothing has it open for reading.
    if (errno == ENXIO && IsPipe) Fail(0, true, "no program is reading from the pipe");
    Fail(errno, true);
  }
  ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
}

// Opens the target for reading and checks by device and inode that it is still the file examined
// in the constructor before copying it as the backup.
void TSafeFileStream::OpenInPlace(const struct stat& Target, bool FolderWritable, const char* Why) {
  FMode = wmInPlace;
  const int Source = ::open(FTarget.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Source < 0) Fail(errno, true);
  struct stat Opened;
  if (::fstat(Source, &Opened) != 0 || !SameFile(Opened, Target)) {
    ::close(Source);
    Fail(0, true, "it was replaced while it was being saved");
  }
  // The backup goes beside the file where it may, else where the user's own files may go.
  std::vector<std::string> Folders;
  if (FolderWritable) Folders.push_back(ExtractFilePath(FTarget));
  // The cache folder is tried only if ForceDirectories can make it; the temporary folder always
  // comes last.
  const std::string Cache = GetCacheDirectory();
  if (ForceDirectories(Cache)) Folders.push_back(Cache);
  Folders.push_back(GetTempDirectory());
  int Err = 0;
  for (const std::string& Folder : Folders) {
    // Each folder gets one try. A failed copy removes its half-made backup and moves on to the
    // next folder, keeping its errno for the message.
    std::string Name = Folder + TemporaryPattern(ExtractFileName(FTarget), kBackupMark);
    const int Fd = ::mkostemp(Name.data(), O_CLOEXEC);
    if (Fd < 0) {
      Err = errno;
      continue;
    }
    int64_t Copied = 0;
    ::lseek(Source, 0, SEEK_SET);
    Err = CopyFileData(Source, Fd, true, Copied);
    if (Err == 0 && ::fsync(Fd) != 0) Err = errno;
    if (::close(Fd) != 0 && Err == 0) Err = errno;
    if (Err != 0) {
      ::unlink(Name.c_str());
      continue;
    }
    // On success the backup's folder is synced, so that the backup's name survives a crash before
    // the target is written over.
    SyncFolder(Name);
    FBackupName = Name;
    break;
  }
  ::close(Source);
  if (FBackupName.empty()) {
    Fail(0, true,
         Format("%s, so it must be written in place, and no backup copy of it could be made first (%s)", Why,
                std::strerror(Err)));
  }
  // Opened without O_TRUNC, so the old bytes stay until they are written over, and Commit cuts the
  // file at the write position; the identity is checked again because the file may have changed
  // during the copy.
  FHandle = ::open(FTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (FHandle < 0) Fail(errno, true);
  if (::fstat(FHandle, &Opened) != 0 || !SameFile(Opened, Target))
    Fail(0, true, "it was replaced while it was being saved");
}

// Writes all of Count or fails: a 0-byte write counts as EIO, and every error goes through Fail,
// which closes the stream. SIGPIPE is blocked only in direct mode, where the target may be a pipe,
// and the guard is released before Fail so the old signal state is back before the throw.
int64_t TSafeFileStream::Write(const void* Buffer, int64_t Count) {
  if (FHandle < 0 || FCommitted) Fail(EBADF);
  std::optional<TNoPipeSignal> NoSignal;
  if (FMode == wmDirect) NoSignal.emplace();
  // Set before the first byte goes out, so that even a failed partial write makes RestoreBackup
  // copy the old contents back.
  FTouched = true;
  int64_t Done = 0;
  const char* P = static_cast<const char*>(Buffer);
  while (Done < Count) {
    const ssize_t N = ::write(FHandle, P + Done, static_cast<size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      const int Err = N < 0 ? errno : EIO;
      NoSignal.reset();
      Fail(Err);
    }
    Done += N;
  }
  return Done;
}

// Answers true when nothing remains to restore. If the target was never written, the backup is
// only removed; otherwise it is copied over the target and synced, and on any failure it is kept
// so that Fail can name it.
bool TSafeFileStream::RestoreBackup() noexcept {
  if (FBackupName.empty()) return true;
  bool Restored = !FTouched;
  if (!Restored) {
    const int From = ::open(FBackupName.c_str(), O_RDONLY | O_CLOEXEC);
    const int To = ::open(FTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    int64_t Copied = 0;
    // Written over the blocks the file has, which needs no new space where it had them before.
    Restored = From >= 0 && To >= 0 && CopyFileData(From, To, false, Copied) == 0 && ::fsync(To) == 0;
    if (From >= 0) ::close(From);
    if (To >= 0 && ::close(To) != 0) Restored = false;
  }
  if (Restored) {
    ::unlink(FBackupName.c_str());
    FBackupName.clear();
  }
  return Restored;
}

// Clears FHandle and FTempName, so a later call, such as the destructor's after a Fail, does
// nothing more.
void TSafeFileStream::Discard() noexcept {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  if (!FTempName.empty()) ::unlink(FTempName.c_str());
  FTempName.clear();
}

// The message uses Reason when one is given, else strerror(Err), which lets callers pass 0
// together with a Reason. Creating picks EFCreateError over EWriteError.
void TSafeFileStream::Fail(int Err, bool Creating, const std::string& Reason) {
  std::string Why = Reason.empty() ? std::string(std::strerror(Err)) : Reason;
  // When the restore fails, the backup's name is added to the message, so the user can still find
  // the old contents.
  if (FMode == wmInPlace && !RestoreBackup())
    Why += Format("; its old contents could not be put back and are kept in %s", FBackupName.c_str());
  Discard();
  const std::string Message = Format("Cannot save %s: %s", FFileName.c_str(), Why.c_str());
  if (Creating) throw EFCreateError(Message);
  throw EWriteError(Message);
}

// Direct mode syncs regular files only. In-place mode cuts the file at the current position and
// syncs it. Replace mode gives the temporary file the target's owner and mode, syncs and closes
// it, and renames it over the target. A second call after success returns at once.
void TSafeFileStream::Commit() {
  if (FCommitted) return;
  if (FHandle < 0) Fail(EBADF);
  if (FMode == wmDirect) {
    struct stat St;
    // Devices and pipes have nothing to sync, and some say so with an error.
    if (::fstat(FHandle, &St) == 0 && S_ISREG(St.st_mode) && ::fsync(FHandle) != 0 && errno != EINVAL)
      Fail(errno);
  } else if (FMode == wmInPlace) {
    // A 1000-byte old file that got 600 new bytes sits at position 600, and ftruncate drops the
    // 400 stale bytes.
    const off_t End = ::lseek(FHandle, 0, SEEK_CUR);
    if (End < 0 || ::ftruncate(FHandle, End) != 0 || ::fsync(FHandle) != 0) Fail(errno);
  } else {
    struct stat St;
    // The target is examined again at Commit, so owner and mode are copied from the file as it is
    // now.
    if (::stat(FTarget.c_str(), &St) == 0) {
      if (St.st_uid != ::geteuid() || St.st_gid != ::getegid()) {
        // Only root may give the file back to its owner; others keep their own ownership.
        if (::fchown(FHandle, St.st_uid, St.st_gid) != 0) {
        }
      }
      // After the owner: changing the owner clears the set-user-ID and set-group-ID bits.
      ::fchmod(FHandle, St.st_mode & 07777);
    } else {
      // The umask can only be read by setting it, so it is set to 0 and put back at once; the new
      // file gets 0666 less the mask, as a plain create would.
      mode_t Mask = ::umask(0);
      ::umask(Mask);
      ::fchmod(FHandle, 0666 & ~Mask);
    }
    if (::fsync(FHandle) != 0) Fail(errno);
  }
  const int Fd = FHandle;
  // FHandle is cleared before close, so a Fail after this point does not close the descriptor
  // twice.
  FHandle = -1;
  if (::close(Fd) != 0 && errno != EINTR) Fail(errno);
  if (FMode == wmReplace) {
    // rename swaps the new file in as one step; if it fails, Fail removes the temporary file and
    // the old file is left as it was.
    if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) Fail(errno);
    FTempName.clear();
    // Make the rename itself durable.
    SyncFolder(FTarget);
  }
  FCommitted = true;
  // The backup goes only after the new contents are synced and in place.
  if (!FBackupName.empty()) {
    ::unlink(FBackupName.c_str());
    FBackupName.clear();
  }
}

// ---- memory ---------------------------------------------------------------------------------------

void TMemoryStream::Reserve(int64_t NewCapacity) {
  // FData.size() is the capacity, and FSize is the stream's length within it.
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
  // Reading at or past the end answers 0.
  if (Count <= 0 || FPosition >= FSize) return 0;
  int64_t N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  // Writing past FSize extends it: 2 bytes at position 10 of a 4-byte stream give size 12.
  int64_t End = FPosition + Count;
  Reserve(End);
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  if (End > FSize) FSize = End;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  // Seek never clamps; the position is stored as computed, even past the end.
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  FPosition = Base + Offset;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  // Negative sizes become 0; shrinking keeps the capacity.
  if (NewSize < 0) NewSize = 0;
  Reserve(NewSize);
  FSize = NewSize;
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  // shrink_to_fit asks for the buffer's memory back, which SetSize(0) would keep.
  FData.shrink_to_fit();
  FSize = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  // Reads the whole source from its start straight into the buffer, then rewinds; a source whose
  // Size overstates its data makes ReadBuffer throw.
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
  // Commit comes only after every byte is written; if SaveToStream throws, F's destructor leaves
  // the old file in place.
  TSafeFileStream F(FileName);
  SaveToStream(F);
  F.Commit();
}
