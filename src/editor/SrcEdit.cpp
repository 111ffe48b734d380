// The editor control's state: construction, properties, caret and selection, scrolling position,
// the update lock and status changes, the reactions to the line store and the undo lists, and the
// parts of the window interface that are not painting.

#include "editor/SrcEdit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "editor/SrcEditMiscProcs.h"
#include "editor/SrcEditTextUtils.h"
#include "runtime/StrUtils.h"

using srcedit::ClampInt;
using srcedit::kCrLf;
using srcedit::Slice;

namespace {}  // namespace

// ---- marks ----------------------------------------------------------------------------------------

TCustomSrcEdit* TSrcEditMark::GetOwner() {
  // Gives back the owner only while this mark is in that owner's mark list. A mark that was listed
  // and then taken out drops its owner pointer here, so every later call returns null at once.
  if (FOwner == nullptr) return nullptr;
  if (FOwner->Marks().Contains(this)) return FOwner;
  // A mark being set up is not listed yet; only one taken out of the list has lost its owner.
  if (FListed) FOwner = nullptr;
  return nullptr;
}

// Line numbers start at 1, so zero or a negative value means no line and nothing is repainted.
// Only the gutter part of the row is invalidated, because that is where a mark's image is drawn.
void TSrcEditMark::RepaintLine(int ALine) {
  if (ALine <= 0) return;
  if (TCustomSrcEdit* O = GetOwner()) O->InvalidateGutterLines(ALine, ALine);
}

// A hidden mark has nothing on screen, so changing its image only repaints when the mark is
// visible.
void TSrcEditMark::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FVisible) RepaintLine(FLine);
}

// Both rows are repainted because the image leaves the old line and appears on the new one.
void TSrcEditMark::SetLine(int Value) {
  if (Value == FLine) return;
  int Old = FLine;
  FLine = Value;
  if (FVisible) {
    RepaintLine(Old);
    RepaintLine(FLine);
  }
}

// The row is repainted in both directions, so that hiding a mark also erases its image.
void TSrcEditMark::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  RepaintLine(FLine);
}

void TSrcEditMark::SetInternalImage(bool Value) {
  if (Value == FInternalImage) return;
  FInternalImage = Value;
  if (FVisible) RepaintLine(FLine);
}

// OnChange is cleared first, so the owner is not told about anything while the list and its marks
// are torn down.
TSrcEditMarkList::~TSrcEditMarkList() { OnChange = nullptr; }

// Null and duplicate items are ignored. The list takes ownership of the mark. FListed is what lets
// GetOwner tell a mark that was removed from one that is still being set up.
void TSrcEditMarkList::Add(TSrcEditMark* Item) {
  if (Item == nullptr || Contains(Item)) return;
  FItems.emplace_back(Item);
  Item->FListed = true;
  DoEvent(OnChange, this);
}

// Ownership passes back to the caller. FListed stays true, so the returned mark answers null from
// GetOwner from then on. An item that is not in the list gives null and fires no event.
std::unique_ptr<TSrcEditMark> TSrcEditMarkList::Remove(TSrcEditMark* Item) {
  auto It = std::find_if(FItems.begin(), FItems.end(), [&](const auto& M) { return M.get() == Item; });
  if (It == FItems.end()) return nullptr;
  std::unique_ptr<TSrcEditMark> Result = std::move(*It);
  FItems.erase(It);
  DoEvent(OnChange, this);
  return Result;
}

// This destroys every mark. OnChange fires only when there was something to remove.
void TSrcEditMarkList::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  DoEvent(OnChange, this);
}

// An index outside 0..Count()-1 yields null instead of failing.
TSrcEditMark* TSrcEditMarkList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

// Marks are matched by address only.
bool TSrcEditMarkList::Contains(const TSrcEditMark* Item) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](const auto& M) { return M.get() == Item; });
}

// Marks are collected in list order, and the loop stops once MaxMarksPerLine have been found. Any
// further marks on the same line are left out.
std::vector<TSrcEditMark*> TSrcEditMarkList::MarksForLine(int Line) const {
  std::vector<TSrcEditMark*> Result;
  for (const auto& M : FItems) {
    if (M->Line() != Line) continue;
    Result.push_back(M.get());
    if (static_cast<int>(Result.size()) == MaxMarksPerLine) break;
  }
  return Result;
}

// ---- construction ---------------------------------------------------------------------------------

TCustomSrcEdit::TCustomSrcEdit(TComponent* AOwner) : TComponent(AOwner), FCodePage(&CodePage1252()) {
  // The font is set up first because MeasureCharCell below reads it to size the character cell.
  FFont.SetName("Courier New");
  FFont.SetSize(10);
  FFont.SetCharset(DEFAULT_CHARSET);

  // Every line store event is routed to a handler of this control. The destructor clears each one
  // of them again.
  FLines = std::make_unique<TSrcEditStringList>();
  FLines->OnChanging = TNotifyEvent::Of<&TCustomSrcEdit::LinesChanging>(this);
  FLines->OnChange = TNotifyEvent::Of<&TCustomSrcEdit::LinesChanged>(this);
  FLines->OnLinesAdded = TStringListIndexEvent::Of<&TCustomSrcEdit::LinesAdded>(this);
  FLines->OnLinesDeleted = TStringListIndexEvent::Of<&TCustomSrcEdit::LinesDeleted>(this);
  FLines->OnLineInserted = TStringListIndexEvent::Of<&TCustomSrcEdit::LineInserted>(this);
  FLines->OnLineReplaced = TStringListIndexEvent::Of<&TCustomSrcEdit::LineReplaced>(this);
  FLines->OnListCleared = TNotifyEvent::Of<&TCustomSrcEdit::ListCleared>(this);

  // Both undo lists report added items, so the modified state and OnChange follow every recorded
  // edit.
  FUndoList = std::make_unique<TSrcEditUndoList>();
  FUndoList->OnItemAdded = TNotifyEvent::Of<&TCustomSrcEdit::UndoListItemAdded>(this);
  FRedoList = std::make_unique<TSrcEditUndoList>();
  FRedoList->OnItemAdded = TNotifyEvent::Of<&TCustomSrcEdit::RedoListItemAdded>(this);

  // The keystroke table is created before the defaults are loaded into it.
  FKbdHandler = std::make_unique<TSrcEditKbdHandler>();
  FKeystrokes = std::make_unique<TSrcEditKeyStrokes>(this);
  LoadDefaultKeystrokes();
  // The private block format is known to the clipboard before anything is copied.
  static const bool Registered = (ClipboardFormat(), true);
  (void)Registered;

  // The mark list is owned by the editor, and its changes repaint the whole gutter.
  FMarkList = std::make_unique<TSrcEditMarkList>(this);
  FMarkList->OnChange = TNotifyEvent::Of<&TCustomSrcEdit::MarkListChanged>(this);

  FGutter = std::make_unique<TSrcGutter>();
  FSelectedColor = std::make_unique<TSrcSelectedColor>();
  FSelectedColor->OnChange = TNotifyEvent::Of<&TCustomSrcEdit::SelectedColorChanged>(this);
  FBookMarkOptions = std::make_unique<TSrcBookMarkOpt>(this);
  FBookMarkOptions->OnChange = TNotifyEvent::Of<&TCustomSrcEdit::BookmarkOptionsChanged>(this);

  // The text drawer keeps a pointer to FFont. The destructor therefore frees the drawer in its
  // body, while FFont, a member, outlives it.
  FTextDrawer = std::make_unique<TheTextDrawer>(TFontStyles{fsBold}, &FFont);
  FFont.SetOnChange(TNotifyEvent::Of<&TCustomSrcEdit::FontChanged>(this));
  // The cell size must be known before the gutter width and window size are worked out.
  // FTextOffset of gutter plus 2 is the value SetLeftChar computes for FLeftChar 1.
  MeasureCharCell();
  FGutterWidth = FGutter->Width();
  FTextOffset = FGutterWidth + 2;
  FGutter->OnChange = TNotifyEvent::Of<&TCustomSrcEdit::GutterSettingsChanged>(this);
  RecomputeWindowSize(false);
}

