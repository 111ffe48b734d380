/*
 * Holds the editor's text in a line store, reads it from a file and writes it back. The reader
 * loads the whole file into one TSrcTextBlock and splits it into line views with 64-byte CR/LF bit
 * masks. LoadFromFile makes records that borrow those views, then keeps the block in FBlocks so
 * the views stay valid; edits give a line its own heap copy through Assign or AssignJoined. Every
 * mutator runs inside InUpdate and keeps FIndexOfLongestLine, the first line of greatest expanded
 * length (-1 when unknown), up to date or resets it so LongestLineLength rescans. The writer
 * buffers lines and adds the remembered line break to each.
 */
#include "editor/SrcEditTextBuffer.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Runs Change inside BeginUpdate/EndUpdate; the bracket is closed also when Change throws.
template <class F>
void InUpdate(TStrings& List, F&& Change) {
  // EndUpdate runs exactly once on either path, so the list's update nesting stays balanced even
  // when Change throws.
  List.BeginUpdate();
  try {
    Change();
  } catch (...) {
    List.EndUpdate();
    throw;
  }
  List.EndUpdate();
}

TSrcEditStringRec NewLineRec(TSrcLineText&& Text) {
  TSrcEditStringRec R;
  R.LineText = std::move(Text);
  R.Range = -1;  // all bits set: no range known yet
  R.ExpandedLength = -1;
  // The flag, not the -1, is what LongestLineLength tests before it calls ExpandLine, so a new
  // record is measured on first demand.
  R.Flags = TSrcLineFlags{lfExpandedLengthUnknown};
  return R;
}

void CheckLineLength(size_t Length) {
  // Runs before every cast of a length to the uint32_t FLength, so a length of 2^32 + 5 is refused
  // instead of wrapping to 5.
  if (Length > INT32_MAX) throw ESrcEditStringList("A line longer than 2 GiB cannot be held");
}

// Capacity after growing a full array: by 16 while small, then by a quarter.
size_t GrownCapacity(size_t Capacity) { return Capacity + (Capacity > 64 ? Capacity / 4 : 16); }

// Expanded lengths are cached as int32_t; a longer result is reported as INT32_MAX.
int32_t ClampLength(size_t Length) { return Length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Length); }

// A bit for every CR and LF among the 64 bytes at P. With lines of a few dozen bytes, a search per
// line and kind of break was the largest part of loading a file; one pass that finds both, a vector
// at a time, costs a fraction of it.
uint64_t LineBreakMask(const char* P) {
  uint64_t Mask = 0;
#if defined(__SSE2__)
  const __m128i LF = _mm_set1_epi8('\n');
  const __m128i CR = _mm_set1_epi8('\r');
  for (int I = 0; I < 4; ++I) {
    // Unaligned load: P is any 64-byte window offset, not a 16-byte boundary.
    __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I));
    __m128i Hit = _mm_or_si128(_mm_cmpeq_epi8(V, LF), _mm_cmpeq_epi8(V, CR));
    Mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(Hit))) << (16 * I);
  }
#else
  // Eight bytes at a time: a byte of X ^ C is zero exactly where X holds C. Adding 0x7F to the low
  // seven bits of a byte never carries into the next, so no byte is flagged wrongly.
  constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7F;
  auto ZeroBytes = [](uint64_t X) { return ~(((X & Low7) + Low7) | X | Low7); };
  for (int I = 0; I < 8; ++I) {
    uint64_t X = 0;
    // Builds the word byte by byte with byte K in bits 8K..8K+7 whatever the host byte order, so
    // bit positions match byte offsets as in the vector path.
    for (int K = 0; K < 8; ++K) X |= uint64_t{static_cast<unsigned char>(P[8 * I + K])} << (8 * K);
    uint64_t Hit = ZeroBytes(X ^ 0x0A0A0A0A0A0A0A0A) | ZeroBytes(X ^ 0x0D0D0D0D0D0D0D0D);
    // Gathers the top bit of each byte into one byte, the first byte lowest.
    Mask |= ((Hit >> 7) * 0x0102040810204080) >> 56 << (8 * I);
  }
