#include "export/SrcExportHTML.h"

#include "platform/Clipboard.h"
#include "runtime/StrUtils.h"

namespace {

// The HTML 4 entities of the Latin-1 characters 161 to 255. The two that are left empty (172 and
// 182) get numeric references like every other character without a named entity here.
const char* const Latin1Entities[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "",       "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "",       "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave",
    "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve",
    "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",
    "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",
    "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
static_assert(sizeof Latin1Entities / sizeof Latin1Entities[0] == 255 - 161 + 1);

std::string NumericReference(char32_t Ch) { return "&#" + std::to_string(static_cast<uint32_t>(Ch)) + ";"; }

void AppendStyleOpen(std::string& Out, TFontStyles Styles) {
  if (Styles.Contains(fsBold)) Out += "<b>";
  if (Styles.Contains(fsItalic)) Out += "<i>";
  if (Styles.Contains(fsUnderline)) Out += "<u>";
  if (Styles.Contains(fsStrikeOut)) Out += "<strike>";
}

void AppendStyleClose(std::string& Out, TFontStyles Styles) {
  if (Styles.Contains(fsStrikeOut)) Out += "</strike>";
  if (Styles.Contains(fsUnderline)) Out += "</u>";
  if (Styles.Contains(fsItalic)) Out += "</i>";
  if (Styles.Contains(fsBold)) Out += "</b>";
}

}  // namespace

TSrcExporterHTML::TSrcExporterHTML(TComponent* AOwner) : TSrcCustomExporter(AOwner) {
  FClipboardFormat = Clipboard().RegisterFormat("HTML Format");
  SetDefaultFilter("HTML Documents (*.htm,*.html)|*.htm;*.html");
  FReplacements['"'] = "&quot;";
  FReplacements['&'] = "&amp;";
  FReplacements['<'] = "&lt;";
  FReplacements['>'] = "&gt;";
  FReplacements[128] = "&euro;";
  FReplacements[153] = "&trade;";
  for (int C = 161; C <= 255; ++C) {
    const char* Name = Latin1Entities[C - 161];
    if (*Name != '\0') FReplacements[static_cast<size_t>(C)] = std::string("&") + Name + ";";
  }
  // A page that declares no character set is read in whatever set the browser assumes, so a byte
  // above 127 written as it is may show as another character. Every such byte without a named
  // entity becomes a reference to its Unicode character, which reads the same everywhere.
  for (int C = 128; C <= 255; ++C) {
    if (FReplacements[static_cast<size_t>(C)].empty())
      FReplacements[static_cast<size_t>(C)] =
          NumericReference(CodePage1252().ToUnicode(static_cast<uint8_t>(C)));
  }
}

std::string TSrcExporterHTML::HtmlColor(TColor Value) {
  const TColor RGB = ColorToRGB(Value);
  return "\"#" + IntToHex(GetRValue(RGB), 2) + IntToHex(GetGValue(RGB), 2) + IntToHex(GetBValue(RGB), 2) +
         "\"";
}

std::string TSrcExporterHTML::Escaped(std::string_view Text) const {
  bool AllSpaces;
  return EscapeToken(Text, AllSpaces);
}

std::string TSrcExporterHTML::EscapeDoubleByte(uint8_t LeadByte, uint8_t TrailByte) const {
  return NumericReference(CodePage().PairToUnicode(LeadByte, TrailByte));
}

// ---- tags -----------------------------------------------------------------------------------------

void TSrcExporterHTML::OpenSpan() {
  // The colour's text without its opening quote: the quote of the style attribute is already open.
  AddText("<span style=\"background-color: " + HtmlColor(FLastBackground).substr(1) + ">");
}

void TSrcExporterHTML::OpenFont() { AddText("<font color=" + HtmlColor(FLastForeground) + ">"); }

void TSrcExporterHTML::OpenStyles(TFontStyles Styles) {
  std::string Tags;
  AppendStyleOpen(Tags, Styles);
  AddText(Tags);
  FStylesOpen = Styles;
}

void TSrcExporterHTML::CloseStyles() {
  std::string Tags;
  AppendStyleClose(Tags, FStylesOpen);
  AddText(Tags);
  FStylesOpen = {};
}

void TSrcExporterHTML::OpenFirstAttribute(bool BackgroundDiffers, bool, TFontStyles FontStyles) {
  FStylesOpen = FStylesRemoved = {};
  if (BackgroundDiffers) OpenSpan();
  // Even in the page's own colour: a fragment pasted into another page then still starts in it.
  // Only a change back from another colour closes a font tag, so this one stays open; browsers
  // show the same colours either way.
  OpenFont();
  if (!FontStyles.Empty()) OpenStyles(FLastStyle);
}

void TSrcExporterHTML::CloseAttribute(bool BackgroundChanged, bool ForegroundChanged,
                                      TFontStyles FontStylesChanged) {
  const bool ColorChanged = BackgroundChanged || ForegroundChanged;
  FStylesRemoved = FontStylesChanged;
  if (ColorChanged || !FontStylesChanged.Empty()) CloseStyles();
  if (ColorChanged && Font().Color() != FLastForeground) AddText("</font>");
  if (BackgroundChanged) AddText("</span>");
}

void TSrcExporterHTML::OpenAttribute(bool BackgroundChanged, bool ForegroundChanged,
                                     TFontStyles FontStylesChanged) {
  const bool ColorChanged = BackgroundChanged || ForegroundChanged;
  if (BackgroundChanged) OpenSpan();
  if (ColorChanged && Font().Color() != FLastForeground) OpenFont();
  if (ColorChanged || !FontStylesChanged.Empty() || !FStylesRemoved.Empty()) {
    // Styles only added: the ones still open close first. Opened again over themselves, they would
    // stay open after their closing tags, and the rest of the page would show in them.
    if (!FStylesOpen.Empty()) CloseStyles();
    OpenStyles(FLastStyle);
  }
  FStylesRemoved = {};
}

void TSrcExporterHTML::CloseLastAttribute() {
  CloseStyles();
  if (Font().Color() != FLastForeground) AddText("</font>");
  if (UseBackground() && FLastBackground != Color()) AddText("</span>");
}

void TSrcExporterHTML::WriteLineBreak() { AddLineBreak(); }

// ---- frame ----------------------------------------------------------------------------------------

std::string TSrcExporterHTML::Header() {
  std::string Result;
  if (!FCreateHTMLFragment) {
    // The title is escaped like the text: a file name may hold "<" or "&".
    Result = "<html>\r\n<head>\r\n<title>" + Escaped(Title()) +
             "</title>\r\n</head>\r\n<!-- Generated by SrcEdit HTML exporter -->\r\n<body text=" +
             HtmlColor(Font().Color()) + " bgcolor=" + HtmlColor(Color()) + ">\r\n";
  }
  const std::string Size =
      FHTMLFontSize == fsDefault ? std::string() : " size=" + std::to_string(FHTMLFontSize + 1);
  Result += "<pre>\r\n<code><font " + Size + " face=\"" + Escaped(Font().Name()) + "\">";
  return Result;
}

std::string TSrcExporterHTML::Footer() {
  std::string Result = "</font>\r\n</code></pre>\r\n";
  if (!FCreateHTMLFragment) Result += "</body>\r\n</html>";
  return Result;
}