// The highlighter is released first, so it can no longer call HighlighterAttrChanged. Then every
// event that points back here is cleared, before any owned object is freed.
TCustomSrcEdit::~TCustomSrcEdit() {
  // Nothing may call back into a control that is half gone.
  ReleaseHighlighter();
  FLines->OnChanging = nullptr;
  FLines->OnChange = nullptr;
  FLines->OnLinesAdded = nullptr;
  FLines->OnLinesDeleted = nullptr;
  FLines->OnLineInserted = nullptr;
  FLines->OnLineReplaced = nullptr;
  FLines->OnListCleared = nullptr;
  FUndoList->OnItemAdded = nullptr;
  FRedoList->OnItemAdded = nullptr;
  FMarkList->OnChange = nullptr;
  FGutter->OnChange = nullptr;
  FSelectedColor->OnChange = nullptr;
  FBookMarkOptions->OnChange = nullptr;
  FFont.SetOnChange(nullptr);
  if (TComponent* Images = FBookMarkOptions->BookmarkImagesComponent()) RemoveFreeNotification(Images);

  // The scroll timer goes first so that no tick can arrive while the rest is being freed. The line
  // store goes last.
  FScrollTimer.reset();
  FMarkList.reset();
  FBookMarkOptions.reset();
  FSelectedColor.reset();
  FKeystrokes.reset();
  FKbdHandler.reset();
  FUndoList.reset();
  FRedoList.reset();
  FGutter.reset();
  FTextDrawer.reset();
  FInternalImage.reset();
  FFontDummy.reset();
  FLines.reset();
}

// This undoes both links that SetHighlighter made: the change listener and the free notification.
void TCustomSrcEdit::ReleaseHighlighter() {
  if (FHighlighter == nullptr) return;
  FHighlighter->RemoveChangeListener(TNotifyEvent::Of<&TCustomSrcEdit::HighlighterAttrChanged>(this));
  RemoveFreeNotification(FHighlighter);
  FHighlighter = nullptr;
}

// The highlighter's own chain is already gone at this point, so RemoveChangeListener is not
// called. The cell size is remeasured because it was measured with the highlighter's attributes,
// but only when the editor itself is not being destroyed. Bookmark images that are being removed
// are dropped from the options.
void TCustomSrcEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHighlighter) {
    // The highlighter is being destroyed and its chain is already gone: only forget it.
    FHighlighter = nullptr;
    if (!Destroying()) {
      MeasureCharCell();
      RecomputeWindowSize(true);
      InvalidateAll();
    }
  }
  if (FBookMarkOptions && AComponent != nullptr && AComponent == FBookMarkOptions->BookmarkImagesComponent())
    FBookMarkOptions->SetBookmarkImages(nullptr);
}

// After streaming, the gutter width is fitted to the settings that were loaded.
void TCustomSrcEdit::Loaded() {
  TComponent::Loaded();
  GutterSettingsChanged();
}

// All 256 byte values are checked once, stopping at the first lead byte, so that IsTrailByte can
// return at once for single-byte code pages. The code page is held by pointer, so it must outlive
// its use here.
void TCustomSrcEdit::SetCodePage(const TCodePage& Value) {
  FCodePage = &Value;
  FCodePageHasLeadBytes = false;
  for (int B = 0; B < 256 && !FCodePageHasLeadBytes; ++B)
    FCodePageHasLeadBytes = Value.IsLeadByte(static_cast<uint8_t>(B));
  FTextDrawer->SetCodePage(Value);
  InvalidateAll();
}

// The walk starts at the beginning of the line and steps two bytes over each lead byte. If a step
// jumps past Index, then Index is the second byte of a pair. Example: with a lead byte at 0, Index
// 1 gives I = 2 > 1, which is true. Index 0 and any index out of range always give false.
bool TCustomSrcEdit::IsTrailByte(std::string_view S, int Index) const {
  if (!FCodePageHasLeadBytes || Index <= 0 || Index >= static_cast<int>(S.size())) return false;
  int I = 0;
  while (I < Index) I += FCodePage->IsLeadByte(static_cast<uint8_t>(S[static_cast<size_t>(I)])) ? 2 : 1;
  return I > Index;
}

// Line is 1-based, while the store is 0-based. The cap of INT_MAX - 1 keeps the LineLength + 1
// used by the caret and block limits from overflowing.
int TCustomSrcEdit::LineLength(int Line) const {
  return static_cast<int>(std::min<size_t>(FLines->LineView(Line - 1).size(), INT_MAX - 1));
}

// ---- platform control properties ------------------------------------------------------------------

TSize TCustomSrcEdit::ClientSize() const {
  // With a host, the host's client area counts. Without one, the size stored by SetBounds is used.
  return FHost != nullptr ? FHost->ClientSize() : TSize{FWidth, FHeight};
}

// Negative sizes become 0. With a host attached, the stored size is not what ClientSize reports,
// so there is nothing to recompute.
void TCustomSrcEdit::SetBounds(int AWidth, int AHeight) {
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  if (FHost == nullptr) RecomputeWindowSize(false);
}

void TCustomSrcEdit::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  InvalidateAll();
}

namespace {
// The metrics of Value on the screen; false when there is no screen to ask.
bool ScreenMetricsOf(const TFont& Value, TTextMetrics& Metrics) {
  // A false result leaves Metrics untouched. On an exception, the old font is put back only if the
  // new one was actually selected, then the font and the surface are released, and the exception
  // is passed on. The success path releases the same resources in the same order.
  TGraphicsSystem& G = GraphicsSystem();
  TSurface* Screen = G.AcquireScreenSurface();
  if (Screen == nullptr) return false;
  TFontHandle Handle = 0;
  TFontHandle Old = 0;
  bool Selected = false;
  try {
    Handle = G.CreateFont(LogFontOf(Value));
    Old = Screen->SelectFont(Handle);
    Selected = true;
    Metrics = Screen->TextMetrics();
  } catch (...) {
    if (Selected) Screen->SelectFont(Old);
    if (Handle != 0) G.DeleteFont(Handle);
    G.ReleaseScreenSurface(Screen);
    throw;
  }
  Screen->SelectFont(Old);
  G.DeleteFont(Handle);
  G.ReleaseScreenSurface(Screen);
  return true;
}
}  // namespace

