// The hex view's data: the working file, loading, the read cache, translation and the editing
// operations. Drawing is in hexeditorPaint.cpp, keys and mouse in hexeditorInput.cpp.

#include "hexview/hexeditor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/Services.h"
#include "runtime/CodePage.h"
#include "runtime/Files.h"
#include "runtime/StrUtils.h"

namespace {

// The read cache holds this many bytes around the line being read.
constexpr int64_t kCacheSize = 65536;
// Working files are named Prefix + the process id + "-" + six random characters + Suffix.
constexpr std::string_view kWorkPrefix = "Quillo-";
constexpr std::string_view kWorkSuffix = ".ZQWK";
constexpr size_t kWorkRandom = 6;
// Tail moves of DeleteRange go in pieces of this size, so a large file needs no buffer its size.
constexpr int64_t kMoveChunk = int64_t{1} << 20;

// ---- translation tables ---------------------------------------------------------------------------

// Byte 0x80 + i shows as the ANSI character kMacToAnsi[i].
constexpr uint8_t kMacToAnsi[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,  // 80
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,  // 90
    0xDD, 0xB0, 0xA2, 0xA3, 0xA7, 0x80, 0xB6, 0xDF, 0xAE, 0xA9, 0x81, 0xB4, 0xA8, 0x82, 0xC6, 0xD8,  // A0
    0x83, 0xB1, 0xBE, 0x84, 0xA5, 0xB5, 0x8F, 0x85, 0xBD, 0xBC, 0x86, 0xAA, 0xBA, 0x87, 0xE6, 0xF8,  // B0
    0xBF, 0xA1, 0xAC, 0x88, 0x9F, 0x89, 0x90, 0xAB, 0xBB, 0x8A, 0xA0, 0xC0, 0xC3, 0xD5, 0x91, 0xA6,  // C0
    0xAD, 0x8B, 0xB3, 0xB2, 0x8C, 0xB9, 0xF7, 0xD7, 0xFF, 0x8D, 0x8E, 0xA4, 0xD0, 0xF0, 0xDE, 0xFE,  // D0
    0xFD, 0xB7, 0x92, 0x93, 0x94, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,  // E0
    0x95, 0xD2, 0xDA, 0xDB, 0xD9, 0x9E, 0x96, 0x97, 0xAF, 0x98, 0x99, 0x9A, 0xB8, 0x9B, 0x9C, 0x9D,  // F0
};

// Built once, on first use. The reverse Mac table comes from inverting kMacToAnsi, the EBCDIC
// table from single mappings and runs, and the typing table from inverting the EBCDIC one. Entries
// left at 0 are read by the translation code as having no character.
struct TTables {
  uint8_t AnsiToMac[128] = {};  // ANSI 0x80 + i typed in the Mac translation
  uint8_t EbcdicToAnsi[256] = {};
  uint8_t AnsiToEbcdic[256] = {};
  TTables() {
    for (int I = 0; I < 128; ++I) AnsiToMac[kMacToAnsi[I] - 0x80] = static_cast<uint8_t>(0x80 + I);
    auto Map = [&](int Ebcdic, int Ansi) { EbcdicToAnsi[Ebcdic] = static_cast<uint8_t>(Ansi); };
    // Run maps a consecutive EBCDIC range onto a consecutive ANSI range: Run(E0, E1, A) sends E0 +
    // k to A + k.
    auto Run = [&](int FirstEbcdic, int LastEbcdic, int FirstAnsi) {
      for (int E = FirstEbcdic; E <= LastEbcdic; ++E) Map(E, FirstAnsi + (E - FirstEbcdic));
    };
    Map(0x40, 0x20);
    Map(0x4B, 0x2E), Map(0x4C, 0x3C), Map(0x4D, 0x28), Map(0x4E, 0x2B), Map(0x4F, 0xFE);
    Map(0x50, 0x26), Map(0x51, 0x26);
    Map(0x5A, 0x21), Map(0x5B, 0x24), Map(0x5C, 0x2A), Map(0x5D, 0x29), Map(0x5E, 0x3B);
    Map(0x60, 0x2D), Map(0x61, 0x2F);
    Map(0x6A, 0x7C), Map(0x6B, 0x2C), Map(0x6C, 0x25), Map(0x6D, 0x5F), Map(0x6E, 0x3E), Map(0x6F, 0x3F);
    Map(0x79, 0x60), Map(0x7A, 0x3A), Map(0x7B, 0x23), Map(0x7C, 0x40), Map(0x7D, 0x27), Map(0x7E, 0x3D);
    Map(0x7F, 0x22);
    Run(0x81, 0x89, 0x61);
    Run(0x91, 0x99, 0x6A);
    Map(0xA1, 0x7E);
    Run(0xA2, 0xA9, 0x73);
    Run(0xC1, 0xC9, 0x41);
    Run(0xD1, 0xD9, 0x4A);
    Map(0xE0, 0x5C);
    Run(0xE2, 0xE9, 0x53);
    Run(0xF0, 0xF9, 0x30);
    // Typing goes back through the table; of the two bytes that show "&" the first one wins.
    for (int E = 255; E >= 0; --E)
      if (EbcdicToAnsi[E] != 0) AnsiToEbcdic[EbcdicToAnsi[E]] = static_cast<uint8_t>(E);
  }
};

// The function-local static is built on the first call and shared afterwards.
const TTables& Tables() {
  static const TTables T;
  return T;
}

// The OEM form of an ANSI character; -1 when code page 437 has none.
int AnsiToOem(uint8_t Char) { return CodePage437().FromUnicode(CodePage1252().ToUnicode(Char)); }

std::string ErrorText(int Err) { return std::strerror(Err); }

// Busy pointer while a file is copied.
class TBusyCursor {
 public:
  // Sets the busy pointer for as long as the object lives and clears it on destruction, also when
  // an exception leaves the scope. Without an application host it does nothing.
  TBusyCursor() {
    if (PlatformServices().AppHost != nullptr) PlatformServices().AppHost->SetBusyCursor(true);
  }
  ~TBusyCursor() {
    if (PlatformServices().AppHost != nullptr) PlatformServices().AppHost->SetBusyCursor(false);
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Recognises names made by TWorkingFile: the prefix, 1 to 10 digits, a dash, exactly kWorkRandom
// characters, and the suffix. On a match, Pid gets the value of the digits; for example, prefix +
// "1234-abcdef" + suffix gives 1234.
bool IsWorkingFileName(std::string_view Name, pid_t& Pid) {
  if (!Name.starts_with(kWorkPrefix) || !Name.ends_with(kWorkSuffix)) return false;
  const std::string_view Middle =
      Name.substr(kWorkPrefix.size(), Name.size() - kWorkPrefix.size() - kWorkSuffix.size());
  const size_t Dash = Middle.find('-');
  // An empty digit run or more than 10 digits is refused, so std::stoll below neither throws on
  // empty input nor overflows.
  if (Dash == 0 || Dash > 10 || Dash == std::string_view::npos || Middle.size() != Dash + 1 + kWorkRandom)
    return false;
  const std::string_view Digits = Middle.substr(0, Dash);
  if (Digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  Pid = static_cast<pid_t>(std::stoll(std::string(Digits)));
  return true;
}

}  // namespace

// ---- the working file -----------------------------------------------------------------------------

// A private file in the temporary folder: created with a random name that holds the process id,
// readable and writable by the user alone, and locked for as long as it is open, which tells a later
// run that it is still in use.
// It is read and written by offset; its name matters only for removing it.
class THexEditor::TWorkingFile {
 public:
  // The first working file made in the process also clears leftovers of earlier runs from the
  // temporary folder, once. The run of X characters is what mkostemps replaces, and the suffix
  // length tells it where that run ends. Device and inode are kept for the destructor.
  TWorkingFile() {
    static bool LeftoversRemoved = false;
    const std::string Folder = GetTempDirectory();
    if (!LeftoversRemoved) {
      LeftoversRemoved = true;
      RemoveLeftoverWorkingFiles(Folder);
    }
    std::string Name = Folder + std::string(kWorkPrefix) + std::to_string(::getpid()) + "-" +
                       std::string(kWorkRandom, 'X') + std::string(kWorkSuffix);
    // mkostemps makes the file with mode 0600 under a name nobody can guess, and never reuses one.
    FHandle = ::mkostemps(Name.data(), static_cast<int>(kWorkSuffix.size()), O_CLOEXEC);
    if (FHandle < 0) throw EFCreateError(Format("Cannot create file %s", Name.c_str()));
    FName = Name;
    ::flock(FHandle, LOCK_EX | LOCK_NB);
    struct stat St;
    if (::fstat(FHandle, &St) == 0) {
      FDevice = St.st_dev;
      FInode = St.st_ino;
    }
  }

  ~TWorkingFile() {
    // Emptied first, so that the bytes go even if the name was taken away meanwhile.
    if (::ftruncate(FHandle, 0) != 0) {
    }
    // The name is removed only while it still refers to the same device and inode, so a different
    // file put under that name is left alone.
    struct stat St;
    if (::lstat(FName.c_str(), &St) == 0 && St.st_dev == FDevice && St.st_ino == FInode)
      ::unlink(FName.c_str());
    ::close(FHandle);
  }
  TWorkingFile(const TWorkingFile&) = delete;
  TWorkingFile& operator=(const TWorkingFile&) = delete;

  const std::string& Name() const { return FName; }

  // The size of the file as it now stands, or 0 if fstat fails.
  int64_t Size() const {
    struct stat St;
    return ::fstat(FHandle, &St) == 0 ? static_cast<int64_t>(St.st_size) : 0;
  }

  void Truncate(int64_t NewSize) {
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) WriteFailed(errno);
  }

  // As many bytes as there are, up to Count.
  int64_t ReadAt(int64_t Offset, void* Buffer, int64_t Count) const {
    int64_t Done = 0;
    auto* P = static_cast<char*>(Buffer);
    while (Done < Count) {
      ssize_t N =
          ::pread(FHandle, P + Done, static_cast<size_t>(Count - Done), static_cast<off_t>(Offset + Done));
      // An interrupted read is retried, and end of file stops early, so the result can be below
      // Count.
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) throw EReadError("Stream read error");
      if (N == 0) break;
      Done += N;
    }
    return Done;
  }

