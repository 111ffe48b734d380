// Saving a document must never cost the user the old file: whatever fails, the file on disk is
// either the old one byte for byte or the complete new one, and no temporary file is left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.h"
#include "editor/SrcEditTextBuffer.h"

namespace {
mode_t ModeOf(const std::string& Path) {
  struct stat St;
  EXPECT_EQ(::stat(Path.c_str(), &St), 0);
  return St.st_mode & 07777;
}

void FillStore(TSrcEditStringList& L, int Lines) {
  for (int I = 0; I < Lines; ++I) L.Add("line " + std::to_string(I) + " of the new version");
}

// Lowers the largest file this process may write, so that a save fails part-way like on a full disk.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t Bytes) {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit Lim = FOld;
    Lim.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &Lim);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    ::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  sighandler_t FOldHandler;
};
}  // namespace

TEST(SafeSave, ReplacesTheFileKeepingItsPermissions) {
  TTempDir Dir;
  std::string Name = Dir.File("doc.txt");
  WriteFileBytes(Name, "old\n");
  ::chmod(Name.c_str(), 0640);
  TSrcEditStringList L;
  L.SetLineBreakFormat(lbfLF);
  L.SetText("new");
  L.SaveToFile(Name);
  EXPECT_EQ(ReadFileBytes(Name), "new\n");
  EXPECT_EQ(ModeOf(Name), 0640u);
  EXPECT_EQ(ListDir(Dir.Path()), "doc.txt");

  // A new file gets the ordinary mode a program's new files get.
  mode_t Mask = ::umask(022);
  L.SaveToFile(Dir.File("fresh.txt"));
  ::umask(Mask);
  EXPECT_EQ(ModeOf(Dir.File("fresh.txt")), 0644u);
}

TEST(SafeSave, SavingThroughASymbolicLinkChangesTheFileItNames) {
  TTempDir Dir;
  WriteFileBytes(Dir.File("real.txt"), "old\n");
  ASSERT_EQ(::symlink("real.txt", Dir.File("link.txt").c_str()), 0);
  TSrcEditStringList L;
  L.SetLineBreakFormat(lbfLF);
  L.SetText("new");
  L.SaveToFile(Dir.File("link.txt"));
  struct stat St;
  ASSERT_EQ(::lstat(Dir.File("link.txt").c_str(), &St), 0);
  EXPECT_TRUE(S_ISLNK(St.st_mode));
  EXPECT_EQ(ReadFileBytes(Dir.File("real.txt")), "new\n");
}

TEST(SafeSave, AWriteThatFailsPartWayLeavesTheOldFileIntact) {
  TTempDir Dir;
  std::string Name = Dir.File("doc.txt");
  const std::string Old = "the old text\r\nstays\r\n";
  WriteFileBytes(Name, Old);
  TSrcEditStringList L;
  FillStore(L, 20000);  // far more than the limit, and more than one buffer
  {
    TFileSizeLimit Limit(4096);
    EXPECT_THROW(L.SaveToFile(Name), EWriteError);
  }
  EXPECT_EQ(ReadFileBytes(Name), Old);
  EXPECT_EQ(ListDir(Dir.Path()), "doc.txt");
}

TEST(SafeSave, AReadOnlyFolderRefusesTheSaveAndKeepsTheFile) {
  TTempDir Dir;
  std::string Folder = Dir.File("ro");
  ASSERT_EQ(::mkdir(Folder.c_str(), 0755), 0);
  std::string Name = Folder + "/doc.txt";
  WriteFileBytes(Name, "old\n");
  ::chmod(Name.c_str(), 0666);
  ::chmod(Folder.c_str(), 0555);
  auto TrySave = [&]() -> int {
    TSrcEditStringList L;
    L.SetText("new");
    try {
      L.SaveToFile(Name);
    } catch (const EFCreateError& E) {
      return E.Message() == "Cannot create file " + Name ? 0 : 2;
    }
    return 1;
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(TrySave(), 0);
  } else {
    // Root ignores permissions: try it as an ordinary user in a child process.
    ::chmod(Dir.Path().c_str(), 0755);
    pid_t Pid = ::fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(TrySave());
    }
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
  }
  EXPECT_EQ(ReadFileBytes(Name), "old\n");
  EXPECT_EQ(ListDir(Folder), "doc.txt");
}