// A face whose average and maximum widths differ is replaced by Courier New with the requested
// colour, size and style. When there is no screen to measure with, the font is taken as given.
// FFontDummy is created once and reused.
void TCustomSrcEdit::SetFont(const TFont& Value) {
  TTextMetrics Metrics;
  if (ScreenMetricsOf(Value, Metrics) && Metrics.AveCharWidth != Metrics.MaxCharWidth) {
    // Columns only line up in a fixed-pitch face.
    if (!FFontDummy) {
      FFontDummy = std::make_unique<TFont>();
      FFontDummy->SetName("Courier New");
      FFontDummy->SetSize(10);
    }
    FFontDummy->SetColor(Value.Color());
    FFontDummy->SetSize(Value.Size());
    FFontDummy->SetStyle(Value.Style());
    FFontDummy->SetPitch(fpFixed);
    FFont.Assign(*FFontDummy);
  } else {
    FFont.Assign(Value);
  }
  // The gutter's pixel width is computed from FCharWidth, so it is refitted when the gutter shows
  // line numbers.
  if (FGutter->ShowLineNumbers()) GutterSettingsChanged();
}

// RecomputeWindowSize(true) also refits the gutter, rebuilds the caret shape and repaints the
// whole control.
void TCustomSrcEdit::FontChanged(TObject*) {
  MeasureCharCell();
  RecomputeWindowSize(true);
}

// ---- published properties -------------------------------------------------------------------------

void TCustomSrcEdit::SetBorderStyle(TBorderStyle Value) {
  // The border belongs to the window itself, so an attached host is recreated. Without a host, the
  // value is only stored.
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (FHost != nullptr) FHost->Recreate();
}

// There is no equality check, so every call remeasures the cell and recomputes the window size.
void TCustomSrcEdit::SetExtraLineSpacing(int Value) {
  FExtraLineSpacing = Value;
  MeasureCharCell();
  RecomputeWindowSize(true);
}

void TCustomSrcEdit::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  InvalidateAll();
}

// The old highlighter is released before the new one is linked, and null simply leaves none. The
// ranges are rescanned for every line, and the cell is remeasured with the new attributes.
void TCustomSrcEdit::SetHighlighter(TSrcCustomHighlighter* Value) {
  if (Value == FHighlighter) return;
  ReleaseHighlighter();
  if (Value != nullptr) {
    Value->AddChangeListener(TNotifyEvent::Of<&TCustomSrcEdit::HighlighterAttrChanged>(this));
    FreeNotification(Value);
    FHighlighter = Value;
  }
  MeasureCharCell();
  RescanAllRanges();
  RecomputeWindowSize(true);
  InvalidateAll();
}

// Changed attributes can change the measured cell, so the control is measured again and repainted
// as a whole.
void TCustomSrcEdit::HighlighterAttrChanged(TObject*) {
  MeasureCharCell();
  RecomputeWindowSize(true);
  InvalidateAll();
}

void TCustomSrcEdit::SetInsertCaret(TSrcEditCaretType Value) {
  if (Value == FInsertCaret) return;
  FInsertCaret = Value;
  CreateCaretShape();
}

void TCustomSrcEdit::SetOverwriteCaret(TSrcEditCaretType Value) {
  if (Value == FOverwriteCaret) return;
  FOverwriteCaret = Value;
  CreateCaretShape();
}

// The caret shape depends on the mode, and listeners hear of the change through stInsertMode.
void TCustomSrcEdit::SetInsertMode(bool Value) {
  if (Value == FInsertMode) return;
  FInsertMode = Value;
  CreateCaretShape();
  NoteStatusChange({stInsertMode});
}

// The value is clamped to 1..32767, so 0 becomes 1 and 40000 becomes 32767. SetLeftChar then pulls
// the current scroll position within the new limit.
void TCustomSrcEdit::SetMaxLeftChar(int Value) {
  Value = std::clamp(Value, 1, 32767);
  if (Value == FMaxLeftChar) return;
  FMaxLeftChar = Value;
  SetLeftChar(FLeftChar);
  InvalidateAll();
}

// Negative limits are ignored. The same limit applies to both lists, and the modified state is
// checked again afterwards.
void TCustomSrcEdit::SetMaxUndo(int Value) {
  if (Value < 0) return;
  FUndoList->SetLimit(Value);
  FRedoList->SetLimit(Value);
  ModifiedStateChanged();
}

// Turning on eoAlwaysShowScrollbars forgets the cached visibility, so the next UpdateScrollBars
// sends the show state again. The host is told about dropped files only when that option actually
// flips.
void TCustomSrcEdit::SetOptions(TSrcEditorOptions Value) {
  if (Value == FOptions) return;
  if (Value.Contains(eoAlwaysShowScrollbars) && !FOptions.Contains(eoAlwaysShowScrollbars))
    for (auto& Bar : FScrollBarSent) Bar.Shown = -1;
  bool DropFilesChanged = Value.Contains(eoDropFiles) != FOptions.Contains(eoDropFiles);
  FOptions = Value;
  // SetCaretX pulls the caret back to the line's end and also resets the column remembered for
  // vertical moves.
  if (!FOptions.Contains(eoScrollPastEol)) SetCaretX(FCaretX);
  // A scrolling position the new options no longer allow is pulled back, as a resize would.
  if (!FOptions.Contains(eoScrollPastEol)) SetLeftChar(FLeftChar);
  if (!FOptions.Contains(eoScrollPastEof)) SetTopLine(FTopLine);
  if (DropFilesChanged && FHost != nullptr) FHost->AcceptFiles(FOptions.Contains(eoDropFiles));
  UpdateScrollBars();
}

void TCustomSrcEdit::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  NoteStatusChange({stReadOnly});
}

void TCustomSrcEdit::SetRightEdge(int Value) {
  if (Value == FRightEdge) return;
  FRightEdge = Value;
  InvalidateAll();
}

// Only a two-pixel strip around the edge line is repainted. Example: with edge 80, a cell 8 pixels
// wide and FTextOffset 34, X is 674 and the strip runs from 673 to 675.
void TCustomSrcEdit::SetRightEdgeColor(TColor Value) {
  if (Value == FRightEdgeColor) return;
  FRightEdgeColor = Value;
  if (FRightEdge > 0) {
    int X = ClampInt(int64_t{FRightEdge} * FCharWidth + FTextOffset);
    InvalidateRect(Rect(X - 1, 0, X + 1, ClientHeight()));
  }
}

// A recreated window has fresh bars, so the whole cache of what was sent is reset, and everything
// is sent again.
void TCustomSrcEdit::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  if (FHost != nullptr) FHost->Recreate();
  for (auto& Bar : FScrollBarSent) Bar = TScrollBarSent{};
  UpdateScrollBars();
  InvalidateAll();
}

// The arrow flags depend on the style, because arrows are only disabled for ssRegular, so the
// cached arrow state is forgotten.
void TCustomSrcEdit::SetScrollBarStyle(TScrollBarStyle Value) {
  if (Value == FScrollBarStyle) return;
  FScrollBarStyle = Value;
  if (FHost != nullptr) FHost->SetScrollBarStyle(Value);
  for (auto& Bar : FScrollBarSent) Bar.Arrows = -1;
  UpdateScrollBars();
}

// HasSelection is asked under the new mode, so a column block of no width repaints nothing.
void TCustomSrcEdit::SetSelectionMode(TSrcSelectionMode Value) {
  if (Value == FSelectionMode) return;
  FSelectionMode = Value;
  if (HasSelection()) InvalidateAll();
  NoteStatusChange({stSelection});
}