  void WriteAt(int64_t Offset, const void* Buffer, int64_t Count) {
    int64_t Done = 0;
    const auto* P = static_cast<const char*>(Buffer);
    while (Done < Count) {
      ssize_t N =
          ::pwrite(FHandle, P + Done, static_cast<size_t>(Count - Done), static_cast<off_t>(Offset + Done));
      if (N < 0 && errno == EINTR) continue;
      // A write that moves nothing would loop forever, so it fails as EIO.
      if (N <= 0) WriteFailed(N < 0 ? errno : EIO);
      Done += N;
    }
  }

  // Replaces the contents with the whole of Source. A sparse file keeps its holes, so a large file
  // that is mostly empty costs no more than its data; anything short of the whole file raises.
  void CopyFrom(int Source, const std::string& SourceName) {
    Truncate(0);
    int64_t Copied = 0;
    // A non-zero error number from the copy empties the working file and raises.
    if (int Err = CopyFileData(Source, FHandle, true, Copied)) Fail(SourceName, Err);
  }

 private:
  [[noreturn]] void WriteFailed(int Err) const {
    throw EWriteError(Format("Cannot write the working file %s: %s", FName.c_str(), ErrorText(Err).c_str()));
  }

  // A failed copy leaves the working file empty rather than partly filled when the error is
  // raised.
  [[noreturn]] void Fail(const std::string& SourceName, int Err) {
    const std::string Reason = ErrorText(Err);
    if (::ftruncate(FHandle, 0) != 0) {
    }
    throw EWriteError(Format("Cannot copy %s to a working file: %s", SourceName.c_str(), Reason.c_str()));
  }

