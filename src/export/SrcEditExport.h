#pragma once
// The common part of the exporters: an output buffer, the walk over the lines through a
// highlighter, and the decision which formatting changes between one token and the next. A concrete
// exporter (HTML, RTF) writes its format's words for those changes, the escaped token texts, the
// line breaks, and finally a header and a footer around the body.
//
// The main window owns one exporter per format. Its Export command sets ExportAsDocument, the
// highlighter and the title, calls ExportAll with the document's lines and saves the buffer.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "highlighters/SrcEditHighlighter.h"
#include "runtime/CodePage.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Font.h"
#include "runtime/Streams.h"
#include "runtime/Strings.h"
#include "runtime/Types.h"

class TSrcCustomExporter : public TComponent {
 public:
  explicit TSrcCustomExporter(TComponent* AOwner);
  ~TSrcCustomExporter() override;

  const char* ClassName() const override { return "TSrcCustomExporter"; }

  // ---- published properties ----
  // The page's background; attributes without a background of their own (clNone) take it.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  const std::string& DefaultFilter() const { return FDefaultFilter; }
  void SetDefaultFilter(const std::string& Value) { FDefaultFilter = Value; }
  // Face, size and text colour of the page; attributes without a foreground take the colour.
  const TFont& Font() const { return FFont; }
  TFont& Font() { return FFont; }
  // Copies Value's settings; nullptr restores the built-in "Courier New", 10 points, clBlack.
  void SetFont(const TFont* Value);
  // Must outlive the exporter or be taken away first; it is dropped if it is freed before.
  // Changing it empties the buffer (Clear).
  TSrcCustomHighlighter* Highlighter() const { return FHighlighter; }
  void SetHighlighter(TSrcCustomHighlighter* Value);
  // An empty title is stored as "Untitled".
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  // Off: no background change is ever written, whatever the attributes say.
  bool UseBackground() const { return FUseBackground; }
  void SetUseBackground(bool Value) { FUseBackground = Value; }

  // The document form (true) or a clipboard form (false) of the export; the Export command sets it
  // before every export. Changing it empties the buffer (Clear).
  bool ExportAsDocument() const { return FExportAsDocument; }
  void SetExportAsDocument(bool Value);

  // The number of this exporter's clipboard format (1, plain text, unless the format registered
  // its own name), and the format's name.
  virtual unsigned ClipboardFormat() const { return FClipboardFormat; }
  virtual std::string FormatName() const { return {}; }

  // Empties the buffer and resets the formatting in force.
  virtual void Clear();

  // ExportRange over the whole of Lines.
  void ExportAll(const TStrings* ALines);
  // Builds the whole document for the text from Start to Stop (column and line, both counted from
  // 1; Stop's column is not included) in the buffer, replacing what it held. Without lines or
  // without a highlighter, or for a range that starts after the last line or ends before its
  // start, it gives up silently (EAbort) and the buffer stays as it was. An empty document or an
  // empty range gives a valid document with an empty body. The walk always starts from the
  // highlighter's initial range at Start's line. Growing the buffer may fail with EOutOfMemory.
  void ExportRange(const TStrings* ALines, TPoint Start, TPoint Stop);

  // The document built by the last export, in one string (made on the first call after an export).
  const std::string& Buffer() const;
  int64_t BufferSize() const;
  // Hands the document to Write piece by piece, in order, without joining it first.
  void WriteBuffer(const std::function<void(std::string_view)>& Write) const;
  // Writes the buffer, byte for byte, through the safe writer: a file is replaced only once the
  // whole document is on disk, and a device or pipe is written as it is. EFCreateError or
  // EWriteError "Cannot save %s: reason" on failure.
  void SaveBufferToFile(const std::string& FileName) const;
  void SaveToStream(TStream& Stream) const;
  // Puts the buffer on the clipboard as text, and under the exporter's own format when it has one,
  // so that a program that understands the format pastes it formatted and any other gets the
  // document's source.
  void CopyToClipboard() const;