// The width is clamped to 1..256. The line store receives it as well, and the scroll bars are
// refreshed because line widths can change with it.
void TCustomSrcEdit::SetTabWidth(int Value) {
  Value = std::clamp(Value, 1, 256);
  if (Value == FTabWidth) return;
  FTabWidth = Value;
  FLines->SetTabWidth(Value);
  UpdateScrollBars();
  InvalidateAll();
}

void TCustomSrcEdit::SelectedColorChanged(TObject*) { InvalidateAll(); }

void TCustomSrcEdit::BookmarkOptionsChanged(TObject*) { InvalidateGutterLines(-1, -1); }

void TCustomSrcEdit::MarkListChanged(TObject*) { InvalidateGutterLines(-1, -1); }

// Only slots 0..9 exist. A slot whose mark is no longer in the list reads as null.
TSrcEditMark* TCustomSrcEdit::Bookmark(int Number) const {
  if (Number < 0 || Number > 9) return nullptr;
  TSrcEditMark* M = FBookmarks[static_cast<size_t>(Number)];
  // The application may take marks out of the list itself; a slot never names a freed mark.
  return M != nullptr && FMarkList->Contains(M) ? M : nullptr;
}

// ---- update lock and status changes ---------------------------------------------------------------

void TCustomSrcEdit::UnlockUpdates() {
  // An unlock without a matching lock is ignored. Deferred work runs only when the outermost lock
  // ends.
  if (FUpdateLock <= 0) return;
  if (--FUpdateLock != 0) return;
  if (FHost != nullptr) {
    if (FStateFlags.Contains(esScrollBarsStale)) UpdateScrollBars();
    if (FStateFlags.Contains(esCaretMoved)) PlaceSystemCaret();
  }
  // Listeners hear about changes whether or not a window shows the control.
  if (!FPendingStatusChanges.Empty()) FireStatusChange();
}

// Changes accumulate while the control is locked and are reported together at the final unlock.
// Without a lock, they are reported at once.
void TCustomSrcEdit::NoteStatusChange(TSrcStatusChanges Changes) {
  FPendingStatusChanges += Changes;
  if (FUpdateLock == 0) FireStatusChange();
}

// Without a handler, the pending set is kept and keeps growing until one is assigned. The set is
// cleared before the call, so changes the handler itself causes start a new set.
void TCustomSrcEdit::FireStatusChange() {
  if (!OnStatusChange) return;
  TSrcStatusChanges Changes = FPendingStatusChanges;
  FPendingStatusChanges = {};
  OnStatusChange(this, Changes);
}

// ---- repaint requests -----------------------------------------------------------------------------

void TCustomSrcEdit::InvalidateRect(const TRect& R) {
  // While the line store is changing, rectangles are only collected, and LinesChanged sends the
  // union. Without a host, the request is dropped.
  if (R.IsEmpty()) return;
  if (FStateFlags.Contains(esLinesChanging))
    FInvalidRect = UnionRect(FInvalidRect, R);
  else if (FHost != nullptr)
    FHost->Invalidate(&R);
}

void TCustomSrcEdit::InvalidateAll() {
  if (FStateFlags.Contains(esLinesChanging))
    FInvalidRect = UnionRect(FInvalidRect, ClientRect());
  else if (FHost != nullptr)
    FHost->Invalidate(nullptr);
}

void TCustomSrcEdit::InvalidateLineRows(int FirstLine, int LastLine, int Left, int Right) {
  if (FirstLine > LastLine) std::swap(FirstLine, LastLine);
  // The row below the last whole one may show part of a line too.
  FirstLine = std::max(FirstLine, FTopLine);
  LastLine = std::min<int64_t>(LastLine, int64_t{FTopLine} + FLinesInWindow);
  if (LastLine < FirstLine) return;
  InvalidateRect(Rect(Left, ClampInt(int64_t{FirstLine - FTopLine} * FLineHeight), Right,
                      ClampInt(int64_t{LastLine - FTopLine + 1} * FLineHeight)));
}

void TCustomSrcEdit::InvalidateTextLines(int FirstLine, int LastLine) {
  // -1, -1 means the whole text area, right of the gutter.
  if (FirstLine == -1 && LastLine == -1)
    InvalidateRect(Rect(FGutterWidth, 0, ClientWidth(), ClientHeight()));
  else
    InvalidateLineRows(FirstLine, LastLine, FGutterWidth, ClientWidth());
}

void TCustomSrcEdit::InvalidateGutterLines(int FirstLine, int LastLine) {
  // -1, -1 means the whole gutter column.
  if (FirstLine == -1 && LastLine == -1)
    InvalidateRect(Rect(0, 0, FGutterWidth, ClientHeight()));
  else
    InvalidateLineRows(FirstLine, LastLine, 0, FGutterWidth);
}

void TCustomSrcEdit::InvalidateLine(int Line) { InvalidateLineRows(Line, Line, 0, ClientWidth()); }

// ---- coordinates ----------------------------------------------------------------------------------

TPoint TCustomSrcEdit::CharPosToDisplayPos(TPoint P) const {
  // Lines outside the store are returned unchanged. Positions past the end add one column each, so
  // on a 3-byte line P.X 6 gives the line's width plus 2, plus 1.
  if (P.Y < 1 || P.Y > LinesCount()) return P;
  std::string_view S = FLines->LineView(P.Y - 1);
  int64_t N = int64_t{P.X} - 1;
  int64_t InLine = std::clamp<int64_t>(N, 0, static_cast<int64_t>(S.size()));
  int64_t Col = ExpandedWidth(S.substr(0, static_cast<size_t>(InLine)), FTabWidth);
  if (N > InLine) Col += N - InLine;  // beyond the end every position is one column
  return Point(ClampInt(Col + 1), P.Y);
}

TPoint TCustomSrcEdit::DisplayPosToPixel(TPoint P) const {
  // FTextOffset already includes the horizontal scroll. Y is counted from the top line, and the
  // top row starts at pixel 1.
  return Point(ClampInt(int64_t{P.X - 1} * FCharWidth + FTextOffset),
               ClampInt(int64_t{P.Y - FTopLine} * FLineHeight + 1));
}

TPoint TCustomSrcEdit::PixelToCharPos(int X, int Y) const {
  // Y is clamped to the rows on screen, so the line found is always within the window, or the top
  // line when there are no rows. C is the column counted from the text start in cell units.
  // Example: a cell 8 pixels wide, gutter 30, FLeftChar 1 and X 45 give 1.625, which rounds to 2.
  Y = std::clamp(Y, 0, std::max(0, FLinesInWindow * FLineHeight - 1));
  int Line = Y / FLineHeight + FTopLine;
  double C = (double(X) + double(FLeftChar - 1) * FCharWidth - FGutterWidth - 2) / FCharWidth;
  // Half away from zero: the nearest character boundary.
  double Rounded = C < 0 ? -std::floor(-C + 0.5) : std::floor(C + 0.5);
  int64_t Col = static_cast<int64_t>(std::clamp(Rounded, -1e9, 1e9));
  int64_t ResultX;
  if (Line >= 1 && Line <= LinesCount()) {
    std::string_view S = FLines->LineView(Line - 1);
    // Every character that begins left of the column counts, also a tab that reaches past it.
    int64_t Pos = 0;
    int64_t I = static_cast<int64_t>(CharsWithinColumns(S, FTabWidth, Col, Pos));
    // When the walk stops short of Col, the character that straddles the column is counted. Past
    // the line's end, each missing column is one more position.
    if (Pos < Col) {
      if (I < static_cast<int64_t>(S.size()))
        ++I;
      else
        I += Col - Pos;  // past the end one column per position
    }
    ResultX = I + 1;
    // A position on the second byte of a pair moves off it: back when the fraction of C is at
    // least one half, forward otherwise.
    if (IsTrailByte(S, static_cast<int>(std::min<int64_t>(I, INT_MAX - 1))))
      ResultX += (C - std::floor(C) >= 0.5) ? -1 : 1;
  } else {
    // No line to walk: as on an empty line, each column one position.
    ResultX = Col + 1;
  }
  // Positions never go below 1.
  return Point(ClampInt(std::max<int64_t>(ResultX, 1)), Line);
}