  std::string FName;
  int FHandle = -1;
  // The identity of the created file, compared by the destructor before it unlinks the name.
  dev_t FDevice = 0;
  ino_t FInode = 0;
};

// Passes IsWorkingFileName as the test that picks working files in Folder and reads the process id
// from each name.
int THexEditor::RemoveLeftoverWorkingFiles(const std::string& Folder) {
  return RemoveAbandonedFiles(Folder, IsWorkingFileName);
}

// ---- colours --------------------------------------------------------------------------------------

namespace {
// Flips every bit of the red, green and blue bytes after the colour is resolved to RGB: white
// becomes black.
TColor Inverted(TColor C) { return ColorToRGB(C) ^ 0xFFFFFF; }
}  // namespace

TColors::TColors(THexEditor* AOwner) : FOwner(AOwner) {}

// The shared setter: a changed value repaints the whole grid, and with no owner only the field
// changes.
void TColors::Set(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOwner != nullptr) FOwner->InvalidateGrid();
}

// The background is also the grid's own colour, so the areas no cell covers match it. The host's
// Update is then called.
void TColors::SetBackground(TColor Value) {
  if (FBackground == Value) return;
  FBackground = Value;
  if (FOwner == nullptr) return;
  FOwner->SetColor(Value);
  FOwner->InvalidateGrid();
  if (FOwner->Host() != nullptr) FOwner->Host()->Update();
}

// The inverse is stored on every call; only the colour itself goes through the change check in
// Set.
void TColors::SetOddColumn(TColor Value) {
  FOddInverted = Inverted(Value);
  Set(FOddColumn, Value);
}

void TColors::SetEvenColumn(TColor Value) {
  FEvenInverted = Inverted(Value);
  Set(FEvenColumn, Value);
}

// ---- construction ---------------------------------------------------------------------------------

