/*
 * Keeps the HKEY_CURRENT_USER settings as an in-memory tree of TRegKeyNode, read from and written
 * to a REGEDIT4-style text file. TRegistryStore owns the tree and the file. Load parses the file
 * with TParser, which counts and skips damaged lines. Flush writes the tree back through WriteKey
 * when it changed, first setting a damaged or oversized original aside as a .bad file. TRegistry
 * walks the tree by key names held in FPath, marks the store dirty on writes and flushes on
 * CloseKey; TRegIniFile maps sections and idents onto keys and values under one base key.
 */
#include "runtime/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/CodePage.h"
#include "runtime/Files.h"
#include "runtime/StrUtils.h"
#include "runtime/Streams.h"

namespace {

const char* const RootName = "HKEY_CURRENT_USER";
const char* const Header = "REGEDIT4";
// The limits a real registry has; they also bound the recursion over the tree.
constexpr size_t MaxKeyNameLength = 255;
constexpr size_t MaxKeyDepth = 512;
// A settings file is a few kilobytes. Anything this large is not ours, and reading it whole would
// only cost memory.
constexpr int64_t MaxFileSize = int64_t{64} << 20;

// Names fold as the ANSI code page folds letters, so "Ä" and "ä" name the same key as they would in
// a real registry.
std::string Fold(std::string_view Name) { return AnsiUpperCase(Name); }

// The refill is bracketed by BeginUpdate and EndUpdate around a Clear, so To ends holding exactly
// From, in order.
void CopyNames(const std::vector<std::string>& From, TStrings& To) {
  To.BeginUpdate();
  To.Clear();
  for (const std::string& Name : From) To.Add(Name);
  To.EndUpdate();
}

bool ValidKeyName(std::string_view Name) {
  if (Name.empty() || Name.size() > MaxKeyNameLength) return false;
  // Control characters would break the one-line [key] form of the file.
  for (char C : Name) {
    unsigned char B = static_cast<unsigned char>(C);
    // Rejects bytes below 0x20, DEL, and the backslash that separates names in a path. Bytes from
    // 0x80 up, such as accented letters, pass.
    if (B < 0x20 || B == 0x7F || C == '\\') return false;
  }
  return true;
}

// Splits "a\b\c", "\a\b" (absolute) or "" (the key itself) into key names. One trailing backslash
// is tolerated; an empty name inside the path, a control character or an over-long name is not.
bool SplitKeyPath(std::string_view Path, bool& Absolute, std::vector<std::string_view>& Names) {
  Names.clear();
  Absolute = !Path.empty() && Path.front() == '\\';
  if (Absolute) Path.remove_prefix(1);
  // Example: "\a\b\" is absolute with names a and b. A path with two adjacent backslashes fails on
  // the empty name between them. A lone backslash is absolute with no names, which means the root.
  if (!Path.empty() && Path.back() == '\\') Path.remove_suffix(1);
  if (Path.empty()) return true;
  while (true) {
    size_t P = Path.find('\\');
    std::string_view Name = Path.substr(0, P);
    // The depth cap is tested before the push, so at most MaxKeyDepth names come back and a path
    // one name longer is refused.
    if (!ValidKeyName(Name) || Names.size() == MaxKeyDepth) return false;
    Names.push_back(Name);
    if (P == std::string_view::npos) break;
    Path.remove_prefix(P + 1);
  }
  return true;
}

TRegKeyNode* FindChild(const TRegKeyNode* Node, std::string_view Name) {
  // Children are keyed by the folded name, so lookups ignore case while Name keeps the spelling.
  auto It = Node->SubKeys.find(Fold(Name));
  return It == Node->SubKeys.end() ? nullptr : It->second.get();
}

TRegKeyNode* AddChild(TRegKeyNode* Node, std::string_view Name) {
  // operator[] inserts an empty slot when the name is absent. An existing child is returned
  // unchanged, so adding "abc" after "ABC" keeps the spelling "ABC".
  auto& Slot = Node->SubKeys[Fold(Name)];
  if (!Slot) {
    Slot = std::make_unique<TRegKeyNode>();
    Slot->Name = std::string(Name);
  }
  return Slot.get();
}

// Stores a value; answers whether the tree changed. A value keeps the case of its first name.
bool PutValue(TRegKeyNode* Node, std::string_view Name, TRegDataType Type, std::string_view Text,
              uint32_t Dword) {
  // try_emplace leaves an existing value in place. Rewriting identical data returns false, so the
  // store is not marked dirty.
  auto [It, Inserted] = Node->Values.try_emplace(Fold(Name));
  TRegKeyNode::TValue& V = It->second;
  if (!Inserted && V.Type == Type && V.Text == Text && V.Dword == Dword) return false;
  // Only a new value takes this spelling: rewriting "Width" as "WIDTH" keeps "Width".
  if (Inserted) V.Name = std::string(Name);
  V.Type = Type;
  V.Text = std::string(Text);
  V.Dword = Dword;
  return true;
}

bool SameNode(const TRegKeyNode& A, const TRegKeyNode& B) {
  // Sizes are compared first, so the paired walk below never takes J past B's end. Both the folded
  // map keys and the spelled names must match.
  if (A.Name != B.Name || A.Values.size() != B.Values.size() || A.SubKeys.size() != B.SubKeys.size())
    return false;
  for (auto I = A.Values.begin(), J = B.Values.begin(); I != A.Values.end(); ++I, ++J) {
    const auto &X = I->second, &Y = J->second;
    if (I->first != J->first || X.Name != Y.Name || X.Type != Y.Type || X.Text != Y.Text ||
        X.Dword != Y.Dword)
      return false;
  }
  for (auto I = A.SubKeys.begin(), J = B.SubKeys.begin(); I != A.SubKeys.end(); ++I, ++J)
    if (I->first != J->first || !SameNode(*I->second, *J->second)) return false;
  return true;
}

// ---- the file format ------------------------------------------------------------------------------

int HexDigit(char C) {
  // Gives the value of a hex digit in either case, or -1 for anything else; callers use -1 both to
  // stop a scan and to report an error.
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Every byte a string may hold has one spelling, and the file stays plain ASCII: the settings hold
// cp1252 text, which no text tool would read right if it were written raw.
void AppendQuoted(std::string& Out, std::string_view S) {
  static const char Hex[] = "0123456789abcdef";
  Out += '"';
  for (char C : S) {
    unsigned char B = static_cast<unsigned char>(C);
    switch (C) {
      case '\\':
        Out += "\\\\";
        break;
      case '"':
        Out += "\\\"";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\n':
        Out += "\\n";
        break;
      default:
        // Other control bytes and every byte from 0x7F up are written as a backslash, x and two
        // lowercase hex digits; for example byte 0xE9 becomes \xe9.
        if (B < 0x20 || B >= 0x7F) {
          Out += "\\x";
          Out += Hex[B >> 4];
          Out += Hex[B & 15];
        } else {
          Out += C;
        }
    }
  }
  Out += '"';
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

void SkipBlanks(std::string_view Line, size_t& P) {
  while (P < Line.size() && IsBlank(Line[P])) ++P;
}

bool OnlyBlanksFrom(std::string_view Line, size_t P) {
  SkipBlanks(Line, P);
  return P == Line.size();
}

// Reads a quoted string starting at Line[P] == '"'; P ends after the closing quote. Raw bytes other
// than the quote and the backslash are taken as they stand, so a hand-edited file with a tab or a
// raw accented letter still reads.
const char* ReadQuoted(std::string_view Line, size_t& P, std::string& Out) {
  Out.clear();
  // P starts on the opening quote, so the loop begins with the first character inside it.
  for (++P; P < Line.size(); ++P) {
    char C = Line[P];
    if (C == '"') {
      ++P;
      return nullptr;
    }
    if (C != '\\') {
      Out += C;
      continue;
    }
    // A backslash as the last byte of the line leaves the loop, and the missing closing quote is
    // reported.
    if (++P >= Line.size()) break;
    switch (Line[P]) {
      case '\\':
        Out += '\\';
        break;
      case '"':
        Out += '"';
        break;
      case 'r':
        Out += '\r';
        break;
      case 'n':
        Out += '\n';
        break;
      case 'x': {
        // Both digits are required. \x4 followed by a quote fails rather than taking one digit.
        // \x41 adds byte 65 and moves P past both digits.
        int Hi = P + 1 < Line.size() ? HexDigit(Line[P + 1]) : -1;
        int Lo = P + 2 < Line.size() ? HexDigit(Line[P + 2]) : -1;
        if (Hi < 0 || Lo < 0) return "invalid \\x escape in a string";
        Out += static_cast<char>(Hi * 16 + Lo);
        P += 2;
        break;
      }
      default:
        return "invalid escape in a string";
    }
  }
  return "string without its closing quote";
}

class TParser {
 public:
  explicit TParser(TRegKeyNode& Root) : FRoot(Root) {}
  void Run(std::string_view Text);
  int BadLines() const { return FBadLines; }
  int FirstBadLine() const { return FFirstBadLine; }
  const std::string& FirstProblem() const { return FFirstProblem; }

 private:
  // Only the first bad line's number and problem are kept; later bad lines just raise the count.
  void Bad(const char* What) {
    if (FBadLines++ == 0) {
      FFirstBadLine = FLineNo;
      FFirstProblem = What;
    }
  }
  void Line(std::string_view L);
  void Section(std::string_view L, size_t P);
  void Value(std::string_view L, size_t P);

  TRegKeyNode& FRoot;
  // The key the lines below a [key] header go to; nullptr before the first header, and after a
  // header that could not be read (its values are lost with it, but counted).
  TRegKeyNode* FKey = nullptr;
  // For a value that has no key, this tells whether a header failed or no header has come yet,
  // which picks the message.
  bool FInBadSection = false;
  int FLineNo = 0;
  int FBadLines = 0;
  int FFirstBadLine = 0;
  std::string FFirstProblem;
  std::string FName, FData;
  std::vector<std::string_view> FNames;
};

void TParser::Run(std::string_view Text) {
  // Tolerate a byte-order mark left by an editor that saved the file as UTF-8.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  bool SeenHeader = false;
  while (!Text.empty()) {
    size_t E = Text.find('\n');
    std::string_view L = Text.substr(0, E);
    // A last line without a newline is still read. The carriage return of a CRLF file is stripped
    // next.
    Text.remove_prefix(E == std::string_view::npos ? Text.size() : E + 1);
    if (!L.empty() && L.back() == '\r') L.remove_suffix(1);
    ++FLineNo;
    size_t P = 0;
    SkipBlanks(L, P);
    // Blank lines before the header are skipped and never count as the header line.
    if (!SeenHeader) {
      if (P == L.size()) continue;
      SeenHeader = true;
      size_t N = L.size();
      while (N > P && IsBlank(L[N - 1])) --N;
      // The header must match exactly once surrounding blanks are trimmed; case is not folded
      // here.
      if (L.substr(P, N - P) == Header) continue;
      Bad("the first line is not REGEDIT4");
      // A file whose header was lost may still hold sound keys; anything else on that line is junk.
      if (L[P] != '[' && L[P] != '"' && L[P] != '@') continue;
    }
    Line(L);
  }
}

void TParser::Line(std::string_view L) {
  size_t P = 0;
  SkipBlanks(L, P);
  // Blank lines and lines beginning with ';' are comments and are ignored.
  if (P == L.size() || L[P] == ';') return;
  if (L[P] == '[')
    Section(L, P);
  else if (L[P] == '"' || L[P] == '@')
    Value(L, P);
  else
    Bad("a line that is neither a key nor a value");
}

void TParser::Section(std::string_view L, size_t P) {
  // Cleared first, so that if this header fails, the values below it are counted and dropped
  // instead of being filed under the previous key.
  FKey = nullptr;
  FInBadSection = true;
  // rfind takes the last bracket, so a key name containing ']' still reads; anything but blanks
  // after it is refused.
  size_t Close = L.rfind(']');
  if (Close == std::string_view::npos || Close < P) return Bad("a key without its closing bracket");
  if (!OnlyBlanksFrom(L, Close + 1)) return Bad("text after a key's closing bracket");
  std::string_view Path = L.substr(P + 1, Close - P - 1);
  std::string_view Root(RootName);
  // The root name must be followed by a backslash or by nothing. [HKEY_CURRENT_USERX] is refused,
  // and [HKEY_CURRENT_USER] addresses the root itself.
  if (Path.size() < Root.size() || !SameText(Path.substr(0, Root.size()), Root) ||
      (Path.size() > Root.size() && Path[Root.size()] != '\\'))
    return Bad("a key outside HKEY_CURRENT_USER");
  Path.remove_prefix(Root.size());
  bool Absolute;
  if (!SplitKeyPath(Path, Absolute, FNames)) return Bad("an invalid key name");
  TRegKeyNode* Node = &FRoot;
  // Every key on the path is created, so a section also brings its parents into the tree.
  for (std::string_view Name : FNames) Node = AddChild(Node, Name);
  FKey = Node;
  FInBadSection = false;
}

void TParser::Value(std::string_view L, size_t P) {
  // '@' is the unnamed default value, stored under the empty name.
  if (L[P] == '@') {
    FName.clear();
    ++P;
  } else if (const char* Problem = ReadQuoted(L, P, FName)) {
    return Bad(Problem);
  }
  SkipBlanks(L, P);
  if (P >= L.size() || L[P] != '=') return Bad("a value name without '='");
  ++P;
  SkipBlanks(L, P);
  TRegDataType Type;
  uint32_t Dword = 0;
  if (P < L.size() && L[P] == '"') {
    if (const char* Problem = ReadQuoted(L, P, FData)) return Bad(Problem);
    Type = rdString;
  } else if (L.size() - P >= 6 && SameText(L.substr(P, 6), "dword:")) {
    P += 6;
    size_t Digits = 0;
    // Reads hex digits up to the first other character. More than eight digits is refused, so
    // "dword:1ffffffff" fails and an accepted value never loses bits in the shift.
    for (int D; P < L.size() && (D = HexDigit(L[P])) >= 0; ++P, ++Digits)
      Dword = (Dword << 4) | static_cast<uint32_t>(D);
    if (Digits == 0 || Digits > 8) return Bad("an invalid dword value");
    FData.clear();
    Type = rdInteger;
  } else {
    return Bad("a value of a type Quillo does not store");
  }
  if (!OnlyBlanksFrom(L, P)) return Bad("text after a value");
  // This is checked only after the value has parsed, so a malformed value under a bad key is
  // reported by its own problem.
  if (FKey == nullptr)
    return Bad(FInBadSection ? "a value under a key that could not be read" : "a value before the first key");
  // A repeated value name overwrites the earlier one, so the last line wins.
  PutValue(FKey, FName, Type, FData, Dword);
}

// A key with sub-keys but no values of its own needs no section: its children's paths bring it back.
void WriteKey(std::string& Out, const TRegKeyNode& Node, std::string& Path, bool IsRoot) {
  // A root without values writes no section. A non-root key with neither values nor sub-keys still
  // gets an empty section, so it survives a save.
  if (!Node.Values.empty() || (!IsRoot && Node.SubKeys.empty())) {
    Out += "\n[";
    Out += RootName;
    Out += Path;
    Out += "]\n";
    for (const auto& Entry : Node.Values) {
      const TRegKeyNode::TValue& V = Entry.second;
      if (V.Name.empty())
        Out += '@';
      else
        AppendQuoted(Out, V.Name);
      Out += '=';
      if (V.Type == rdInteger)
        Out += "dword:" + LowerCase(IntToHex(V.Dword, 8));
      else
        AppendQuoted(Out, V.Text);
      Out += '\n';
    }
  }
  for (const auto& Entry : Node.SubKeys) {
    size_t Len = Path.size();
    // Path is extended in place and cut back after each child, so one string serves the whole
    // recursion.
    Path += '\\';
    Path += Entry.second->Name;
    WriteKey(Out, *Entry.second, Path, false);
    Path.resize(Len);
  }
}

void WriteWholeFile(const std::string& FileName, const std::string& Bytes) {
  TSafeFileStream S(FileName);
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  S.Commit();
}

std::string MoreLines(int N) {
  if (N <= 0) return "";
  // Example: 3 gives "; 3 more lines could not be read" and 1 gives the singular. The text is
  // placed inside the parentheses of the load message.
  return Format("; %d more line%s could not be read", N, N == 1 ? "" : "s");
}

// When set, DefaultRegistryStore returns this store instead of the file-backed one.
TRegistryStore* GSubstitute = nullptr;

}  // namespace

// ---- TRegistryStore ---------------------------------------------------------------------------------

TRegistryStore::TRegistryStore(std::string FileName) : FFileName(std::move(FileName)) {}

TRegistryStore::~TRegistryStore() = default;

void TRegistryStore::Clear() {
  // The store is marked dirty only if something was removed, so clearing an empty store causes no
  // write.
  if (!FRoot.Values.empty() || !FRoot.SubKeys.empty()) FDirty = true;
  FRoot.Values.clear();
  FRoot.SubKeys.clear();
}

bool TRegistryStore::Load() {
  // A store without a file name lives in memory only; there is nothing to read, so Load succeeds
  // and keeps the tree.
  if (FFileName.empty()) {
    FLastLoadError.clear();
    return true;
  }
  // All state from an earlier load is reset, so a reload starts from an empty tree with no pending
  // .bad copy and no leave-alone decision.
  FRoot.Values.clear();
  FRoot.SubKeys.clear();
  FDirty = false;
  FLastLoadError.clear();
  FKeepDamaged = false;
  FDamagedOriginal.clear();
  FMoveAsideTooLarge = false;
  FLeaveAlone = false;

  const char* Problem = nullptr;
  std::string Bytes;
  // O_NONBLOCK keeps open from waiting on a FIFO; the regular-file check below then refuses it.
  int Fd = ::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) {
    if (errno == ENOENT) return true;  // a first run
    Problem = std::strerror(errno);
  } else {
    struct stat St;
    if (::fstat(Fd, &St) != 0) {
      Problem = std::strerror(errno);
    } else if (!S_ISREG(St.st_mode)) {
      Problem = "it is not a regular file";
    } else if (St.st_size > MaxFileSize) {
      Problem = "it is far too large to be a settings file";
      FMoveAsideTooLarge = true;
    } else {
      Bytes.resize(static_cast<size_t>(St.st_size));
      size_t Got = 0;
      // Reading continues until end of file rather than trusting st_size. When the buffer is full
      // it grows by 4096 bytes, and one more read tests for more data.
      while (Problem == nullptr) {
        if (Got == Bytes.size()) Bytes.resize(Got + 4096);  // the file may have grown meanwhile
        ssize_t N = ::read(Fd, Bytes.data() + Got, Bytes.size() - Got);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) {
          Problem = std::strerror(errno);
        } else if (N == 0) {
          break;
        } else if (Got + static_cast<size_t>(N) > static_cast<size_t>(MaxFileSize)) {
          Problem = "it is far too large to be a settings file";
          FMoveAsideTooLarge = true;
        } else {
          Got += static_cast<size_t>(N);
        }
      }
      // Trims the unused part of the last growth, or the shortfall of a file that shrank while
      // being read.
      Bytes.resize(Got);
    }
    ::close(Fd);
  }
  // A read failure leaves the tree empty and returns false. Only an oversized file is moved aside
  // later; every other failure blocks saving for the session.
  if (Problem != nullptr) {
    FLastLoadError =
        Format("The settings file \"%s\" could not be read (%s); Quillo starts with its defaults.",
               FFileName.c_str(), Problem);
    if (FMoveAsideTooLarge) {
      FLastLoadError += Format(" The file will be renamed to \"%s.bad\" when the settings are next saved.",
                               ExtractFileName(FFileName).c_str());
    } else {
      // What we could not read we cannot copy either, and it may hold everything the user set: it
      // is not written over, so nothing changed in this session is saved.
      FLeaveAlone = true;
      FLastLoadError += " The file is left as it is, and settings changed now are not saved.";
    }
    return false;
  }