// ---- caret ----------------------------------------------------------------------------------------

void TCustomSrcEdit::ApplyCaretXY(TPoint Value) {
  int N = LinesCount();
  int X = Value.X;
  int Y = std::min(Value.Y, N);
  int MaxX;
  if (Y < 1) {
    Y = 1;
    MaxX = FOptions.Contains(eoScrollPastEol) ? FMaxLeftChar : 1;
  } else {
    MaxX = FOptions.Contains(eoScrollPastEol) ? FMaxLeftChar : LineLength(Y) + 1;
  }
  X = std::max(std::min(X, MaxX), 1);
  if (X == FCaretX && Y == FCaretY) return;
  // Inside the lock, the scroll bars and the system caret are only flagged, so each is updated
  // once at the final unlock.
  WithUpdateLock([&] {
    TSrcStatusChanges Changes;
    if (X != FCaretX) Changes.Include(stCaretX);
    if (Y != FCaretY) Changes.Include(stCaretY);
    FCaretX = X;
    FCaretY = Y;
    NoteStatusChange(Changes);
    ScrollCaretIntoView();
    FStateFlags.Include(esCaretMoved).Include(esScrollBarsStale);
  });
}

// The new X is remembered as the column that vertical moves return to.
void TCustomSrcEdit::SetCaretX(int Value) {
  SetCaretXY(Point(Value, FCaretY));
  FLastCaretX = FCaretX;
}

void TCustomSrcEdit::SetCaretY(int Value) {
  // With eoKeepCaretX the remembered column is kept, so moving through short lines returns to the
  // original column on a longer one.
  if (!FOptions.Contains(eoKeepCaretX)) FLastCaretX = FCaretX;
  SetCaretXY(Point(FLastCaretX, Value));
}

void TCustomSrcEdit::PlaceSystemCaret() {
  // Without focus, or while locked, only the flag is set, and UnlockUpdates places the caret
  // later.
  if (FUpdateLock > 0 || !Focused()) {
    FStateFlags.Include(esCaretMoved);
    return;
  }
  FStateFlags.Exclude(esCaretMoved);
  TPoint P = DisplayPosToPixel(CharPosToDisplayPos(CaretXY()));
  P.X += FCaretOffset.X;
  P.Y += FCaretOffset.Y;
  TSize Client = ClientSize();
  bool Outside = P.X < FGutterWidth || P.X >= Client.CX || P.Y >= Client.CY || P.Y < 0;
  // A caret outside the text area, or with eoNoCaret, is hidden but still moved. The input method
  // position follows either way.
  if (Outside || FOptions.Contains(eoNoCaret)) {
    if (FStateFlags.Contains(esCaretShown)) {
      FHost->HideCaret();
      FStateFlags.Exclude(esCaretShown);
    }
    FHost->SetCaretPos(P);
  } else {
    FHost->SetCaretPos(P);
    if (!FStateFlags.Contains(esCaretShown)) {
      FHost->ShowCaret();
      FStateFlags.Include(esCaretShown);
    }
  }
  FHost->SetImePosition(P);
}

// ---- selection ------------------------------------------------------------------------------------

TPoint TCustomSrcEdit::LimitBlockPos(TPoint P) const {
  // In normal mode X is capped at the line's end, and an empty store pins it to 1. Column and line
  // modes allow X past the line's end.
  P.X = std::clamp(P.X, 1, FMaxLeftChar);
  P.Y = std::max(std::min(P.Y, LinesCount()), 1);
  if (FSelectionMode == smNormal) P.X = P.Y <= LinesCount() ? std::min(P.X, LineLength(P.Y) + 1) : 1;
  return P;
}

void TCustomSrcEdit::SetBlockBegin(TPoint Value) {
  // Begin and end are both set to the point, so any selection collapses. The old rows and the new
  // point are repainted first.
  WithUpdateLock([&] {
    TPoint P = LimitBlockPos(Value);
    if (HasSelection())
      InvalidateTextLines(std::min({FBlockBegin.Y, FBlockEnd.Y, P.Y}),
                          std::max({FBlockBegin.Y, FBlockEnd.Y, P.Y}));
    if (P == FBlockBegin && P == FBlockEnd) return;
    FBlockBegin = P;
    FBlockEnd = P;
    NoteStatusChange({stSelection});
  });
}

void TCustomSrcEdit::SetBlockEnd(TPoint Value) {
  // With eoNoSelection, the end never moves, so no block can open.
  if (FOptions.Contains(eoNoSelection)) return;
  WithUpdateLock([&] {
    TPoint P = LimitBlockPos(Value);
    // An end on the second byte of a pair moves back, so a block never splits a double-byte
    // character.
    if (P.Y <= LinesCount() && IsTrailByte(FLines->LineView(P.Y - 1), P.X - 1)) --P.X;
    if (P == FBlockEnd) return;
    if (FSelectionMode != smColumn || P.X == FBlockEnd.X) {
      int OldY = FBlockEnd.Y;
      FBlockEnd = P;
      // A column block of no width shows nothing, so moving it paints nothing either.
      if (FSelectionMode != smColumn || FBlockBegin.X != P.X) InvalidateTextLines(OldY, P.Y);
    } else {
      // In column mode a new X changes the width of every row in the block, so all of its rows are
      // repainted.
      InvalidateTextLines(std::min({FBlockBegin.Y, FBlockEnd.Y, P.Y}),
                          std::max({FBlockBegin.Y, FBlockEnd.Y, P.Y}));
      FBlockEnd = P;
    }
    NoteStatusChange({stSelection});
  });
}

namespace {
// Orders positions by line first, then by column.
bool Before(TPoint A, TPoint B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); }
}  // namespace

TPoint TCustomSrcEdit::SelFirst() const { return Before(FBlockEnd, FBlockBegin) ? FBlockEnd : FBlockBegin; }

TPoint TCustomSrcEdit::SelLast() const { return Before(FBlockEnd, FBlockBegin) ? FBlockBegin : FBlockEnd; }

// In column mode only the width counts, so a block that spans lines at the same X is empty.
bool TCustomSrcEdit::HasSelection() const {
  return FBlockBegin.X != FBlockEnd.X || (FBlockBegin.Y != FBlockEnd.Y && FSelectionMode != smColumn);
}