#endif
  return Mask;
}
}  // namespace

// ---- line text ------------------------------------------------------------------------------------

TSrcLineText TSrcLineText::Borrow(const char* Data, size_t Length) {
  // No copy: the text points into Data, which must outlive it. Borrow never sets FOwned, so
  // Release only forgets the pointer.
  CheckLineLength(Length);
  TSrcLineText T;
  T.FData = Data;
  T.FLength = static_cast<uint32_t>(Length);
  return T;
}

TSrcLineText::TSrcLineText(TSrcLineText&& Other) noexcept
    : FData(Other.FData), FLength(Other.FLength), FOwned(Other.FOwned) {
  // Other is left empty and not owning, so a later Release of Other frees nothing that this text
  // now holds.
  Other.FData = nullptr;
  Other.FLength = 0;
  Other.FOwned = false;
}

TSrcLineText& TSrcLineText::operator=(TSrcLineText&& Other) noexcept {
  // Without the self check, Release would free the data before it is copied back from Other.
  if (this != &Other) {
    Release();
    FData = Other.FData;
    FLength = Other.FLength;
    FOwned = Other.FOwned;
    Other.FData = nullptr;
    Other.FLength = 0;
    Other.FOwned = false;
  }
  return *this;
}

void TSrcLineText::Assign(std::string_view S) {
  CheckLineLength(S.size());
  // The copy is made before Release, so S may be a view into this very text, and a failing new
  // leaves the old text in place.
  char* P = nullptr;
  if (!S.empty()) {
    P = new char[S.size()];
    std::memcpy(P, S.data(), S.size());
  }
  Release();
  FData = P;
  FLength = static_cast<uint32_t>(S.size());
  // An empty string leaves a null, non-owned pointer.
  FOwned = P != nullptr;
}

// PutReplaced passes pieces of this line's own text; all three are copied into P before Release
// frees them.
void TSrcLineText::AssignJoined(std::string_view Head, std::string_view Middle, std::string_view Tail) {
  const size_t Size = Head.size() + Middle.size() + Tail.size();
  CheckLineLength(Size);
  char* P = nullptr;
  if (Size > 0) {
    P = new char[Size];
    char* To = P;
    for (std::string_view Piece : {Head, Middle, Tail}) {
      if (Piece.empty()) continue;  // an empty piece may have no storage at all
      std::memcpy(To, Piece.data(), Piece.size());
      To += Piece.size();
    }
  }
  Release();
  FData = P;
  FLength = static_cast<uint32_t>(Size);
  FOwned = P != nullptr;
}

// Borrowed text is not freed here; its block in the list's FBlocks owns it.
void TSrcLineText::Release() noexcept {
  if (FOwned) delete[] FData;
  FData = nullptr;
  FLength = 0;
  FOwned = false;
}