  // Damaged lines do not stop the parse. The good ones stay in FRoot, and the raw bytes are kept
  // to be written as the .bad copy.
  TParser Parser(FRoot);
  Parser.Run(Bytes);
  if (Parser.BadLines() == 0) return true;
  FKeepDamaged = true;
  FDamagedOriginal = std::move(Bytes);
  // The first problem is named and the rest are counted; for example, 4 bad lines report the first
  // and "3 more lines".
  std::string More = MoreLines(Parser.BadLines() - 1);
  FLastLoadError = Format(
      "The settings file \"%s\" is damaged (line %d: %s%s). The rest of it was read; the damaged file "
      "will be kept as \"%s.bad\" when the settings are next saved.",
      FFileName.c_str(), Parser.FirstBadLine(), Parser.FirstProblem().c_str(), More.c_str(),
      ExtractFileName(FFileName).c_str());
  return false;
}

bool TRegistryStore::LoadFromString(std::string_view Text) {
  // Unlike Load, this leaves the file state alone: FKeepDamaged, FLeaveAlone and the saved
  // original keep their values.
  FRoot.Values.clear();
  FRoot.SubKeys.clear();
  FDirty = false;
  FLastLoadError.clear();
  TParser Parser(FRoot);
  Parser.Run(Text);
  if (Parser.BadLines() == 0) return true;
  std::string More = MoreLines(Parser.BadLines() - 1);
  FLastLoadError = Format("The settings text is damaged (line %d: %s%s). The rest of it was read.",
                          Parser.FirstBadLine(), Parser.FirstProblem().c_str(), More.c_str());
  return false;
}

