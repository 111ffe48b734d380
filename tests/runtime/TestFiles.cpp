/*
 * Tests the file helpers: splitting and normalizing path names, existence, size and age queries,
 * open errors and non-blocking pipes in TFileStream, and TSafeFileStream, which leaves the target
 * alone until Commit. Each file-system test works inside a TTempDir and uses the helpers from
 * TestFiles.h to write, read and list files. The age tests set modification times with utimensat,
 * so that TFileAge has to notice changes the time alone would hide.
 */
#include "TestFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "runtime/Exceptions.h"
#include "runtime/Files.h"
#include "runtime/Streams.h"

TEST(FileNames, PartsAndExpansion) {
  struct TCase {
    const char* Name;
    const char* FileName;
    const char* Path;
    const char* Ext;
  };
  // Each row gives a name, its file part, its directory part with the trailing slash, and its
  // extension. The extension is looked for only in the file part, so the dot in "b.d" does not
  // count, while a leading-dot name such as ".hidden" is all extension.
  const TCase Cases[] = {
      {"/a/b/c.txt", "c.txt", "/a/b/", ".txt"},
      {"/a/b.d/c", "c", "/a/b.d/", ""},
      {"x.tar.gz", "x.tar.gz", "", ".gz"},
      {"/a/.hidden", ".hidden", "/a/", ".hidden"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ExtractFileName(C.Name), C.FileName) << C.Name;
    EXPECT_EQ(ExtractFilePath(C.Name), C.Path) << C.Name;
    EXPECT_EQ(ExtractFileExt(C.Name), C.Ext) << C.Name;
  }
  EXPECT_EQ(ChangeFileExt("/a/b.d/c", ".html"), "/a/b.d/c.html");
  EXPECT_EQ(ChangeFileExt("/a/c.cpp", ".rtf"), "/a/c.rtf");
  // ExpandFileName collapses doubled slashes, drops "." and resolves ".." against the part before
  // it; ".." at the root stays at "/".
  EXPECT_EQ(ExpandFileName("/a//b/./c/../d"), "/a/b/d");
  EXPECT_EQ(ExpandFileName("/.."), "/");
  // A relative name is expanded against the current directory.
  EXPECT_EQ(ExpandFileName("rel/x"), GetCurrentDir() + "/rel/x");
  EXPECT_EQ(GetTempDirectory().back(), '/');
}

TEST(FileQueries, ExistenceAgeAndReadOnly) {
  TTempDir Dir;
  std::string F = Dir.File("f.txt");
  EXPECT_FALSE(FileExists(F));
  EXPECT_EQ(FileAge(F), TFileAge::None());
  WriteFileBytes(F, "abc");
  EXPECT_TRUE(FileExists(F));
  EXPECT_TRUE(IsRegularFile(F));
  EXPECT_FALSE(FileExists(Dir.Path()));
  EXPECT_TRUE(DirectoryExists(Dir.Path()));
  TFileAge Age = FileAge(F);
  EXPECT_EQ(Age.Size, 3);
  // Same second, other nanosecond: still a change.
  timespec Times[2] = {{0, UTIME_OMIT}, {Age.MTimeNs / 1000000000, Age.MTimeNs % 1000000000 + 1}};
  // If adding one carried into the next second (999999999 + 1), step back to one below the
  // original instead, so the time still differs by a single nanosecond.
  if (Times[1].tv_nsec >= 1000000000) Times[1].tv_nsec -= 2;
  ASSERT_EQ(::utimensat(AT_FDCWD, F.c_str(), Times, 0), 0);
  // FileAge is expected to tell apart times that differ by only a nanosecond.
  EXPECT_NE(FileAge(F), Age);
  EXPECT_FALSE(IsFileReadOnly(F));
  ::chmod(F.c_str(), 0444);
  EXPECT_TRUE(IsFileReadOnly(F));
  // A missing file is reported as not read-only.
  EXPECT_FALSE(IsFileReadOnly(Dir.File("missing")));
}

