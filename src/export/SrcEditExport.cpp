#include "export/SrcEditExport.h"

#include <algorithm>
#include <climits>
#include <new>

#include "editor/SrcEditTextBuffer.h"
#include "platform/Clipboard.h"
#include "runtime/Exceptions.h"

namespace {
const char* const UntitledTitle = "Untitled";

// The size of the body's blocks: large enough that appending is nearly always a plain copy, small
// enough that the last block's unused room does not matter.
constexpr size_t kBodyBlock = size_t{4} << 20;

// A line's text without a copy where the list can lend it; Scratch holds it otherwise.
std::string_view LineOf(const TStrings& Lines, int Index, AnsiString& Scratch) {
  if (const auto* Store = dynamic_cast<const TSrcEditStringList*>(&Lines)) return Store->LineView(Index);
  Scratch = Lines.Get(Index);
  return Scratch;
}

void SetBuiltInFont(TFont& Font) {
  Font.SetName("Courier New");
  Font.SetSize(10);
  Font.SetColor(clBlack);
  Font.SetStyle({});
}
}  // namespace

TSrcCustomExporter::TSrcCustomExporter(TComponent* AOwner) : TComponent(AOwner), FCodePage(&CodePage1252()) {
  SetCodePage(*FCodePage);
  FClipboardFormat = 1;
  SetBuiltInFont(FFont);
  FColor = clWindow;
  TSrcCustomExporter::Clear();
  FTitle = UntitledTitle;
}

TSrcCustomExporter::~TSrcCustomExporter() = default;

void TSrcCustomExporter::SetCodePage(const TCodePage& Value) {
  FCodePage = &Value;
  FCodePageHasLeadBytes = false;
  for (int B = 0; B < 256 && !FCodePageHasLeadBytes; ++B)
    FCodePageHasLeadBytes = Value.IsLeadByte(static_cast<uint8_t>(B));
}

void TSrcCustomExporter::SetFont(const TFont* Value) {
  if (Value == nullptr) {
    SetBuiltInFont(FFont);
  } else {
    FFont.Assign(*Value);
  }
}

void TSrcCustomExporter::SetHighlighter(TSrcCustomHighlighter* Value) {
  if (Value == FHighlighter) return;
  if (FHighlighter != nullptr) RemoveFreeNotification(FHighlighter);
  FHighlighter = Value;
  if (FHighlighter != nullptr) FreeNotification(FHighlighter);
  Clear();
}

void TSrcCustomExporter::SetTitle(const std::string& Value) {
  FTitle = Value.empty() ? UntitledTitle : Value;
}

void TSrcCustomExporter::SetExportAsDocument(bool Value) {
  if (Value == FExportAsDocument) return;
  FExportAsDocument = Value;
  Clear();
}

void TSrcCustomExporter::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHighlighter) {
    FHighlighter = nullptr;
    Clear();
  }
}

void TSrcCustomExporter::Clear() {
  FHeader.clear();
  FBody.clear();
  FBodyUsed = 0;
  FJoined.clear();
  FJoinedValid = false;
  FLastStyle = {};
  FLastBackground = clWindow;
  FLastForeground = clWindowText;
}

// ---- building the document ------------------------------------------------------------------------

void TSrcCustomExporter::ExportAll(const TStrings* ALines) {
  ExportRange(ALines, Point(1, 1), Point(INT_MAX, INT_MAX));
}

