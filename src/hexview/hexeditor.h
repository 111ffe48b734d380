#pragma once
// The hex view: files that are not text, shown one row per BytesPerLine bytes with the row's
// offset, the bytes as pairs of hexadecimal digits and the same bytes as characters. The view never
// touches the file it shows: loading copies it to a private working file in the temporary folder,
// every change goes to that copy, and the copy goes when the view does.
//
// The grid's cells are characters on screen. With B = BytesPerLine there are 3B + 3 columns:
// 0 the row offset, 1 the marker digit (both fixed), 2 .. 2B + 1 the nibbles (byte k of a row in
// 2 + 2k and 3 + 2k), 2B + 2 the gap between the panes, 2B + 3 .. 3B + 2 the characters.
// The data is addressed by 0-based byte offsets, 64 bits wide: files beyond 4 GiB are viewed like
// any other, reading only a 64 KiB window around the rows on screen.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "hexview/Grid.h"
#include "runtime/Exceptions.h"

QUILLO_DECLARE_EXCEPTION(EHexEditorError, Exception);

enum TTranslationType { ttAnsi, ttDos8, ttASCII, ttMac, ttEBCDIC };
enum TOffsetDisplayStyle { odHex, odDec, odOctal, odNone };
enum TCaretStyle { csFull, csLeftLine, csBottomLine };

using TKeyPressEvent = TMethod<void(TObject* Sender, uint8_t& Key)>;

class THexEditor;

// The view's colours, owned by the view; every change repaints it.
class TColors : public TPersistent {
 public:
  explicit TColors(THexEditor* AOwner);
  const char* ClassName() const override { return "TColors"; }

  TColor Background() const { return FBackground; }
  void SetBackground(TColor Value);
  TColor PositionBackground() const { return FPositionBackground; }
  void SetPositionBackground(TColor Value) { Set(FPositionBackground, Value); }
  TColor PositionText() const { return FPositionText; }
  void SetPositionText(TColor Value) { Set(FPositionText, Value); }
  TColor ChangedBackground() const { return FChangedBackground; }
  void SetChangedBackground(TColor Value) { Set(FChangedBackground, Value); }
  TColor ChangedText() const { return FChangedText; }
  void SetChangedText(TColor Value) { Set(FChangedText, Value); }
  TColor CursorFrame() const { return FCursorFrame; }
  void SetCursorFrame(TColor Value) { Set(FCursorFrame, Value); }
  TColor Offset() const { return FOffset; }
  void SetOffset(TColor Value) { Set(FOffset, Value); }
  TColor OddColumn() const { return FOddColumn; }
  void SetOddColumn(TColor Value);
  TColor EvenColumn() const { return FEvenColumn; }
  void SetEvenColumn(TColor Value);
  // Each component replaced by 255 minus it: selected hexadecimal text.
  TColor EvenInverted() const { return FEvenInverted; }
  TColor OddInverted() const { return FOddInverted; }

 private:
  void Set(TColor& Field, TColor Value);
  THexEditor* FOwner;
  TColor FBackground = clWindow;
  TColor FPositionBackground = 0x000080;
  TColor FPositionText = 0xFFFFFF;
  TColor FChangedBackground = 0xA8FFFF;
  TColor FChangedText = 0x000080;
  TColor FCursorFrame = 0x800000;
  TColor FOffset = 0x000000;
  TColor FOddColumn = 0xFF0000;
  TColor FEvenColumn = 0x800000;
  TColor FOddInverted = 0x00FFFF;
  TColor FEvenInverted = 0x7FFFFF;
};

class THexEditor : public TCustomGrid {
 public:
  explicit THexEditor(TComponent* AOwner);
  ~THexEditor() override;
  const char* ClassName() const override { return "THexEditor"; }

  // ---- data
  // Copies the file to the working file and shows the copy. A file that does not exist, is not a
  // regular file or cannot be read changes nothing and answers false. A copy that fails part way
  // leaves the view empty and raises the error: a short copy is never shown as the file.
  bool LoadFromFile(const std::string& AFileName);
  // An empty view named Name.
  void NewDocument(const std::string& Name);
  const std::string& FileName() const { return FFileName; }
  int64_t DataSize() const { return FDataSize; }
  // The loaded file could not be opened for writing (the working copy always can).
  bool IsReadOnlyFile() const { return FIsReadOnlyFile; }
  bool Modified() const { return FModified; }
  // False also forgets which bytes changed and repaints; True only sets the flag.
  void SetModified(bool Value);
  // The byte under the caret, 0 .. DataSize - 1 (0 without data).
  int64_t CaretOffset() const;
  int64_t SelectionLength() const { return FSelStart < 0 ? 0 : FSelEnd - FSelStart + 1; }
  int64_t SelStart() const { return FSelStart; }
  int64_t SelEnd() const { return FSelEnd; }
  int64_t SelAnchor() const { return FSelAnchor; }
  // Overwritten since loading or since Modified was last cleared.
  bool ByteChanged(int64_t Offset) const { return FChangedBytes.count(Offset) != 0; }
  bool InsertMode() const { return FInsertFlag && FAllowInsertMode && !FNoSizeChange; }