std::string TRegistryStore::SaveToString() const {
  // The header line comes first, followed by the sections, each preceded by a blank line.
  std::string Out = Header;
  Out += '\n';
  std::string Path;
  WriteKey(Out, FRoot, Path, true);
  return Out;
}

void TRegistryStore::Flush() {
  // A memory-only store has nothing to write, so being dirty is simply forgotten.
  if (FFileName.empty()) {
    FDirty = false;
    return;
  }
  // Nothing is written when nothing changed, or when the original could not be read and must stay
  // untouched.
  if (!FDirty || FLeaveAlone) return;
  ForceDirectories(ExtractFilePath(ResolveWriteTarget(FFileName)));
  std::string Bad = FFileName + ".bad";
  // The damaged original goes to name.bad before the main file is replaced. If writing it throws,
  // the original stays in place and the flag stays set.
  if (FKeepDamaged) {
    WriteWholeFile(Bad, FDamagedOriginal);
    FKeepDamaged = false;
    FDamagedOriginal.clear();
  }
  if (FMoveAsideTooLarge) {
    // We did not read it, so we cannot copy it: put it aside whole instead of overwriting it.
    if (::rename(FFileName.c_str(), Bad.c_str()) != 0 && errno != ENOENT)
      throw EWriteError(Format("Cannot save %s: %s", Bad.c_str(), std::strerror(errno)));
    FMoveAsideTooLarge = false;
  }
  WriteWholeFile(FFileName, SaveToString());
  FDirty = false;
}

