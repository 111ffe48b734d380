#pragma once
// The small types printing shares: the unit systems of the margins, header and footer alignment and
// frames, the print job's status and events, and the numbers helpers (rounding of millimetres to
// pixels, Roman page numbers).

#include <cstdint>
#include <string>

#include "platform/Graphics.h"
#include "runtime/Component.h"
#include "runtime/Events.h"
#include "runtime/Set.h"
#include "runtime/StrUtils.h"

// The unit the margins show and take their distances in; they are kept in millimetres.
enum TUnitSystem { usMM, usCM, usInch, muThousandthsOfInches };

// Where a header or footer item stands on its line.
enum THeaderFooterAlignment { haLeft = 0, haRight = 1, haCenter = 2 };

// The frame around a header or footer: a separator line next to the body, an outline, a fill.
enum TFrameType { ftLine, ftBox, ftShaded };
using TFrameTypes = TSet<TFrameType>;

// What a print job reports to OnPrintStatus.
enum TSrcPrintStatus { psJobStart = 0, psPageStart = 1, psJobEnd = 2 };

// After each printed line: its 1-based number and the page it is on.
using TPrintLineEvent = TMethod<void(TObject* Sender, int LineNumber, int PageNumber)>;
// At job start, at each page's start and at job end. Setting Abort stops a printer job at once (no
// further page is printed; psJobEnd still comes); while a page is drawn for the preview it only
// skips that page.
using TPrintStatusEvent = TMethod<void(TObject* Sender, TSrcPrintStatus Status, int PageNumber, bool& Abort)>;

// A 1-based character position in a line after which the line is broken (the character at it
// ends its row).
using TWrapPos = int;

// V rounded to the nearest integer, halves to even. ERangeError "Range check error" when the
// result does not fit in 32 bits (or V is not a number): a margin of a few kilometres is refused
// rather than wrapped round.
int RoundToPixels(long double V);

// Roman numerals, greedy: 1994 gives "MCMXCIV"; 0 and negative numbers give "".
std::string IntToRoman(int Value);

// Saves a surface's state and puts it back however the drawing in between ends.
class TSavedSurfaceState {
 public:
  explicit TSavedSurfaceState(TSurface& Surface) : FSurface(Surface), FSaved(Surface.SaveState()) {}
  ~TSavedSurfaceState() { FSurface.RestoreState(FSaved); }
  TSavedSurfaceState(const TSavedSurfaceState&) = delete;
  TSavedSurfaceState& operator=(const TSavedSurfaceState&) = delete;

 private:
  TSurface& FSurface;
  int FSaved;
};

// A + B without overflow: the sum, held to the int range. Page and line numbers with an offset
// added are computed this way, so an absurd offset gives an absurd but defined number.
int AddClamped(int A, int B);