  // Direct access to the working copy. Reads outside the data give 0 (or fewer bytes); writes must
  // lie inside it (EHexEditorError otherwise): the data's length changes only through the editing
  // operations.
  uint8_t ReadByte(int64_t Offset);
  void WriteByte(int64_t Offset, uint8_t Value);
  std::string ReadBlock(int64_t Offset, int64_t Count);
  void WriteBlock(int64_t Offset, std::string_view Bytes);

  // Overwrites one byte when the change is allowed, marks it changed and repaints its cells.
  void ChangeByte(uint8_t OldValue, uint8_t NewValue, int64_t Offset);
  // Removes the selection, or the byte under the caret.
  void DeleteRange();

  // ---- translation
  // How a byte shows in the character pane.
  char32_t ByteToDisplayChar(uint8_t Byte) const;
  // The byte a typed ANSI character stands for; 0 when it is refused.
  uint8_t TypedCharToByte(uint8_t Char) const;

  // ---- cells and offsets
  // The byte of a cell, and whether the cell lies in the character pane.
  int64_t ByteAtCell(int ACol, int64_t ARow, bool* CharPane = nullptr) const;
  // The cell of a byte: its first shown nibble, or its character. A negative offset gives (2, 0).
  void CellOfByte(int64_t Offset, bool CharPane, int& ACol, int64_t& ARow) const;
  // The same byte's column in the other pane.
  int TwinColumn(int ACol) const;
  bool IsCharColumn(int ACol) const { return ACol > 2 * FBytesPerLine + 2; }
  int GapColumn() const { return 2 * FBytesPerLine + 2; }
  // The text of column 0 for the row starting at Start.
  std::string RowOffsetText(int64_t Start) const;
  int OffsetChars() const { return FOffsetChars; }
  // Cell width and row height in pixels, from the font.
  int CharWidth() const { return FCharWidth; }
  int RowHeight() const { return DefaultRowHeight(); }

  // ---- markers
  int64_t Marker(int Index) const;  // -1 when unset
  void SetMarker(int Index, int64_t ARow);

  // ---- settings
  int BytesPerLine() const { return FBytesPerLine; }
  void SetBytesPerLine(int Value);  // 1..256, else "Invalid BytesPerLine argument"
  int BytesPerColumn() const { return FBytesPerColumn2 / 2; }
  void SetBytesPerColumn(int Value);  // at least 1
  TTranslationType Translation() const { return FTranslation; }
  void SetTranslation(TTranslationType Value);
  bool MaskWhiteSpaces() const { return FMaskWhiteSpaces; }
  void SetMaskWhiteSpaces(bool Value);
  uint8_t MaskChar() const { return FMaskChar; }
  void SetMaskChar(uint8_t Value);
  bool SwapNibbles() const { return FSwapNibbles; }
  void SetSwapNibbles(bool Value);
  TOffsetDisplayStyle OffsetDisplay() const { return FOffsetDisplay; }
  void SetOffsetDisplay(TOffsetDisplayStyle Value);
  uint8_t OffsetSeparator() const { return FOffsetSeparator; }
  void SetOffsetSeparator(uint8_t Value);
  bool ReadOnlyView() const { return FReadOnlyView; }
  void SetReadOnlyView(bool Value) { FReadOnlyView = Value; }
  bool NoSizeChange() const { return FNoSizeChange; }
  void SetNoSizeChange(bool Value);
  bool AllowInsertMode() const { return FAllowInsertMode; }
  void SetAllowInsertMode(bool Value);
  bool CreateBackup() const { return FCreateBackup; }
  void SetCreateBackup(bool Value) { FCreateBackup = Value; }
  const std::string& BackupExtension() const { return FBackupExtension; }
  void SetBackupExtension(const std::string& Value) { FBackupExtension = Value; }
  TCaretStyle CaretStyle() const { return FCaretStyle; }
  void SetCaretStyle(TCaretStyle Value);
  bool AutoCaretMode() const { return FAutoCaretMode; }
  void SetAutoCaretMode(bool Value);
  bool FocusFrame() const { return FFocusFrame; }
  void SetFocusFrame(bool Value);
  bool ShowMarkerColumn() const { return FShowMarkerColumn; }
  void SetShowMarkerColumn(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  TColors& Colors() { return *FColors; }

  // Selection, modification or mode may have changed; raised later, from the event loop.
  TNotifyEvent OnStateChanged;
  // Sees every typed character first and may replace it (0 drops it).
  TKeyPressEvent OnKeyPress;

  // ---- working files
  // The working file while there is one, else "".
  const std::string& WorkingFileName() const;
  // Working files that an earlier run left in Folder (it crashed or was killed) are removed; those of
  // views still open, in this or another running program, are kept (the process that made one still
  // runs, or holds its lock). Answers how many went. Run once by the first view of a run; the
  // program runs it at start-up too.
  static int RemoveLeftoverWorkingFiles(const std::string& Folder);

  // ---- TControlCore
  void Attach(TWindowHost* AHost) override;
  void FocusIn() override;
  void FocusOut() override;
  unsigned DialogCodes(TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(uint8_t& Char) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) override;
  void Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) override;
  bool MouseWheel(int WheelDelta, TShiftState Shift, TPoint P) override;