bool TRegistryStore::SameTree(const TRegistryStore& Other) const { return SameNode(FRoot, Other.FRoot); }

std::string DefaultRegistryFileName() {
  const char* Dir = std::getenv("QUILLO_CONFIG_DIR");
  if (Dir != nullptr && *Dir != 0) {
    std::string D = Dir;
    // A slash is appended only when missing, so a directory given with or without a trailing slash
    // names the same file.
    if (D.back() != '/') D += '/';
    return D + "registry.reg";
  }
  return XdgBaseDirectory("XDG_CONFIG_HOME", ".config") + "Tamberlyn/Quillo/registry.reg";
}

TRegistryStore& DefaultRegistryStore() {
  // A substitute installed with SetDefaultRegistryStore takes precedence, even over a default
  // store already created.
  if (GSubstitute != nullptr) return *GSubstitute;
  // The default store is created and loaded on first use. As a function-local static, its
  // initializer runs only once.
  static TRegistryStore& Store = []() -> TRegistryStore& {
    // Never destroyed: a registry object freed during static destruction must still find it.
    auto* S = new TRegistryStore(DefaultRegistryFileName());
    S->Load();
    return *S;
  }();
  return Store;
}

TRegistryStore* SetDefaultRegistryStore(TRegistryStore* Store) {
  // Returns the previous substitute so a caller can restore it. Passing nullptr falls back to the
  // file-backed store.
  TRegistryStore* Old = GSubstitute;
  GSubstitute = Store;
  return Old;
}

