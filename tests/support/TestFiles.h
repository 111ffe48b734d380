#pragma once
// A temporary folder per test, removed afterwards, and small file helpers for tests that use the
// real file system.

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <functional>
#include <string>

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return FPath; }
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }

 private:
  std::string FPath;
};

std::string ReadFileBytes(const std::string& Path);
void WriteFileBytes(const std::string& Path, const std::string& Bytes);
// Names of the entries of a folder, sorted (without "." and "..").
std::string ListDir(const std::string& Path);

// The id of a process that has ended (a child that exited and was reaped).
pid_t EndedProcessId();

// Runs Body in a child process, as an ordinary user (user and group 65534) when we are root so that
// permissions apply, and answers Body's result as the child's exit status (-1 when it did not
// exit). Body must not use the test framework's checks: they would not reach this process.
int RunAsOrdinaryUser(const std::function<int()>& Body);

// Sets an environment variable for as long as it lives, and puts back what was there.
class TScopedEnv {
 public:
  TScopedEnv(const char* Name, const std::string& Value);
  ~TScopedEnv();
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  std::string FName;
  bool FHadOld = false;
  std::string FOld;
};

// Lowers the largest file this process may write while it lives, so that a write fails part-way
// as on a full disk (with EFBIG, "File too large").
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit FOld{};
  void (*FOldHandler)(int);
};
