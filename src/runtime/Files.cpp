/*
 * Wraps POSIX calls for file status, path text, standard folders, copying file data and clearing
 * away abandoned files. The path helpers work on text alone, except that ExpandFileName reads the
 * working directory and ResolveWriteTarget reads links. CopyFileData takes one of three routes: a
 * read loop for sources without a size, a clone or hole-skipping copy, or a plain ranged copy.
 * CopyRange falls back from copy_file_range to a buffer once the kernel refuses.
 * RemoveAbandonedFiles filters each directory entry by name, process, owner and type before it
 * locks and unlinks the file.
 */
#include "runtime/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {
// 64-bit nanoseconds span about 292 years either side of the epoch.
int64_t Nanoseconds(const timespec& T) { return static_cast<int64_t>(T.tv_sec) * 1000000000 + T.tv_nsec; }
}  // namespace

TFileAge FileAge(const std::string& FileName) {
  struct stat St;
  // A directory counts as missing, so a watched path that became a folder reads as None.
  if (::stat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return TFileAge::None();
  TFileAge Age;
  Age.MTimeNs = Nanoseconds(St.st_mtim);
  Age.Size = static_cast<int64_t>(St.st_size);
  Age.Device = static_cast<uint64_t>(St.st_dev);
  Age.Inode = static_cast<uint64_t>(St.st_ino);
  Age.CTimeNs = Nanoseconds(St.st_ctim);
  return Age;
}

bool FileExists(const std::string& FileName) {
  struct stat St;
  return ::stat(FileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool DirectoryExists(const std::string& Name) {
  struct stat St;
  return ::stat(Name.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool IsRegularFile(const std::string& FileName) {
  struct stat St;
  return ::stat(FileName.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

bool IsFileReadOnly(const std::string& FileName) {
  struct stat St;
  if (::stat(FileName.c_str(), &St) != 0) return false;
  // Any one of the three write bits is enough: mode 0444 is read-only, and so is 0440, but 0644 is
  // not.
  return (St.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool DeleteFile(const std::string& FileName) { return ::unlink(FileName.c_str()) == 0; }

std::string GetCurrentDir() {
  std::vector<char> Buf(PATH_MAX);
  // getcwd fails with ERANGE when the buffer is too short, so the buffer doubles until the path
  // fits. Any other failure, such as a removed working directory, gives the root.
  while (::getcwd(Buf.data(), Buf.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    Buf.resize(Buf.size() * 2);
  }
  return std::string(Buf.data());
}

std::string ExpandFileName(const std::string& FileName) {
  // With the working directory /home/u, "a/./b/../c" becomes /home/u/a/c. A ".." at the root is
  // dropped, so "/../x" gives /x.
  std::string Full = !FileName.empty() && FileName[0] == '/' ? FileName : GetCurrentDir() + "/" + FileName;
  std::vector<std::string> Parts;
  size_t I = 0;
  while (I <= Full.size()) {
    size_t J = Full.find('/', I);
    if (J == std::string::npos) J = Full.size();
    std::string Part = Full.substr(I, J - I);
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    I = J + 1;
  }
  std::string Result;
  for (auto& P : Parts) Result += "/" + P;
  return Result.empty() ? "/" : Result;
}

std::string ExtractFileName(std::string_view FileName) {
  size_t P = FileName.rfind('/');
  return std::string(P == std::string_view::npos ? FileName : FileName.substr(P + 1));
}

std::string ExtractFilePath(std::string_view FileName) {
  size_t P = FileName.rfind('/');
  return P == std::string_view::npos ? std::string() : std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileExt(std::string_view FileName) {
  std::string Name = ExtractFileName(FileName);
  size_t P = Name.rfind('.');
  // The folder is cut off first, so "dir.d/file" gives "". "a.tar.gz" gives ".gz", and ".bashrc"
  // gives ".bashrc".
  return P == std::string::npos ? std::string() : Name.substr(P);
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension) {
  size_t Slash = FileName.rfind('/');
  size_t Dot = FileName.rfind('.');
  // A dot that comes before the last slash is not an extension: "dir.d/file" with ".txt" becomes
  // "dir.d/file.txt", while "a.b" becomes "a.txt".
  if (Dot == std::string_view::npos || (Slash != std::string_view::npos && Dot < Slash))
    return std::string(FileName) + std::string(Extension);
  return std::string(FileName.substr(0, Dot)) + std::string(Extension);
}

std::string GetTempDirectory() {
  const char* Dir = std::getenv("TMPDIR");
  // An empty TMPDIR, or one that is not a directory, falls back to /tmp.
  std::string Result = Dir != nullptr && *Dir != '\0' && DirectoryExists(Dir) ? Dir : "/tmp";
  if (Result.back() != '/') Result += '/';
  return Result;
}

std::string ResolveWriteTarget(const std::string& FileName) {
  struct stat St;
  // lstat examines the link itself rather than its target. A missing name or a non-link is
  // returned unchanged.
  if (::lstat(FileName.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return FileName;
  // Saving through a link must change the file it points to, not replace the link.
  char* Real = ::realpath(FileName.c_str(), nullptr);
  if (Real != nullptr) {
    std::string R(Real);
    std::free(Real);
    return R;
  }
  // A dangling link: write where it points.
  std::vector<char> Buf(PATH_MAX + 1);
  // readlink writes no terminator, so N gives the length. A relative target is joined to the
  // link's folder, so /a/link pointing to "b" gives /a/b.
  ssize_t N = ::readlink(FileName.c_str(), Buf.data(), Buf.size() - 1);
  if (N <= 0) return FileName;
  std::string Target(Buf.data(), static_cast<size_t>(N));
  return Target[0] == '/' ? Target : ExtractFilePath(FileName) + Target;
}

bool ForceDirectories(const std::string& Dir, mode_t Mode) {
  // Each prefix that ends before a slash is made, then the whole string. For "/x/y" that is /x,
  // then /x/y. EEXIST is passed over here, so the final DirectoryExists is what catches a file
  // standing in the way.
  for (size_t P = 1; P <= Dir.size(); ++P) {
    if (P == Dir.size() || Dir[P] == '/') {
      const std::string Part = Dir.substr(0, P);
      if (::mkdir(Part.c_str(), Mode) != 0 && errno != EEXIST) return false;
    }
  }
  return DirectoryExists(Dir);
}

std::string XdgBaseDirectory(const char* Variable, const char* InHome) {
  std::string Base;
  // XDG asks to ignore a relative path.
  const char* Xdg = std::getenv(Variable);
  // An unset or relative value goes on to the home lookup: $HOME, then the password entry, then
  // ".".
  if (Xdg != nullptr && *Xdg == '/') {
    Base = Xdg;
  } else {
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || *Home == 0) {
      const passwd* Pw = ::getpwuid(::geteuid());
      Home = Pw != nullptr && Pw->pw_dir != nullptr ? Pw->pw_dir : ".";
    }
    Base = std::string(Home) + "/" + InHome;
  }
  while (Base.size() > 1 && Base.back() == '/') Base.pop_back();
  return Base + "/";
}

std::string GetCacheDirectory() { return XdgBaseDirectory("XDG_CACHE_HOME", ".cache") + "Tamberlyn/Quillo/"; }

// ---- copying file data ----------------------------------------------------------------------------

namespace {
// Writes all of Count bytes at Offset.
int WriteAllAt(int Dest, const char* P, int64_t Count, int64_t Offset) {
  while (Count > 0) {
    // pwrite may write less than asked, so the loop advances by what was written. A write of zero
    // would never progress and is reported as EIO.
    ssize_t N = ::pwrite(Dest, P, static_cast<size_t>(Count), static_cast<off_t>(Offset));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return errno;
    if (N == 0) return EIO;
    P += N;
    Count -= N;
    Offset += N;
  }
  return 0;
}

// Copies the Count bytes at Offset of Source to the same offset of Dest: the kernel copies file to
// file where it can, otherwise they go through a buffer.
int CopyRange(int Source, int Dest, int64_t Offset, int64_t Count, bool& Kernel, std::vector<char>& Buffer) {
  // In and Out are copies, so copy_file_range leaves both descriptors' file offsets alone. Each
  // call is capped at 1 GiB. Kernel is shared with the caller, so after one refusal the later
  // ranges go straight to the buffer.
  const int64_t End = Offset + Count;
  while (Offset < End) {
    if (Kernel) {
      loff_t In = Offset, Out = Offset;
      ssize_t N = ::copy_file_range(
          Source, &In, Dest, &Out, static_cast<size_t>(std::min<int64_t>(End - Offset, int64_t{1} << 30)), 0);
      if (N < 0 && errno == EINTR) continue;
      // These errors mean the pair of files cannot be copied by the kernel, for example across
      // file systems (EXDEV). The same range is retried through the buffer.
      if (N < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                    errno == EBADF || errno == EPERM)) {
        Kernel = false;
        continue;
      }
      if (N < 0) return errno;
      if (N == 0) return EIO;  // the file ends before its size said
      Offset += N;
    } else {
      // The 256 KiB buffer is allocated only once the fallback is needed, and is reused for later
      // ranges.
      if (Buffer.empty()) Buffer.resize(256 * 1024);
      ssize_t N =
          ::pread(Source, Buffer.data(),
                  static_cast<size_t>(std::min<int64_t>(End - Offset, static_cast<int64_t>(Buffer.size()))),
                  static_cast<off_t>(Offset));
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) return errno;
      if (N == 0) return EIO;
      if (int Err = WriteAllAt(Dest, Buffer.data(), N, Offset)) return Err;
      Offset += N;
    }
  }
  return 0;
}
}  // namespace

int CopyFileData(int Source, int Dest, bool KeepHoles, int64_t& Copied) {
  Copied = 0;
  struct stat St;
  if (::fstat(Source, &St) != 0) return errno;
  std::vector<char> Buffer;
  // A pipe or a file reporting size 0 is read sequentially from its current position. The final
  // ftruncate cuts off whatever longer content Dest held before.
  if (!S_ISREG(St.st_mode) || St.st_size == 0) {
    // No size to go by: read to the end.
    Buffer.resize(64 * 1024);
    for (;;) {
      ssize_t N = ::read(Source, Buffer.data(), Buffer.size());
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) return errno;
      if (N == 0) break;
      if (int Err = WriteAllAt(Dest, Buffer.data(), N, Copied)) return Err;
      Copied += N;
    }
    return ::ftruncate(Dest, static_cast<off_t>(Copied)) == 0 ? 0 : errno;
  }
  const int64_t Size = St.st_size;
  bool Kernel = true;
  if (KeepHoles) {
    // A clone shares every block, so Dest already has Source's length and no truncate is needed.
    if (::ioctl(Dest, FICLONE, Source) == 0) {
      Copied = Size;
      return 0;
    }
    int64_t Pos = 0;
    while (Pos < Size) {
      // For a 10 MiB file with data at 0–1 MiB and 8–10 MiB, SEEK_DATA and SEEK_HOLE give [0,1M),
      // then [8M,10M), and Pos reaches Size. ENXIO means only a hole remains.
      off_t Data = ::lseek(Source, static_cast<off_t>(Pos), SEEK_DATA);
      off_t Hole = Size;
      if (Data < 0 && errno == ENXIO) break;  // only a hole is left
      if (Data < 0) {
        // The file system cannot tell where the holes are: copy the rest whole.
        Data = static_cast<off_t>(Pos);
      } else {
        Hole = ::lseek(Source, Data, SEEK_HOLE);
        // A hole reported past Size is clamped to Size, so no more than the stat size is copied.
        if (Hole < 0 || Hole > Size) Hole = Size;
      }
      if (Data >= Size) break;
      if (int Err = CopyRange(Source, Dest, Data, Hole - Data, Kernel, Buffer)) return Err;
      Pos = Hole;
    }
  } else if (int Err = CopyRange(Source, Dest, 0, Size, Kernel, Buffer)) {
    return Err;
  }
  // Extends Dest over a trailing hole, or trims it back to Size.
  if (::ftruncate(Dest, static_cast<off_t>(Size)) != 0) return errno;
  Copied = Size;
  return 0;
}

// ---- files left behind ----------------------------------------------------------------------------

bool ProcessExists(pid_t Pid) { return Pid > 0 && (::kill(Pid, 0) == 0 || errno == EPERM); }

int RemoveAbandonedFiles(const std::string& AFolder,
                         const std::function<bool(std::string_view Name, pid_t& Pid)>& Match) {
  // An empty folder means the current directory.
  std::string Folder = AFolder.empty() ? std::string("./") : AFolder;
  if (Folder.back() != '/') Folder += '/';
  DIR* D = ::opendir(Folder.c_str());
  if (D == nullptr) return 0;
  int Removed = 0;
  // Root (uid 0) skips the owner test below.
  const uid_t Me = ::geteuid();
  while (dirent* E = ::readdir(D)) {
    pid_t Pid = 0;
    // If Match leaves Pid at 0, ProcessExists answers false and the file is treated as one whose
    // process has gone.
    if (!Match(E->d_name, Pid)) continue;
    // A process that still runs may be writing it; the lock below tells for sure, this guards the
    // moment between a file's creation and its lock.
    if (Pid != ::getpid() && ProcessExists(Pid)) continue;
    const std::string Path = Folder + E->d_name;
    struct stat Named;
    // Only regular files: never a link, and never another user's file.
    if (::lstat(Path.c_str(), &Named) != 0 || !S_ISREG(Named.st_mode) || (Me != 0 && Named.st_uid != Me))
      continue;
    // O_NOFOLLOW refuses a name that has become a link since the lstat. O_NONBLOCK keeps a FIFO
    // put there from blocking the open.
    int Fd = ::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) continue;
    struct stat Opened;
    // The inode and device comparison confirms that the locked file is the one lstat checked. A
    // lock held elsewhere makes flock fail, and the file is kept.
    if (::flock(Fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(Fd, &Opened) == 0 && Opened.st_ino == Named.st_ino &&
        Opened.st_dev == Named.st_dev && ::unlink(Path.c_str()) == 0) {
      ++Removed;
    }
    ::close(Fd);
  }
  ::closedir(D);
  return Removed;
}
