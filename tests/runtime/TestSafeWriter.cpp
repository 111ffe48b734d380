// The safe writer on every kind of target: devices, pipes and our own descriptors are written in
// place and never replaced; hard links keep their text together; long names, owners and set-ID
// bits survive; the temporary files of a killed save go with the next save.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "runtime/Exceptions.h"
#include "runtime/Files.h"
#include "runtime/Streams.h"

namespace {

// "" when the save worked, else its message.
std::string Save(const std::string& Name, const std::string& Bytes) {
  try {
    TSafeFileStream S(Name);
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    S.Commit();
  } catch (const EStreamError& E) {
    return E.Message();
  }
  return "";
}

struct stat StatOf(const std::string& Path, bool FollowLinks = true) {
  struct stat St {};
  EXPECT_EQ(FollowLinks ? ::stat(Path.c_str(), &St) : ::lstat(Path.c_str(), &St), 0) << Path;
  return St;
}

}  // namespace

TEST(SafeWriter, WhatIsNoRegularFileIsWrittenInPlaceAndNeverReplaced) {
  TTempDir Dir;
  // Root makes copies of the device nodes, so that a fault here cannot cost the system its own;
  // others, who could not replace them anyway, use the system's.
  std::string Null = Dir.File("null"), Full = Dir.File("full");
  const bool Nodes = ::mknod(Null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                     ::mknod(Full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  if (!Nodes) {
    ::unlink(Null.c_str());
    if (::geteuid() == 0) GTEST_SKIP() << "root without mknod: the system's devices are not put at risk";
    Null = "/dev/null";
    Full = "/dev/full";
  }
  ASSERT_EQ(::symlink(Null.c_str(), Dir.File("null-link").c_str()), 0);
  ASSERT_EQ(::mkfifo(Dir.File("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(Dir.File("folder").c_str(), 0700), 0);
  const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string SocketName = Dir.File("socket");
  ASSERT_LT(SocketName.size(), sizeof Address.sun_path);
  SocketName.copy(Address.sun_path, SocketName.size());
  ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);

  struct TCase {
    std::string Name;
    std::string Error;  // "" for a save that works
  };
  const TCase Cases[] = {
      {Null, ""},
      {Dir.File("null-link"), ""},
      {Full, "Cannot save " + Full + ": No space left on device"},
      // Opening a pipe that nobody reads must not wait for a reader.
      {Dir.File("pipe"), "Cannot save " + Dir.File("pipe") + ": no program is reading from the pipe"},
      {Dir.File("folder"), "Cannot save " + Dir.File("folder") + ": Is a directory"},
      {SocketName, "Cannot save " + SocketName + ": it is a socket, not a file"},
  };
  for (const TCase& C : Cases) {
    const struct stat Before = StatOf(C.Name), LinkBefore = StatOf(C.Name, false);
    EXPECT_EQ(Save(C.Name, std::string(100000, 'x')), C.Error) << C.Name;
    const struct stat After = StatOf(C.Name), LinkAfter = StatOf(C.Name, false);
    EXPECT_EQ(After.st_mode, Before.st_mode) << C.Name;
    EXPECT_EQ(After.st_ino, Before.st_ino) << C.Name;
    EXPECT_EQ(After.st_rdev, Before.st_rdev) << C.Name;
    EXPECT_EQ(LinkAfter.st_mode, LinkBefore.st_mode) << C.Name;
  }
  ::close(Socket);
  EXPECT_EQ(ListDir(Dir.Path()),
            Nodes ? "folder full null null-link pipe socket" : "folder null-link pipe socket");
}

TEST(SafeWriter, APipeWithAReaderGetsTheWholeText) {
  TTempDir Dir;
  const std::string Pipe = Dir.File("pipe");
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  // More than a pipe holds, so the writer must wait for the reader in between.
  std::string Text;
  for (int I = 0; Text.size() < 1000000; ++I) Text += "line " + std::to_string(I) + "\n";
  // A reader that is there from the start (it never reads), and one that reads all.
  const int Keeper = ::open(Pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(Keeper, 0);
  std::string Got;
  std::thread Reader([&] {
    const int Fd = ::open(Pipe.c_str(), O_RDONLY | O_CLOEXEC);  // waits for the writer
    char Buf[65536];
    for (ssize_t N; (N = ::read(Fd, Buf, sizeof Buf)) > 0;) Got.append(Buf, static_cast<size_t>(N));
    ::close(Fd);
  });
  EXPECT_EQ(Save(Pipe, Text), "");
  Reader.join();
  ::close(Keeper);
  EXPECT_EQ(Got.size(), Text.size());
  EXPECT_TRUE(Got == Text);
  EXPECT_TRUE(S_ISFIFO(StatOf(Pipe).st_mode));
  EXPECT_EQ(ListDir(Dir.Path()), "pipe");
}

TEST(SafeWriter, OurOwnDescriptorsAreWrittenThroughThemselves) {
  TTempDir Dir;
  // Standard output redirected to a file with ">>" appends, and stays the same file.
  const std::string Log = Dir.File("log");
  const int Fd = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  ASSERT_GE(Fd, 0);
  ASSERT_EQ(::write(Fd, "head\n", 5), 5);
  const ino_t Inode = StatOf(Log).st_ino;
  EXPECT_EQ(Save("/dev/fd/" + std::to_string(Fd), "one\n"), "");
  EXPECT_EQ(Save("/proc/self/fd/" + std::to_string(Fd), "two\n"), "");
  ::close(Fd);
  EXPECT_EQ(ReadFileBytes(Log), "head\none\ntwo\n");
  EXPECT_EQ(StatOf(Log).st_ino, Inode);
  EXPECT_EQ(ListDir(Dir.Path()), "log");

  // A pipe, as when the output goes on to another program, and one whose reader has gone: that
  // fails with a message instead of ending this program with SIGPIPE.
  int Ends[2];
  ASSERT_EQ(::pipe(Ends), 0);
  EXPECT_EQ(Save("/dev/fd/" + std::to_string(Ends[1]), "through\n"), "");
  char Buf[16] = {};
  EXPECT_EQ(::read(Ends[0], Buf, sizeof Buf), 8);
  EXPECT_STREQ(Buf, "through\n");
  ::close(Ends[0]);
  const std::string Orphan = "/proc/self/fd/" + std::to_string(Ends[1]);
  EXPECT_EQ(Save(Orphan, "lost\n"), "Cannot save " + Orphan + ": Broken pipe");
  ::close(Ends[1]);
}

TEST(SafeWriter, HardLinksKeepTheirTextTogether) {
  TTempDir Dir;
  TScopedEnv Cache("XDG_CACHE_HOME", Dir.File("cache"));
  const std::string A = Dir.File("a"), B = Dir.File("b");
  WriteFileBytes(A, "old text\n");
  ASSERT_EQ(::link(A.c_str(), B.c_str()), 0);
  const ino_t Inode = StatOf(A).st_ino;

  EXPECT_EQ(Save(A, "new\n"), "");
  EXPECT_EQ(ReadFileBytes(B), "new\n");
  EXPECT_EQ(StatOf(A).st_ino, Inode);
  EXPECT_EQ(StatOf(B).st_nlink, 2u);

  // A save that fails part-way puts the old text back under both names.
  std::string Long(200000, 'y');
  {
    TFileSizeLimit Limit(4096);
    EXPECT_EQ(Save(B, Long), "Cannot save " + B + ": File too large");
  }
  EXPECT_EQ(ReadFileBytes(A), "new\n");
  EXPECT_EQ(StatOf(A).st_ino, Inode);
  // So does one that is given up before it is finished.
  {
    TSafeFileStream S(A);
    EXPECT_EQ(S.WriteMode(), TSafeFileStream::wmInPlace);
    S.WriteBuffer("half", 4);
    EXPECT_EQ(ReadFileBytes(B), "half");
  }
  EXPECT_EQ(ReadFileBytes(B), "new\n");
  // The backups, made beside the file, are gone every time.
  EXPECT_EQ(ListDir(Dir.Path()), "a b cache");
  EXPECT_EQ(ListDir(Dir.File("cache/Tamberlyn/Quillo")), "");
}

TEST(SafeWriter, NamesUpToTheLongestSaveAndLeaveNothingBehind) {
  TTempDir Dir;
  // 127 two-byte characters and one more byte: a shortened name must not end inside a character.
  std::string Accented;
  for (int I = 0; I < 127; ++I) Accented += "\xC3\xA9";
  Accented += "x";
  for (const std::string& Name : {std::string(250, 'n'), std::string(255, 'm'), Accented}) {
    ASSERT_EQ(Name.size() >= 250, true);
    const std::string Path = Dir.File(Name);
    EXPECT_EQ(Save(Path, "first\n"), "") << Name.size();
    EXPECT_EQ(Save(Path, "second\n"), "") << Name.size();
    EXPECT_EQ(ReadFileBytes(Path), "second\n");
    EXPECT_EQ(ListDir(Dir.Path()), Name);
    ::unlink(Path.c_str());
  }
}

TEST(SafeWriter, OwnerAndModeWithSetIdBitsSurviveASave) {
  TTempDir Dir;
  const bool Root = ::geteuid() == 0;
  const std::string F = Dir.File("tool");
  for (const mode_t Mode : {0640, 04755, 02755, 06755, 01755, 0444}) {
    WriteFileBytes(F, "old\n");
    // Root saves another user's file; it goes back to that user with all its bits.
    if (Root) ASSERT_EQ(::chown(F.c_str(), 1234, 4321), 0);
    ASSERT_EQ(::chmod(F.c_str(), Mode), 0);
    const struct stat Before = StatOf(F);
    if ((Before.st_mode & 07777) != Mode) continue;  // a bit this user may not set
    if (!Root && (Mode & 0200) == 0) continue;       // only root writes a read-only file
    EXPECT_EQ(Save(F, "new\n"), "") << std::oct << Mode;
    const struct stat After = StatOf(F);
    EXPECT_EQ(After.st_mode & 07777, Mode) << std::oct << Mode;
    EXPECT_EQ(After.st_uid, Before.st_uid);
    EXPECT_EQ(After.st_gid, Before.st_gid);
    EXPECT_EQ(ReadFileBytes(F), "new\n");
    ::unlink(F.c_str());
  }
}

TEST(SafeWriter, AnotherUsersFileInASharedFolderStaysTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
  TTempDir Dir;
  ASSERT_EQ(::chmod(Dir.Path().c_str(), 0777), 0);
  const std::string F = Dir.File("shared.txt");
  WriteFileBytes(F, "old\n");
  ASSERT_EQ(::chmod(F.c_str(), 0666), 0);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return Save(F, "new\n").empty() ? 0 : 1; }), 0);
  const struct stat After = StatOf(F);
  EXPECT_EQ(After.st_uid, 0u);
  EXPECT_EQ(After.st_mode & 07777, 0666u);
  EXPECT_EQ(ReadFileBytes(F), "new\n");
  EXPECT_EQ(ListDir(Dir.Path()), "shared.txt");
}

TEST(SafeWriter, TheTemporaryFilesOfAKilledSaveGoWithTheNextSave) {
  TTempDir Dir;
  const pid_t Ended = EndedProcessId();
  for (const std::string& Name : {std::string("doc.txt"), std::string(250, 'n'), std::string(255, 'm')}) {
    const std::string Path = Dir.File(Name);
    WriteFileBytes(Path, "old\n");
    // A save killed part-way: the process ends without a word.
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      auto* S = new TSafeFileStream(Path);
      S->WriteBuffer("partial", 7);
      ::_exit(0);
    }
    ASSERT_EQ(::waitpid(Child, nullptr, 0), Child);
    std::vector<std::string> Left;
    for (const auto& E : std::filesystem::directory_iterator(Dir.Path()))
      if (E.path().filename() != Name) Left.push_back(E.path().filename());
    ASSERT_EQ(Left.size(), 1u) << Name.size();
    EXPECT_LE(Left[0].size(), 255u);
    pid_t Pid = 0;
    EXPECT_TRUE(TSafeFileStream::IsSaveTemporaryName(Left[0], Name, Pid)) << Left[0];
    EXPECT_EQ(Pid, Child);
    EXPECT_EQ(ReadFileBytes(Path), "old\n");

    EXPECT_EQ(Save(Path, "new\n"), "");
    EXPECT_EQ(ListDir(Dir.Path()), Name);
    ::unlink(Path.c_str());
  }

  // What is not a stale temporary of this file stays: a save still going on in this process, one
  // of a process that runs (init), another file's, and a backup, which may be all that is left
  // of the old text.
  const std::string Doc = Dir.File("doc.txt");
  WriteFileBytes(Doc, "old\n");
  TSafeFileStream Live(Doc);
  const std::string Dead = std::to_string(Ended);
  const std::vector<std::string> Kept = {".doc.txt.quillo-1-abcdef", ".other.txt.quillo-" + Dead + "-abcdef",
                                         ".doc.txt.quillo-backup-" + Dead + "-abcdef",
                                         ".doc.txt.quillo-" + Dead + "-abc"};
  for (const std::string& Name : Kept) WriteFileBytes(Dir.File(Name), "keep");
  WriteFileBytes(Dir.File(".doc.txt.quillo-" + Dead + "-zzzzzz"), "stale");
  EXPECT_EQ(TSafeFileStream::RemoveStaleTemporaries(Doc), 1);
  for (const std::string& Name : Kept) EXPECT_EQ(ReadFileBytes(Dir.File(Name)), "keep") << Name;
  Live.WriteBuffer("new\n", 4);
  Live.Commit();
  EXPECT_EQ(ReadFileBytes(Doc), "new\n");
}