// ---- TRegistry ----------------------------------------------------------------------------------

TRegistry::TRegistry() : FStore(&DefaultRegistryStore()) {}

TRegistry::TRegistry(TRegistryStore& Store) : FStore(&Store) {}

TRegistry::~TRegistry() {
  // A destructor must not let an exception out, so a failed flush on close is swallowed here.
  try {
    CloseKey();
  } catch (...) {
  }
}

void TRegistry::SetRootKey(HKEY Value) {
  // HKEY_CURRENT_USER is the only root accepted. Since there is a single tree, accepting it
  // changes nothing.
  if (Value != HKEY_CURRENT_USER) throw ERegistryException("Only HKEY_CURRENT_USER is available");
}

TRegKeyNode* TRegistry::Current() const {
  // The open key is looked up again by name on every call. It comes back as nullptr once the key
  // has been deleted, through this TRegistry or another one on the same store.
  TRegKeyNode* Node = &FStore->FRoot;
  for (const std::string& Name : FPath)
    if ((Node = FindChild(Node, Name)) == nullptr) return nullptr;
  return Node;
}

bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
  bool Absolute;
  std::vector<std::string_view> Names;
  if (!SplitKeyPath(Key, Absolute, Names)) return false;
  TRegKeyNode* Node = Absolute ? &FStore->FRoot : Current();
  // A relative path counts the names already open, so the combined depth stays within MaxKeyDepth.
  if (Node == nullptr || (Absolute ? 0 : FPath.size()) + Names.size() > MaxKeyDepth) return false;
  // The new path is built in a copy and committed only at the end. A failed open therefore leaves
  // FPath as it was, although keys created before the failure remain in the tree.
  std::vector<std::string> Path = Absolute ? std::vector<std::string>() : FPath;
  for (std::string_view Name : Names) {
    TRegKeyNode* Child = FindChild(Node, Name);
    if (Child == nullptr) {
      if (!CanCreate) return false;
      Child = AddChild(Node, Name);
      FStore->FDirty = true;
      FWrote = true;
    }
    Node = Child;
    // The stored Name is pushed rather than the spelling given, so FPath holds the case kept in
    // the tree.
    Path.push_back(Node->Name);
  }
  FPath = std::move(Path);
  // Every successful OpenKey makes the key writable; OpenKeyReadOnly sets the flag again
  // afterwards.
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view Key) {
  if (!OpenKey(Key, false)) return false;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FPath.clear();
  FReadOnly = false;
  // Only a TRegistry that wrote something flushes. FWrote is cleared only after Flush returns, so
  // a failed flush is tried again at the next close.
  if (FWrote) {
    FStore->Flush();
    FWrote = false;
  }
}