THexEditor::THexEditor(TComponent* AOwner) : TCustomGrid(AOwner), FSelf(std::make_shared<THexEditor*>(this)) {
  // Markers start at -1, the same value Marker returns for a bad index.
  FMarkers.fill(-1);
  FColors = std::make_unique<TColors>(this);
  FCache.resize(static_cast<size_t>(kCacheSize));
  // These options replace the base set: goRangeSelect is dropped, while Tab movement and thumb
  // tracking are added.
  SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goTabs, goThumbTracking});
  SetGridLineWidth(0);
  SetDefaultDrawing(false);
  SetBorderStyle(bsSingle);
  SetCtl3D(false);
  SetCursor(crIBeam);
  SetColor(FColors->Background());
  Font().SetName("Courier");
  Font().SetSize(12);
  // Resize builds the columns and rows for the current bytes per line before the caret goes to
  // column 2, the first hex cell of byte 0.
  Resize();
  SetCurrent(2, 0, false);
}

// The shared pointer is emptied first, so a state notice already posted finds no editor and
// returns.
THexEditor::~THexEditor() {
  *FSelf = nullptr;
  FWork.reset();
}

// Once loading ends, the editor starts on an empty untitled document.
void THexEditor::Loaded() {
  TCustomGrid::Loaded();
  NewDocument("Untitled");
}

// A new host means a new window, so any posted notice and caret are forgotten. A file name of
// "---" starts a new document; otherwise the metrics are measured again for the new window.
void THexEditor::Attach(TWindowHost* AHost) {
  TCustomGrid::Attach(AHost);
  FStatePosted = false;
  FCaretCreated = false;
  if (AHost == nullptr) return;
  if (FFileName == "---")
    NewDocument("Untitled");
  else
    UpdateMetrics();
}

// Empty when no working file exists yet.
const std::string& THexEditor::WorkingFileName() const {
  static const std::string None;
  return FWork != nullptr ? FWork->Name() : None;
}

// ---- loading --------------------------------------------------------------------------------------

bool THexEditor::LoadFromFile(const std::string& AFileName) {
  // Returns false and keeps the current document when the file is missing, cannot be opened or is
  // not a regular file. Otherwise the old contents are dropped and the file is copied into the
  // working file under a busy pointer. FFileName changes only when the copy succeeds.
  if (!FileExists(AFileName)) return false;
  // Opening without blocking keeps a FIFO from hanging the open before the regular-file check
  // below.
  const int Source = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Source < 0) return false;
  struct stat St;
  // Only a regular file has bytes to show; a pipe or a device would never end.
  if (::fstat(Source, &St) != 0 || !S_ISREG(St.st_mode)) {
    ::close(Source);
    return false;
  }
  // The file counts as read-only when it is marked so or the process cannot write it.
  FIsReadOnlyFile = IsFileReadOnly(AFileName) || ::access(AFileName.c_str(), W_OK) != 0;

  CloseStream();
  // The error is held until the busy pointer is gone and the source is closed. The view is then
  // reset to empty, and only after that is the error rethrown.
  std::exception_ptr Failure;
  {
    TBusyCursor Busy;
    try {
      // One working file is made on the first load and reused by later loads.
      if (FWork == nullptr) FWork = std::make_unique<TWorkingFile>();
      FWork->CopyFrom(Source, AFileName);
      FStreamOpen = true;
    } catch (...) {
      Failure = std::current_exception();
      FStreamOpen = false;
    }
  }
  ::close(Source);

  FChangedBytes.clear();
  FSelAnchor = FSelStart = FSelEnd = -1;
  Resize();
  FModified = false;
  FSelecting = false;
  SetCurrent(2, 0, true);
  SetTopRow(0);
  if (Failure) std::rethrow_exception(Failure);
  FFileName = AFileName;
  FireStateChanged();
  return true;
}

// Empties the working copy and resets selection, change marks and caret. A new document is flagged
// read-only.
void THexEditor::NewDocument(const std::string& Name) {
  CloseStream();
  FFileName = Name;
  FSelAnchor = FSelStart = FSelEnd = -1;
  FSelecting = false;
  FChangedBytes.clear();
  Resize();
  FModified = false;
  FIsReadOnlyFile = true;
  SetCurrent(2, 0, true);
  FireStateChanged();
}

// Empties the working file rather than deleting it, so the next load reuses it. The cache is
// marked empty because its bytes no longer match anything.
void THexEditor::CloseStream() {
  if (FWork != nullptr && FStreamOpen) {
    try {
      FWork->Truncate(0);
    } catch (const EWriteError&) {
      // The copy stays private and goes with the view; nothing to tell the user here.
    }
  }
  FStreamOpen = false;
  FDataSize = 0;
  FCacheStart = -1;
  FCacheLength = 0;
}