TSrcTextBlock::TSrcTextBlock(size_t Size) : FData(nullptr), FSize(Size) {
  try {
    // Large sizes go to AllocateLarge, the rest to new[]; either kind of bad_alloc turns into
    // EOutOfMemory.
    FData = Size >= LargeAllocationThreshold ? static_cast<char*>(AllocateLarge(Size)) : new char[Size];
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
}

TSrcTextBlock::~TSrcTextBlock() {
  // Must repeat the constructor's size test so each buffer is freed by the routine that allocated
  // it; FSize never changes.
  if (FSize >= LargeAllocationThreshold)
    FreeLarge(FData, FSize);
  else
    delete[] FData;
}

// ---- filers ---------------------------------------------------------------------------------------

TSrcEditFileReader::TSrcEditFileReader(const std::string& FileName) {
  // fmShareDenyWrite keeps other writers out while the file is read.
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  int64_t Size = Stream.Size();
  if (Size <= 0) {
    // Many files of /proc and /sys say they are empty and are not; a pipe or a device is never
    // read here, as it may not end.
    struct stat St;
    // For any other kind of file the reader keeps no block and no data.
    if (::fstat(Stream.Handle(), &St) == 0 && S_ISREG(St.st_mode)) ReadToEnd(Stream, FileName);
    return;
  }
  // Refuses sizes from SIZE_MAX / 2 on before the block is allocated.
  if (static_cast<uint64_t>(Size) >= SIZE_MAX / 2)
    throw EOutOfMemory(Format("%s is too large to be opened", FileName.c_str()));
  FBlock = std::make_unique<TSrcTextBlock>(static_cast<size_t>(Size));
  Stream.SetPosition(0);
  // A file that shrank since its size was taken ends where its data ends; one that grew is read
  // as far as it reached when opened.
  FFileSize = Stream.Read(FBlock->Data(), Size);
  // FDataEnd is the count Read returned, not Size, so a shorter file is not split past its data.
  FData = FBlock->Data();
  FDataEnd = FFileSize;
}

void TSrcEditFileReader::ReadToEnd(TStream& Stream, const std::string& FileName) {
  std::string Data;
  std::vector<char> Chunk(64 * 1024);
  Stream.SetPosition(0);
  // Reads 64 KiB chunks until Read returns 0; the size limit is checked before every append.
  while (int64_t N = Stream.Read(Chunk.data(), static_cast<int64_t>(Chunk.size()))) {
    if (Data.size() + static_cast<size_t>(N) >= SIZE_MAX / 2)
      throw EOutOfMemory(Format("%s is too large to be opened", FileName.c_str()));
    Data.append(Chunk.data(), static_cast<size_t>(N));
  }
  // A file that turns out empty leaves no block.
  if (Data.empty()) return;
  FBlock = std::make_unique<TSrcTextBlock>(Data.size());
  std::memcpy(FBlock->Data(), Data.data(), Data.size());
  FFileSize = static_cast<int64_t>(Data.size());
  FData = FBlock->Data();
  FDataEnd = FFileSize;
}

// FWindow is the offset of the current 64-byte window, FBreaks its break bits not yet used and
// FBufPos the start of the next line. For "a\r\nb" the window's bits are 1 and 2: the first call
// returns "a" and moves to 3; the second drops bit 2 as below 3, finds no further window and
// returns "b".
std::string_view TSrcEditFileReader::ReadLineView() {
  const char* Buf = FData;
  int64_t Start = FBufPos;
  int64_t P;
  for (;;) {
    while (FBreaks == 0) {
      // No window begins before FDataEnd, so the rest of the data is the line.
      if (FWindow + 64 >= FDataEnd) {
        // The last line of a file that does not end with a line break.
        FBufPos = FDataEnd;
        return {Buf + Start, static_cast<size_t>(FDataEnd - Start)};
      }
      FWindow += 64;
      FBreaks = BreaksAt(FWindow);
    }
    // The lowest set bit is the first break still unused in the window; the next line clears it.
    P = FWindow + std::countr_zero(FBreaks);
    FBreaks &= FBreaks - 1;
    if (P >= Start) break;  // otherwise the LF of a CR LF, taken with its CR
  }
  if (Buf[P] == '\n') {
    FBufPos = P + 1;
  } else {
    // Any CR, even one without an LF, marks the file CRLF for saving.
    FLineBreakFormat = lbfCRLF;
    // CR LF is consumed as one break and a lone CR as one byte; the bound check keeps the look at
    // P + 1 inside the data.
    FBufPos = P + 1 + (P + 1 < FDataEnd && Buf[P + 1] == '\n' ? 1 : 0);
  }
  return {Buf + Start, static_cast<size_t>(P - Start)};
}

uint64_t TSrcEditFileReader::BreaksAt(int64_t Offset) const {
  // LineBreakMask always reads 64 bytes; only a whole window is read in place.
  if (FDataEnd - Offset >= 64) return LineBreakMask(FData + Offset);
  // The end of the block, padded with bytes that are no line break.
  char Tail[64] = {};
  std::memcpy(Tail, FData + Offset, static_cast<size_t>(FDataEnd - Offset));
  return LineBreakMask(Tail);
}

TSrcEditFileWriter::TSrcEditFileWriter(const std::string& FileName)
    : FStream(FileName), FBuffer(new char[InitialBufferSize]), FBufSize(InitialBufferSize) {}

void TSrcEditFileWriter::WriteLine(std::string_view S) {
  int64_t BreakLen = FLineBreakFormat == lbfCRLF ? 2 : 1;
  int64_t Need = static_cast<int64_t>(S.size()) + BreakLen;
  // Flushes when the line with its break does not fit. The buffer is enlarged only for a line
  // longer than it, after the flush, so reset discards nothing.
  if (FBufPos + Need > FBufSize) {
    Flush();
    if (FBufSize < Need) {
      FBuffer.reset(new char[static_cast<size_t>(Need)]);
      FBufSize = Need;
    }
  }
  char* P = FBuffer.get() + FBufPos;
  std::memcpy(P, S.data(), S.size());
  P += S.size();
  if (FLineBreakFormat == lbfCRLF) *P++ = '\r';
  *P = '\n';
  FBufPos += Need;
}

void TSrcEditFileWriter::Flush() {
  if (FBufPos > 0) FStream.WriteBuffer(FBuffer.get(), FBufPos);
  FBufPos = 0;
}

void TSrcEditFileWriter::Commit() {
  // Writes out the buffered tail before the stream commits.
  Flush();
  FStream.Commit();
}

// ---- line store -----------------------------------------------------------------------------------

TSrcEditStringList::TSrcEditStringList() : FConvertTabs(BestTabConverterEx(8)) {}

TSrcEditStringList::~TSrcEditStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TSrcEditStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount())
    throw ESrcEditStringList(Format("Invalid stringlist index %d", Index));
}