void TSrcCustomExporter::ExportRange(const TStrings* ALines, TPoint Start, TPoint Stop) {
  if (ALines == nullptr || FHighlighter == nullptr) Abort();
  const int Count = ALines->Count();
  // A line before the first is the first: reading outside the list would only give empty lines.
  Start.Y = std::max(Start.Y, 1);
  bool EmptyRange = Count == 0;
  if (!EmptyRange) {
    if (Count < Start.Y || Stop.Y < Start.Y) Abort();
    Stop.Y = std::clamp(Stop.Y, 1, Count);
    const auto LineEnd = [&](int Y) {
      AnsiString Scratch;
      return static_cast<int>(std::min<size_t>(LineOf(*ALines, Y - 1, Scratch).size(), INT_MAX - 1)) + 1;
    };
    Stop.X = std::clamp(Stop.X, 1, LineEnd(Stop.Y));
    Start.X = std::clamp(Start.X, 1, LineEnd(Start.Y));
    // Giving up here would leave a user who chose a file for an empty document with no file at all;
    // an empty range gives an empty but valid document instead.
    EmptyRange = Start.Y == Stop.Y && Start.X >= Stop.X;
  }
  try {
    // The blocks of the last export are written again: memory once touched costs nothing more.
    FHeader.clear();
    for (std::string& Block : FBody) Block.clear();
    FBodyUsed = 0;
    FJoined.clear();
    FJoinedValid = false;
    FHighlighter->ClearRange();
    FFirstAttribute = true;
    if (!EmptyRange) WalkLines(*ALines, Start, Stop);
    if (!FFirstAttribute) CloseLastAttribute();
    InsertText(Header());
    AddText(Footer());
  } catch (const std::bad_alloc&) {
    Clear();
    FJoined.shrink_to_fit();
    throw EOutOfMemory("Out of memory while expanding memory stream");
  }
}

void TSrcCustomExporter::WalkLines(const TStrings& Lines, TPoint Start, TPoint Stop) {
  TSrcCustomHighlighter& HL = *FHighlighter;
  AnsiString Scratch;
  for (int Y = Start.Y; Y <= Stop.Y; ++Y) {
    // The highlighter keeps a view of the text: the line must live until its walk ends. The line
    // store lends its lines; a line of any length is then never copied.
    std::string_view Text = LineOf(Lines, Y - 1, Scratch);
    if (Y == Stop.Y) Text = Text.substr(0, static_cast<size_t>(Stop.X - 1));
    if (Y == Start.Y) Text = Text.substr(std::min(Text.size(), static_cast<size_t>(Start.X - 1)));
    HL.BeginLine(Text, Y - 1);
    // Tokens move through the line, so this many are plenty even with a few empty ones; a
    // highlighter that stopped advancing must not hang the export.
    size_t Guard = 2 * Text.size() + 16;
    while (!HL.AtLineEnd() && Guard-- > 0) {
      const TSrcHighlighterAttributes* Attri = HL.TokenAttribute();
      bool AllSpaces;
      EscapeTokenTo(HL.TokenText(), AllSpaces, FEscaped);
      ApplyTokenAttribute(AllSpaces, Attri != nullptr ? *Attri : FPlainAttri);
      WriteToken(FEscaped);
      HL.NextToken();
    }
    WriteLineBreak();
  }
}

void TSrcCustomExporter::ApplyTokenAttribute(bool AllSpaces, const TSrcHighlighterAttributes& Attri) {
  const TColor Background = ColorOrDefault(Attri.Background(), FColor);
  const TColor Foreground = ColorOrDefault(Attri.Foreground(), FFont.Color());
  if (FFirstAttribute) {
    FFirstAttribute = false;
    FLastBackground = Background;
    FLastForeground = Foreground;
    FLastStyle = Attri.Style();
    OpenFirstAttribute(FUseBackground && FLastBackground != FColor, FLastForeground != FFont.Color(),
                       FLastStyle);
    return;
  }
  const bool BackgroundChanged = FUseBackground && Background != FLastBackground;
  const bool ForegroundChanged = !AllSpaces && Foreground != FLastForeground;
  if (!BackgroundChanged && !ForegroundChanged && Attri.Style() == FLastStyle) return;
  const TFontStyles Removed = AllSpaces ? TFontStyles() : FLastStyle - Attri.Style();
  const TFontStyles Added = AllSpaces ? TFontStyles() : Attri.Style() - FLastStyle;
  CloseAttribute(BackgroundChanged, ForegroundChanged, Removed);
  FLastBackground = Background;
  if (!AllSpaces) {
    FLastForeground = Foreground;
    FLastStyle = Attri.Style();
  }
  OpenAttribute(BackgroundChanged, ForegroundChanged, Added);
}

