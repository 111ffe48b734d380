/*
 * Tests a registry kept in a text file. TRegistryStore holds a tree of keys with integer and
 * string values and reads and writes it in the regedit export format. TRegistry opens keys in a
 * store and reads and writes typed values, and TRegIniFile gives a section-and-identifier view on
 * top. The tests cover file round trips and exact output, case-insensitive names that keep their
 * first spelling, type errors, relative and absolute paths, read-only opens, when the file is
 * rewritten, how damaged or unreadable files are loaded and reported, and the default file
 * location.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "runtime/Registry.h"

namespace {

// The base key the tests work below; the leading backslash makes it absolute.
const char* const Product = "\\Software\\Tamberlyn\\Quillo\\1.0";

// Returns every byte value from 0 to 255 once, in order, so a string value can be checked to
// survive NUL, control bytes and bytes above 127.
std::string AllBytes() {
  std::string S;
  for (int B = 0; B < 256; ++B) S += static_cast<char>(B);
  return S;
}

// The message of the ERegistryException F raises; "" when it raises nothing.
template <class F>
std::string RegistryError(F&& Call) {
  // Only ERegistryException is caught; any other exception escapes and fails the test.
  try {
    Call();
  } catch (const ERegistryException& E) {
    return E.Message();
  }
  return "";
}

}  // namespace

TEST(RegistryFile, TypedValuesSurviveAFileRoundTrip) {
  struct TCase {
    const char* Key;
    const char* Name;
    std::optional<int> Integer;  // else String
    std::string String;
  };
  // Covers dwords with the top bit set, which are stored as negative ints, and -1; it also covers
  // line breaks, quotes and backslashes, all 256 bytes, an empty string, the key's unnamed default
  // value, and a name with quotes, a backslash and a byte above 127.
  const std::vector<TCase> Cases = {
      {"Highlighters\\C++\\Comment", "Background", int(0x80000005u), ""},  // clWindow
      {"Highlighters\\C++\\Comment", "Foreground", 0x1FFFFFFF, ""},        // clNone
      {"Highlighters\\C++\\Comment", "Style", 3, ""},
      {"Highlighters\\Tcl/Tk", "KeyWords", {}, "AFTER\r\nAPPEND\r\n"},
      {"Highlighters\\Tcl/Tk\\Reserved word", "Style", -1, ""},
      {"EditWindow", "Left", int(0x80000000u), ""},
      {"EditorOptions", "Font", {}, "\"Courier New\", 10, [], [clWindowText]"},
      {"EditorOptions", "Path", {}, "C:\\dir\\\"quoted\"\\"},
      {"EditorOptions", "Every byte", {}, AllBytes()},
      {"EditorOptions", "Empty", {}, ""},
      {"EditorOptions", "", {}, "the key's default value"},
      {"EditorOptions", "Name with \"quotes\", \\ and \xE9", {}, "x"},
  };
  TTempDir Dir;
  // The "cfg" directory does not exist yet, so writing the file has to create it.
  const std::string FileName = Dir.File("cfg/registry.reg");
  {
    TRegistryStore Store(FileName);
    TRegistry Reg(Store);
    for (const TCase& C : Cases) {
      ASSERT_TRUE(Reg.OpenKey(std::string(Product) + "\\" + C.Key, true)) << C.Key;
      if (C.Integer)
        Reg.WriteInteger(C.Name, *C.Integer);
      else
        Reg.WriteString(C.Name, C.String);
    }
    Reg.CloseKey();
  }
  // The file is read after the block, once Reg and Store have both been destroyed.
  const std::string Bytes = ReadFileBytes(FileName);
  // Every byte of the file must be LF or printable ASCII, so CR, other control bytes and bytes
  // above 126 must reach the file escaped.
  for (char C : Bytes) ASSERT_TRUE(C == '\n' || (C >= 0x20 && C < 0x7F)) << int(C);
  // Integers are written as eight lowercase hex digits after "dword:": 3 becomes 00000003 and
  // 0x1FFFFFFF becomes 1fffffff.
  EXPECT_NE(
      Bytes.find("[HKEY_CURRENT_USER\\Software\\Tamberlyn\\Quillo\\1.0\\Highlighters\\C++\\Comment]\n"
                 "\"Background\"=dword:80000005\n\"Foreground\"=dword:1fffffff\n\"Style\"=dword:00000003\n"),
      std::string::npos)
      << Bytes;
  // CR and LF inside a string are written as the escapes \r and \n.
  EXPECT_NE(Bytes.find("\"KeyWords\"=\"AFTER\\r\\nAPPEND\\r\\n\"\n"), std::string::npos) << Bytes;

  TRegistryStore Store(FileName);
  // Load returns false when something went wrong, and LastLoadError then says what.
  EXPECT_TRUE(Store.Load()) << Store.LastLoadError();
  TRegistry Reg(Store);
  for (const TCase& C : Cases) {
    ASSERT_TRUE(Reg.OpenKeyReadOnly(std::string(Product) + "\\" + C.Key)) << C.Key;
    // GetDataType reports the type each value was written with.
    ASSERT_EQ(Reg.GetDataType(C.Name), C.Integer ? rdInteger : rdString) << C.Name;
    if (C.Integer)
      EXPECT_EQ(Reg.ReadInteger(C.Name), *C.Integer) << C.Name;
    else
      EXPECT_EQ(Reg.ReadString(C.Name), C.String) << C.Name;
  }
  // A store that was only loaded and read is not dirty.
  EXPECT_FALSE(Store.Dirty());
}

TEST(RegistryFile, IsWrittenInTheExportFormat) {
  // Without a file name the store is used only in memory and rendered with SaveToString.
  TRegistryStore Store;
  TRegistry Reg(Store);
  ASSERT_TRUE(Reg.OpenKey("Software\\Tamberlyn\\Quillo\\1.0\\UIOptions", true));
  Reg.WriteString("ToolbarVisible", "1");
  Reg.WriteInteger("Count", 10);
  ASSERT_TRUE(Reg.OpenKey("\\Software\\Empty", true));
  ASSERT_TRUE(Reg.OpenKey("\\", false));
  Reg.WriteString("", "top");
  // The header is REGEDIT4, and each key follows a blank line under HKEY_CURRENT_USER, with the
  // root's default value written as @. Software\Empty appears although it holds no values, while
  // Software itself does not. Keys and values come out sorted by name, not in the order they were
  // written: Count was written after ToolbarVisible but comes first, and 10 is written as
  // 0000000a.
  EXPECT_EQ(Store.SaveToString(),
            "REGEDIT4\n"
            "\n[HKEY_CURRENT_USER]\n@=\"top\"\n"
            "\n[HKEY_CURRENT_USER\\Software\\Empty]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Tamberlyn\\Quillo\\1.0\\UIOptions]\n"
            "\"Count\"=dword:0000000a\n\"ToolbarVisible\"=\"1\"\n");
}

TEST(Registry, NamesIgnoreCaseAndKeepIt) {
  TRegistryStore Store;
  TRegistry Reg(Store);
  ASSERT_TRUE(Reg.OpenKey("Software\\Tamberlyn\\Highlighters\\Tcl/Tk", true));
  Reg.WriteInteger("Foreground", 5);
  ASSERT_TRUE(Reg.OpenKey("\\Software\\Tamberlyn\\Highlighters\\C++", true));
  // Opening with other letter case finds the same key, and CurrentPath reports the spelling it was
  // created with.
  ASSERT_TRUE(Reg.OpenKey("\\software\\TAMBERLYN\\highlighters\\TCL/tk", false));
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Tamberlyn\\Highlighters\\Tcl/Tk");
  EXPECT_EQ(Reg.ReadInteger("FOREGROUND"), 5);
  Reg.WriteInteger("foreground", 6);  // the value keeps its first spelling
  std::vector<std::string> Names;
  Reg.GetValueNames(Names);
  // The value list still holds one entry, with its first spelling.
  EXPECT_EQ(Names, std::vector<std::string>{"Foreground"});
  EXPECT_EQ(Reg.ReadInteger("Foreground"), 6);

  // "/" and "+" are characters of a key name, not separators.
  ASSERT_TRUE(Reg.OpenKey("\\Software\\Tamberlyn\\Highlighters", false));
  Reg.GetKeyNames(Names);
  // The names come back as C++ and Tcl/Tk; KeyExists("Tcl") fails because no key was split at "/",
  // and a lower-case "c++" still matches.
  EXPECT_EQ(Names, (std::vector<std::string>{"C++", "Tcl/Tk"}));
  EXPECT_FALSE(Reg.KeyExists("Tcl"));
  EXPECT_TRUE(Reg.KeyExists("c++"));

  // Accented letters fold as the ANSI code page folds them.
  ASSERT_TRUE(Reg.OpenKey("\xC4nderung", true));
  // The name is given in other letter case, including its byte above 127, and still finds the key
  // created on the previous line; CurrentPath keeps the first spelling.
  ASSERT_TRUE(Reg.OpenKey("\\SOFTWARE\\tamberlyn\\HIGHLIGHTERS\\\xE4NDERUNG", false));
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Tamberlyn\\Highlighters\\\xC4nderung");
  TStringList List;
  ASSERT_TRUE(Reg.OpenKey("\\Software\\Tamberlyn\\Highlighters", false));
  Reg.GetKeyNames(List);
  // TStringList's Text puts CR LF after each name; the name starting with a byte above 127 sorts
  // after the ASCII names.
  EXPECT_EQ(List.Text(), "C++\r\nTcl/Tk\r\n\xC4nderung\r\n");
}

TEST(Registry, ReadsOfTheWrongTypeRaise) {
  TRegistryStore Store;
  TRegistry Reg(Store);
  ASSERT_TRUE(Reg.OpenKey("Software\\Test", true));
  Reg.WriteInteger("Foreground", 1);
  Reg.WriteString("TabWidth", "4");
  struct TCase {
    const char* What;
    std::function<void()> Call;
    const char* Error;
  };
  // Each case names the call and the message RegistryError should return. A missing integer
  // raises, but a missing string reads as "" without raising, so its expected message is "".
  // TRegIniFile reads raise on a dword too, even ReadString with a default.
  const std::vector<TCase> Cases = {
      {"string read of a dword", [&] { Reg.ReadString("Foreground"); }, "Invalid data type for 'Foreground'"},
      {"integer read of a string", [&] { Reg.ReadInteger("TabWidth"); }, "Invalid data type for 'TabWidth'"},
      {"bool read of a string", [&] { Reg.ReadBool("TabWidth"); }, "Invalid data type for 'TabWidth'"},
      {"integer read of nothing", [&] { Reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
      {"string read of nothing", [&] { EXPECT_EQ(Reg.ReadString("Missing"), ""); }, ""},
      {"ini string read of a dword",
       [&] { TRegIniFile(Store, "Software\\Test").ReadString("", "Foreground", "d"); },
       "Invalid data type for 'Foreground'"},
      {"ini integer read of a dword",
       [&] { TRegIniFile(Store, "Software\\Test").ReadInteger("", "Foreground", 0); },
       "Invalid data type for 'Foreground'"},
      {"ini bool read of a dword",
       [&] { TRegIniFile(Store, "Software\\Test").ReadBool("", "Foreground", false); },
       "Invalid data type for 'Foreground'"},
  };
  // Each call runs on the same store, so an error in one case leaves the values the next case
  // reads unchanged.
  for (const TCase& C : Cases) EXPECT_EQ(RegistryError(C.Call), C.Error) << C.What;
}

TEST(Registry, KeysOpenRelativeOrAbsoluteAndReadOnlyKeysRefuseWrites) {
  TRegistryStore Store;
  TRegistry Reg(Store);
  // Opening a missing key without create fails and leaves the store clean.
  EXPECT_FALSE(Reg.OpenKey("Software\\Missing", false));
  EXPECT_FALSE(Store.Dirty());
  ASSERT_TRUE(Reg.OpenKey("Software\\Lang", true));
  ASSERT_TRUE(Reg.OpenKey("Comment", true));  // relative to Software\Lang
  Reg.WriteInteger("Style", 1);
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Lang\\Comment");
  EXPECT_FALSE(Reg.OpenKey("Nothing", false));
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Lang\\Comment");  // a failed open leaves the key as it was
  // Doubled backslashes (an empty name part), a tab and a leading double backslash are rejected
  // even with create.
  for (const char* Bad : {"a\\\\b", "a\tb", "\\\\x"}) EXPECT_FALSE(Reg.OpenKey(Bad, true)) << Bad;

  // How a highlighter walks its attributes: remember, go down read-only, come back absolutely.
  ASSERT_TRUE(Reg.OpenKeyReadOnly("\\Software\\Lang"));
  const std::string Remembered = Reg.CurrentPath();
  ASSERT_TRUE(Reg.OpenKeyReadOnly("Comment"));
  EXPECT_EQ(Reg.ReadInteger("Style"), 1);
  // A key opened read-only refuses writes by raising, while DeleteValue returns false instead.
  EXPECT_EQ(RegistryError([&] { Reg.WriteInteger("Style", 2); }), "Failed to set data for 'Style'");
  EXPECT_FALSE(Reg.DeleteValue("Style"));
  // The remembered path has no leading backslash, so one is added to open it from the root rather
  // than below Comment.
  ASSERT_TRUE(Reg.OpenKey("\\" + Remembered, false));
  EXPECT_EQ(Reg.CurrentPath(), "Software\\Lang");

  // Deleting a key removes its subkeys as well; the root itself cannot be deleted.
  EXPECT_TRUE(Reg.DeleteKey("\\Software\\Lang"));
  EXPECT_FALSE(Reg.KeyExists("\\Software\\Lang\\Comment"));
  EXPECT_FALSE(Reg.DeleteKey("\\"));
  // The current key was Software\Lang, which is now gone, so writing to it still fails.
  EXPECT_EQ(RegistryError([&] { Reg.WriteInteger("Style", 2); }), "Failed to set data for 'Style'");
}

TEST(RegIniFile, StoresStringsAndFallsBackToTheDefault) {
  TRegistryStore Store;
  {
    TRegIniFile Ini(Store, "Software\\Tamberlyn\\Quillo\\1.0\\EditorOptions");
    // Section "" means the key itself, and a named section such as Sub is a subkey below it.
    Ini.WriteInteger("", "TabWidth", 8);
    Ini.WriteBool("", "GutterVisible", true);
    Ini.WriteString("Sub", "Name", "x");
  }
  TRegistry Reg(Store);
  ASSERT_TRUE(Reg.OpenKey("\\Software\\Tamberlyn\\Quillo\\1.0\\EditorOptions", false));
  // Integers and bools are stored as strings: 8 becomes "8" and true becomes "1".
  EXPECT_EQ(Reg.ReadString("TabWidth"), "8");
  EXPECT_EQ(Reg.ReadString("GutterVisible"), "1");
  EXPECT_TRUE(Reg.KeyExists("Sub"));

  struct TCase {
    const char* Stored;  // nullptr: missing
    int Integer;         // ReadInteger(.., 42)
    bool Bool;           // ReadBool(.., true)
  };
  // A leading blank is accepted (" 12" gives 12), while trailing text ("2x"), no digits or an
  // empty string fall back to 42. ReadBool follows the number: "0" gives false, other numbers
  // true, and anything unreadable the default true.
  const std::vector<TCase> Cases = {
      {nullptr, 42, true}, {"abc", 42, true}, {"", 42, true},    {"0", 0, false},
      {"1", 1, true},      {"-7", -7, true},  {" 12", 12, true}, {"2x", 42, true},
  };
  TRegIniFile Ini(Store, "Software\\Tamberlyn\\Quillo\\1.0\\EditorOptions");
  for (const TCase& C : Cases) {
    // DeleteKey here removes the value V, so each case starts with V missing.
    Ini.DeleteKey("", "V");
    if (C.Stored) Ini.WriteString("", "V", C.Stored);
    EXPECT_EQ(Ini.ReadInteger("", "V", 42), C.Integer) << (C.Stored ? C.Stored : "missing");
    EXPECT_EQ(Ini.ReadBool("", "V", true), C.Bool) << (C.Stored ? C.Stored : "missing");
    // ReadString returns whatever was stored, even text that is not a number, and the default only
    // when V is missing.
    EXPECT_EQ(Ini.ReadString("", "V", "def"), C.Stored ? C.Stored : "def");
  }

  // With create set to false on a missing key, Opened is false, writes are dropped without
  // raising, reads give their defaults, and the key is never made.
  TRegIniFile Missing(Store, "Software\\Nowhere", false);
  EXPECT_FALSE(Missing.Opened());
  Missing.WriteString("", "X", "1");
  EXPECT_EQ(Missing.ReadInteger("", "X", 3), 3);
  EXPECT_FALSE(Reg.KeyExists("\\Software\\Nowhere"));

  std::vector<std::string> Idents;
  // EraseSection removes the subkey Sub, so no sections remain; erasing "" leaves no values to
  // list.
  Ini.EraseSection("Sub");
  Ini.ReadSections(Idents);
  EXPECT_TRUE(Idents.empty());
  Ini.EraseSection("");
  Ini.ReadSection("", Idents);
  EXPECT_TRUE(Idents.empty());
}

TEST(RegistryFile, RewriteIsAtomicAndOnlyWhenSomethingChanged) {
  TTempDir Dir;
  // Two missing directory levels have to be created on the first write.
  const std::string FileName = Dir.File("a/b/registry.reg");
  TRegistryStore Store(FileName);
  {
    TRegistry Reg(Store);
    ASSERT_TRUE(Reg.OpenKey("Software\\Tamberlyn\\Highlighters\\Tcl/Tk", true));
    Reg.WriteString("KeyWords", "AFTER\r\n");
  }  // freeing the object writes the file
  // Only registry.reg is in the directory, so the rewrite left no temporary file behind.
  EXPECT_EQ(ListDir(Dir.Path() + "/a/b"), "registry.reg");
  EXPECT_FALSE(Store.Dirty());

  // Reads and unchanged writes leave the file alone.
  std::remove(FileName.c_str());
  {
    TRegistry Reg(Store);
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Tamberlyn\\Highlighters\\Tcl/Tk", false));
    // Writing the same string again is not a change, so the store stays clean and no file appears.
    Reg.WriteString("KeyWords", "AFTER\r\n");
    EXPECT_EQ(Reg.ReadString("KeyWords"), "AFTER\r\n");
  }
  EXPECT_EQ(ListDir(Dir.Path() + "/a/b"), "");

  // A real change through a temporary TRegIniFile writes the file again by the end of the
  // statement.
  TRegIniFile(Store, "Software\\Tamberlyn\\Quillo\\1.0\\UIOptions").WriteBool("", "ToolbarVisible", false);
  EXPECT_EQ(ListDir(Dir.Path() + "/a/b"), "registry.reg");
  TRegistryStore Again(FileName);
  EXPECT_TRUE(Again.Load());
  // A fresh store loaded from that file holds the same tree.
  EXPECT_TRUE(Again.SameTree(Store));
}

TEST(RegistryFile, SoundVariantsReadWithoutComplaint) {
  const std::string Expected =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\A b\\c]\n@=\"\\x80\"\n\"x\"=dword:ffffffff\n\"y\"=\"\\x09\"\n";
  // Each pair is an input and the text SaveToString should give after loading it. CR LF lines read
  // like LF lines, and a tab or a raw byte above 126 inside a string is written back as a \x
  // escape.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {Expected, Expected},
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A "
       "b\\c]\r\n@=\"\\x80\"\r\n\"x\"=dword:ffffffff\r\n\"y\"=\"\\x09\"\r\n",
       Expected},
      // Byte-order mark, blank lines, comments, blanks around names, any letter case, raw bytes in
      // strings, no final line break; the first spelling of a value name is kept.
      {"\xEF\xBB\xBF\nREGEDIT4  \n; a comment\n  [hkey_current_user\\A b\\c\\]  \n"
       "\"X\" = DWORD:FfFfFfFf\n\"x\"=dword:ffffffff\n\"y\"=\"\t\"\n@=\"\x80\"",
       "REGEDIT4\n\n[HKEY_CURRENT_USER\\A b\\c]\n@=\"\\x80\"\n\"X\"=dword:ffffffff\n\"y\"=\"\\x09\"\n"},
      {"", "REGEDIT4\n"},
  };
  // Empty input loads as an empty tree and writes back as the header alone.
  for (const auto& [In, Out] : Cases) {
    TRegistryStore Store;
    EXPECT_TRUE(Store.LoadFromString(In)) << Store.LastLoadError();
    EXPECT_EQ(Store.SaveToString(), Out) << In;
  }
}

TEST(RegistryFile, DamagedFilesAreReadAsFarAsTheyAreSound) {
  struct TCase {
    const char* What;
    std::string Input;
    int FirstBadLine;
    std::string Kept;  // the tree that was read, as written back
  };
  const std::string H = "REGEDIT4\n\n";
  const std::string Ok = "[HKEY_CURRENT_USER\\Ok]\n\"v\"=\"1\"\n";
  const std::string OkOut = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Ok]\n\"v\"=\"1\"\n";
  // Each case gives a damaged input and the line the error must cite first. Reading goes on past
  // bad lines, so the sound Ok key always survives. Values under a key line that could not be read
  // are dropped with it: "x" under a bad key is never kept.
  const std::vector<TCase> Cases = {
      {"truncated header", "REGED", 1, "REGEDIT4\n"},
      {"truncated header, sound keys", "REGEDIT\n" + Ok, 1, OkOut},
      {"header lost, key first", Ok, 1, OkOut},
      {"missing bracket", H + "[HKEY_CURRENT_USER\\A\n\"x\"=\"1\"\n" + Ok, 3, OkOut},
      {"text after bracket", H + "[HKEY_CURRENT_USER\\A] x\n\"x\"=\"1\"\n" + Ok, 3, OkOut},
      {"other root", H + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n" + Ok, 3, OkOut},
      {"empty key name", H + "[HKEY_CURRENT_USER\\A\\\\B]\n" + Ok, 3, OkOut},
      {"control byte in key", H + "[HKEY_CURRENT_USER\\A\x01]\n" + Ok, 3, OkOut},
      {"bad escape", H + Ok + "\"x\"=\"a\\qb\"\n", 5, OkOut},
      {"short hex escape", H + Ok + "\"x\"=\"a\\x4\"\n", 5, OkOut},
      {"unterminated string", H + Ok + "\"x\"=\"abc", 5, OkOut},
      {"escaped closing quote", H + Ok + "\"x\"=\"abc\\\"\n", 5, OkOut},
      {"nine-digit dword", H + Ok + "\"x\"=dword:123456789\n", 5, OkOut},
      {"empty dword", H + Ok + "\"x\"=dword:\n", 5, OkOut},
      {"non-hex dword", H + Ok + "\"x\"=dword:12g4\n", 5, OkOut},
      {"binary type", H + Ok + "\"x\"=hex:01,02\n", 5, OkOut},
      {"name without =", H + Ok + "\"x\" \"1\"\n", 5, OkOut},
      {"value before any key", H + "\"x\"=\"1\"\n" + Ok, 3, OkOut},
      {"garbage lines", H + "hello world\n=x\n]\n" + Ok, 3, OkOut},
      {"binary junk", H + std::string("\x00\xFF\xFE\x01\n\x7F\x80[\n", 9) + Ok, 3, OkOut},
  };
  for (const TCase& C : Cases) {
    TRegistryStore Store;
    // LoadFromString returns false for every damaged input, yet keeps what it could read.
    EXPECT_FALSE(Store.LoadFromString(C.Input)) << C.What;
    // The error must contain "line N:" for the first bad line.
    EXPECT_NE(Store.LastLoadError().find("line " + std::to_string(C.FirstBadLine) + ":"), std::string::npos)
        << C.What << ": " << Store.LastLoadError();
    EXPECT_EQ(Store.SaveToString(), C.Kept) << C.What;
  }
}

TEST(RegistryFile, DamagedFileIsReportedOnceAndKeptOnTheNextSave) {
  TTempDir Dir;
  const std::string FileName = Dir.File("registry.reg");
  const std::string Damaged =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\"y\"=dword:zz\n\"z\"=\"\\q\"\n";
  WriteFileBytes(FileName, Damaged);
  TRegistryStore Store(FileName);
  EXPECT_FALSE(Store.Load());
  EXPECT_EQ(
      Store.LastLoadError(),
      "The settings file \"" + FileName +
          "\" is damaged (line 5: an invalid dword value; 1 more line could not be read). The rest of it "
          "was read; the damaged file will be kept as \"registry.reg.bad\" when the settings are next "
          "saved.");
  {
    TRegistry Reg(Store);
    ASSERT_TRUE(Reg.OpenKey("A", false));
    EXPECT_EQ(Reg.ReadString("x"), "1");
    Reg.WriteString("x", "2");
  }
  // The first save after a damaged load copies the original bytes to registry.reg.bad, then writes
  // a file holding only what was readable plus the change, so y and z are gone.
  EXPECT_EQ(ReadFileBytes(FileName + ".bad"), Damaged);
  EXPECT_EQ(ReadFileBytes(FileName), "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"2\"\n");
  // Reloading the rewritten file succeeds and clears LastLoadError.
  EXPECT_TRUE(Store.Load());
  EXPECT_EQ(Store.LastLoadError(), "");

  // A missing file is a first run, not an error.
  TRegistryStore Fresh(Dir.File("none/registry.reg"));
  // Its directory does not exist either, and Load still returns true.
  EXPECT_TRUE(Fresh.Load());
  EXPECT_EQ(Fresh.LastLoadError(), "");
}

TEST(RegistryFile, AnUnreadableFileIsReportedAndNeverWrittenOver) {
  TTempDir Dir;
  const std::string Settings = "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"mine\"\n";
  // Loads, changes a value and saves as a session would; answers the load's message, and whether
  // the save raised.
  auto Session = [](const std::string& FileName, bool& Raised) {
    TRegistryStore Store(FileName);
    const bool Loaded = Store.Load();
    // The write after a failed load stays in memory; Flush is expected not to raise.
    TRegIniFile(Store, "A").WriteString("", "x", "default");
    Raised = false;
    try {
      Store.Flush();
    } catch (const Exception&) {
      Raised = true;
    }
    return Loaded ? std::string() : Store.LastLoadError();
  };
  auto Expected = [](const std::string& FileName, const char* Why) {
    return "The settings file \"" + FileName + "\" could not be read (" + Why +
           "); Quillo starts with its defaults. The file is left as it is, and settings changed now are not "
           "saved.";
  };
  // The settings name is a FIFO in one folder, a directory in another and a symbolic link to
  // /dev/null in the third; each must be reported as not a regular file.
  ASSERT_EQ(::mkdir(Dir.File("fifo").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(Dir.File("fifo/registry.reg").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(Dir.File("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Dir.File("folder/registry.reg").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Dir.File("link").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("/dev/null", Dir.File("link/registry.reg").c_str()), 0);
  for (const char* Folder : {"fifo", "folder", "link"}) {
    const std::string FileName = Dir.File(std::string(Folder) + "/registry.reg");
    struct stat Before, After;
    // lstat looks at the entry itself, not at a link's target, so comparing mode and inode shows
    // whether the entry was replaced.
    ASSERT_EQ(::lstat(FileName.c_str(), &Before), 0);
    bool Raised = true;
    EXPECT_EQ(Session(FileName, Raised), Expected(FileName, "it is not a regular file")) << Folder;
    EXPECT_FALSE(Raised);
    ASSERT_EQ(::lstat(FileName.c_str(), &After), 0);
    EXPECT_EQ(After.st_mode, Before.st_mode) << Folder;
    EXPECT_EQ(After.st_ino, Before.st_ino) << Folder;
    // Each folder still holds only that entry, so no .bad copy or temporary file was written.
    EXPECT_EQ(ListDir(Dir.File(Folder)), "registry.reg") << Folder;
  }

  // A file the user may not read: root could, so an ordinary user tries.
  ASSERT_EQ(::chmod(Dir.Path().c_str(), 0755), 0);
  const std::string Private = Dir.File("private/registry.reg");
  ASSERT_EQ(::mkdir(Dir.File("private").c_str(), 0755), 0);
  WriteFileBytes(Private, Settings);
  ASSERT_EQ(::chmod(Private.c_str(), 0), 0);
  // The lambda returns 1 for a wrong message and 2 for a save that raised; the test expects 0.
  const int Status = RunAsOrdinaryUser([&] {
    bool Raised = true;
    if (Session(Private, Raised) != Expected(Private, "Permission denied")) return 1;
    return Raised ? 2 : 0;
  });
  EXPECT_EQ(Status, 0);
  // Permissions are put back so the test can check that the bytes are untouched and no other file
  // appeared.
  ASSERT_EQ(::chmod(Private.c_str(), 0600), 0);
  EXPECT_EQ(ReadFileBytes(Private), Settings);
  EXPECT_EQ(ListDir(Dir.File("private")), "registry.reg");
}

TEST(RegistryFile, DefaultFileNameFollowsTheEnvironment) {
  struct TCase {
    const char* ConfigDir;
    const char* XdgConfigHome;
    const char* Expected;
  };
  // The first variable, when set and not empty, names the directory itself, with a trailing slash
  // tolerated. Otherwise XDG_CONFIG_HOME is used if it is absolute, and failing that HOME's
  // .config, each with two program subdirectories added.
  const std::vector<TCase> Cases = {
      {"/q/cfg", "/q/xdg", "/q/cfg/registry.reg"},
      {"/q/cfg/", nullptr, "/q/cfg/registry.reg"},
      {nullptr, "/q/xdg", "/q/xdg/Tamberlyn/Quillo/registry.reg"},
      {"", "/q/xdg/", "/q/xdg/Tamberlyn/Quillo/registry.reg"},
      {nullptr, "relative", "/q/home/.config/Tamberlyn/Quillo/registry.reg"},
      {nullptr, nullptr, "/q/home/.config/Tamberlyn/Quillo/registry.reg"},
  };
  const char* Names[] = {"QUILLO_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  // Each variable is saved first and put back afterwards, or unset if it was unset, so later tests
  // see the environment unchanged.
  std::optional<std::string> Saved[3];
  for (int I = 0; I < 3; ++I)
    if (const char* V = std::getenv(Names[I])) Saved[I] = V;
  for (const TCase& C : Cases) {
    const char* Values[] = {C.ConfigDir, C.XdgConfigHome, "/q/home"};
    // A null entry unsets the variable, and HOME is always /q/home.
    for (int I = 0; I < 3; ++I) Values[I] ? setenv(Names[I], Values[I], 1) : unsetenv(Names[I]);
    EXPECT_EQ(DefaultRegistryFileName(), C.Expected);
  }
  for (int I = 0; I < 3; ++I) Saved[I] ? setenv(Names[I], Saved[I]->c_str(), 1) : unsetenv(Names[I]);
}

TEST(Registry, ObjectsWithoutAStoreUseTheDefaultOne) {
  TRegistryStore Memory;
  // SetDefaultRegistryStore returns the previous default, so it can be restored at the end.
  TRegistryStore* Previous = SetDefaultRegistryStore(&Memory);
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\X", true));
    Reg.WriteInteger("N", 1);
    TRegIniFile Ini("Software\\X");
    // A TRegIniFile built without a store uses the same default store.
    EXPECT_EQ(&Ini.Registry().Store(), &Memory);
    EXPECT_EQ(RegistryError([&] { Ini.ReadString("", "N", ""); }), "Invalid data type for 'N'");
  }
  SetDefaultRegistryStore(Previous);
  // The value written through the default TRegistry ended up in Memory as a dword.
  EXPECT_NE(Memory.SaveToString().find("\"N\"=dword:00000001"), std::string::npos);
}