void TSrcEditStringList::SetUpdateState(bool Updating) {
  if (Updating)
    DoEvent(OnChanging, this);
  else
    DoEvent(OnChange, this);
}

void TSrcEditStringList::Grow() { FList.reserve(GrownCapacity(FList.capacity())); }

AnsiString TSrcEditStringList::Get(int Index) const {
  // Unlike Put, an out-of-range index yields an empty string, not an exception.
  if (Index < 0 || Index >= GetCount()) return AnsiString();
  return FList[static_cast<size_t>(Index)].LineText.Str();
}

void* TSrcEditStringList::GetObject(int Index) const {
  if (Index < 0 || Index >= GetCount()) return nullptr;
  return FList[static_cast<size_t>(Index)].LineObject;
}

TSrcLineFlags TSrcEditStringList::LineFlags(int Index) const {
  if (Index < 0 || Index >= GetCount()) return {};
  return FList[static_cast<size_t>(Index)].Flags;
}

void TSrcEditStringList::InsertItem(int Index, std::string_view S) {
  if (FList.size() == FList.capacity()) Grow();
  FList.insert(FList.begin() + Index, NewLineRec(TSrcLineText(S)));
  // The line is measured only while the cache is valid; otherwise LongestAfterInsert returns early
  // and the 0 is unused.
  LongestAfterInsert(Index, 1, FIndexOfLongestLine >= 0 ? MeasureExpanded(S) : 0);
}

