/*
 * Test helpers for file and process code: a temporary folder removed with its contents on
 * destruction, whole-file reads and writes, and a sorted listing of names. Process helpers give
 * the id of a child already reaped and run a function in a child with privileges dropped. Two
 * scoped guards save an environment variable or the file size limit in their constructor and put
 * it back in their destructor.
 */
#include "TestFiles.h"

#include <dirent.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TTempDir::TTempDir() {
  const char* Base = std::getenv("TMPDIR");
  // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed; an empty
  // TMPDIR counts as unset.
  std::string Pattern = std::string(Base && *Base ? Base : "/tmp") + "/quillo-test-XXXXXX";
  if (mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  FPath = Pattern;
}

TTempDir::~TTempDir() {
  // The error-code overloads keep the destructor from throwing when access changes or removal
  // fail.
  std::error_code Ec;
  // Restore write access first, in case a test made a folder read-only.
  for (auto& E : std::filesystem::recursive_directory_iterator(FPath, Ec))
    std::filesystem::permissions(E.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ec);
  std::filesystem::remove_all(FPath, Ec);
}

std::string ReadFileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  // A file that cannot be opened gives an empty string rather than an error.
  S << In.rdbuf();
  return S.str();
}

void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string ListDir(const std::string& Path) {
  std::vector<std::string> Names;
  for (auto& E : std::filesystem::directory_iterator(Path)) Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  std::string R;
  // Names are sorted and joined by single blanks, and an empty folder gives an empty string.
  for (auto& N : Names) R += (R.empty() ? "" : " ") + N;
  return R;
}

// The child exits at once and the parent reaps it, so the id returned names a process that has
// ended; -1 means fork failed.
pid_t EndedProcessId() {
  const pid_t Pid = ::fork();
  if (Pid == 0) ::_exit(0);
  if (Pid > 0) ::waitpid(Pid, nullptr, 0);
  return Pid;
}

int RunAsOrdinaryUser(const std::function<int()>& Body) {
  const pid_t Pid = ::fork();
  if (Pid < 0) return -1;
  if (Pid == 0) {
    // Groups are dropped before the gid, and the gid before the uid, since after setuid the
    // process may no longer change them. A failed drop exits with 100.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(100);
    ::_exit(Body());
  }
  int Status = 0;
  // Returns the child's exit status, 0 to 255; -1 means fork failed or the child did not exit
  // normally.
  if (::waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}

TScopedEnv::TScopedEnv(const char* Name, const std::string& Value) : FName(Name) {
  const char* Old = std::getenv(Name);
  FHadOld = Old != nullptr;
  // FHadOld tells an empty old value from no value, so the destructor can unset the variable
  // instead of setting it empty.
  if (FHadOld) FOld = Old;
  ::setenv(Name, Value.c_str(), 1);
}

TScopedEnv::~TScopedEnv() {
  if (FHadOld)
    ::setenv(FName.c_str(), FOld.c_str(), 1);
  else
    ::unsetenv(FName.c_str());
}

TFileSizeLimit::TFileSizeLimit(rlim_t Bytes) {
  ::getrlimit(RLIMIT_FSIZE, &FOld);
  // SIGXFSZ is ignored so a write past the limit fails with an error instead of ending the
  // process; the old handler is kept for the destructor.
  FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Lim = FOld;
  // Only the soft limit changes and the hard limit stays, so the destructor can raise the limit
  // back.
  Lim.rlim_cur = Bytes;
  ::setrlimit(RLIMIT_FSIZE, &Lim);
}

TFileSizeLimit::~TFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &FOld);
  std::signal(SIGXFSZ, FOldHandler);
}
