// The headless export: its errors and exit statuses, and that a successful run writes exactly what
// the main window's exporters write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "app/ExportCommand.h"
#include "app/QLEditorFiles.h"
#include "editor/SrcEditTextBuffer.h"
#include "export/SrcExportHTML.h"
#include "export/SrcExportRTF.h"
#include "highlighters/SrcHighlighterCpp.h"
#include "runtime/Files.h"
#include "runtime/Registry.h"

namespace {

// The exit status plus everything the command wrote to its output and error streams.
struct TResult {
  int Status;
  std::string Out, Err;
};

// Rewinds first, because the command leaves the position at the end of what it wrote. The stream
// is closed afterwards, so each FILE can be read only once.
std::string ReadAll(FILE* F) {
  std::string S;
  std::rewind(F);
  char Buf[4096];
  for (size_t N; (N = std::fread(Buf, 1, sizeof Buf, F)) > 0;) S.append(Buf, N);
  std::fclose(F);
  return S;
}

class ExportCommand : public ::testing::Test {
 protected:
  // Installs the in-memory store before any test body, so stored highlighter settings are read
  // from and written to it only. a.cpp holds a byte above 127, and the error test compares its
  // exact bytes at the end.
  void SetUp() override {
    FPrevious = SetDefaultRegistryStore(&Store);
    WriteFileBytes(Dir.File("a.cpp"), "int x; // caf\xE9\n");
  }
  void TearDown() override { SetDefaultRegistryStore(FPrevious); }

  // Args is taken by value and prefixed with the program name as argv[0]. Argv points into Args'
  // own strings, which outlive the call.
  TResult Run(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "quillo");
    std::vector<char*> Argv;
    for (auto& A : Args) Argv.push_back(A.data());
    // Temporary files catch both streams so that ReadAll can compare them after the command has
    // returned.
    FILE* Out = std::tmpfile();
    FILE* Err = std::tmpfile();
    const int Status = RunExportCommand(static_cast<int>(Argv.size()), Argv.data(), Out, Err);
    return {Status, ReadAll(Out), ReadAll(Err)};
  }

  // What the main window's exporter writes for the file with the highlighter of that language.
  template <class TExporter>
  std::string Expected(const std::string& FileName, const std::string& Language) {
    // Repeats the window's path step by step: look up the language's highlighter, apply the stored
    // settings, load the file as lines, set the exporter up as the window does, and export. Each
    // step must match the command's for the byte comparisons to hold.
    TComponent Owner(nullptr);
    auto All = CreateMainWindowHighlighters(&Owner);
    TSrcCustomHighlighter* HL = HighlighterForLanguage(Language, All);
    LoadHighlighterSettings(*HL);
    TSrcEditStringList Lines;
    Lines.LoadFromFile(FileName);
    TExporter Exporter(nullptr);
    SetUpMainWindowExporter(Exporter);
    ExportDocument(Exporter, HL, Lines, FileName);
    return Exporter.Buffer();
  }

  TTempDir Dir;
  TRegistryStore Store;

 private:
  TRegistryStore* FPrevious = nullptr;
};

}  // namespace