AnsiString TCustomSrcEdit::SelectedText() const {
  if (!HasSelection()) return AnsiString();
  TPoint S = SelFirst();
  TPoint E = SelLast();
  AnsiString Result;
  switch (FSelectionMode) {
    // Example: from (3,1) to (2,3) over "abcd", "ef", "ghi" gives "cd", "ef" and "g", joined by CR
    // LF.
    case smNormal: {
      if (S.Y == E.Y) return AnsiString(Slice(LineText(S.Y), S.X - 1, int64_t{E.X} - S.X));
      Result = Slice(LineText(S.Y), S.X - 1, INT_MAX);
      Result += kCrLf;
      for (int Y = S.Y + 1; Y < E.Y; ++Y) {
        Result += LineText(Y);
        Result += kCrLf;
      }
      Result += Slice(LineText(E.Y), 0, E.X - 1);
      break;
    }
    case smLine: {
      // Whole lines are taken, with CR LF after each except the store's last line.
      int N = LinesCount();
      for (int Y = S.Y; Y <= E.Y; ++Y) {
        Result += LineText(Y);
        if (Y < N) Result += kCrLf;
      }
      break;
    }
    case smColumn: {
      // The bounds are byte positions in each line, not tab-expanded columns. Edges that fall
      // inside a pair move right, and short parts are padded with spaces to R - L.
      int L = std::min(S.X, E.X);
      int R = std::max(S.X, E.X);
      for (int Y = S.Y; Y <= E.Y; ++Y) {
        AnsiString Line = LineText(Y);
        int L1 = L;
        int R1 = R;
        if (IsTrailByte(Line, L1 - 1)) ++L1;
        if (IsTrailByte(Line, R1 - 1)) ++R1;
        AnsiString Part(Slice(Line, L1 - 1, int64_t{R1} - L1));
        if (static_cast<int>(Part.size()) < R - L) Part.append(static_cast<size_t>(R - L) - Part.size(), ' ');
        Result += Part;
        if (Y < E.Y) Result += kCrLf;
      }
      break;
    }
  }
  return Result;
}

void TCustomSrcEdit::PlaceCaretAndSelection(TPoint Caret, TPoint ABlockBegin, TPoint ABlockEnd) {
  // The caret is placed first, then SetBlockBegin collapses the block, then SetBlockEnd extends
  // it. The lock reports all of this in one round.
  WithUpdateLock([&] {
    SetCaretXY(Caret);
    SetBlockBegin(ABlockBegin);
    SetBlockEnd(ABlockEnd);
  });
}

void TCustomSrcEdit::MoveCaret(TPoint From, TPoint To, bool Selecting) {
  WithUpdateLock([&] {
    // An existing selection keeps its anchor and is only extended. Otherwise the anchor is set at
    // From.
    if (Selecting) {
      if (!HasSelection()) SetBlockBegin(From);
      SetBlockEnd(To);
    } else {
      SetBlockBegin(To);
    }
    SetCaretXY(To);
  });
}

void TCustomSrcEdit::SelectAll() {
  WithUpdateLock([&] {
    int N = LinesCount();
    // The end is past the last character of the last line. An empty store gives (1,1).
    TPoint E = N > 0 ? Point(LineLength(N) + 1, N) : Point(1, 1);
    PlaceCaretAndSelection(E, Point(1, 1), E);
    NoteStatusChange({stSelection});
  });
}

AnsiString TCustomSrcEdit::CurrentLineText() const { return LineText(FCaretY); }

// The store replaces the line and reports it through LineReplaced.
void TCustomSrcEdit::SetCurrentLineText(const AnsiString& Value) { FLines->Put(FCaretY - 1, Value); }

// ---- scrolling position ---------------------------------------------------------------------------

void TCustomSrcEdit::SetTopLine(int Value) {
  int N = LinesCount();
  // Without eoScrollPastEof, the last line may go no higher than the bottom row. Example: 100
  // lines and 30 rows give at most 71. The result is never below 1, even for short texts.
  int64_t Limit = FOptions.Contains(eoScrollPastEof) ? N : int64_t{N} - FLinesInWindow + 1;
  Value = ClampInt(std::max<int64_t>(std::min<int64_t>(Value, Limit), 1));
  if (Value == FTopLine) return;
  int Delta = FTopLine - Value;
  FTopLine = Value;
  UpdateScrollBars();
  // Pixels are moved only when nothing else is waiting to be painted at the old place.
  if (FHost != nullptr && !FStateFlags.Contains(esLinesChanging) && std::abs(int64_t{Delta}) < FLinesInWindow)
    FHost->ScrollContents(0, Delta * FLineHeight, nullptr);
  else
    InvalidateAll();
  NoteStatusChange({stTopLine});
}

void TCustomSrcEdit::SetLeftChar(int Value) {
  // Example: gutter 30, a cell 8 pixels wide and FLeftChar 5 give FTextOffset 30 + 2 - 32 = 0.
  int Limit = FOptions.Contains(eoScrollPastEol) ? FMaxLeftChar : FLines->LongestLineLength();
  Value = ClampInt(std::max<int64_t>(std::min<int64_t>(Value, int64_t{Limit} - FCharsInWindow + 1), 1));
  if (Value == FLeftChar) return;
  FLeftChar = Value;
  FTextOffset = ClampInt(int64_t{FGutterWidth} + 2 - int64_t{FLeftChar - 1} * FCharWidth);
  UpdateScrollBars();
  InvalidateTextLines(-1, -1);
  NoteStatusChange({stLeftChar});
}

void TCustomSrcEdit::ScrollCaretIntoView() {
  // The lock gathers the scroll-bar and status updates of both moves into one round.
  WithUpdateLock([&] {
    // The caret's display column, so that tabs before it count as the columns they fill.
    int Col = CharPosToDisplayPos(CaretXY()).X;
    if (Col < FLeftChar)
      SetLeftChar(Col);
    else if (Col > int64_t{FLeftChar} + FCharsInWindow)
      SetLeftChar(ClampInt(int64_t{Col} - FCharsInWindow + 1));
    else
      SetLeftChar(FLeftChar);
    // A window of no whole row still shows the caret's line on its one partial row.
    int Rows = std::max(FLinesInWindow, 1);
    int Half = Rows / 2;
    if (FCaretY < FTopLine)
      SetTopLine(std::max(1, FCaretY - std::max(0, Half - 1)));
    else if (FCaretY > int64_t{FTopLine} + Rows - 1)
      SetTopLine(ClampInt(int64_t{FCaretY} - Rows + 1 + Half));
  });
}

// ---- window size and scroll bars ------------------------------------------------------------------

void TCustomSrcEdit::RecomputeWindowSize(bool FontChanged) {
  TSize Client = ClientSize();
  // Only whole cells count, and negative results become 0.
  FCharsInWindow = std::max(0, (Client.CX - FGutterWidth - 2) / FCharWidth);
  FLinesInWindow = std::max(0, Client.CY / FLineHeight);
  // After a font change the gutter is refitted, the caret is rebuilt and everything is repainted.
  // Both scroll positions are then clamped to the new size.
  if (FontChanged) {
    if (FGutter->ShowLineNumbers())
      GutterSettingsChanged();
    else
      UpdateScrollBars();
    CreateCaretShape();
    InvalidateAll();
  } else {
    UpdateScrollBars();
  }
  if (!FOptions.Contains(eoScrollPastEol)) SetLeftChar(FLeftChar);
  if (!FOptions.Contains(eoScrollPastEof)) SetTopLine(FTopLine);
}

// FTextOffset and the column count depend on the gutter, so both are recomputed with it.
void TCustomSrcEdit::SetGutterWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FGutterWidth) return;
  FGutterWidth = Value;
  FTextOffset = ClampInt(int64_t{FGutterWidth} + 2 - int64_t{FLeftChar - 1} * FCharWidth);
  FCharsInWindow = std::max(0, (ClientWidth() - FGutterWidth - 2) / FCharWidth);
  UpdateScrollBars();
  InvalidateAll();
}

