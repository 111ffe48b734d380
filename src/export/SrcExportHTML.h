#pragma once
// The HTML exporter: the highlighted text in a preformatted block, every change of colour or style
// marked with font, span and style tags, the characters HTML reserves written as entities and every
// character above 127 as an entity or a numeric character reference, so the page is plain ASCII
// and shows the same characters whatever character set a browser assumes.
//
// Span (background) outside, font (colour) inside it, style tags innermost in the order b, i, u,
// strike. The first token always opens a font tag, and only a change back from another colour
// closes one, so the tags need not balance; browsers show the same colours and styles either way.

#include <string>

#include "export/SrcEditExport.h"

enum THTMLFontSize { fs01, fs02, fs03, fs04, fs05, fs06, fs07, fsDefault };

class TSrcExporterHTML : public TSrcCustomExporter {
 public:
  explicit TSrcExporterHTML(TComponent* AOwner);

  const char* ClassName() const override { return "TSrcExporterHTML"; }
  std::string FormatName() const override { return "HTML"; }

  // The size attribute of the page's font tag; fsDefault writes none.
  THTMLFontSize HTMLFontSize() const { return FHTMLFontSize; }
  void SetHTMLFontSize(THTMLFontSize Value) { FHTMLFontSize = Value; }
  // Leaves out the page frame (html, head, body): the output starts at the preformatted block.
  bool CreateHTMLFragment() const { return FCreateHTMLFragment; }
  void SetCreateHTMLFragment(bool Value) { FCreateHTMLFragment = Value; }

  // A colour as an attribute value, quotes included: clNavy gives "#000080". System colours are
  // resolved to what they draw as.
  static std::string HtmlColor(TColor Value);

 protected:
  void CloseAttribute(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) override;
  void OpenAttribute(bool BackgroundChanged, bool ForegroundChanged, TFontStyles FontStylesChanged) override;
  void CloseLastAttribute() override;
  void OpenFirstAttribute(bool BackgroundDiffers, bool ForegroundDiffers, TFontStyles FontStyles) override;
  void WriteLineBreak() override;
  std::string Footer() override;
  std::string Header() override;
  // A numeric character reference to the character the pair stands for.
  std::string EscapeDoubleByte(uint8_t LeadByte, uint8_t TrailByte) const override;

 private:
  void OpenSpan();
  void OpenFont();
  void OpenStyles(TFontStyles Styles);
  void CloseStyles();
  std::string Escaped(std::string_view Text) const;

  THTMLFontSize FHTMLFontSize = fs03;
  bool FCreateHTMLFragment = false;
  // The style tags open in the output right now.
  TFontStyles FStylesOpen;
  // The styles the last CloseAttribute was told to end, for the OpenAttribute that follows it.
  TFontStyles FStylesRemoved;
};
