#pragma once
// The per-user settings tree (HKEY_CURRENT_USER) and the two ways Quillo reaches it: TRegistry for
// typed values under any key, TRegIniFile for the string-only settings of the main window.
//
// The tree lives in one text file in the registry-export form (REGEDIT4, one [key] section per key,
// "Name"="text" and "Name"=dword:0000abcd lines). Key and value names compare without regard to
// letter case and keep the case they were created with; a key name may hold any byte but the
// backslash and control characters, so "Tcl/Tk" and "C++" are plain names. Strings and 32-bit
// integers are distinct types, because a wrong type must raise "Invalid data type for '%s'".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Exceptions.h"
#include "runtime/Strings.h"

QUILLO_DECLARE_EXCEPTION(ERegistryException, Exception);

enum TRegDataType { rdUnknown, rdString, rdInteger };

using HKEY = uint32_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

// One key of the tree. Sub-keys and values are kept ordered by their upper-cased names, so the file
// comes out in the same order every time and diffs between two saves stay small.
struct TRegKeyNode {
  struct TValue {
    std::string Name;  // as first written
    TRegDataType Type = rdString;
    std::string Text;    // rdString
    uint32_t Dword = 0;  // rdInteger
  };
  std::string Name;
  std::map<std::string, TValue> Values;
  std::map<std::string, std::unique_ptr<TRegKeyNode>> SubKeys;
};

class TRegistryStore {
 public:
  // FileName "" keeps the tree in memory only: Load and Flush then touch nothing.
  explicit TRegistryStore(std::string FileName = "");
  TRegistryStore(const TRegistryStore&) = delete;
  TRegistryStore& operator=(const TRegistryStore&) = delete;
  ~TRegistryStore();

  const std::string& FileName() const { return FFileName; }

  // Replaces the tree with the file's contents. Never throws: a missing file is an empty tree, a
  // damaged one is read as far as it is sound and unreadable lines are skipped. Answers false when
  // something was wrong; LastLoadError then says what, once, in words fit for the user.
  bool Load();
  // The same from text in memory (tests and the fuzzer).
  bool LoadFromString(std::string_view Text);
  const std::string& LastLoadError() const { return FLastLoadError; }

  // The tree in the file format. Whatever LoadFromString accepted comes out so that reading it back
  // gives the same tree and no error.
  std::string SaveToString() const;

  // Rewrites the file atomically when the tree changed since the last Load or Flush, creating
  // missing folders. Raises the stream errors of the safe writer; the tree then stays dirty. A file
  // that Load found but could not read is never written: LastLoadError told the user so.
  void Flush();
  bool Dirty() const { return FDirty; }
  void Clear();

  // Same key and value names (case included), types and data throughout.
  bool SameTree(const TRegistryStore& Other) const;

 private:
  friend class TRegistry;
  std::string FFileName;
  TRegKeyNode FRoot;
  bool FDirty = false;
  std::string FLastLoadError;
  // A damaged file is kept beside the new one on the first rewrite, so that nothing the user had in
  // it is lost to our reading of it.
  std::string FDamagedOriginal;
  bool FKeepDamaged = false;
  bool FMoveAsideTooLarge = false;
  // The file is there but could not be read: it is never written over.
  bool FLeaveAlone = false;
};

// $QUILLO_CONFIG_DIR/registry.reg when that is set, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/Tamberlyn/Quillo/registry.reg.
std::string DefaultRegistryFileName();

// The process-wide store behind TRegistry and TRegIniFile objects made without one: created and
// loaded from DefaultRegistryFileName() on first use, unless a substitute was set.
TRegistryStore& DefaultRegistryStore();
// Puts Store in place of the file-backed default (nullptr goes back to it); answers the previous
// substitute. For tests.
TRegistryStore* SetDefaultRegistryStore(TRegistryStore* Store);

class TRegistry : public TObject {
 public:
  TRegistry();
  explicit TRegistry(TRegistryStore& Store);
  // Closes the key, which writes the file if this object changed anything. A failing write is
  // swallowed here (a destructor must not throw); the store stays dirty and the next Flush retries.
  ~TRegistry() override;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;
  const char* ClassName() const override { return "TRegistry"; }

  TRegistryStore& Store() const { return *FStore; }
  HKEY RootKey() const { return HKEY_CURRENT_USER; }
  // Only HKEY_CURRENT_USER exists here; any other root raises ERegistryException.
  void SetRootKey(HKEY Value);