void TCustomSrcEdit::GutterSettingsChanged(TObject*) {
  // Also when auto-sizing is off: the digits then go back to DigitCount instead of staying as wide
  // as auto-sizing last made them.
  FGutter->FitDigitCount(LinesCount());
  // An unchanged width repaints only the gutter. A new width moves the text and repaints
  // everything.
  int W = FGutter->PixelWidth(FCharWidth);
  if (W == FGutterWidth)
    InvalidateGutterLines(-1, -1);
  else
    SetGutterWidth(W);
}

void TCustomSrcEdit::UpdateScrollBars() {
  // Without a host, or while locked, the update is only flagged.
  if (FHost == nullptr || FUpdateLock > 0) {
    FStateFlags.Include(esScrollBarsStale);
    return;
  }
  FStateFlags.Exclude(esScrollBarsStale);
  int N = LinesCount();
  bool Always = FOptions.Contains(eoAlwaysShowScrollbars);
  bool Arrows = FOptions.Contains(eoDisableScrollArrows) && FScrollBarStyle == ssRegular;
  // Send compares with the cache in FScrollBarSent and calls the host only for values that differ.
  auto Send = [&](TScrollBarKind Bar, const TScrollInfo& Info, bool Show, unsigned ArrowFlags) {
    TScrollBarSent& Sent = FScrollBarSent[Bar == sbVertical ? 1 : 0];
    if (!Sent.HasInfo || !(Sent.Info == Info)) {
      FHost->SetScrollInfo(Bar, Info);
      Sent.Info = Info;
      Sent.HasInfo = true;
    }
    if (Sent.Shown != int{Show}) {
      FHost->ShowScrollBar(Bar, Show);
      Sent.Shown = Show;
    }
    if (Sent.Arrows != static_cast<int>(ArrowFlags)) {
      FHost->EnableScrollArrows(Bar, ArrowFlags);
      Sent.Arrows = static_cast<int>(ArrowFlags);
    }
  };
  if (FScrollBars == ssVerticalOnly || FScrollBars == ssBoth) {
    TScrollInfo Info;
    Info.Min = 1;
    Info.Max = ClampInt(VertScrollMax());
    Info.Page = FLinesInWindow;
    Info.Pos = FTopLine;
    if (Info.Max > 32767) {
      // The thumb position is 16 bits wide.
      int Lines = std::max(N, 1);
      Info.Min = 0;
      Info.Max = 32767;
      Info.Page = MulDiv(FLinesInWindow, 32767, Lines);
      Info.Pos = MulDiv(FTopLine, 32767, Lines);
    }
    unsigned Flags = ESB_ENABLE_BOTH;
    // Arrows are disabled at the ends only with eoDisableScrollArrows and the regular style.
    if (Arrows) {
      int64_t TopLimit = FOptions.Contains(eoScrollPastEof) ? N : int64_t{N} - FLinesInWindow + 1;
      if (FTopLine <= 1) Flags |= ESB_DISABLE_LTUP;
      if (FTopLine >= TopLimit) Flags |= ESB_DISABLE_RTDN;
    }
    // The vertical bar shows when the lines outnumber the rows, or always with
    // eoAlwaysShowScrollbars.
    Send(sbVertical, Info, Always || FLinesInWindow < N, Flags);
  }
  if (FScrollBars == ssHorizontalOnly || FScrollBars == ssBoth) {
    int Longest = FLines->LongestLineLength();
    TScrollInfo Info;
    Info.Min = 1;
    Info.Max = FOptions.Contains(eoScrollPastEol) ? FMaxLeftChar : Longest;
    Info.Page = FCharsInWindow;
    Info.Pos = FLeftChar;
    unsigned Flags = ESB_ENABLE_BOTH;
    if (Arrows) {
      if (FLeftChar <= 1) Flags |= ESB_DISABLE_LTUP;
      if (int64_t{FLeftChar} + FCharsInWindow > Longest) Flags |= ESB_DISABLE_RTDN;
    }
    Send(sbHorizontal, Info, Always || Longest >= FCharsInWindow, Flags);
  }
}

// ---- modified state and undo lists ----------------------------------------------------------------

void TCustomSrcEdit::ModifiedStateChanged() {
  // Listeners hear only real transitions of Modified.
  bool Now = Modified();
  if (Now == FReportedModified) return;
  FReportedModified = Now;
  NoteStatusChange({stModified});
}

void TCustomSrcEdit::SetModified(bool Value) {
  // Setting true on an unmodified text forgets the save point, so no undo state matches the saved
  // text. Setting false marks the current state as saved.
  if (Value) {
    if (!Modified()) FUndoList->ForgetSavePoint();
  } else {
    FUndoList->MarkSavePoint();
  }
  ModifiedStateChanged();
}

// Both lists are always suspended and resumed together.
void TCustomSrcEdit::SuspendUndo() {
  FUndoList->Suspend();
  FRedoList->Suspend();
}

void TCustomSrcEdit::ResumeUndo() {
  FUndoList->Resume();
  FRedoList->Resume();
}

void TCustomSrcEdit::UndoListItemAdded(TObject*) {
  ModifiedStateChanged();
  // A new change ends the redo history; a redo step adds to the undo list without ending it.
  if (!FStateFlags.Contains(esRedoing)) FRedoList->ClearItems();
  DoEvent(OnChange, this);
}

void TCustomSrcEdit::RedoListItemAdded(TObject*) {
  ModifiedStateChanged();
  DoEvent(OnChange, this);
}

// ---- highlighter ranges ---------------------------------------------------------------------------

int TCustomSrcEdit::ScanRangesFrom(int Index) {
  int N = LinesCount();
  if (FHighlighter == nullptr || Index < 0 || Index >= N - 1) return Index;
  FHighlighter->BeginLine(FLines->LineView(Index), Index);
  FHighlighter->SkipToLineEnd();
  ++Index;
  for (;;) {
    TSrcEditRange R = FHighlighter->CurrentRange();
    if (R == FLines->Ranges(Index)) return Index - 1;
    FLines->SetRanges(Index, R);
    FHighlighter->BeginLine(FLines->LineView(Index), Index);
    FHighlighter->SkipToLineEnd();
    if (++Index >= N) return Index - 1;
  }
}

// Ranges(I) holds the state at the start of line I, beginning from a cleared range. EndUpdate runs
// even when a scan throws.
void TCustomSrcEdit::RescanAllRanges() {
  int N = LinesCount();
  if (FHighlighter == nullptr || N == 0) return;
  FLines->BeginUpdate();
  try {
    FHighlighter->ClearRange();
    for (int I = 0; I < N; ++I) {
      FLines->SetRanges(I, FHighlighter->CurrentRange());
      FHighlighter->BeginLine(FLines->LineView(I), I);
      FHighlighter->SkipToLineEnd();
    }
  } catch (...) {
    FLines->EndUpdate();
    throw;
  }
  FLines->EndUpdate();
}

int TCustomSrcEdit::RescanAt(int Index) {
  int N = LinesCount();
  if (FHighlighter == nullptr || N == 0) return Index;
  if (Index <= 0) {
    FHighlighter->ClearRange();
    FLines->SetRanges(0, FHighlighter->CurrentRange());
    return N > 1 ? ScanRangesFrom(0) : 0;
  }
  Index = std::min(Index, N);
  FHighlighter->RestoreRange(FLines->Ranges(Index - 1));
  return ScanRangesFrom(Index - 1);
}