bool TRegistry::CreateKey(std::string_view Key) {
  // CreateKey must leave the open key unchanged, so the path and the read-only state are saved
  // before OpenKey and restored after it.
  std::vector<std::string> Saved = FPath;
  bool SavedReadOnly = FReadOnly;
  bool Ok = OpenKey(Key, true);
  FPath = std::move(Saved);
  FReadOnly = SavedReadOnly;
  return Ok;
}

bool TRegistry::DeleteKey(std::string_view Key) {
  bool Absolute;
  std::vector<std::string_view> Names;
  // An empty path would name the current key itself, and it is refused.
  if (!SplitKeyPath(Key, Absolute, Names) || Names.empty()) return false;
  TRegKeyNode* Node = Absolute ? &FStore->FRoot : Current();
  // Walks to the parent of the last name. Erasing the child then drops its whole subtree at once.
  for (size_t I = 0; Node != nullptr && I + 1 < Names.size(); ++I) Node = FindChild(Node, Names[I]);
  if (Node == nullptr || Node->SubKeys.erase(Fold(Names.back())) == 0) return false;
  FStore->FDirty = true;
  FWrote = true;
  return true;
}

bool TRegistry::KeyExists(std::string_view Key) const {
  bool Absolute;
  std::vector<std::string_view> Names;
  if (!SplitKeyPath(Key, Absolute, Names)) return false;
  TRegKeyNode* Node = Absolute ? &FStore->FRoot : Current();
  // An empty relative path asks whether the current key still exists.
  for (size_t I = 0; Node != nullptr && I < Names.size(); ++I) Node = FindChild(Node, Names[I]);
  return Node != nullptr;
}