// Takes the data size from the working file and drops change marks past its end. It then lays out
// 3*B+3 columns: two fixed, 2*B hex columns, one gap column and B character columns, so 16 bytes
// per line give 51 columns. Rows round up, so 33 bytes at 16 per line need 3 rows, and an empty
// document still gets one row.
void THexEditor::Resize() {
  FDataSize = FStreamOpen && FWork != nullptr ? FWork->Size() : 0;
  TruncateChanged(FDataSize);
  const int B = FBytesPerLine;
  SetColCount(3 * B + 3);
  SetFixedCols(2);
  SetRowCount(FDataSize > 0 ? (FDataSize + B - 1) / B : 1);
  FCacheStart = -1;
  FCacheLength = 0;
  UpdateMetrics();
}

// The change marks are an ordered set, so every mark from Size on goes in one erase.
void THexEditor::TruncateChanged(int64_t Size) {
  FChangedBytes.erase(FChangedBytes.lower_bound(Size), FChangedBytes.end());
}

// ---- state ----------------------------------------------------------------------------------------

void THexEditor::SetModified(bool Value) {
  // Marking the document unmodified also clears the changed-byte marks and repaints.
  FModified = Value;
  if (Value) return;
  FChangedBytes.clear();
  InvalidateGrid();
}

// The byte under the current cell, clamped into the data: a cell past the end gives the last byte,
// and an empty document gives 0.
int64_t THexEditor::CaretOffset() const {
  if (FDataSize <= 0) return 0;
  return std::clamp<int64_t>(ByteAtCell(Col(), Row()), 0, FDataSize - 1);
}

void THexEditor::FireStateChanged() { DoEvent(OnStateChanged, this); }

// Posts at most one notice until it runs. The callback holds a weak pointer to FSelf and does
// nothing if the editor was destroyed before the host ran it.
void THexEditor::PostStateChanged() {
  if (Host() == nullptr || FStatePosted) return;
  FStatePosted = true;
  std::weak_ptr<THexEditor*> Self = FSelf;
  Host()->Post([Self] {
    auto P = Self.lock();
    if (P == nullptr || *P == nullptr) return;
    (*P)->FStatePosted = false;
    (*P)->FireStateChanged();
  });
}

void THexEditor::StateChanged() { PostStateChanged(); }

// ---- cells and offsets ----------------------------------------------------------------------------

int64_t THexEditor::ByteAtCell(int ACol, int64_t ARow, bool* CharPane) const {
  const int B = FBytesPerLine;
  const int64_t Start = ARow * B;
  const bool InChars = ACol > 2 * B + 2;
  if (CharPane != nullptr) *CharPane = InChars;
  const int64_t Offset = InChars ? Start + (ACol - (2 * B + 3)) : Start + (ACol - 2) / 2;
  return std::max<int64_t>(Offset, 0);
}

// The inverse of ByteAtCell, landing on the first column of the byte's hex pair. A negative offset
// gives the first byte cell. With B 16, offset 53 is row 3, hex column 12 and character column 40.
void THexEditor::CellOfByte(int64_t Offset, bool CharPane, int& ACol, int64_t& ARow) const {
  if (Offset < 0) {
    ACol = 2;
    ARow = 0;
    return;
  }
  const int B = FBytesPerLine;
  ARow = Offset / B;
  const int K = static_cast<int>(Offset % B);
  ACol = CharPane ? 2 * B + 3 + K : 2 + 2 * K;
}

// The same byte's column in the other pane. With B 16, character column 40 gives hex column 12,
// and hex column 12 or 13 gives character column 40.
int THexEditor::TwinColumn(int ACol) const {
  const int B = FBytesPerLine;
  if (IsCharColumn(ACol)) return 2 * (ACol - (2 * B + 3)) + 2;
  return (ACol - 2) / 2 + 2 * B + 3;
}

// ---- direct access --------------------------------------------------------------------------------

uint8_t THexEditor::ReadByte(int64_t Offset) {
  // An offset out of range or a closed stream reads as 0. The read goes past the cache to the
  // file.
  uint8_t B = 0;
  if (FStreamOpen && Offset >= 0 && Offset < FDataSize) FWork->ReadAt(Offset, &B, 1);
  return B;
}