// Keeps the rule that FIndexOfLongestLine is the first line of the greatest expanded length. A
// line that grows to equal the longest but lies before it takes its place.
void TSrcEditStringList::LongestAfterPut(int Index) {
  if (FIndexOfLongestLine < 0) return;
  int32_t Len = MeasureExpanded(FList[static_cast<size_t>(Index)].LineText.View());
  if (Index == FIndexOfLongestLine) {
    // Every line before it is shorter than it was, so it stays the first longest if it did not shrink.
    if (Len >= FLongestLength)
      FLongestLength = Len;
    else
      FIndexOfLongestLine = -1;
  } else if (Len > FLongestLength || (Len == FLongestLength && Index < FIndexOfLongestLine)) {
    FIndexOfLongestLine = Index;
    FLongestLength = Len;
  }
}

void TSrcEditStringList::LongestAfterInsert(int Index, int Count, int32_t Length) {
  if (FIndexOfLongestLine < 0) return;
  // Lines inserted at or before the remembered line push it back: longest at 5, two lines inserted
  // at 3, it moves to 7.
  if (Index <= FIndexOfLongestLine) FIndexOfLongestLine += Count;
  if (Length > FLongestLength || (Length == FLongestLength && Index < FIndexOfLongestLine)) {
    FIndexOfLongestLine = Index;
    FLongestLength = Length;
  }
}

void TSrcEditStringList::LongestAfterDelete(int Index, int Count) {
  if (FIndexOfLongestLine < 0) return;
  // Deleting the remembered line leaves the next longest unknown, so the cache is dropped for a
  // rescan.
  if (FIndexOfLongestLine >= Index + Count)
    FIndexOfLongestLine -= Count;
  else if (FIndexOfLongestLine >= Index)
    FIndexOfLongestLine = -1;
}

int TSrcEditStringList::Add(const AnsiString& S) {
  // Checked before Index is taken, so the count cannot pass INT_MAX.
  if (GetCount() == INT_MAX) throw ESrcEditStringList("Too many lines");
  int Index = GetCount();
  InUpdate(*this, [&] {
    InsertItem(Index, S);
    DoEvent(OnLinesAdded, this, Index);
  });
  return Index;
}

void TSrcEditStringList::AddStrings(const TStrings& Source) {
  int N = Source.Count();
  if (N == 0) return;
  if (static_cast<int64_t>(GetCount()) + N > INT_MAX) throw ESrcEditStringList("Too many lines");
  InUpdate(*this, [&] {
    // Dropped instead of measuring every new line; LongestLineLength rescans on demand.
    FIndexOfLongestLine = -1;
    size_t Needed = FList.size() + static_cast<size_t>(N);
    // Rounds up to a multiple of 16: 100 needed reserves 112.
    if (FList.capacity() < Needed) FList.reserve((Needed + 15) / 16 * 16);
    int First = GetCount();
    for (int I = 0; I < N; ++I) {
      FList.push_back(NewLineRec(TSrcLineText(Source.Strings(I))));
      FList.back().LineObject = Source.Objects(I);
    }
    // One event with the first new index for the whole batch.
    DoEvent(OnLinesAdded, this, First);
  });
}

void TSrcEditStringList::Insert(int Index, const AnsiString& S) {
  // Index may equal the count: the line is appended.
  if (Index < 0 || Index > GetCount()) throw ESrcEditStringList(Format("Invalid stringlist index %d", Index));
  if (GetCount() == INT_MAX) throw ESrcEditStringList("Too many lines");
  InUpdate(*this, [&] {
    InsertItem(Index, S);
    DoEvent(OnLineInserted, this, Index);
  });
}

void TSrcEditStringList::Delete(int Index) {
  CheckIndex(Index);
  InUpdate(*this, [&] {
    FList.erase(FList.begin() + Index);
    LongestAfterDelete(Index, 1);
    DoEvent(OnLinesDeleted, this, Index);
  });
}

