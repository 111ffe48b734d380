#pragma once
// Types shared across the editor control, its line store and its undo history.

#include <cstdint>

#include "highlighters/SrcHighlighterRange.h"
#include "runtime/Set.h"
#include "runtime/Types.h"

enum TSrcSelectionMode : uint8_t { smNormal = 0, smLine = 1, smColumn = 2 };

// ---- the editor control ---------------------------------------------------------------------------

// One bit per option, numbered as they are stored in the settings.
enum TSrcEditorOption {
  eoAltSetsColumnMode = 0,
  eoAutoIndent = 1,
  eoDragDropEditing = 2,
  eoDropFiles = 3,
  eoHalfPageScroll = 4,
  eoKeepCaretX = 5,
  eoNoCaret = 6,
  eoNoSelection = 7,
  eoScrollByOneLess = 8,
  eoScrollPastEof = 9,
  eoScrollPastEol = 10,
  eoShowScrollHint = 11,
  eoSmartTabs = 12,
  eoTabsToSpaces = 13,
  eoTrimTrailingSpaces = 14,
  eoScrollHintFollows = 15,
  eoSmartTabDelete = 16,
  eoAlwaysShowScrollbars = 17,
  eoDisableScrollArrows = 18,
  eoEnhanceHomeKey = 19,
  eoSpecialLineDefaultFg = 20,
  eoGroupUndo = 21,
};
using TSrcEditorOptions = TSet<TSrcEditorOption>;

// Bits 1, 2, 10, 11, 12, 13, 14, 16 and 21.
inline constexpr TSrcEditorOptions SRCEDIT_DEFAULT_OPTIONS = TSrcEditorOptions::FromBits(0x217C06);

// What changed since the control last reported; bit n is the member with value n.
enum TSrcStatusChange {
  stAll = 0,  // the line store was cleared
  stCaretX = 1,
  stCaretY = 2,
  stLeftChar = 3,
  stTopLine = 4,
  stInsertMode = 5,
  stModified = 6,
  stSelection = 7,
  stReadOnly = 8,
};
using TSrcStatusChanges = TSet<TSrcStatusChange>;

enum TEditorStateFlag {
  esCaretMoved = 0,       // place the system caret again when the update lock ends
  esScrollBarsStale = 1,  // synchronise the scroll bars when the update lock ends
  esLinesChanging = 2,    // between the line store's OnChanging and OnChange
  esSwallowChar = 3,      // KeyDown ran a command: ignore the character that follows
  esCaretShown = 4,
  esDoubleClicked = 5,
  esGutterPressed = 6,
  esDragPending = 7,
  esRedoing = 8,
};
using TEditorStateFlags = TSet<TEditorStateFlag>;

enum TSrcEditCaretType { ctVerticalLine = 0, ctHorizontalLine = 1, ctHalfBlock = 2, ctBlock = 3 };

// Editor commands are 16-bit numbers; from ecUserFirst up they belong to the application.
using TSrcEditorCommand = uint16_t;

// The answer of OnReplaceText.
enum TSrcReplaceAction { rpCancel = 0, rpSkip = 1, rpReplace = 2, rpReplaceAll = 3 };