// Count is cut at the end of the data, and the result shrinks to what was actually read.
std::string THexEditor::ReadBlock(int64_t Offset, int64_t Count) {
  if (!FStreamOpen || Offset < 0 || Offset >= FDataSize || Count <= 0) return {};
  Count = std::min(Count, FDataSize - Offset);
  std::string Result(static_cast<size_t>(Count), '\0');
  Result.resize(static_cast<size_t>(FWork->ReadAt(Offset, Result.data(), Count)));
  return Result;
}

// Writes only inside the existing data and never grows the file. The test is written as Count >
// FDataSize - Offset so that a large Count cannot overflow the sum.
void THexEditor::WriteBlock(int64_t Offset, std::string_view Bytes) {
  const auto Count = static_cast<int64_t>(Bytes.size());
  if (!FStreamOpen || Offset < 0 || Count > FDataSize - Offset)
    throw EHexEditorError(Format("Cannot write %lld bytes at offset %lld", static_cast<long long>(Count),
                                 static_cast<long long>(Offset)));
  FWork->WriteAt(Offset, Bytes.data(), Count);
  // The cache keeps what it holds of the block.
  const int64_t From = std::max(Offset, FCacheStart),
                To = std::min(Offset + Count, FCacheStart + FCacheLength);
  if (FCacheStart >= 0 && From < To)
    std::memcpy(FCache.data() + (From - FCacheStart), Bytes.data() + (From - Offset),
                static_cast<size_t>(To - From));
}

void THexEditor::WriteByte(int64_t Offset, uint8_t Value) {
  WriteBlock(Offset, std::string_view(reinterpret_cast<const char*>(&Value), 1));
}

// ---- read cache -----------------------------------------------------------------------------------

bool THexEditor::CacheRow(int64_t Offset) {
  // Makes sure the line starting at Offset is cached, up to the end of the data. On a miss it
  // reads up to kCacheSize bytes; for Offset 100000 the window covers 67232 to 132768.
  if (!FStreamOpen || Offset < 0 || Offset >= FDataSize) return false;
  const int64_t Need = std::min(Offset + FBytesPerLine, FDataSize);
  if (FCacheStart >= 0 && FCacheStart <= Offset && Need <= FCacheStart + FCacheLength) return true;
  // The window starts half a cache before the row, so scrolling either way stays inside it a while.
  const int64_t Start = std::max<int64_t>(Offset - kCacheSize / 2, 0);
  // The cache is marked empty before the read, so a failed read leaves no stale window.
  FCacheStart = -1;
  FCacheLength = 0;
  try {
    FCacheLength = FWork->ReadAt(Start, FCache.data(), std::min(kCacheSize, FDataSize - Start));
  } catch (const EReadError&) {
    // Painting goes on with blank cells rather than raising the error once for every cell.
    return false;
  }
  FCacheStart = Start;
  return Offset < FCacheStart + FCacheLength;
}

// -1 stands for no byte: the stream is closed, the offset is out of range, or the read failed.
int THexEditor::CachedByte(int64_t Offset) {
  if (!CacheRow(Offset)) return -1;
  if (Offset < FCacheStart || Offset >= FCacheStart + FCacheLength) return -1;
  return FCache[static_cast<size_t>(Offset - FCacheStart)];
}

// ---- translation ----------------------------------------------------------------------------------

char32_t THexEditor::ByteToDisplayChar(uint8_t Byte) const {
  const TCodePage& Ansi = CodePage1252();
  const char32_t Mask = Ansi.ToUnicode(FMaskChar);
  char32_t C;
  switch (FTranslation) {
    case ttDos8:
      C = CodePage437().ToUnicode(Byte);
      break;
    case ttASCII:
      C = Byte >= 128 ? Mask : CodePage437().ToUnicode(Byte);
      break;
    case ttMac:
      C = Ansi.ToUnicode(Byte < 128 ? Byte : kMacToAnsi[Byte - 128]);
      break;
    case ttEBCDIC: {
      const uint8_t A = Tables().EbcdicToAnsi[Byte];
      C = A == 0 ? Mask : Ansi.ToUnicode(A);
      break;
    }
    case ttAnsi:
    default:
      C = Ansi.ToUnicode(Byte);
      break;
  }
  if (FMaskWhiteSpaces && C < 32) C = Mask;
  return C;
}

// The reverse, for typing. A result of 0 stands for a character that cannot be typed in the
// translation: a control character, ASCII above 127, a character code page 437 lacks, or an
// unmapped EBCDIC or Mac entry.
uint8_t THexEditor::TypedCharToByte(uint8_t Char) const {
  switch (FTranslation) {
    case ttDos8: {
      if (Char < 32) return 0;
      const int Oem = AnsiToOem(Char);
      return Oem < 0 ? 0 : static_cast<uint8_t>(Oem);
    }
    case ttASCII: {
      if (Char < 32 || Char >= 128) return 0;
      const int Oem = AnsiToOem(Char);
      return Oem < 0 ? 0 : static_cast<uint8_t>(Oem);
    }
    case ttMac:
      if (Char < 32) return 0;
      return Char < 128 ? Char : Tables().AnsiToMac[Char - 128];
    case ttEBCDIC:
      return Tables().AnsiToEbcdic[Char];
    case ttAnsi:
    default:
      return Char < 32 ? 0 : Char;
  }
}