// P.X is a 1-based byte position. Tokens are walked from the line's stored start range, and the
// first one that covers P.X is returned. Example: token start 4 with text "abc" covers positions
// 5..7.
TSrcTokenAtPosition TCustomSrcEdit::AttributeAtPosition(TPoint P) const {
  TSrcTokenAtPosition Result;
  if (FHighlighter == nullptr || P.Y < 1 || P.Y > LinesCount()) return Result;
  std::string_view S = FLines->LineView(P.Y - 1);
  if (P.X < 1 || P.X > static_cast<int64_t>(S.size())) return Result;
  FHighlighter->RestoreRange(FLines->Ranges(P.Y - 1));
  FHighlighter->BeginLine(S, P.Y - 1);
  while (!FHighlighter->AtLineEnd()) {
    int Start = FHighlighter->TokenStart() + 1;
    std::string_view T = FHighlighter->TokenText();
    if (Start <= P.X && P.X < int64_t{Start} + static_cast<int64_t>(T.size())) {
      Result.Found = true;
      Result.Token = AnsiString(T);
      Result.Attribute = FHighlighter->TokenAttribute();
      Result.TokenKind = FHighlighter->TokenKind();
      Result.Start = Start;
      return Result;
    }
    FHighlighter->NextToken();
  }
  return Result;
}

// ---- line store events ----------------------------------------------------------------------------

void TCustomSrcEdit::LinesChanging(TObject*) { FStateFlags.Include(esLinesChanging); }

void TCustomSrcEdit::LinesChanged(TObject*) {
  // Repaint requests are sent normally again, the collected rectangle goes out once, and the top
  // line is clamped to the new length.
  FStateFlags.Exclude(esLinesChanging);
  UpdateScrollBars();
  // The selection collapses onto the caret after every completed change of the text.
  SetBlockBegin(CaretXY());
  if (!FInvalidRect.IsEmpty() && FHost != nullptr) FHost->Invalidate(&FInvalidRect);
  FInvalidRect = TRect{};
  if (FGutter->ShowLineNumbers() && FGutter->AutoSize()) FGutter->FitDigitCount(LinesCount());
  if (!FOptions.Contains(eoScrollPastEof)) SetTopLine(FTopLine);
}

void TCustomSrcEdit::LinesAdded(TObject*, int Index) {
  // Every row below shifts, so all rows from the changed line to the bottom are repainted. Index
  // is 0-based.
  if (FHighlighter != nullptr) RescanAt(Index);
  InvalidateLineRows(Index + 1, INT_MAX, 0, ClientWidth());
}

void TCustomSrcEdit::LinesDeleted(TObject*, int Index) {
  // An empty store has no ranges to rescan.
  if (FHighlighter != nullptr && LinesCount() > 0) RescanAt(Index);
  InvalidateLineRows(Index + 1, INT_MAX, 0, ClientWidth());
}

void TCustomSrcEdit::LineInserted(TObject*, int Index) {
  if (FHighlighter != nullptr && LinesCount() > 0) RescanAt(Index);
  InvalidateLineRows(Index + 1, INT_MAX, 0, ClientWidth());
}

void TCustomSrcEdit::LineReplaced(TObject*, int Index) {
  // Without a highlighter only this line is repainted. Otherwise, every following line whose range
  // changed is repainted too.
  int Last = Index + 1;
  if (FHighlighter != nullptr) {
    FHighlighter->RestoreRange(FLines->Ranges(Index));
    Last = ScanRangesFrom(Index) + 1;
  }
  InvalidateTextLines(Index + 1, Last);
}

void TCustomSrcEdit::ListCleared(TObject*) {
  // Emptying the store is neither saved nor an edit: the modified state stays what it was.
  bool WasModified = Modified();
  FUndoList->ClearItems();
  FRedoList->ClearItems();
  if (!WasModified) FUndoList->MarkSavePoint();
  FInvalidRect = TRect{};
  InvalidateAll();
  SetBlockBegin(Point(1, 1));
  SetCaretXY(Point(1, 1));
  SetTopLine(1);
  SetLeftChar(1);
  // stAll is only added here and is reported with the next status change or final unlock.
  FPendingStatusChanges.Include(stAll);
}

// ---- the window -----------------------------------------------------------------------------------

void TCustomSrcEdit::Attach(TWindowHost* AHost) {
  // The old host stops accepting files and loses the timer. Null leaves the control detached, with
  // every cache reset.
  if (AHost == FHost) return;
  if (FHost != nullptr && FOptions.Contains(eoDropFiles)) FHost->AcceptFiles(false);
  FScrollTimer.reset();
  FHost = AHost;
  FStateFlags.Exclude(esCaretShown);
  for (auto& Bar : FScrollBarSent) Bar = TScrollBarSent{};
  if (FHost == nullptr) return;
  // Scrolls while a selection is dragged beyond an edge; off until then.
  FScrollTimer = FHost->CreateTimer();
  FScrollTimer->SetInterval(100);
  FScrollTimer->SetEnabled(false);
  FScrollTimer->OnTimer = [this] { ScrollTimerTick(); };
  // The initial visibility and arrow state are sent and recorded. The info is left unsent, so the
  // first UpdateScrollBars sends it.
  for (TScrollBarKind Bar : {sbHorizontal, sbVertical}) {
    bool Wanted = FScrollBars == ssBoth ||
                  (Bar == sbHorizontal ? FScrollBars == ssHorizontalOnly : FScrollBars == ssVerticalOnly);
    FHost->EnableScrollArrows(Bar, ESB_ENABLE_BOTH);
    FHost->ShowScrollBar(Bar, Wanted);
    FScrollBarSent[Bar == sbVertical ? 1 : 0].Arrows = ESB_ENABLE_BOTH;
    FScrollBarSent[Bar == sbVertical ? 1 : 0].Shown = Wanted;
  }
  FHost->SetScrollBarStyle(FScrollBarStyle);
  if (FOptions.Contains(eoDropFiles)) FHost->AcceptFiles(true);
  RecomputeWindowSize(false);
  if (Focused()) CreateCaretShape();
}

void TCustomSrcEdit::Resized() { RecomputeWindowSize(false); }

// The caret is rebuilt, and a hidden selection is repainted so it shows again.
void TCustomSrcEdit::FocusIn() {
  CreateCaretShape();
  if (FHideSelection && HasSelection()) InvalidateAll();
}

// Clearing esCaretShown makes PlaceSystemCaret show the caret again after the next FocusIn.
void TCustomSrcEdit::FocusOut() {
  if (FHost != nullptr) {
    if (FStateFlags.Contains(esCaretShown)) FHost->HideCaret();
    FHost->DestroyCaret();
  }
  FStateFlags.Exclude(esCaretShown);
  if (FHideSelection && HasSelection()) InvalidateAll();
}

// Arrows and characters are always wanted. Tab is wanted only with FWantTabs and no Ctrl, so
// Ctrl+Tab still moves focus.
unsigned TCustomSrcEdit::DialogCodes(TShiftState Shift) {
  unsigned Codes = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FWantTabs && !Shift.Contains(ssCtrl)) Codes |= DLGC_WANTTAB;
  return Codes;
}
