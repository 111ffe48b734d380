#pragma once
// The system clipboard as the core sees it: plain text in the ANSI code page, and private formats
// registered by name. The Qt layer implements it; tests use a fake.

#include <optional>
#include <string>

#include "runtime/Exceptions.h"
#include "runtime/StrUtils.h"

QUILLO_DECLARE_EXCEPTION(EClipboardException, Exception);

class TClipboardService {
 public:
  virtual ~TClipboardService() = default;
  // The same name always gives the same number within a process; 0 is never a format.
  virtual unsigned RegisterFormat(const std::string& Name) = 0;
  virtual bool HasText() = 0;
  virtual bool HasFormat(unsigned Format) = 0;
  // Plain text without a terminating NUL; empty when the clipboard holds no text.
  virtual std::optional<AnsiString> Text() = 0;
  // The raw block of a private format, or nothing.
  virtual std::optional<std::string> Data(unsigned Format) = 0;
  // Empties the clipboard and puts Text on it, and Block under Format unless Format is 0.
  // Raises EClipboardException "Clipboard copy operation failed" when the system refuses.
  virtual void Set(const AnsiString& Text, unsigned Format = 0, const std::string& Block = {}) = 0;
};

// The process's clipboard; the application installs the real one at start, tests a fake.
TClipboardService& Clipboard();
// Returns the previous service; nullptr restores the built-in in-process clipboard.
TClipboardService* SetClipboardService(TClipboardService* Service);
