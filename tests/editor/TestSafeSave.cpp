// Saving a document must never cost the user the old file: whatever fails, the file on disk is
// either the old one byte for byte or the complete new one, and no temporary file is left behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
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
  try {
    TFileSizeLimit Limit(4096);
    L.SaveToFile(Name);
    ADD_FAILURE() << "saved";
  } catch (const EWriteError& E) {
    EXPECT_EQ(E.Message(), "Cannot save " + Name + ": File too large");
  }
  EXPECT_EQ(ReadFileBytes(Name), Old);
  EXPECT_EQ(ListDir(Dir.Path()), "doc.txt");
}

TEST(SafeSave, AWritableFileInAReadOnlyFolderIsWrittenInPlaceAfterABackup) {
  TTempDir Dir;
  ASSERT_EQ(::chmod(Dir.Path().c_str(), 0755), 0);
  const std::string Folder = Dir.File("ro"), Name = Folder + "/doc.txt";
  ASSERT_EQ(::mkdir(Folder.c_str(), 0755), 0);
  // Folders for the backup copy: one the user may write, one not.
  const std::string Open = Dir.File("open"), Shut = Dir.File("shut");
  ASSERT_EQ(::mkdir(Open.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(Shut.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(Open.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(Shut.c_str(), 0555), 0);
  struct TCase {
    std::string Cache, Temp;
    std::string Error;  // "" when the save works
  };
  const TCase Cases[] = {
      {Open, Shut, ""},
      {Shut + "/cache", Open, ""},
      {Shut + "/cache", Shut,
       "Cannot save " + Name +
           ": its folder cannot be written to, so it must be written in place, and no backup copy of it "
           "could "
           "be made first (Permission denied)"},
  };
  for (const TCase& C : Cases) {
    WriteFileBytes(Name, "old text\n");
    ASSERT_EQ(::chmod(Name.c_str(), 0666), 0);
    if (::geteuid() == 0) ASSERT_EQ(::chown(Name.c_str(), 65534, 65534), 0);  // the user's own file
    ASSERT_EQ(::chmod(Folder.c_str(), 0555), 0);
    TScopedEnv Cache("XDG_CACHE_HOME", C.Cache), Temp("TMPDIR", C.Temp);
    // Root may write any folder: an ordinary user saves.
    const int Status = RunAsOrdinaryUser([&] {
      TSrcEditStringList L;
      L.SetLineBreakFormat(lbfLF);
      L.SetText("new");
      try {
        L.SaveToFile(Name);
      } catch (const EStreamError& E) {
        return E.Message() == C.Error ? 0 : 1;
      }
      return C.Error.empty() ? 0 : 2;
    });
    EXPECT_EQ(Status, 0) << C.Cache << " " << C.Temp;
    EXPECT_EQ(ReadFileBytes(Name), C.Error.empty() ? "new\n" : "old text\n");
    EXPECT_EQ(ListDir(Folder), "doc.txt");
    // The backup copy is gone (the cache folders stay).
    EXPECT_EQ(ListDir(Open), "Tamberlyn");
    EXPECT_EQ(ListDir(Open + "/Tamberlyn/Quillo"), "");
    ASSERT_EQ(::chmod(Folder.c_str(), 0755), 0);
  }
}
