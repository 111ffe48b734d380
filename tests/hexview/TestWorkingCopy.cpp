#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "HexFixture.h"

namespace {
bool IsWorkingName(const std::string& Name) {
  return Name.size() == 18 && Name.rfind("Quillo-", 0) == 0 && Name.substr(13) == ".ZQWK";
}
std::string BaseName(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }
bool Exists(const std::string& Path) {
  struct stat St;
  return ::lstat(Path.c_str(), &St) == 0;
}
}  // namespace

using WorkingCopy = HexViewTest;

TEST_F(WorkingCopy, IsPrivateUnguessableAndGoesWithTheView) {
  Load(Counting(1000));
  const std::string Work = H.WorkingFileName();
  ASSERT_FALSE(Work.empty());
  EXPECT_EQ(Work.substr(0, Temp.Dir().Path().size() + 1), Temp.Dir().Path() + "/");
  EXPECT_TRUE(IsWorkingName(BaseName(Work))) << Work;
  struct stat St;
  ASSERT_EQ(::stat(Work.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFileBytes(Work), Counting(1000));

  // Another view gets a name of its own, and its copy goes when it does.
  std::string SecondWork;
  {
    THexEditor Second(nullptr);
    ASSERT_TRUE(Second.LoadFromFile(Data));
    SecondWork = Second.WorkingFileName();
    EXPECT_NE(SecondWork, Work);
    EXPECT_EQ(ReadFileBytes(SecondWork), Counting(1000));
  }
  EXPECT_FALSE(Exists(SecondWork));

  // Loading again reuses the view's file; an empty document empties it.
  Load("abc", "other.bin");
  EXPECT_EQ(H.WorkingFileName(), Work);
  EXPECT_EQ(ReadFileBytes(Work), "abc");
  EXPECT_EQ(ListDir(Temp.Dir().Path()), BaseName(Work) + " data.bin other.bin");
  H.NewDocument("Untitled");
  EXPECT_EQ(ReadFileBytes(Work), "");
}

TEST_F(WorkingCopy, LeftoversOfAnEarlierRunGoButLiveCopiesStay) {
  Load(Counting(10));
  const std::string Live = H.WorkingFileName();
  const std::string Dir = Temp.Dir().Path() + "/";
  WriteFileBytes(Dir + "Quillo-a1B2c3.ZQWK", "left behind");
  WriteFileBytes(Dir + "Quillo-zzzzzz.ZQWK", "left behind too");
  WriteFileBytes(Dir + "Quillo-short.ZQWK", "not ours: the name does not fit");
  WriteFileBytes(Dir + "notes.ZQWK", "not ours");
  ASSERT_EQ(::symlink((Dir + "notes.ZQWK").c_str(), (Dir + "Quillo-link00.ZQWK").c_str()), 0);

  EXPECT_EQ(THexEditor::RemoveLeftoverWorkingFiles(Temp.Dir().Path()), 2);
  EXPECT_FALSE(Exists(Dir + "Quillo-a1B2c3.ZQWK"));
  EXPECT_FALSE(Exists(Dir + "Quillo-zzzzzz.ZQWK"));
  EXPECT_TRUE(Exists(Live));  // its view holds it
  EXPECT_EQ(ReadFileBytes(Live), Counting(10));
  EXPECT_TRUE(Exists(Dir + "Quillo-short.ZQWK"));
  EXPECT_TRUE(Exists(Dir + "Quillo-link00.ZQWK"));
  EXPECT_EQ(ReadFileBytes(Dir + "notes.ZQWK"), "not ours");
}

TEST_F(WorkingCopy, AFailedCopyIsReportedAndNothingIsShown) {
  Load("abc");
  H.SetModified(true);
  const std::string Big = Temp.Dir().File("big.bin");
  WriteFileBytes(Big, Counting(64 * 1024));

  // Files may grow to 4 KiB only, so the copy breaks off part way.
  struct rlimit Old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
  auto* OldSignal = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit Small = Old;
  Small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  std::string Message;
  try {
    H.LoadFromFile(Big);
  } catch (const Exception& E) {
    Message = E.Message();
  }
  ::setrlimit(RLIMIT_FSIZE, &Old);
  ::signal(SIGXFSZ, OldSignal);

  EXPECT_EQ(Message.rfind("Cannot copy " + Big + " to a working file: ", 0), 0u) << Message;
  EXPECT_EQ(H.DataSize(), 0);
  EXPECT_EQ(H.RowCount(), 1);
  EXPECT_FALSE(H.Modified());
  EXPECT_EQ(ReadFileBytes(H.WorkingFileName()), "");
  const TCellView V = View(Driver->PaintAll(), 40);
  EXPECT_EQ(V.TextRows()[0].substr(0, 8), "0x0:    ");
  EXPECT_EQ(ReadFileBytes(Big), Counting(64 * 1024));

  // The next load works as ever.
  ASSERT_TRUE(H.LoadFromFile(Big));
  EXPECT_EQ(H.DataSize(), 64 * 1024);
}
