#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "HexFixture.h"

namespace {
// "Quillo-" + this process's id + "-" + six random characters + ".ZQWK".
bool IsWorkingName(const std::string& Name) {
  const std::string Start = "Quillo-" + std::to_string(::getpid()) + "-";
  return Name.size() == Start.size() + 11 && Name.rfind(Start, 0) == 0 && Name.ends_with(".ZQWK");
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
  const std::string Dead = std::to_string(EndedProcessId());
  struct TCase {
    std::string Name;
    bool Goes;
  };
  const TCase Cases[] = {
      {"Quillo-" + Dead + "-a1B2c3.ZQWK", true},
      {"Quillo-" + Dead + "-zzzzzz.ZQWK", true},
      // A view of this program that is gone, whose lock went with it.
      {"Quillo-" + std::to_string(::getpid()) + "-q1q2q3.ZQWK", true},
      // A program that still runs may be about to lock its new copy.
      {"Quillo-1-a1B2c3.ZQWK", false},
      {"Quillo-" + Dead + "-short.ZQWK", false},
      {"Quillo-a1B2c3.ZQWK", false},
      {"notes.ZQWK", false},
  };
  for (const TCase& C : Cases) WriteFileBytes(Dir + C.Name, "left behind");
  ASSERT_EQ(::symlink((Dir + "notes.ZQWK").c_str(), (Dir + "Quillo-" + Dead + "-link00.ZQWK").c_str()), 0);

  EXPECT_EQ(THexEditor::RemoveLeftoverWorkingFiles(Temp.Dir().Path()), 3);
  for (const TCase& C : Cases) EXPECT_EQ(Exists(Dir + C.Name), !C.Goes) << C.Name;
  EXPECT_TRUE(Exists(Live));  // its view holds it
  EXPECT_EQ(ReadFileBytes(Live), Counting(10));
  EXPECT_TRUE(Exists(Dir + "Quillo-" + Dead + "-link00.ZQWK"));
  EXPECT_EQ(ReadFileBytes(Dir + "notes.ZQWK"), "left behind");
}

TEST_F(WorkingCopy, ASparseFileKeepsItsHolesAndAFileWithoutASizeIsReadToItsEnd) {
  // 1 GiB of which two pieces hold data.
  const std::string Sparse = Temp.Dir().File("sparse.img");
  const int64_t Size = int64_t{1} << 30;
  {
    const int Fd = ::open(Sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(::pwrite(Fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(Fd, "tail", 4, Size - 4), 4);
    ::close(Fd);
  }
  ASSERT_TRUE(H.LoadFromFile(Sparse));
  EXPECT_EQ(H.DataSize(), Size);
  struct stat St;
  ASSERT_EQ(::stat(H.WorkingFileName().c_str(), &St), 0);
  EXPECT_LT(St.st_blocks * 512, 4 << 20) << "the copy wrote its holes";
  EXPECT_EQ(H.ReadBlock(0, 5), std::string("head\0", 5));
  EXPECT_EQ(H.ReadBlock(Size - 5, 5), std::string("\0tail", 5));

  // The files of /proc say they are empty.
  ASSERT_TRUE(H.LoadFromFile("/proc/self/status"));
  EXPECT_GT(H.DataSize(), 0);
  EXPECT_EQ(H.ReadBlock(0, 5), "Name:");
}

TEST_F(WorkingCopy, AFailedCopyIsReportedAndNothingIsShown) {
  Load("abc");
  H.SetModified(true);
  const std::string Big = Temp.Dir().File("big.bin");
  WriteFileBytes(Big, Counting(64 * 1024));

  std::string Message;
  {
    // Files may grow to 4 KiB only, so the copy breaks off part way.
    TFileSizeLimit Limit(4096);
    try {
      H.LoadFromFile(Big);
    } catch (const Exception& E) {
      Message = E.Message();
    }
  }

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