bool TRegistry::HasSubKeys() const {
  TRegKeyNode* Node = Current();
  return Node != nullptr && !Node->SubKeys.empty();
}

std::string TRegistry::CurrentPath() const {
  std::string S;
  for (const std::string& Name : FPath) {
    if (!S.empty()) S += '\\';
    S += Name;
  }
  return S;
}

bool TRegistry::ValueExists(std::string_view Name) const { return GetDataType(Name) != rdUnknown; }

TRegDataType TRegistry::GetDataType(std::string_view Name) const {
  TRegKeyNode* Node = Current();
  if (Node == nullptr) return rdUnknown;
  auto It = Node->Values.find(Fold(Name));
  return It == Node->Values.end() ? rdUnknown : It->second.Type;
}

bool TRegistry::DeleteValue(std::string_view Name) {
  TRegKeyNode* Node = Current();
  if (FReadOnly || Node == nullptr || Node->Values.erase(Fold(Name)) == 0) return false;
  FStore->FDirty = true;
  FWrote = true;
  return true;
}

void TRegistry::GetValueNames(std::vector<std::string>& Names) const {
  Names.clear();
  // Names come out in the Values map's order, each with its stored spelling.
  if (TRegKeyNode* Node = Current())
    for (const auto& Entry : Node->Values) Names.push_back(Entry.second.Name);
}

void TRegistry::GetKeyNames(std::vector<std::string>& Names) const {
  Names.clear();
  if (TRegKeyNode* Node = Current())
    for (const auto& Entry : Node->SubKeys) Names.push_back(Entry.second->Name);
}

void TRegistry::GetValueNames(TStrings& Names) const {
  std::vector<std::string> V;
  GetValueNames(V);
  CopyNames(V, Names);
}

void TRegistry::GetKeyNames(TStrings& Names) const {
  std::vector<std::string> V;
  GetKeyNames(V);
  CopyNames(V, Names);
}

int TRegistry::ReadInteger(std::string_view Name) const {
  TRegKeyNode* Node = Current();
  const TRegKeyNode::TValue* V = nullptr;
  if (Node != nullptr) {
    auto It = Node->Values.find(Fold(Name));
    if (It != Node->Values.end()) V = &It->second;
  }
  // A missing value throws here, whereas ReadString returns an empty string for one.
  if (V == nullptr)
    throw ERegistryException(Format("Failed to get data for '%s'", std::string(Name).c_str()));
  if (V->Type != rdInteger)
    throw ERegistryException(Format("Invalid data type for '%s'", std::string(Name).c_str()));
  // The stored word is reinterpreted as signed, so dword:ffffffff reads as -1.
  return static_cast<int>(static_cast<int32_t>(V->Dword));
}

std::string TRegistry::ReadString(std::string_view Name) const {
  TRegKeyNode* Node = Current();
  if (Node == nullptr) return "";
  auto It = Node->Values.find(Fold(Name));
  if (It == Node->Values.end()) return "";
  // Only a value of another type throws; a missing key or value reads as an empty string.
  if (It->second.Type != rdString)
    throw ERegistryException(Format("Invalid data type for '%s'", std::string(Name).c_str()));
  return It->second.Text;
}

