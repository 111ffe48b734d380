#pragma once
// The current printer as the print engine and the window see it: whether one is installed, its
// name, its sheet, printable area and resolution, and the job it prints (title, begin, pages, end,
// abort) on a drawing surface per page. The Qt layer implements it over its printer (CUPS, or a PDF
// file); tests use a fake that records every page; until one is installed the process has none.
//
// All sizes are device pixels of the printer. The page surface's logical origin is the top-left
// corner of the printable area, not of the sheet (the sheet's edge lies PhysicalOffsetX/Y further
// out), and it starts every page in MM_TEXT with no clip, one logical unit a device pixel.

#include <string>

#include "platform/Graphics.h"
#include "runtime/Exceptions.h"

// A printer's refusal or failure (no printer installed, the job could not start, a page could not
// be written). The message is meant for the user as it stands.
QUILLO_DECLARE_EXCEPTION(EPrinter, Exception);
// What BeginDoc says when there is no printer; every implementation uses this text.
inline constexpr const char* SNoPrinterInstalled = "No printer is installed.";

// The device capabilities the geometry is made of, with their GetDeviceCaps indexes.
enum : int {
  HORZRES = 8,            // printable width
  VERTRES = 10,           // printable height
  LOGPIXELSX = 88,        // dots per inch, horizontally
  LOGPIXELSY = 90,        // dots per inch, vertically
  PHYSICALWIDTH = 110,    // the whole sheet's width
  PHYSICALHEIGHT = 111,   // the whole sheet's height
  PHYSICALOFFSETX = 112,  // unprintable strip at the left
  PHYSICALOFFSETY = 113,  // unprintable strip at the top
};

struct TPrinterCaps {
  int PhysicalWidth = 0;
  int PhysicalHeight = 0;
  int PageWidth = 0;  // the printable area
  int PageHeight = 0;
  int PhysicalOffsetX = 0;
  int PhysicalOffsetY = 0;
  int LogPixelsX = 0;
  int LogPixelsY = 0;
  bool operator==(const TPrinterCaps&) const = default;
};

class TPrinter {
 public:
  virtual ~TPrinter() = default;

  // ---- which printer
  // The number of printers the system offers; 0 when none is installed.
  virtual int PrinterCount() const = 0;
  // The current one among them; -1 when none is installed (then Caps means nothing and BeginDoc
  // raises EPrinter).
  virtual int PrinterIndex() const = 0;
  // The current printer's name for the user ("" when none).
  virtual std::string PrinterName() const = 0;
  // The current printer's sheet and printable area; meaningful when PrinterIndex() >= 0.
  virtual TPrinterCaps Caps() = 0;
  // One capability by its GetDeviceCaps index (HORZRES ... PHYSICALOFFSETY); 0 for any other.
  int GetDeviceCaps(int Index);
  int PageWidth() { return Caps().PageWidth; }
  int PageHeight() { return Caps().PageHeight; }

  // ---- the job
  // The job's name in the printer queue; set it before BeginDoc (UTF-8).
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // Starts a job with Title() and its first page. Raises EPrinter when no printer is installed, a
  // job is already running, or the printer refuses.
  virtual void BeginDoc() = 0;
  // Ends the current page and starts the next. Raises EPrinter when not printing or when the page
  // could not be written.
  virtual void NewPage() = 0;
  // Ends the last page and hands the job over. After Abort (or when not printing) it does
  // nothing, so the end of a job that was aborted on the way never fails. May raise EPrinter when
  // the job cannot be finished.
  virtual void EndDoc() = 0;
  // Throws the job away: nothing more is printed, Printing() is false and Aborted() true until the
  // next BeginDoc. Never raises; does nothing when not printing.
  virtual void Abort() = 0;
  // Between BeginDoc and EndDoc or Abort.
  virtual bool Printing() const = 0;
  // The last job was aborted.
  virtual bool Aborted() const = 0;
  // The current page's surface, valid while Printing(). It may be another object after NewPage,
  // so ask again for every page.
  virtual TSurface& Surface() = 0;

 private:
  std::string FTitle;
};

// The process's printer: the application installs the Qt one at start, tests a fake. Until then it
// is a printer that is not installed (PrinterIndex -1, BeginDoc raises EPrinter).
TPrinter& Printer();
// Returns the previous printer; nullptr puts the built-in "none installed" back.
TPrinter* SetPrinter(TPrinter* Value);
