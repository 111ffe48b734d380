#pragma once
// The RTF exporter: one font, a colour table of the colours the text uses, and control words that
// switch colours and styles between tokens. Colour number 0 is the first colour the text uses, and
// every byte but a backslash and the braces is written as it is, in the ANSI character set the
// document declares.

#include <string>
#include <vector>

#include "export/SrcEditExport.h"

class TSrcExporterRTF : public TSrcCustomExporter {
 public:
  explicit TSrcExporterRTF(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcExporterRTF"; }
  std::string FormatName() const override { return "RTF"; }

  // Also forgets the colour table.
  void Clear() override;

 protected:
  void CloseAttribute(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) override;
  void OpenAttribute(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) override;
  void CloseLastAttribute() override {}
  void OpenFirstAttribute(bool BackgroundDiffers, bool ForegroundDiffers, TFontStyles FontStyles) override;
  void WriteLineBreak() override;
  std::string Footer() override { return "}"; }
  std::string Header() override;
  // Both bytes as \'hh escapes.
  std::string EscapeDoubleByte(uint8_t LeadByte, uint8_t TrailByte) const override;

 private:
  // The RTF colour number of a colour, listing it when it is new. Colours are compared as they are
  // held, so a system colour and the same colour as red, green and blue are two entries.
  int ColorIndex(TColor Value);
  void AddControlWord(const char* Word);

  // A control word was written and must be ended by a blank before text follows.
  bool FPendingSpace = false;
  // The colours in order of first use. It outlives an export: a second export with the same
  // exporter keeps the numbers of the first until Clear.
  std::vector<TColor> FColorList;
};