  // The code page of the text, for its double-byte characters: Windows-1252 unless a test says
  // otherwise.
  const TCodePage& CodePage() const { return *FCodePage; }
  void SetCodePage(const TCodePage& Value);

 protected:
  // What the concrete exporter writes. The background and foreground flags tell which colours
  // change; the style sets are the styles that end (CloseAttribute) or begin (OpenAttribute).
  // CloseAttribute is always followed by OpenAttribute for the same token: the Last... fields hold
  // the formatting in force during CloseAttribute and the token's new formatting during OpenAttribute.
  virtual void CloseAttribute(bool BackgroundChanged, bool ForegroundChanged,
                              TFontStyles FontStylesChanged) = 0;
  virtual void OpenAttribute(bool BackgroundChanged, bool ForegroundChanged,
                             TFontStyles FontStylesChanged) = 0;
  // After the last token of an export.
  virtual void CloseLastAttribute() = 0;
  // Before the first token of an export: whether its colours differ from the page's, and its style.
  virtual void OpenFirstAttribute(bool BackgroundDiffers, bool ForegroundDiffers, TFontStyles FontStyles) = 0;
  virtual void WriteToken(const std::string& Token);
  virtual void WriteLineBreak() = 0;
  // Built after the body, so that the header can list what the body used.
  virtual std::string Footer() = 0;
  virtual std::string Header() = 0;
  // A double-byte character; the base writes both bytes unchanged.
  virtual std::string EscapeDoubleByte(uint8_t LeadByte, uint8_t TrailByte) const;
  // Works out which formatting changes from the one in force to Attri's and calls the operations
  // above for it. A token of spaces never changes the text colour or the style.
  virtual void ApplyTokenAttribute(bool AllSpaces, const TSrcHighlighterAttributes& Attri);

  void AddText(std::string_view Text);
  void AddLineBreak() { AddText("\r\n"); }
  // Puts Text before everything in the buffer.
  void InsertText(std::string_view Text);
  // The token with every character replaced as Replacements says; AllSpaces tells whether every
  // character was a blank (32; an empty token counts as all spaces).
  std::string EscapeToken(std::string_view Token, bool& AllSpaces) const;
  // The same, written into Out (which is emptied first), so that the walk reuses one string.
  void EscapeTokenTo(std::string_view Token, bool& AllSpaces, std::string& Out) const;
  // Value, or Default when Value is clNone.
  static TColor ColorOrDefault(TColor Value, TColor Default) { return Value == clNone ? Default : Value; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The formatting in force in the output (never clNone), and whether no token was written yet.
  bool FFirstAttribute = true;
  TColor FLastBackground = clWindow;
  TColor FLastForeground = clWindowText;
  TFontStyles FLastStyle;
  // One entry per character code; an empty entry means the character is written as it is.
  std::array<std::string, 256> FReplacements;
  unsigned FClipboardFormat = 1;

 private:
  void WalkLines(const TStrings& Lines, TPoint Start, TPoint Stop);

  // The document: the header, built last, and the body in blocks filled one after another, so that
  // a document of any size is written into memory once and never moved to make room. Buffer()
  // joins them only for a caller that wants one string.
  std::string FHeader;
  std::vector<std::string> FBody;
  size_t FBodyUsed = 0;  // the blocks of FBody this export wrote; the rest wait for a larger one
  mutable std::string FJoined;
  mutable bool FJoinedValid = false;
  TColor FColor = clWindow;
  std::string FDefaultFilter;
  TFont FFont;
  TSrcCustomHighlighter* FHighlighter = nullptr;
  std::string FTitle;
  bool FUseBackground = false;
  bool FExportAsDocument = false;
  const TCodePage* FCodePage;
  bool FCodePageHasLeadBytes = false;
  // Reused for every token of a walk.
  std::string FEscaped;
  // Stands in for the attribute of a token that has none: no colours of its own, no style, so the
  // exporter's own colours apply.
  TSrcHighlighterAttributes FPlainAttri{std::string()};
};