TEST(FileQueries, AgeSeesEveryOutsideChangeWhateverTheClockSays) {
  TTempDir Dir;
  const std::string F = Dir.File("f.txt");
  // Each change keeps the size and puts the modification time back as it was.
  struct TCase {
    const char* What;
    void (*Change)(const std::string& F);
  };
  // Every change keeps the content three bytes long, so size alone cannot reveal it.
  const TCase Cases[] = {
      {"replaced by a rename",
       [](const std::string& F) {
         WriteFileBytes(F + ".new", "xyz");
         ASSERT_EQ(::rename((F + ".new").c_str(), F.c_str()), 0);
       }},
      {"rewritten in place", [](const std::string& F) { WriteFileBytes(F, "xyz"); }},
      {"permissions changed", [](const std::string& F) { ASSERT_EQ(::chmod(F.c_str(), 0600), 0); }},
  };
  // Each round rewrites the file and resets its mode to 0644 first, so the chmod to 0600 in the
  // last case is a real change.
  for (const TCase& C : Cases) {
    WriteFileBytes(F, "abc");
    ::chmod(F.c_str(), 0644);
    const TFileAge Before = FileAge(F);
    // The change time moves with the file system's clock, which may tick only every few ms.
    const timespec Pause{0, 20000000};
    ::nanosleep(&Pause, nullptr);
    C.Change(F);
    // As "touch -r" would: the old modification time, to the nanosecond.
    const timespec Times[2] = {{0, UTIME_OMIT}, {Before.MTimeNs / 1000000000, Before.MTimeNs % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, F.c_str(), Times, 0), 0);
    const TFileAge After = FileAge(F);
    EXPECT_EQ(After.Size, Before.Size) << C.What;
    EXPECT_EQ(After.MTimeNs, Before.MTimeNs) << C.What;
    // Size and modification time are equal again, so the inequality the test expects has to come
    // from something other than Size and MTimeNs.
    EXPECT_NE(After, Before) << C.What;
  }
}

TEST(FileStreams, OpenErrorsNameTheFileAndPipesDoNotBlock) {
  TTempDir Dir;
  try {
    // Opening a missing file for reading raises EFOpenError with the full path in its message;
    // ADD_FAILURE fails the test if the constructor returns.
    TFileStream S(Dir.File("none"), fmOpenRead);
    ADD_FAILURE();
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Cannot open file " + Dir.File("none"));
  }
  try {
    // fmCreate does not create missing directories: "no/such" does not exist, so construction
    // raises EFCreateError.
    TFileStream S(Dir.File("no/such/dir"), fmCreate);
    ADD_FAILURE();
  } catch (const EFCreateError& E) {
    EXPECT_EQ(E.Message(), "Cannot create file " + Dir.File("no/such/dir"));
  }
  ASSERT_EQ(::mkfifo(Dir.File("pipe").c_str(), 0600), 0);
  TFileStream Pipe(Dir.File("pipe"), fmOpenRead);  // returns at once although nobody writes
  char C;
  // With no writer, reading the FIFO returns 0 bytes instead of waiting.
  EXPECT_EQ(Pipe.Read(&C, 1), 0);
}

TEST(SafeFileStream, NothingChangesUntilCommit) {
  TTempDir Dir;
  std::string F = Dir.File("f.txt");
  WriteFileBytes(F, "old");
  {
    TSafeFileStream S(F);
    S.WriteBuffer("new", 3);
    // The written bytes are not visible in the target before Commit.
    EXPECT_EQ(ReadFileBytes(F), "old");
  }  // dropped without Commit
  EXPECT_EQ(ReadFileBytes(F), "old");
  // The listing shows only f.txt after the stream was dropped, so whatever it wrote to was removed
  // again.
  EXPECT_EQ(ListDir(Dir.Path()), "f.txt");
  TSafeFileStream S(F);
  S.WriteBuffer("new", 3);
  S.Commit();
  EXPECT_EQ(ReadFileBytes(F), "new");
  // After Commit the directory still holds one entry, so the new content took over the name
  // without leaving a second file behind.
  EXPECT_EQ(ListDir(Dir.Path()), "f.txt");
}