void TSrcEditStringList::Clear() {
  // Reset even for an empty list, before the early return.
  FIndexOfLongestLine = -1;
  if (FList.empty()) return;
  InUpdate(*this, [&] {
    // Swapping with an empty vector frees the capacity too. The records go before the blocks, so
    // no borrowed view outlives its block.
    TRecords().swap(FList);
    FBlocks.clear();
    DoEvent(OnListCleared, this);
  });
}

void TSrcEditStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  InUpdate(*this, [&] {
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
    // Lengths move with their lines, so only the remembered index has to follow.
    if (FIndexOfLongestLine == Index1)
      FIndexOfLongestLine = Index2;
    else if (FIndexOfLongestLine == Index2)
      FIndexOfLongestLine = Index1;
  });
}

void TSrcEditStringList::Put(int Index, const AnsiString& S) {
  if (Index == 0 && GetCount() == 0) {
    Add(S);
    return;
  }
  CheckIndex(Index);
  InUpdate(*this, [&] {
    TSrcEditStringRec& R = FList[static_cast<size_t>(Index)];
    R.LineText.Assign(S);
    // New text: its expanded length and tab state must be found again.
    R.Flags.Include(lfExpandedLengthUnknown).Exclude(lfHasTabs).Exclude(lfHasNoTabs);
    LongestAfterPut(Index);
    DoEvent(OnLineReplaced, this, Index);
  });
}

void TSrcEditStringList::PutReplaced(int Index, size_t Pos, size_t Count, std::string_view Text) {
  CheckIndex(Index);
  InUpdate(*this, [&] {
    TSrcEditStringRec& R = FList[static_cast<size_t>(Index)];
    const std::string_view Old = R.LineText.View();
    // Pos and Count are clamped to the line: with 5 characters, Pos 7 and Count 3 become 5 and 0,
    // so Text is appended.
    Pos = std::min(Pos, Old.size());
    Count = std::min(Count, Old.size() - Pos);
    // The pieces are views into the current text; AssignJoined copies them before it releases it.
    R.LineText.AssignJoined(Old.substr(0, Pos), Text, Old.substr(Pos + Count));
    R.Flags.Include(lfExpandedLengthUnknown).Exclude(lfHasTabs).Exclude(lfHasNoTabs);
    LongestAfterPut(Index);
    DoEvent(OnLineReplaced, this, Index);
  });
}

void TSrcEditStringList::PutObject(int Index, void* Obj) {
  CheckIndex(Index);
  InUpdate(*this, [&] { FList[static_cast<size_t>(Index)].LineObject = Obj; });
}

void TSrcEditStringList::DoSetCapacity(int NewCapacity) {
  // Never below the lines held: that would drop text.
  size_t N = static_cast<size_t>(std::max(NewCapacity, GetCount()));
  if (N == FList.capacity()) return;
  // A fresh vector reserved for exactly N, since reserve cannot shrink; records are moved, so
  // borrowed pointers stay the same.
  TRecords NewList;
  NewList.reserve(N);
  for (auto& R : FList) NewList.push_back(std::move(R));
  FList.swap(NewList);
}

void TSrcEditStringList::InsertBlankLines(int Index, int NumLines) {
  if (NumLines <= 0) return;
  if (Index < 0 || Index > GetCount()) throw ESrcEditStringList(Format("Invalid stringlist index %d", Index));
  if (static_cast<int64_t>(GetCount()) + NumLines > INT_MAX) throw ESrcEditStringList("Too many lines");
  InUpdate(*this, [&] {
    size_t Needed = FList.size() + static_cast<size_t>(NumLines);
    if (FList.capacity() < Needed) FList.reserve(Needed);
    size_t OldCount = FList.size();
    FList.resize(OldCount + static_cast<size_t>(NumLines));
    // Shifts the tail back by NumLines; the gap holds moved-from records.
    std::move_backward(FList.begin() + Index, FList.begin() + static_cast<std::ptrdiff_t>(OldCount),
                       FList.end());
    // The gap is reset to default records, unlike NewLineRec's.
    for (int I = 0; I < NumLines; ++I) FList[static_cast<size_t>(Index + I)] = TSrcEditStringRec{};
    // The lines behind move, and the remembered longest line with them.
    LongestAfterInsert(Index, NumLines, 0);
    DoEvent(OnLinesAdded, this, Index);
  });
}

