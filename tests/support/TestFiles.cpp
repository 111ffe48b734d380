#include "TestFiles.h"

#include <dirent.h>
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
  std::string Pattern = std::string(Base && *Base ? Base : "/tmp") + "/quillo-test-XXXXXX";
  if (mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  FPath = Pattern;
}

TTempDir::~TTempDir() {
  std::error_code Ec;
  // Restore write access first, in case a test made a folder read-only.
  for (auto& E : std::filesystem::recursive_directory_iterator(FPath, Ec))
    std::filesystem::permissions(E.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ec);
  std::filesystem::remove_all(FPath, Ec);
}

std::string ReadFileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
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
  for (auto& N : Names) R += (R.empty() ? "" : " ") + N;
  return R;
}
