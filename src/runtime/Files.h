#pragma once
// File-system helpers over POSIX. File names are UTF-8 strings.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A file's age as change watching compares it: modification time in nanoseconds and size, and
// also the device, inode and change time. Programs that replace a file by renaming a new one over
// it often give it the old size and modification time; the inode and change time still differ, and
// a program cannot set the change time back. Only equality matters; a missing file has the age
// TFileAge::None().
struct TFileAge {
  int64_t MTimeNs = -1;
  int64_t Size = -1;
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t CTimeNs = -1;
  static constexpr TFileAge None() { return {}; }
  bool Valid() const { return MTimeNs != -1 || Size != -1; }
  bool operator==(const TFileAge&) const = default;
};

TFileAge FileAge(const std::string& FileName);
// True for an existing file that is not a directory.
bool FileExists(const std::string& FileName);
bool DirectoryExists(const std::string& Name);
bool IsRegularFile(const std::string& FileName);
// Read-only means: the file's mode has no write permission bit. Root ignores permissions, so the
// mode is what we go by rather than access(2). False when the file cannot be examined.
bool IsFileReadOnly(const std::string& FileName);
bool DeleteFile(const std::string& FileName);

// Absolute and normalised ("." and ".." resolved as text, repeated separators folded); symbolic
// links are not resolved.
std::string ExpandFileName(const std::string& FileName);
std::string GetCurrentDir();
// Parts of a name: the name without directory; the directory with its trailing separator; the
// extension with its dot ("" when the name has none).
std::string ExtractFileName(std::string_view FileName);
std::string ExtractFilePath(std::string_view FileName);
std::string ExtractFileExt(std::string_view FileName);
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
// The folder for temporary files, with a trailing separator ($TMPDIR, else /tmp).
std::string GetTempDirectory();
// Where a write to FileName really lands: the target of a symbolic link, else the name itself.
std::string ResolveWriteTarget(const std::string& FileName);

// Creates the folders of Dir that are missing, with Mode. Answers whether Dir is a folder afterwards.
bool ForceDirectories(const std::string& Dir, mode_t Mode = 0700);
// A base folder of the XDG layout, with a trailing separator: the environment variable Variable
// when it holds an absolute path, else the folder InHome (".config", ".cache") of the user's home.
std::string XdgBaseDirectory(const char* Variable, const char* InHome);
// Quillo's folder for data it can rebuild or throw away, with a trailing separator:
// ${XDG_CACHE_HOME:-$HOME/.cache}/Tamberlyn/Quillo/. It may not exist yet.
std::string GetCacheDirectory();

// Copies the data of the open file Source (from its start) to the open file Dest (from offset 0)
// and makes Dest exactly that long; answers 0 or the errno of what failed. A file that reports size
// 0, as many files of /proc do, is read to its end. With KeepHoles, Dest must be empty: it is then
// made a clone of Source where the file system shares blocks (FICLONE), and otherwise only the
// parts of Source that hold data are written, so a sparse file stays sparse. Without it every byte
// is written over what Dest held, which needs no new space where Dest had blocks already. A Source
// that ends before its size said answers EIO. Copied receives the length of Dest.
int CopyFileData(int Source, int Dest, bool KeepHoles, int64_t& Copied);

// Whether the process Pid is running (it may belong to another user).
bool ProcessExists(pid_t Pid);
// Removes files of Folder left behind by processes that ended before they could remove them: those
// whose name Match accepts, giving the id of the process that made it, that are regular files of
// this user (any file for root), that no process holds a lock on (flock), and whose process is gone
// or is this one. Answers how many went.
int RemoveAbandonedFiles(const std::string& Folder,
                         const std::function<bool(std::string_view Name, pid_t& Pid)>& Match);