void TSrcEditStringList::DeleteLineBlock(int Index, int NumLines) {
  if (NumLines <= 0) return;
  if (Index < 0 || Index > GetCount()) throw ESrcEditStringList(Format("Invalid stringlist index %d", Index));
  // 64-bit sum, so Index + NumLines cannot overflow int.
  if (static_cast<int64_t>(Index) + NumLines > GetCount())
    throw ESrcEditStringList(Format("Invalid stringlist index %d", Index + NumLines - 1));
  InUpdate(*this, [&] {
    FList.erase(FList.begin() + Index, FList.begin() + Index + NumLines);
    LongestAfterDelete(Index, NumLines);
    DoEvent(OnLinesDeleted, this, Index);
  });
}

TSrcEditRange TSrcEditStringList::Ranges(int Index) const {
  // Out of range yields range 0.
  if (Index < 0 || Index >= GetCount()) return 0;
  return FList[static_cast<size_t>(Index)].Range;
}

void TSrcEditStringList::SetRanges(int Index, TSrcEditRange Value) {
  CheckIndex(Index);
  InUpdate(*this, [&] { FList[static_cast<size_t>(Index)].Range = Value; });
}

void TSrcEditStringList::SetTabWidth(int Value) {
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  FConvertTabs = BestTabConverterEx(Value);
  // Every cached expanded length depends on the tab width.
  FIndexOfLongestLine = -1;
  for (auto& R : FList) {
    R.ExpandedLength = -1;
    R.Flags.Exclude(lfHasNoTabs).Include(lfExpandedLengthUnknown);
  }
}

AnsiString TSrcEditStringList::ExpandedLine(int Index) const {
  if (Index < 0 || Index >= GetCount()) return AnsiString();
  TSrcEditStringRec& R = FList[static_cast<size_t>(Index)];
  // A line known to have no tabs is its own expansion.
  if (R.Flags.Contains(lfHasNoTabs)) return R.LineText.Str();
  if (R.LineText.Empty()) {
    R.ExpandedLength = 0;
    R.Flags = TSrcLineFlags{lfHasNoTabs};
    return AnsiString();
  }
  bool HasTabs;
  // Caches the expanded length and tab flag so later calls can skip the conversion.
  AnsiString Result = FConvertTabs(R.LineText.View(), FTabWidth, HasTabs);
  R.ExpandedLength = ClampLength(Result.size());
  R.Flags.Exclude(lfExpandedLengthUnknown).Exclude(lfHasTabs).Exclude(lfHasNoTabs);
  R.Flags.Include(HasTabs ? lfHasTabs : lfHasNoTabs);
  return Result;
}

int32_t TSrcEditStringList::MeasureExpanded(std::string_view Text) const {
  const int64_t Len = ExpandedWidth(Text, FTabWidth);
  return Len > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Len);
}

std::string_view TSrcEditStringList::ExpandedPrefix(int Index, int64_t Columns, AnsiString& Buffer) const {
  if (Index < 0 || Index >= GetCount()) return {};
  return ::ExpandedPrefix(FList[static_cast<size_t>(Index)].LineText.View(), FTabWidth, Columns, Buffer);
}

void TSrcEditStringList::ExpandLine(int Index) const {
  // Fills the cache like ExpandedLine, but the line is only measured, never copied.
  TSrcEditStringRec& R = FList[static_cast<size_t>(Index)];
  std::string_view Text = R.LineText.View();
  R.ExpandedLength = MeasureExpanded(Text);
  R.Flags.Exclude(lfExpandedLengthUnknown).Exclude(lfHasTabs).Exclude(lfHasNoTabs);
  // Tab presence comes from a search for the first tab, not from the conversion.
  R.Flags.Include(FindFirstTab(Text) >= 0 ? lfHasTabs : lfHasNoTabs);
}