// Status 1 stands for a problem with the file or its output. Status 2 stands for misused
// arguments, whose message adds a line pointing to --help.
TEST_F(ExportCommand, ErrorsAreOneLineAndWriteNothing) {
  WriteFileBytes(Dir.File("notes.txt"), "text\n");
  WriteFileBytes(Dir.File("Makefile"), "all:\n");
  WriteFileBytes(Dir.File("bin.cpp"), std::string(100, '\0'));
  // The pipe and the symbolic link let the cases check two things. The pipe tests refusing a file
  // that is not regular. The link's relative target resolves to a.cpp inside Dir, so the document
  // can be reached through a second name.
  ASSERT_EQ(::mkfifo(Dir.File("pipe.cpp").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("a.cpp", Dir.File("link.cpp").c_str()), 0);
  const std::string A = Dir.File("a.cpp");
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Err;
  };
  const std::vector<TCase> Cases = {
      {{"--export-html", Dir.File("missing.cpp")},
       1,
       "quillo: The file \"" + Dir.File("missing.cpp") + "\" does not exist.\n"},
      {{"--export-html", Dir.Path()}, 1, "quillo: Quillo can not open directories: (" + Dir.Path() + ")\n"},
      {{"--export-html", Dir.File("pipe.cpp")},
       1,
       "quillo: " + Dir.File("pipe.cpp") + " is not a regular file\n"},
      {{"--export-rtf", Dir.File("notes.txt")},
       1,
       "quillo: no highlighter for the extension \".txt\" of " + Dir.File("notes.txt") +
           "; choose one with --language (C++, Cascading Stylesheets, HTML, Javascript, SQL)\n"},
      {{"--export-rtf", Dir.File("Makefile")},
       1,
       "quillo: " + Dir.File("Makefile") +
           " has no extension to choose a highlighter by; choose one with --language (C++, Cascading "
           "Stylesheets, HTML, Javascript, SQL)\n"},
      {{"--export-html", A, "--language", "Cobol"},
       1,
       "quillo: unknown language \"Cobol\" (known: C++, Cascading Stylesheets, HTML, Javascript, SQL)\n"},
      {{"--export-html", Dir.File("bin.cpp")}, 1, "quillo: " + Dir.File("bin.cpp") + " is not a text file\n"},
      // Never over the document's own file, by whatever name it is given.
      {{"--export-html", A, "-o", A},
       1,
       "quillo: will not write to " + A + ": export never overwrites the document's own file\n"},
      {{"--export-rtf", A, "-o", Dir.Path() + "/./a.cpp"},
       1,
       "quillo: will not write to " + Dir.Path() +
           "/./a.cpp: export never overwrites the document's own file\n"},
      {{"--export-rtf", A, "--output=" + Dir.File("link.cpp")},
       1,
       "quillo: will not write to " + Dir.File("link.cpp") +
           ": export never overwrites the document's own file\n"},
      // Arguments that make no sense.
      {{"--export-html"},
       2,
       "quillo: --export-html needs a FILE\nTry 'quillo --help' for more information.\n"},
      {{"--export-html", A, "--export-rtf"},
       2,
       "quillo: choose one of --export-html and --export-rtf\nTry 'quillo --help' for more information.\n"},
      {{"--export-html", A, "-x"},
       2,
       "quillo: unknown option -x\nTry 'quillo --help' for more information.\n"},
      {{"--export-html", A, "-o"},
       2,
       "quillo: -o needs a value\nTry 'quillo --help' for more information.\n"},
      {{"--export-html", A, A},
       2,
       "quillo: export takes one FILE, not " + A + " and " + A +
           "\nTry 'quillo --help' for more information.\n"},
  };
  // The folder listing taken before the runs. Comparing it afterwards shows that no run created or
  // removed a file.
  const std::string Listing = ListDir(Dir.Path());
  for (const auto& C : Cases) {
    const TResult R = Run(C.Args);
    // The last argument labels a failure, as the file names differ between cases.
    EXPECT_EQ(R.Status, C.Status) << C.Args.back();
    EXPECT_EQ(R.Err, C.Err);
    EXPECT_EQ(R.Out, "") << C.Args.back();
  }
  EXPECT_EQ(ListDir(Dir.Path()), Listing);
  // a.cpp keeps its exact bytes, though three cases named it as the output.
  EXPECT_EQ(ReadFileBytes(A), "int x; // caf\xE9\n");
}