  // Key paths are relative to the current key, or absolute with a leading backslash. Opening a key
  // that does not exist fails (false) unless CanCreate; the current key stays as it was then.
  bool OpenKey(std::string_view Key, bool CanCreate);
  bool OpenKeyReadOnly(std::string_view Key);
  // Back to the root; writes the file when this object changed anything (errors raise).
  void CloseKey();
  bool CreateKey(std::string_view Key);
  // Removes the key with everything below it. The root cannot be removed.
  bool DeleteKey(std::string_view Key);
  bool KeyExists(std::string_view Key) const;
  bool HasSubKeys() const;
  // The current key's path without the root and without a leading backslash, in the stored case.
  std::string CurrentPath() const;

  bool ValueExists(std::string_view Name) const;
  bool DeleteValue(std::string_view Name);
  TRegDataType GetDataType(std::string_view Name) const;
  void GetValueNames(std::vector<std::string>& Names) const;
  void GetKeyNames(std::vector<std::string>& Names) const;
  void GetValueNames(TStrings& Names) const;
  void GetKeyNames(TStrings& Names) const;

  // Integer reads need a DWORD value and string reads a string value, else ERegistryException
  // "Invalid data type for '%s'". A missing value reads as "" through ReadString and raises
  // "Failed to get data for '%s'" through ReadInteger and ReadBool.
  int ReadInteger(std::string_view Name) const;
  std::string ReadString(std::string_view Name) const;
  bool ReadBool(std::string_view Name) const;
  // A write replaces a value of any type. Writing below a key opened read-only, or one removed
  // meanwhile, raises "Failed to set data for '%s'".
  void WriteInteger(std::string_view Name, int Value);
  void WriteString(std::string_view Name, std::string_view Value);
  void WriteBool(std::string_view Name, bool Value);

 private:
  TRegKeyNode* Current() const;
  void SetValue(std::string_view Name, TRegDataType Type, std::string_view Text, uint32_t Dword);

  TRegistryStore* FStore;
  std::vector<std::string> FPath;  // the current key, stored case; empty = the root
  bool FReadOnly = false;
  bool FWrote = false;
};

// Settings as strings under one key: sections are sub-keys of it and the empty section is the key
// itself. Every value is written as a string (integers in decimal, booleans "0"/"1"); every read
// goes through the string read, so a value of another registry type raises "Invalid data type for
// '%s'" whatever the caller asked for. Integer reads fall back to the default when the value is
// missing or its text is no integer.
class TRegIniFile : public TObject {
 public:
  // Opens KeyPath (from the root), creating it when CanCreate; Opened() tells whether that worked.
  // While not opened, reads give their defaults and writes are dropped.
  explicit TRegIniFile(std::string_view KeyPath, bool CanCreate = true);
  TRegIniFile(TRegistryStore& Store, std::string_view KeyPath, bool CanCreate = true);
  const char* ClassName() const override { return "TRegIniFile"; }

  bool Opened() const { return FOpened; }
  const std::string& FileName() const { return FKeyPath; }
  TRegistry& Registry() { return FRegistry; }

  std::string ReadString(std::string_view Section, std::string_view Ident, std::string_view Default);
  int ReadInteger(std::string_view Section, std::string_view Ident, int Default);
  bool ReadBool(std::string_view Section, std::string_view Ident, bool Default);
  void WriteString(std::string_view Section, std::string_view Ident, std::string_view Value);
  void WriteInteger(std::string_view Section, std::string_view Ident, int Value);
  void WriteBool(std::string_view Section, std::string_view Ident, bool Value);

  bool ValueExists(std::string_view Section, std::string_view Ident);
  // The value names of a section (none when it does not exist).
  void ReadSection(std::string_view Section, std::vector<std::string>& Idents);
  void ReadSections(std::vector<std::string>& Sections);
  void ReadSection(std::string_view Section, TStrings& Idents);
  void ReadSections(TStrings& Sections);
  void DeleteKey(std::string_view Section, std::string_view Ident);
  // Removes the section's sub-key; for the empty section, the key's own values (its sub-keys stay).
  void EraseSection(std::string_view Section);
  // Writes the file now if anything changed (the destructor does it too, quietly).
  void UpdateFile();

 private:
  bool OpenSection(std::string_view Section, bool CanCreate);

  TRegistry FRegistry;
  std::string FKeyPath;
  bool FOpened = false;
};