int TSrcEditStringList::LongestLineLength() const {
  // Rescans when unknown; only a strictly greater length replaces Best, so the first longest line
  // wins.
  if (FIndexOfLongestLine < 0) {
    int32_t Best = -1;
    for (int I = 0, N = GetCount(); I < N; ++I) {
      TSrcEditStringRec& R = FList[static_cast<size_t>(I)];
      if (R.Flags.Contains(lfExpandedLengthUnknown)) ExpandLine(I);
      if (R.ExpandedLength > Best) {
        Best = R.ExpandedLength;
        FIndexOfLongestLine = I;
      }
    }
    FLongestLength = Best;
  }
  // An empty list leaves the index at -1 and gives 0.
  if (FIndexOfLongestLine < 0 || FIndexOfLongestLine >= GetCount()) return 0;
  return FLongestLength;
}

void TSrcEditStringList::LoadFromFile(const std::string& FileName) {
  // Read everything first: a file that cannot be read to its end leaves the document as it was.
  TSrcEditFileReader Reader(FileName);
  TRecords NewList;
  // Once a sample of lines is read, the record array is sized from their average length, with a
  // margin: moving a large array again and again would cost more than the reading itself, and the
  // pages of an over-estimate that are never written cost nothing.
  const size_t SampleLines = 4096;
  int64_t SampleBytes = 0;
  while (!Reader.AtEndOfFile()) {
    if (NewList.size() == static_cast<size_t>(INT_MAX))
      throw ESrcEditStringList(Format("Cannot load %s: too many lines", FileName.c_str()));
    if (NewList.size() == NewList.capacity()) NewList.reserve(GrownCapacity(NewList.capacity()));
    std::string_view Line = Reader.ReadLineView();
    // The record borrows the view into the reader's block; nothing is copied.
    NewList.push_back(NewLineRec(TSrcLineText::Borrow(Line.data(), Line.size())));
    if (NewList.size() <= SampleLines) {
      // The +1 stands for the break byte. Example: 4096 lines of 163840 bytes average 40; a file
      // of 4000000 bytes gives 100000, plus an eighth and 16: 112516.
      SampleBytes += static_cast<int64_t>(Line.size()) + 1;
      if (NewList.size() == SampleLines) {
        int64_t Estimate =
            Reader.FileSize() / std::max<int64_t>(1, SampleBytes / static_cast<int64_t>(SampleLines));
        Estimate += Estimate / 8 + 16;
        if (Estimate > static_cast<int64_t>(NewList.capacity()))
          NewList.reserve(static_cast<size_t>(std::min<int64_t>(Estimate, INT_MAX)));
      }
    }
  }
  // Taken only after every line is read; the new records borrow it.
  std::unique_ptr<TSrcTextBlock> Block = Reader.TakeBlock();
  InUpdate(*this, [&] {
    // Clear frees the old records and their blocks before the new ones come in.
    Clear();
    FList.swap(NewList);
    // A file with no data has no block.
    if (Block) FBlocks.push_back(std::move(Block));
    FIndexOfLongestLine = -1;
    FLineBreakFormat = Reader.LineBreakFormat();
    // One OnLinesAdded per line, unlike AddStrings.
    if (OnLinesAdded)
      for (int I = 0, N = GetCount(); I < N; ++I) OnLinesAdded(this, I);
  });
}

void TSrcEditStringList::SaveToFile(const std::string& FileName) {
  TSrcEditFileWriter Writer(FileName);
  Writer.SetLineBreakFormat(FLineBreakFormat);
  // Every line, the last included, is written with a line break.
  for (const auto& R : FList) Writer.WriteLine(R.LineText.View());
  Writer.Commit();
}
