#include "runtime/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

TFileAge FileAge(const std::string& FileName) {
  struct stat St;
  if (::stat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return TFileAge::None();
  return {static_cast<int64_t>(St.st_mtim.tv_sec) * 1000000000 + St.st_mtim.tv_nsec,
          static_cast<int64_t>(St.st_size)};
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
  return (St.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool DeleteFile(const std::string& FileName) { return ::unlink(FileName.c_str()) == 0; }

std::string GetCurrentDir() {
  std::vector<char> Buf(PATH_MAX);
  while (::getcwd(Buf.data(), Buf.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    Buf.resize(Buf.size() * 2);
  }
  return std::string(Buf.data());
}

std::string ExpandFileName(const std::string& FileName) {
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
  return P == std::string::npos ? std::string() : Name.substr(P);
}

std::string ChangeFileExt(std::string_view FileName, std::string_view Extension) {
  size_t Slash = FileName.rfind('/');
  size_t Dot = FileName.rfind('.');
  if (Dot == std::string_view::npos || (Slash != std::string_view::npos && Dot < Slash))
    return std::string(FileName) + std::string(Extension);
  return std::string(FileName.substr(0, Dot)) + std::string(Extension);
}

std::string GetTempDirectory() {
  const char* Dir = std::getenv("TMPDIR");
  std::string Result = Dir != nullptr && *Dir != '\0' && DirectoryExists(Dir) ? Dir : "/tmp";
  if (Result.back() != '/') Result += '/';
  return Result;
}

std::string ResolveWriteTarget(const std::string& FileName) {
  struct stat St;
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
  ssize_t N = ::readlink(FileName.c_str(), Buf.data(), Buf.size() - 1);
  if (N <= 0) return FileName;
  std::string Target(Buf.data(), static_cast<size_t>(N));
  return Target[0] == '/' ? Target : ExtractFilePath(FileName) + Target;
}
