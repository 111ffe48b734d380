#pragma once
// File-system helpers over POSIX. File names are UTF-8 strings.

#include <cstdint>
#include <string>
#include <string_view>

// A file's age as change watching compares it: modification time in nanoseconds plus size. Only
// equality matters; a missing file has the age TFileAge::None().
struct TFileAge {
  int64_t MTimeNs = -1;
  int64_t Size = -1;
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