// ---- changes --------------------------------------------------------------------------------------

bool THexEditor::PrepareChange(TChangeKind Kind, int64_t, int64_t OldLength, int64_t NewLength) {
  bool Allowed = FDataSize > 0 || Kind == ckInsert || Kind == ckAppend;
  if (FNoSizeChange) {
    if (Kind == ckDelete || Kind == ckInsert || Kind == ckAppend) Allowed = false;
    if (Kind == ckReplace && OldLength != NewLength) Allowed = false;
  }
  if (Allowed) FModified = true;
  StateChanged();
  return Allowed;
}

// Overwrites one byte in place. In overwrite mode the offset is recorded in FChangedBytes; insert
// mode leaves no mark.
void THexEditor::ChangeByte(uint8_t OldValue, uint8_t NewValue, int64_t Offset) {
  if (OldValue == NewValue || Offset < 0 || Offset >= FDataSize) return;
  if (!PrepareChange(ckReplace, Offset, 1, 1)) return;
  WriteByte(Offset, NewValue);
  if (!InsertMode()) FChangedBytes.insert(Offset);
  RepaintByte(Offset);
}

// Deletes the selection, or the byte under the caret when there is none, by moving the tail down
// in pieces of kMoveChunk and truncating. With 10 bytes and 3 deleted at 2, bytes 5..9 move to
// 2..6 and the size becomes 7.
void THexEditor::DeleteRange() {
  // With no data, the call only lets PrepareChange refuse it and post a state notice.
  if (FDataSize <= 0) {
    PrepareChange(ckDelete, 0, 0, 0);
    return;
  }
  const bool HadSelection = FSelStart >= 0;
  // A selection reaching past the end is clipped: the start is at most the last byte, and the
  // length at most what remains.
  const int64_t Start = HadSelection ? std::min(FSelStart, FDataSize - 1) : CaretOffset();
  const int64_t Length = std::min(HadSelection ? FSelEnd - FSelStart + 1 : 1, FDataSize - Start);
  if (!PrepareChange(ckDelete, Start, Length, 0)) return;

  // The marks of the bytes behind the range move down with them.
  std::set<int64_t> Kept(FChangedBytes.begin(), FChangedBytes.lower_bound(Start));
  // Marks inside the range are dropped and later ones shift down by Length. They stay sorted, so
  // inserting at end() takes constant time each.
  for (auto It = FChangedBytes.lower_bound(Start + Length); It != FChangedBytes.end(); ++It)
    Kept.insert(Kept.end(), *It - Length);
  FChangedBytes.swap(Kept);

  try {
    // The buffer is as large as the tail, capped at kMoveChunk and at least 1 byte.
    std::vector<char> Buffer(
        static_cast<size_t>(std::min(kMoveChunk, std::max<int64_t>(FDataSize - Start - Length, 1))));
    for (int64_t From = Start + Length; From < FDataSize;) {
      const int64_t N = FWork->ReadAt(
          From, Buffer.data(), std::min<int64_t>(static_cast<int64_t>(Buffer.size()), FDataSize - From));
      // A read that returns nothing before the old end would loop forever, so it raises.
      if (N <= 0) throw EReadError("Stream read error");
      FWork->WriteAt(From - Length, Buffer.data(), N);
      From += N;
    }
    FWork->Truncate(FDataSize - Length);
  } catch (...) {
    // Show the copy as it now is before the error is reported.
    Resize();
    InvalidateGrid();
    throw;
  }

  // The caret is placed after the resize, in the same pane: at the start of the old selection, or
  // on the last byte if its old cell now lies past the end.
  const bool CharPane = IsCharColumn(Col());
  const int OldCol = Col();
  const int64_t OldRow = Row();
  FSelAnchor = FSelStart = FSelEnd = -1;
  FSelecting = false;
  Resize();
  if (FDataSize == 0) {
    SetCurrent(2, 0, true);
  } else if (HadSelection) {
    int C;
    int64_t R;
    CellOfByte(std::min(Start, FDataSize - 1), CharPane, C, R);
    SetCurrent(C, R, true);
  } else if (ByteAtCell(OldCol, OldRow) >= FDataSize) {
    int C;
    int64_t R;
    CellOfByte(FDataSize - 1, CharPane, C, R);
    SetCurrent(C, R, true);
  } else {
    SetCurrent(OldCol, OldRow, true);
  }
  InvalidateGrid();
}