TEST_F(ExportCommand, WritesWhatTheMainWindowWrites) {
  const std::string A = Dir.File("a.cpp");
  // Without -o, the document goes to standard output.
  TResult R = Run({"--export-html", A});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Err, "");
  EXPECT_EQ(R.Out, Expected<TSrcExporterHTML>(A, "C++"));
  // The title is the file's base name, not its full path.
  EXPECT_NE(R.Out.find("<title>a.cpp</title>"), std::string::npos);

  // To a file, in either order of the arguments, replacing what was there.
  WriteFileBytes(Dir.File("out.rtf"), "old");
  R = Run({"-o", Dir.File("out.rtf"), "--export-rtf", A});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out + R.Err, "");
  EXPECT_EQ(ReadFileBytes(Dir.File("out.rtf")), Expected<TSrcExporterRTF>(A, "C++"));

  // "-o -" is standard output.
  R = Run({"--export-rtf", A, "-o", "-"});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, Expected<TSrcExporterRTF>(A, "C++"));

  // A language by name, whatever the extension says.
  WriteFileBytes(Dir.File("query.txt"), "SELECT 1 FROM t; -- x\n");
  // A .txt file has no highlighter by its extension, so --language=sql selects SQL, here written
  // in another letter case.
  R = Run({"--export-html", "--language=sql", Dir.File("query.txt")});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, Expected<TSrcExporterHTML>(Dir.File("query.txt"), "SQL"));

  // A form file in binary form exports as the text the window shows of it.
  const std::string Fixtures = std::string(QUILLO_TEST_DATA_DIR) + "/formfiles/";
  // The binary form is copied to form.dfm and its text fixture to text/form.dfm. With the same
  // base name the title matches too, so exporting the text file gives the expected output.
  WriteFileBytes(Dir.File("form.dfm"), ReadFileBytes(Fixtures + "inherited.dfm"));
  ASSERT_TRUE(ForceDirectories(Dir.File("text")));
  WriteFileBytes(Dir.File("text/form.dfm"), ReadFileBytes(Fixtures + "inherited.txt"));
  R = Run({"--export-html", "--language=C++", Dir.File("form.dfm")});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, Expected<TSrcExporterHTML>(Dir.File("text/form.dfm"), "C++"));

  // An empty file is an empty document.
  WriteFileBytes(Dir.File("empty.cpp"), "");
  R = Run({"--export-html", Dir.File("empty.cpp")});
  EXPECT_EQ(R.Status, 0);
  // An empty document still produces an empty code block, with the exporter's font element inside.
  EXPECT_NE(R.Out.find("<code><font  face=\"Courier New\"></font>\r\n</code></pre>"), std::string::npos);
}

TEST_F(ExportCommand, UsesTheUsersStoredColours) {
  const std::string A = Dir.File("a.cpp");
  {
    // Stored as the Options dialog stores them: every attribute of the language.
    TComponent Owner(nullptr);
    // at(0) is the C++ highlighter here, and the cast throws if it is not. Saving every attribute
    // under the C++ key is what the export reads back.
    auto& Cpp = dynamic_cast<TSrcCppHighlighter&>(*CreateMainWindowHighlighters(&Owner).at(0));
    Cpp.KeyAttri()->SetForeground(clRed);
    ASSERT_TRUE(
        Cpp.SaveAttributesToRegistry(HKEY_CURRENT_USER, std::string(HighlightersRegistryKey) + "\\C++"));
  }
  TResult R = Run({"--export-html", A});
  EXPECT_EQ(R.Status, 0);
  // The keyword int must appear in the stored red, inside a bold element.
  EXPECT_NE(R.Out.find("<font color=\"#FF0000\"><b>int"), std::string::npos) << R.Out;

  // A damaged setting costs a warning, not the export.
  {
    TRegistry Reg(Store);
    // Opens the key of the C++ Comment attribute, creating it if needed. It then writes a string
    // where a number is read.
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Tamberlyn\\Quillo\\1.0\\Highlighters\\C++\\Comment", true));
    Reg.WriteString("Foreground", "blue");
  }
  R = Run({"--export-html", A});
  EXPECT_EQ(R.Status, 0);
  // The bad value costs one warning line on the error stream. The status stays 0 and the document
  // is still written to its end.
  EXPECT_EQ(R.Err, "quillo: warning: settings of C++: Invalid data type for 'Foreground'\n");
  EXPECT_NE(R.Out.find("</html>"), std::string::npos);
}

// Export options are recognised at any position. After "--" they are taken as file names instead.
TEST(ExportCommandLine, RecognisesTheExportOptions) {
  struct TCase {
    std::vector<std::string> Args;
    bool Export;
  };
  const std::vector<TCase> Cases = {
      {{"a.cpp"}, false},
      {{"--export-html", "a.cpp"}, true},
      {{"a.cpp", "--export-rtf"}, true},
      {{"--", "--export-html"}, false},
  };
  // C is a copy, since Cases is const and the program name has to be inserted into each argument
  // list.
  for (auto C : Cases) {
    C.Args.insert(C.Args.begin(), "quillo");
    std::vector<char*> Argv;
    for (auto& A : C.Args) Argv.push_back(A.data());
    // C.Args[1] is the first argument after the program name and identifies the case.
    EXPECT_EQ(IsExportCommand(static_cast<int>(Argv.size()), Argv.data()), C.Export) << C.Args[1];
  }
}