void TSrcCustomExporter::WriteToken(const std::string& Token) { AddText(Token); }

std::string TSrcCustomExporter::EscapeDoubleByte(uint8_t LeadByte, uint8_t TrailByte) const {
  return std::string{static_cast<char>(LeadByte), static_cast<char>(TrailByte)};
}

std::string TSrcCustomExporter::EscapeToken(std::string_view Token, bool& AllSpaces) const {
  std::string Out;
  EscapeTokenTo(Token, AllSpaces, Out);
  return Out;
}

void TSrcCustomExporter::EscapeTokenTo(std::string_view Token, bool& AllSpaces, std::string& Out) const {
  Out.clear();
  AllSpaces = Token.find_first_not_of(' ') == std::string_view::npos;
  // Characters written as they are go out in runs, not one by one.
  size_t Plain = 0;
  for (size_t I = 0; I < Token.size(); ++I) {
    const auto C = static_cast<uint8_t>(Token[I]);
    // A double-byte character goes whole to EscapeDoubleByte before any replacement is looked up:
    // its trail byte may look like a character the format reserves, and replacing its lead byte
    // would tear it apart.
    const bool Pair = FCodePageHasLeadBytes && I + 1 < Token.size() && FCodePage->IsLeadByte(C);
    if (!Pair && FReplacements[C].empty()) continue;
    Out.append(Token.data() + Plain, I - Plain);
    if (Pair) {
      Out += EscapeDoubleByte(C, static_cast<uint8_t>(Token[I + 1]));
      ++I;
    } else {
      Out += FReplacements[C];
    }
    Plain = I + 1;
  }
  Out.append(Token.data() + Plain, Token.size() - Plain);
}

void TSrcCustomExporter::AddText(std::string_view Text) {
  FJoinedValid = false;
  while (!Text.empty()) {
    if (FBodyUsed == 0 || FBody[FBodyUsed - 1].size() == FBody[FBodyUsed - 1].capacity()) {
      if (FBodyUsed == FBody.size()) {
        FBody.emplace_back();
        FBody.back().reserve(kBodyBlock);
      }
      ++FBodyUsed;
    }
    std::string& Block = FBody[FBodyUsed - 1];
    const size_t Part = std::min(Text.size(), Block.capacity() - Block.size());
    Block.append(Text.data(), Part);
    Text.remove_prefix(Part);
  }
}

void TSrcCustomExporter::InsertText(std::string_view Text) {
  FJoinedValid = false;
  FHeader.insert(0, Text);
}

const std::string& TSrcCustomExporter::Buffer() const {
  if (!FJoinedValid) {
    FJoined.clear();
    FJoined.reserve(static_cast<size_t>(BufferSize()));
    WriteBuffer([this](std::string_view Piece) { FJoined.append(Piece); });
    FJoinedValid = true;
  }
  return FJoined;
}

int64_t TSrcCustomExporter::BufferSize() const {
  size_t Size = FHeader.size();
  for (size_t I = 0; I < FBodyUsed; ++I) Size += FBody[I].size();
  return static_cast<int64_t>(Size);
}

void TSrcCustomExporter::WriteBuffer(const std::function<void(std::string_view)>& Write) const {
  if (!FHeader.empty()) Write(FHeader);
  for (size_t I = 0; I < FBodyUsed; ++I)
    if (!FBody[I].empty()) Write(FBody[I]);
}

// ---- handing the document on ----------------------------------------------------------------------

void TSrcCustomExporter::SaveBufferToFile(const std::string& FileName) const {
  TSafeFileStream Stream(FileName);
  SaveToStream(Stream);
  Stream.Commit();
}

void TSrcCustomExporter::SaveToStream(TStream& Stream) const {
  WriteBuffer(
      [&](std::string_view Piece) { Stream.WriteBuffer(Piece.data(), static_cast<int64_t>(Piece.size())); });
}

void TSrcCustomExporter::CopyToClipboard() const {
  const unsigned Format = ClipboardFormat();
  // Format 1 is plain text itself.
  Clipboard().Set(Buffer(), Format > 1 ? Format : 0, Buffer());
}
