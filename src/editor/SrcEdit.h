#pragma once
// The syntax-highlighting editor control. TCustomSrcEdit is the control's logic: the text position
// of caret and selection, the scrolling position, the options, the update lock that batches caret,
// scroll-bar and status notifications, the reactions to its line store, and its painting. A window
// host (the Qt widget, or a test's fake) shows it through the TControlCore interface.
//
// Positions are (X, Y): Y the 1-based line, X the 1-based character index into the stored line (a
// tab is one character). Display columns (tabs expanded) serve only pixels and scrolling.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/SrcEditKbdHandler.h"
#include "editor/SrcEditKeyCmds.h"
#include "editor/SrcEditMiscClasses.h"
#include "editor/SrcEditSearch.h"
#include "editor/SrcEditTextBuffer.h"
#include "editor/SrcEditTypes.h"
#include "editor/SrcEditUndo.h"
#include "editor/SrcTextDrawer.h"
#include "highlighters/SrcEditHighlighter.h"
#include "platform/Graphics.h"
#include "platform/Window.h"
#include "runtime/CodePage.h"
#include "runtime/Colors.h"
#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Exceptions.h"
#include "runtime/Font.h"
#include "runtime/Keys.h"
#include "runtime/Strings.h"
#include "runtime/Types.h"

QUILLO_DECLARE_EXCEPTION(ESrcEditError, Exception);

class TCustomSrcEdit;

// ---- marks ----------------------------------------------------------------------------------------

// A glyph in the gutter on one line; a bookmark when BookmarkNumber is 0..9.
class TSrcEditMark : public TObject {
 public:
  explicit TSrcEditMark(TCustomSrcEdit* AOwner) : FOwner(AOwner) {}
  const char* ClassName() const override { return "TSrcEditMark"; }

  // The control whose mark list holds the mark; none (and forgotten) once it no longer does.
  virtual TCustomSrcEdit* GetOwner();
  int Column() const { return FColumn; }
  virtual void SetColumn(int Value) { FColumn = Value; }
  int ImageIndex() const { return FImageIndex; }
  virtual void SetImageIndex(int Value);
  int Line() const { return FLine; }
  virtual void SetLine(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool InternalImage() const { return FInternalImage; }
  void SetInternalImage(bool Value);
  int BookmarkNumber() const { return FBookmarkNumber; }
  void SetBookmarkNumber(int Value) { FBookmarkNumber = Value; }
  bool IsBookmark() const { return FBookmarkNumber >= 0; }

 private:
  friend class TSrcEditMarkList;
  void RepaintLine(int ALine);

  TCustomSrcEdit* FOwner;
  bool FListed = false;  // has been in the owner's mark list
  int FLine = 0;
  int FColumn = 0;
  int FImageIndex = 0;
  int FBookmarkNumber = -1;
  bool FVisible = false;
  bool FInternalImage = false;
};

// The control's marks in the order added; the list owns them.
class TSrcEditMarkList : public TObject {
 public:
  explicit TSrcEditMarkList(TCustomSrcEdit* AOwner) : FOwner(AOwner) {}
  ~TSrcEditMarkList() override;
  TSrcEditMarkList(const TSrcEditMarkList&) = delete;
  TSrcEditMarkList& operator=(const TSrcEditMarkList&) = delete;
  const char* ClassName() const override { return "TSrcEditMarkList"; }

  // Takes ownership; raises OnChange.
  void Add(TSrcEditMark* Item);
  // Hands the mark back to the caller (nullptr if it was not listed); raises OnChange.
  std::unique_ptr<TSrcEditMark> Remove(TSrcEditMark* Item);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  TSrcEditMark* Items(int Index) const;
  bool Contains(const TSrcEditMark* Item) const;
  // The marks of Line in list order, at most MaxMarksPerLine.
  static constexpr int MaxMarksPerLine = 16;
  std::vector<TSrcEditMark*> MarksForLine(int Line) const;
  TCustomSrcEdit* Owner() const { return FOwner; }

  TNotifyEvent OnChange;