// ---- settings -------------------------------------------------------------------------------------

void THexEditor::SetBytesPerLine(int Value) {
  // Accepts 1 to 256. The caret's byte and the selection survive the new layout, with the caret on
  // the same byte and pane in its new row: byte 53 going from 16 to 32 per line lands on row 1,
  // hex column 44.
  if (Value < 1 || Value > 256) throw EHexEditorError("Invalid BytesPerLine argument");
  if (Value == FBytesPerLine) return;
  const int64_t Caret = CaretOffset();
  const bool CharPane = IsCharColumn(Col());
  const int64_t Anchor = FSelAnchor, Start = FSelStart, End = FSelEnd;
  FBytesPerLine = Value;
  Resize();
  FSelAnchor = Anchor;
  FSelStart = Start;
  FSelEnd = End;
  int C;
  int64_t R;
  CellOfByte(FDataSize > 0 ? Caret : -1, CharPane, C, R);
  SetCurrent(C, R, true);
  InvalidateGrid();
}

void THexEditor::SetBytesPerColumn(int Value) {
  // Groups of no bytes would leave no column to end a group.
  if (Value < 1) throw EHexEditorError("Invalid BytesPerColumn argument");
  // Stored as twice the bytes per group, so 4 bytes per group are kept as 8.
  if (Value * 2 == FBytesPerColumn2) return;
  FBytesPerColumn2 = Value * 2;
  UpdateMetrics();
  InvalidateGrid();
}

void THexEditor::SetTranslation(TTranslationType Value) {
  if (Value == FTranslation) return;
  FTranslation = Value;
  InvalidateGrid();
}

void THexEditor::SetMaskWhiteSpaces(bool Value) {
  if (Value == FMaskWhiteSpaces) return;
  FMaskWhiteSpaces = Value;
  InvalidateGrid();
}

void THexEditor::SetMaskChar(uint8_t Value) {
  if (Value == FMaskChar) return;
  FMaskChar = Value;
  InvalidateGrid();
}

void THexEditor::SetSwapNibbles(bool Value) {
  if (Value == FSwapNibbles) return;
  FSwapNibbles = Value;
  InvalidateGrid();
}

void THexEditor::SetOffsetSeparator(uint8_t Value) {
  if (Value == FOffsetSeparator) return;
  FOffsetSeparator = Value;
  InvalidateGrid();
}

void THexEditor::SetOffsetDisplay(TOffsetDisplayStyle Value) {
  if (Value == FOffsetDisplay) return;
  FOffsetDisplay = Value;
  ComputeOffsetChars();
  // The offset column's width follows the digit count of the new style.
  SetColWidths(0, FOffsetChars * FCharWidth);
  InvalidateGrid();
}

// Applies the insert-mode setting again, because insert mode is allowed only while size changes
// are.
void THexEditor::SetNoSizeChange(bool Value) {
  FNoSizeChange = Value;
  SetAllowInsertMode(FAllowInsertMode);
}

// The stored permission is false whenever FNoSizeChange is set, whatever Value is.
void THexEditor::SetAllowInsertMode(bool Value) {
  FAllowInsertMode = Value && !FNoSizeChange;
  if (FAutoCaretMode) ApplyAutoCaret();
  StateChanged();
}

void THexEditor::SetShowMarkerColumn(bool Value) {
  if (Value == FShowMarkerColumn) return;
  FShowMarkerColumn = Value;
  UpdateMetrics();
  InvalidateGrid();
}

void THexEditor::SetFocusFrame(bool Value) {
  if (Value == FFocusFrame) return;
  FFocusFrame = Value;
  InvalidateGrid();
}

// Any index outside the marker array reads -1, the same as an unset marker.
int64_t THexEditor::Marker(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FMarkers.size()) ? FMarkers[static_cast<size_t>(Index)] : -1;
}

// Markers hold rows, and column 1 of both the old and the new row is repainted. An old value of -1
// is above any top row, so CellRect gives an empty rectangle and nothing is requested for it.
void THexEditor::SetMarker(int Index, int64_t ARow) {
  if (Index < 0 || Index >= static_cast<int>(FMarkers.size())) return;
  int64_t& M = FMarkers[static_cast<size_t>(Index)];
  if (M == ARow) return;
  const int64_t Old = M;
  M = ARow;
  InvalidateCell(1, Old);
  InvalidateCell(1, ARow);
}