  void Loaded() override;

 protected:
  bool SelectCell(int ACol, int64_t ARow) override;
  void DrawCell(TCanvas& Canvas, int ACol, int64_t ARow, const TRect& ARect, TGridDrawState AState) override;
  void FontChanged() override;
  void TopLeftChanged() override;

 private:
  friend class TColors;
  class TWorkingFile;
  enum TChangeKind { ckReplace, ckDelete, ckInsert, ckAppend };

  // ---- model
  void CloseStream();
  void Resize();
  void UpdateMetrics();
  void ComputeOffsetChars();
  bool PrepareChange(TChangeKind Kind, int64_t Offset, int64_t OldLength, int64_t NewLength);
  // Makes the read cache hold the bytes from Offset to the end of its row; false when it cannot.
  bool CacheRow(int64_t Offset);
  int CachedByte(int64_t Offset);  // -1 outside the data
  void StateChanged();
  void PostStateChanged();
  void FireStateChanged();
  void TruncateChanged(int64_t Size);

  // ---- input
  void DropSelection(bool Repaint);
  void ExtendSelection(int OldCol, int64_t OldRow, int NewCol, int64_t NewRow);
  void CreateHexCaret();
  void ApplyAutoCaret();
  void PlaceCaret();
  void MoveTo(int64_t Offset, bool CharPane);
  void StepRight();
  void StepLeft();
  void RepaintByte(int64_t Offset);
  void TypeChar(uint8_t Char);
  // KeyDown's parts. EditKey takes Delete (Key becomes 0) and turns a Backspace that cannot delete
  // into the grid's Left (answers true); the others answer whether the key was theirs.
  void ToggleInsertMode();
  bool EditKey(uint16_t& Key, TShiftState Shift);
  // Pages, Home, End and the arrows.
  bool MoveKey(uint16_t Key, TShiftState Shift);
  // Ctrl+T and Tab to the other pane, Shift to start extending the selection.
  bool SwitchKey(uint16_t Key, TShiftState Shift);
  // Ctrl+Shift+digit sets a marker on the row, Ctrl+digit goes to one.
  bool MarkerKey(uint16_t Key, TShiftState Shift);

  std::string FFileName = "---";
  std::unique_ptr<TWorkingFile> FWork;
  bool FStreamOpen = false;
  int64_t FDataSize = 0;
  std::vector<uint8_t> FCache;
  int64_t FCacheStart = -1;
  int64_t FCacheLength = 0;
  bool FIsReadOnlyFile = true;
  bool FModified = false;
  std::set<int64_t> FChangedBytes;
  int64_t FSelAnchor = -1;
  int64_t FSelStart = -1;
  int64_t FSelEnd = -1;
  bool FSelecting = false;
  std::array<int64_t, 10> FMarkers;
  bool FInsertFlag = false;
  bool FAltReleased = false;
  bool FInSelectCell = false;

  int FBytesPerLine = 16;
  int FBytesPerColumn2 = 4;
  TTranslationType FTranslation = ttAnsi;
  bool FMaskWhiteSpaces = true;
  uint8_t FMaskChar = '.';
  bool FSwapNibbles = false;
  TOffsetDisplayStyle FOffsetDisplay = odHex;
  uint8_t FOffsetSeparator = ':';
  bool FReadOnlyView = false;
  bool FNoSizeChange = false;
  bool FAllowInsertMode = false;
  bool FCreateBackup = true;
  std::string FBackupExtension = ".bak";
  TCaretStyle FCaretStyle = csFull;
  bool FAutoCaretMode = true;
  bool FFocusFrame = true;
  bool FShowMarkerColumn = true;
  bool FWantTabs = true;
  std::unique_ptr<TColors> FColors;

  int FCharWidth = 1;
  int FOffsetChars = 4;
  TPixelImage FCaretImage;
  bool FCaretCreated = false;
  // Lets a posted notification find out that the view has gone meanwhile.
  std::shared_ptr<THexEditor*> FSelf;
  bool FStatePosted = false;
};