 private:
  TCustomSrcEdit* FOwner;
  std::vector<std::unique_ptr<TSrcEditMark>> FItems;
};

// ---- events ---------------------------------------------------------------------------------------

using TSrcStatusChangeEvent = TMethod<void(TObject* Sender, TSrcStatusChanges Changes)>;
using TSrcPlaceMarkEvent = TMethod<void(TObject* Sender, TSrcEditMark*& Mark)>;
using TSrcProcessCommandEvent =
    TMethod<void(TObject* Sender, TSrcEditorCommand& Command, char& AChar, void* Data)>;
using TSrcContextHelpEvent = TMethod<void(TObject* Sender, const AnsiString& Word)>;
using TSrcDropFilesEvent = TMethod<void(TObject* Sender, int X, int Y, TStrings* AFiles)>;
using TGutterClickEvent = TMethod<void(TObject* Sender, int X, int Y, int Line, TObject* Mark)>;
using TPaintEvent = TMethod<void(TObject* Sender, TCanvas* ACanvas)>;
using TReplaceTextEvent = TMethod<void(TObject* Sender, const AnsiString& ASearch, const AnsiString& AReplace,
                                       int Line, int Column, TSrcReplaceAction& Action)>;
using TSpecialLineColorsEvent =
    TMethod<void(TObject* Sender, int Line, bool& Special, TColor& FG, TColor& BG)>;
using TMouseEvent = TMethod<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TMethod<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TDragOverEvent =
    TMethod<void(TObject* Sender, TDragSource* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TMethod<void(TObject* Sender, TDragSource* Source, int X, int Y)>;

// What AttributeAtPosition found.
struct TSrcTokenAtPosition {
  bool Found = false;
  AnsiString Token;
  TSrcHighlighterAttributes* Attribute = nullptr;
  int TokenKind = 0;
  int Start = 0;  // 1-based character index of the token's first character
};

// ---- the control ----------------------------------------------------------------------------------

class TCustomSrcEdit : public TComponent, public TControlCore {
 public:
  explicit TCustomSrcEdit(TComponent* AOwner);
  ~TCustomSrcEdit() override;
  const char* ClassName() const override { return "TCustomSrcEdit"; }

  // ---- the platform control's own properties
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  const TFont& Font() const { return FFont; }
  // A font of proportional pitch is replaced by "Courier New" with its size, style and colour.
  void SetFont(const TFont& Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  bool ParentFont() const { return FParentFont; }
  bool ParentColor() const { return FParentColor; }
  bool DoubleBuffered() const { return false; }
  // The size the control asks for before a window shows it.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int AWidth, int AHeight);
  // The window's client area, or the control's own size while it has no window.
  TSize ClientSize() const;
  int ClientWidth() const { return ClientSize().CX; }
  int ClientHeight() const { return ClientSize().CY; }
  TWindowHost* Host() const { return FHost; }
  bool HandleAllocated() const { return FHost != nullptr; }
  bool Focused() const { return FHost != nullptr && FHost->Focused(); }

  // ---- published properties
  TSrcBookMarkOpt& BookMarkOptions() { return *FBookMarkOptions; }
  void SetBookMarkOptions(const TSrcBookMarkOpt& Value) { FBookMarkOptions->Assign(&Value); }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int ExtraLineSpacing() const { return FExtraLineSpacing; }
  void SetExtraLineSpacing(int Value);
  TSrcGutter& Gutter() { return *FGutter; }
  void SetGutter(const TSrcGutter& Value) { FGutter->Assign(&Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TSrcCustomHighlighter* Highlighter() const { return FHighlighter; }
  void SetHighlighter(TSrcCustomHighlighter* Value);
  TSrcEditCaretType InsertCaret() const { return FInsertCaret; }
  void SetInsertCaret(TSrcEditCaretType Value);
  bool InsertMode() const { return FInsertMode; }
  void SetInsertMode(bool Value);
  TSrcEditStringList& Lines() { return *FLines; }
  const TSrcEditStringList& Lines() const { return *FLines; }
  void SetLines(const TStrings& Value) { FLines->Assign(Value); }
  int MaxLeftChar() const { return FMaxLeftChar; }
  void SetMaxLeftChar(int Value);  // limited to 1..32767
  int MaxUndo() const { return FUndoList->MaxUndo(); }
  void SetMaxUndo(int Value);  // negative values are ignored
  TSrcEditorOptions Options() const { return FOptions; }
  void SetOptions(TSrcEditorOptions Value);
  TSrcEditCaretType OverwriteCaret() const { return FOverwriteCaret; }
  void SetOverwriteCaret(TSrcEditCaretType Value);
  bool ReadOnly() const { return GetReadOnly(); }
  int RightEdge() const { return FRightEdge; }
  void SetRightEdge(int Value);
  TColor RightEdgeColor() const { return FRightEdgeColor; }
  void SetRightEdgeColor(TColor Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
  void SetScrollBarStyle(TScrollBarStyle Value);
  TSrcSelectedColor& SelectedColor() { return *FSelectedColor; }
  void SetSelectedColor(const TSrcSelectedColor& Value) { FSelectedColor->Assign(&Value); }
  TSrcSelectionMode SelectionMode() const { return FSelectionMode; }
  void SetSelectionMode(TSrcSelectionMode Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);  // limited to 1..256
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }

  TNotifyEvent OnChange;
  TSrcPlaceMarkEvent OnClearBookmark;
  TSrcPlaceMarkEvent OnPlaceBookmark;
  TSrcProcessCommandEvent OnCommandProcessed;
  TSrcProcessCommandEvent OnProcessCommand;
  TSrcProcessCommandEvent OnProcessUserCommand;
  TSrcContextHelpEvent OnContextHelp;
  TSrcDropFilesEvent OnDropFiles;
  TGutterClickEvent OnGutterClick;
  TPaintEvent OnPaint;
  TReplaceTextEvent OnReplaceText;
  TSpecialLineColorsEvent OnSpecialLineColors;
  TSrcStatusChangeEvent OnStatusChange;
  // The platform control's events.
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  // OnKeyDown and OnKeyPress live in the keyboard handler, which other listeners can join.
  TKeyEvent OnKeyDown() const { return FKbdHandler->OnKeyDown; }
  void SetOnKeyDown(const TKeyEvent& Value) { FKbdHandler->OnKeyDown = Value; }
  TKeyPressEvent OnKeyPress() const { return FKbdHandler->OnKeyPress; }
  void SetOnKeyPress(const TKeyPressEvent& Value) { FKbdHandler->OnKeyPress = Value; }
  TSrcEditKbdHandler& KbdHandler() { return *FKbdHandler; }

  // ---- keystrokes and commands
  TSrcEditKeyStrokes& Keystrokes() { return *FKeystrokes; }
  // nullptr empties the table; anything else is copied.
  void SetKeystrokes(const TSrcEditKeyStrokes* Value);
  virtual void LoadDefaultKeystrokes();
  // The one entry point of every command, whatever its source: the application may change or
  // cancel it (OnProcessCommand, OnProcessUserCommand) and hears about it afterwards
  // (OnCommandProcessed). Commands from ecUserFirst up are never run by the control.
  virtual void ProcessCommand(TSrcEditorCommand Command, char AChar = 0, void* Data = nullptr);
  // Runs one built-in command.
  virtual void RunCommand(TSrcEditorCommand Command, char AChar, void* Data);

  // ---- words and brackets
  virtual TPoint NextWordStart();
  virtual TPoint CurrentWordStart();
  virtual TPoint CurrentWordEnd();
  virtual TPoint PrevWordStart();
  virtual void GotoMatchingBracket();
  // The word around the caret; the selection ends up collapsed onto the caret.
  AnsiString WordAtCaret();

  // ---- text changes (nothing happens in a read-only control)
  // Deletes the selection and inserts Text at the caret in PasteMode; records nothing. ColumnWidth,
  // when given, receives the length of the last column piece inserted.
  void ReplaceSelectionRaw(TSrcSelectionMode PasteMode, std::string_view Text, int* ColumnWidth = nullptr);
  // The public setter of the selected text, recorded for undo as one change.
  void ReplaceSelection(const AnsiString& Text);
  void ClearSelection();
  // Empties the store; not recorded, the document counts as modified.
  void ClearAll();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanPaste() const;
  void InsertColumnBlock(TPoint P1, TPoint P2, const AnsiString& Text);
  void Undo();
  void Redo();
  // One recorded change reversed / re-applied; Undo and Redo repeat them per change.
  void UndoStep();
  void RedoStep();
  // The number under which the private block format is registered with the current clipboard.
  static unsigned ClipboardFormat();

  // ---- bookmarks and marks
  // OnPlaceBookmark may set the mark to nullptr to discard it, or to a mark of its own made with
  // new, which the control then owns.
  void SetBookmark(int Number, int X, int Y);
  void ClearBookmark(int Number);
  void GotoBookmark(int Number);
  bool GetBookmark(int Number, int& X, int& Y) const;
  bool IsBookmarkSet(int Number) const;

  // ---- mouse
  // Selects the word at Value; at or beyond the line's end only the caret moves there.
  void SetWordBlock(TPoint Value);
  bool IsPointInSelection(TPoint P) const;
  int MouseDownX() const { return FMouseDownX; }
  int MouseDownY() const { return FMouseDownY; }
  int ScrollDeltaX() const { return FScrollDeltaX; }
  int ScrollDeltaY() const { return FScrollDeltaY; }

  // ---- run-time state
  int CaretX() const { return FCaretX; }
  int CaretY() const { return FCaretY; }
  TPoint CaretXY() const { return Point(FCaretX, FCaretY); }
  void SetCaretXY(TPoint Value) { ApplyCaretXY(Value); }
  void SetCaretX(int Value);
  void SetCaretY(int Value);
  int LastCaretX() const { return FLastCaretX; }
  TPoint BlockBegin() const { return FBlockBegin; }
  TPoint BlockEnd() const { return FBlockEnd; }
  void SetBlockBegin(TPoint Value);
  void SetBlockEnd(TPoint Value);
  TPoint SelFirst() const;
  TPoint SelLast() const;
  bool HasSelection() const;
  AnsiString SelectedText() const;
  void PlaceCaretAndSelection(TPoint Caret, TPoint ABlockBegin, TPoint ABlockEnd);
  void MoveCaret(TPoint From, TPoint To, bool Selecting);
  void SelectAll();
  AnsiString Text() const { return FLines->Text(); }
  void SetText(std::string_view Value) { FLines->SetText(Value); }
  AnsiString CurrentLineText() const;
  void SetCurrentLineText(const AnsiString& Value);

  int TopLine() const { return FTopLine; }
  void SetTopLine(int Value);
  int LeftChar() const { return FLeftChar; }
  void SetLeftChar(int Value);
  int LinesInWindow() const { return FLinesInWindow; }
  int CharsInWindow() const { return FCharsInWindow; }
  int CharWidth() const { return FCharWidth; }
  int LineHeight() const { return FLineHeight; }
  int GutterWidth() const { return FGutterWidth; }
  int TextOffset() const { return FTextOffset; }
  void ScrollCaretIntoView();

  void LockUpdates() { ++FUpdateLock; }
  void UnlockUpdates();
  int UpdateLock() const { return FUpdateLock; }
  TEditorStateFlags StateFlags() const { return FStateFlags; }
  TSrcStatusChanges PendingStatusChanges() const { return FPendingStatusChanges; }
  void NoteStatusChange(TSrcStatusChanges Changes);
  TRect InvalidRect() const { return FInvalidRect; }
  TPoint CaretOffset() const { return FCaretOffset; }
  bool DoubleByteVertMove() const { return FDoubleByteVertMove; }
  int ImeCharsToSkip() const { return FImeCharsToSkip; }

  // Repaint requests. Line numbers are 1-based; -1, -1 asks for the whole text area.
  void InvalidateTextLines(int FirstLine, int LastLine);
  void InvalidateGutterLines(int FirstLine, int LastLine);
  void InvalidateLine(int Line);
  void InvalidateAll();

  // ---- coordinates
  // (character index, line) -> (display column, line); a line that does not exist keeps X.
  TPoint CharPosToDisplayPos(TPoint P) const;
  // (display column, line) -> client pixel of the cell's top-left corner (one pixel below the row top).
  TPoint DisplayPosToPixel(TPoint P) const;
  // Client pixel -> the text position of the nearest character boundary.
  TPoint PixelToCharPos(int X, int Y) const;

  // ---- modified state, undo history
  // The document differs from what was last saved: the undo list is not at its save point.
  bool Modified() const { return !FUndoList->AtSavePoint(); }
  // False marks the save point here; true makes the saved state unreachable. Reports stModified
  // when the value changes.
  void SetModified(bool Value);
  bool CanUndo() const { return !ReadOnly() && FUndoList->HasItems(); }
  bool CanRedo() const { return !ReadOnly() && FRedoList->HasItems(); }
  TSrcEditUndoList& UndoList() { return *FUndoList; }
  TSrcEditUndoList& RedoList() { return *FRedoList; }
  void OpenUndoGroup() { FUndoList->OpenGroup(); }
  void CloseUndoGroup() { FUndoList->CloseGroup(); }
  void SuspendUndo();
  void ResumeUndo();

  virtual bool GetReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool Value);

  TSrcTokenAtPosition AttributeAtPosition(TPoint P) const;

  // ---- search and replace (SrcEditSearchReplace.cpp)
  // Finds the next (or, with sfBackwards, the previous) occurrence of ASearch in the scope the
  // options give and selects it; with sfReplace replaces it by AReplace, with sfReplaceAll every
  // occurrence, asking OnReplaceText first under sfPrompt. Returns the number of matches found and
  // acted on (skipped ones included), 0 when none. A search that goes on from the match the last
  // call left selected starts just past it in either direction, and one limited to a selection
  // keeps the selection it started in; all replacements of a call are one undo group. A read-only
  // control only finds.
  int SearchReplace(const AnsiString& ASearch, const AnsiString& AReplace, TSearchFlags AOptions);
  // Raises OnReplaceText; an unassigned or silent handler answers rpCancel.
  TSrcReplaceAction AskReplaceText(const AnsiString& ASearch, const AnsiString& AReplace, int Line,
                                   int Column);

  // ---- marks
  TSrcEditMarkList& Marks() { return *FMarkList; }
  TSrcEditMark* Bookmark(int Number) const;

  // ---- painting
  // Recomputes CharWidth and LineHeight from the font and the styles the highlighter can use.
  void MeasureCharCell();
  void GutterSettingsChanged(TObject* Sender = nullptr);
  void CreateCaretShape();
  TheTextDrawer& TextDrawer() { return *FTextDrawer; }
  TSrcInternalImage* InternalImage() const { return FInternalImage.get(); }

  // The ANSI code page of the text; Windows-1252 unless a test sets a double-byte one.
  const TCodePage& CodePage() const { return *FCodePage; }
  void SetCodePage(const TCodePage& Value);

  // ---- TComponent
  void Loaded() override;

  // ---- TControlCore
  void Attach(TWindowHost* AHost) override;
  void Paint(TCanvas& Canvas, const TRect& Clip) override;
  void Resized() override;
  void FocusIn() override;
  void FocusOut() override;
  unsigned DialogCodes(TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(uint8_t& Char) override;
  void ImeResult(const AnsiString& Text) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint P) override;
  void MouseMove(TShiftState Shift, TPoint P) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, TPoint P) override;
  void DoubleClick() override;
  bool MouseWheel(int WheelDelta, TShiftState Shift, TPoint P) override;
  void CaptureLost() override;
  TCursor CursorAt(TPoint P) override;
  void Scroll(TScrollBarKind Bar, TScrollCode Code, int Pos) override;
  bool DragOver(TDragSource* Source, TPoint P, TDragState State, TShiftState Shift,
                TCursor& ACursor) override;
  void DragDrop(TDragSource* Source, TPoint P, TShiftState Shift) override;
  void FilesDropped(const std::vector<std::string>& FileNames, TPoint P) override;
  bool WantsPopup(TPoint P) override;

  // Ranges (0-based line index): the last line whose stored range was rewritten.
  int ScanRangesFrom(int Index);
  void RescanAllRanges();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- virtual operations
  virtual void DrawGutter(TCanvas& Canvas, const TRect& Clip, int FirstLine, int LastLine);
  virtual void DrawTextLines(TCanvas& Canvas, const TRect& Clip, int FirstLine, int LastLine, int FirstCol,
                             int LastCol);
  virtual void ApplyCaretXY(TPoint Value);
  virtual void NotifyPaint(TCanvas& Canvas);
  virtual bool QuerySpecialLineColors(int Line, TColor& FG, TColor& BG);
  virtual void FireStatusChange();
  virtual void FireProcessCommand(TSrcEditorCommand& Command, char& AChar, void* Data);
  virtual void FireCommandProcessed(TSrcEditorCommand Command, char AChar, void* Data);
  // No hooks are registered by Quillo; descendants may watch commands here.
  virtual void CallCommandHooks(TSrcEditorCommand& Command, char& AChar, void* Data, bool After);
  virtual void FireClearBookmark(TSrcEditMark*& Mark);
  virtual void FirePlaceBookmark(TSrcEditMark*& Mark);
  virtual void FireGutterClick(int X, int Y);

  // Writes line Index (0-based), trimmed under eoTrimTrailingSpaces.
  void StoreLine(int Index, AnsiString Text) { StoreLineText(Index, Text); }
  // A copy of Line (1-based) with room to grow to Room characters and one more without moving.
  AnsiString LineWithRoom(int Line, int Room) const;
  // The same, trimming Text itself, so that a caller's buffer can serve the next line too.
  void StoreLineText(int Index, AnsiString& Text);
  // The leading characters of codes 1..32; 0 without eoAutoIndent.
  int LeadingBlankCount(std::string_view Text) const;
  // Marks on lines >= Line move down by Count.
  void ShiftMarksDown(int Line, int Count);
  // Count lines after Line were removed: their marks land on Line, later marks move up.
  void ShiftMarksUp(int Line, int Count);

  // Lets the caret stand past the end of a line for a scope, whatever the options say, and puts the
  // option back however the scope ends.
  class TPastEolScope {
   public:
    explicit TPastEolScope(TCustomSrcEdit& E)
        : FOptions(E.FOptions), FHad(E.FOptions.Contains(eoScrollPastEol)) {
      FOptions.Include(eoScrollPastEol);
    }
    ~TPastEolScope() {
      if (!FHad) FOptions.Exclude(eoScrollPastEol);
    }
    TPastEolScope(const TPastEolScope&) = delete;
    TPastEolScope& operator=(const TPastEolScope&) = delete;

   private:
    TSrcEditorOptions& FOptions;
    bool FHad;
  };

  // Runs Body under the update lock, which is released also when Body throws.
  template <class F>
  void WithUpdateLock(F&& Body) {
    LockUpdates();
    try {
      Body();
    } catch (...) {
      UnlockUpdates();
      throw;
    }
    UnlockUpdates();
  }

  void InvalidateRect(const TRect& R);
  void RecomputeWindowSize(bool FontChanged);
  void SetGutterWidth(int Value);
  void UpdateScrollBars();
  void PlaceSystemCaret();
  // Re-reads the modified state and reports stModified when it differs from the last report.
  void ModifiedStateChanged();
  // The line's text, empty when the line does not exist.
  AnsiString LineText(int Line) const { return FLines->Get(Line - 1); }
  int LineLength(int Line) const;
  // Byte Index (0-based) of S is the second byte of a double-byte character.
  bool IsTrailByte(std::string_view S, int Index) const;

 private:
  class TPaintContext;

  // Line store and undo list handlers.
  void LinesChanging(TObject* Sender);
  void LinesChanged(TObject* Sender);
  void LinesAdded(TObject* Sender, int Index);
  void LinesDeleted(TObject* Sender, int Index);
  void LineInserted(TObject* Sender, int Index);
  void LineReplaced(TObject* Sender, int Index);
  void ListCleared(TObject* Sender);
  void UndoListItemAdded(TObject* Sender);
  void RedoListItemAdded(TObject* Sender);
  // Settings objects and the highlighter.
  void FontChanged(TObject* Sender);
  void SelectedColorChanged(TObject* Sender);
  void BookmarkOptionsChanged(TObject* Sender);
  void MarkListChanged(TObject* Sender);
  void HighlighterAttrChanged(TObject* Sender);
  void ReleaseHighlighter();

  // Rescans the ranges from changed line Index (0-based); the last line rescanned.
  int RescanAt(int Index);
  TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  TPoint LineEndPos(int Line) const { return Point(LineLength(Line) + 1, Line); }
  // The characters words are made of: the highlighter's identifier characters, or codes 33..255.
  TSrcIdentChars WordChars() const;

  // ---- text changes (SrcEditTextChanges.cpp)
  // Snapshot of the lines a change may touch; turns what the change did into one exact undo item.
  class TChangeCapture;
  // Runs Change and records what it did to lines First..Last (1-based, in the text before the
  // change) as one undo item; nothing when the text did not change. Also when Change throws.
  // Returns the item recorded, if any.
  // A template rather than a std::function: every edit passes through here, and the closure would
  // otherwise be allocated for each one. Defined in SrcEditTextChanges.cpp, its only user.
  template <class F>
  TSrcEditUndoItem* Recorded(TSrcUndoReason Reason, TSrcSelectionMode Mode, int First, int Last, F&& Change);
  void DeleteSelectionRecorded(TSrcUndoReason Reason);
  void InsertRecorded(TSrcUndoReason Reason, TSrcSelectionMode Mode, std::string_view Text);
  // The text between two positions of the stream, lines joined by CR LF.
  AnsiString StreamText(TPoint Start, TPoint End) const;
  // The same into Out, whose storage is reused.
  void StreamTextTo(TPoint Start, TPoint End, AnsiString& Out) const;
  // Replaces what lies between Start and End by Text (split at CR LF only), exactly: no trimming, no
  // padding. Returns the end of the inserted text.
  TPoint ReplaceStreamRange(TPoint Start, TPoint End, std::string_view Text);
  void ApplyHistoryStep(TSrcEditUndoList& From, TSrcEditUndoList& To, bool Undoing);
  // ReplaceSelectionRaw's two halves. The first removes the selected text in the selection's own
  // shape and answers where the caret goes; the second inserts Text at P as PasteMode has it, moves
  // P to where the caret goes and answers how many lines it inserted before the lines below.
  TPoint RemoveSelectionShape();
  int InsertInPasteMode(TSrcSelectionMode PasteMode, std::string_view Text, TPoint& P, int* ColumnWidth);
  int InsertStreamText(std::string_view Text, TPoint& P);
  int InsertWholeLines(std::string_view Text, TPoint& P);
  void InsertColumnText(std::string_view Text, TPoint& P, int* ColumnWidth);
  // Column X of Line, or the one after it when X falls on the second byte of a double-byte character.
  int PastTrailByte(std::string_view Line, int X) const;
  void DoTypeChar(char C);
  void DoImeString(const AnsiString& Composed);
  void DoDeleteLastChar();
  void DoDeleteChar();
  void DoDeleteTo(TPoint Target, TSrcUndoReason Reason, bool KeepCaret);
  void DoDeleteLine();
  void DoLineBreak(bool MoveCaret);
  void DoTab();
  void DoShiftTab();
  // Keeps the selection a block indent or unindent was given in its undo item.
  static void NoteGivenSelection(TSrcEditUndoItem* Item, TPoint First, TPoint Last);
  void DoBlockIndent();
  void DoBlockUnindent();
  void DeleteSelectionWithUndo();

  // ---- search and replace (SrcEditSearchReplace.cpp)
  // Selects the match, caret at its end (forwards) or start (backwards), its line scrolled in.
  void SelectSearchMatch(const TSrcSearchMatch& M, bool Backwards);
  // Replaces exactly the match's characters, whatever the selection mode.
  void ReplaceSearchMatch(const TSrcSearchMatch& M, const AnsiString& Text);

  // ---- commands (SrcEditCommands.cpp)
  // RunCommand's three kinds of command; the first two answer whether the command was theirs.
  // Caret moves, plain or extending the selection.
  bool RunCaretCommand(TSrcEditorCommand Command, void* Data);
  // The commands that change the text, the history included.
  bool RunEditCommand(TSrcEditorCommand Command, char AChar, void* Data);
  // The rest, which leave the text as it is: selection, copying, scrolling, modes, brackets,
  // bookmarks, help.
  void RunViewCommand(TSrcEditorCommand Command);
  // Where Home takes the caret on its line.
  int HomeColumn() const;
  void PageCaretVert(bool Up, bool Selecting);
  void MoveCaretHorz(int DX, bool Selecting);
  void MoveCaretVert(int DY, bool Selecting);
  void MoveCaretTo(TPoint P, bool Selecting);
  void UpdateNow();
  void ToggleBookmarkAtCaret(int Number);

  // ---- mouse and scrolling (SrcEditMouse.cpp)
  class TEditDragSource : public TDragSource {
   public:
    explicit TEditDragSource(TCustomSrcEdit* AEdit) : FEdit(AEdit) {}
    TControlCore* Control() override { return FEdit; }

   private:
    TCustomSrcEdit* FEdit;
  };
  static TCustomSrcEdit* EditorOf(TDragSource* Source);
  void ScrollTimerTick();
  void StopScrollTimer();
  void ShowScrollHint();
  // The largest vertical scroll-bar value before the 16-bit scaling.
  int64_t VertScrollMax() const;
  // The visible rows of lines First..Last (1-based, either order) between x Left and Right.
  void InvalidateLineRows(int FirstLine, int LastLine, int Left, int Right);
  int LinesCount() const { return FLines->Count(); }
  // Limits P to the text for a selection end.
  TPoint LimitBlockPos(TPoint P) const;

  // Painting helpers.
  void DrawMarks(TCanvas& Canvas, const TRect& Clip, int FirstLine, int LastLine);
  void DrawMark(TCanvas& Canvas, TSrcEditMark& Mark, bool FirstPassKind, std::vector<int>& Offsets);

  // ---- the platform control
  TWindowHost* FHost = nullptr;
  TColor FColor = clWindow;
  TFont FFont;
  std::unique_ptr<TFont> FFontDummy;  // the fixed-pitch stand-in for a proportional font
  TCursor FCursor = crIBeam;
  bool FTabStop = true;
  bool FParentFont = false;
  bool FParentColor = false;
  int FWidth = 200;
  int FHeight = 150;

  // ---- state
  int FCaretX = 1;
  int FCaretY = 1;
  int FLastCaretX = 1;
  TPoint FBlockBegin{1, 1};
  TPoint FBlockEnd{1, 1};
  TSrcSelectionMode FSelectionMode = smNormal;
  int FTopLine = 1;
  int FLeftChar = 1;
  int FLinesInWindow = 0;
  int FCharsInWindow = 0;
  int FCharWidth = 1;
  int FLineHeight = 1;
  int FGutterWidth = 0;
  int FTextOffset = 2;
  int FUpdateLock = 0;
  TEditorStateFlags FStateFlags;
  TSrcStatusChanges FPendingStatusChanges;
  bool FReportedModified = false;  // the value stModified was last reported for
  bool FReadOnly = false;
  bool FInsertMode = true;
  TSrcEditorOptions FOptions = SRCEDIT_DEFAULT_OPTIONS;
  int FTabWidth = 8;
  int FMaxLeftChar = 1024;
  bool FWantTabs = false;
  TRect FInvalidRect;
  TPoint FCaretOffset;
  bool FDoubleByteVertMove = false;
  int FImeCharsToSkip = 0;
  uint16_t FLastKey = 0;
  TShiftState FLastShift;
  int FMouseDownX = 0;
  int FMouseDownY = 0;
  int FScrollDeltaX = 0;
  int FScrollDeltaY = 0;
  int FWheelAccumulator = 0;
  TEditDragSource FDragSource{this};
  std::unique_ptr<TTimer> FScrollTimer;
  const TCodePage* FCodePage;
  bool FCodePageHasLeadBytes = false;

  // ---- owned parts
  std::unique_ptr<TSrcEditStringList> FLines;
  std::unique_ptr<TSrcEditUndoList> FUndoList;
  std::unique_ptr<TSrcEditUndoList> FRedoList;
  std::unique_ptr<TSrcEditKeyStrokes> FKeystrokes;
  std::unique_ptr<TSrcEditKbdHandler> FKbdHandler;
  std::unique_ptr<TSrcEditMarkList> FMarkList;
  std::array<TSrcEditMark*, 10> FBookmarks{};
  std::unique_ptr<TSrcGutter> FGutter;
  std::unique_ptr<TSrcSelectedColor> FSelectedColor;
  std::unique_ptr<TSrcBookMarkOpt> FBookMarkOptions;
  std::unique_ptr<TheTextDrawer> FTextDrawer;
  std::unique_ptr<TSrcInternalImage> FInternalImage;
  TSrcCustomHighlighter* FHighlighter = nullptr;

  // ---- search: the engine, and what the last SearchReplace left, so that the next call can tell
  // that the selection is still its match (nothing was typed, moved or selected since) and go on
  // past it, inside the selection scope it started with.
  TSrcEditSearch FSearchEngine;
  struct TSearchTrail {
    bool Valid = false;
    bool SelectionScope = false;  // Scope came from a selection
    TSrcSearchScope Scope;
    TPoint Caret, Begin, End;
    TSrcSelectionMode Mode = smNormal;
    uint64_t UndoState = 0;
    int LineCount = 0;
  };
  TSearchTrail FSearchTrail;

  // ---- storage the text changes reuse from one change to the next (SrcEditTextChanges.cpp): the
  // undo recording's snapshots and the line being built. Taken while lent out.
  struct TReusedText {
    AnsiString Text;
    bool Taken = false;
  };
  TReusedText FCaptureOld;
  TReusedText FCaptureNew;
  TReusedText FLineBuild;

  // ---- appearance
  TSrcEditCaretType FInsertCaret = ctVerticalLine;
  TSrcEditCaretType FOverwriteCaret = ctBlock;
  bool FHideSelection = false;
  TBorderStyle FBorderStyle = bsSingle;
  TScrollStyle FScrollBars = ssBoth;
  TScrollBarStyle FScrollBarStyle = ssRegular;
  int FRightEdge = 80;
  TColor FRightEdgeColor = clSilver;
  int FExtraLineSpacing = 0;

  // ---- scroll bars: what the window was last told, so it is told only changes
  struct TScrollBarSent {
    bool HasInfo = false;
    TScrollInfo Info;
    int Shown = -1;  // -1 unknown
    int Arrows = -1;
  };
  std::array<TScrollBarSent, 2> FScrollBarSent{};
};

// The control with its properties published; it adds no behaviour.
class TSrcEdit : public TCustomSrcEdit {
 public:
  using TCustomSrcEdit::TCustomSrcEdit;
  const char* ClassName() const override { return "TSrcEdit"; }
};