bool TRegistry::ReadBool(std::string_view Name) const { return ReadInteger(Name) != 0; }

void TRegistry::SetValue(std::string_view Name, TRegDataType Type, std::string_view Text, uint32_t Dword) {
  // A read-only key is treated as absent, so writing to it throws.
  TRegKeyNode* Node = FReadOnly ? nullptr : Current();
  if (Node == nullptr)
    throw ERegistryException(Format("Failed to set data for '%s'", std::string(Name).c_str()));
  // FWrote is set even when nothing changed. The next CloseKey then calls Flush, which writes only
  // if the store is dirty.
  if (PutValue(Node, Name, Type, Text, Dword)) FStore->FDirty = true;
  FWrote = true;
}

void TRegistry::WriteInteger(std::string_view Name, int Value) {
  SetValue(Name, rdInteger, "", static_cast<uint32_t>(Value));
}

void TRegistry::WriteString(std::string_view Name, std::string_view Value) {
  SetValue(Name, rdString, Value, 0);
}

void TRegistry::WriteBool(std::string_view Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

// ---- TRegIniFile --------------------------------------------------------------------------------

TRegIniFile::TRegIniFile(std::string_view KeyPath, bool CanCreate)
    : TRegIniFile(DefaultRegistryStore(), KeyPath, CanCreate) {}

TRegIniFile::TRegIniFile(TRegistryStore& Store, std::string_view KeyPath, bool CanCreate)
    : FRegistry(Store), FKeyPath(KeyPath.substr(KeyPath.starts_with('\\') ? 1 : 0)) {
  // If the base key cannot be opened, every later section call fails, and reads return their
  // defaults.
  FOpened = FRegistry.OpenKey("\\" + FKeyPath, CanCreate);
}

bool TRegIniFile::OpenSection(std::string_view Section, bool CanCreate) {
  if (!FOpened) return false;
  std::string Path = "\\" + FKeyPath;
  // An empty section names the base key itself.
  if (!Section.empty()) {
    Path += '\\';
    Path += Section;
  }
  return FRegistry.OpenKey(Path, CanCreate);
}

std::string TRegIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                    std::string_view Default) {
  // A missing section or value gives Default. A value of another type still throws from
  // ReadString.
  if (!OpenSection(Section, false) || !FRegistry.ValueExists(Ident)) return std::string(Default);
  return FRegistry.ReadString(Ident);
}

int TRegIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int Default) {
  // Integers are stored as text, so a stored string that StrToIntDef does not accept reads as
  // Default.
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

bool TRegIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) {
  // Any non-zero number reads as true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  if (OpenSection(Section, true)) FRegistry.WriteString(Ident, Value);
}

void TRegIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TRegIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  // Booleans are written as the strings "1" and "0", which ReadBool parses back through
  // ReadInteger.
  WriteString(Section, Ident, Value ? "1" : "0");
}

bool TRegIniFile::ValueExists(std::string_view Section, std::string_view Ident) {
  return OpenSection(Section, false) && FRegistry.ValueExists(Ident);
}

void TRegIniFile::ReadSection(std::string_view Section, std::vector<std::string>& Idents) {
  Idents.clear();
  if (OpenSection(Section, false)) FRegistry.GetValueNames(Idents);
}

void TRegIniFile::ReadSections(std::vector<std::string>& Sections) {
  Sections.clear();
  // Sections are the sub-keys of the base key.
  if (OpenSection("", false)) FRegistry.GetKeyNames(Sections);
}

void TRegIniFile::ReadSection(std::string_view Section, TStrings& Idents) {
  std::vector<std::string> V;
  ReadSection(Section, V);
  CopyNames(V, Idents);
}

void TRegIniFile::ReadSections(TStrings& Sections) {
  std::vector<std::string> V;
  ReadSections(V);
  CopyNames(V, Sections);
}

void TRegIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  if (OpenSection(Section, false)) FRegistry.DeleteValue(Ident);
}

void TRegIniFile::EraseSection(std::string_view Section) {
  if (!FOpened) return;
  if (!Section.empty()) {
    // A named section is deleted as a key, together with all its values and sub-keys.
    FRegistry.DeleteKey("\\" + FKeyPath + "\\" + std::string(Section));
  } else if (OpenSection("", false)) {
    // The empty section, meaning the base key, loses only its values; its sub-keys stay.
    std::vector<std::string> Names;
    FRegistry.GetValueNames(Names);
    for (const std::string& Name : Names) FRegistry.DeleteValue(Name);
  }
}

// Closing the key is what flushes pending changes to the file, if this registry wrote anything.
void TRegIniFile::UpdateFile() { FRegistry.CloseKey(); }
