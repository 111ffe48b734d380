#include "highlighters/SrcHighlighterHtml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace {

// ---- tables that depend only on the language ------------------------------------------------------

// The character entities, in the order they are tried: the first that matches wins. "&divide" has no
// ';', so the ';' of "&divide;" is text; the lower-case twins of the capitals never win, since case is
// ignored.
// clang-format off
constexpr std::string_view Entities[] = {
    "&amp;", "&lt;", "&gt;", "&quot;", "&trade;", "&nbsp;", "&copy;", "&reg;", "&Agrave;", "&Aacute;",
    "&Acirc;", "&Atilde;", "&Auml;", "&Aring;", "&AElig;", "&Ccedil;", "&Egrave;", "&Eacute;", "&Ecirc;",
    "&Euml;", "&Igrave;", "&Iacute;", "&Icirc;", "&Iuml;", "&ETH;", "&Ntilde;", "&Ograve;", "&Oacute;",
    "&Ocirc;", "&Otilde;", "&Ouml;", "&Oslash;", "&Ugrave;", "&Uacute;", "&Ucirc;", "&Uuml;", "&Yacute;",
    "&THORN;", "&szlig;", "&agrave;", "&aacute;", "&acirc;", "&atilde;", "&auml;", "&aring;", "&aelig;",
    "&ccedil;", "&egrave;", "&eacute;", "&ecirc;", "&euml;", "&igrave;", "&iacute;", "&icirc;", "&iuml;",
    "&eth;", "&ntilde;", "&ograve;", "&oacute;", "&ocirc;", "&otilde;", "&ouml;", "&oslash;", "&ugrave;",
    "&uacute;", "&ucirc;", "&uuml;", "&yacute;", "&thorn;", "&yuml;", "&iexcl;", "&cent;", "&pound;",
    "&curren;", "&yen;", "&brvbar;", "&sect;", "&uml;", "&ordf;", "&laquo;", "&shy;", "&macr;", "&deg;",
    "&plusmn;", "&sup2;", "&sup3;", "&acute;", "&micro;", "&middot;", "&cedil;", "&sup1;", "&ordm;",
    "&raquo;", "&frac14;", "&frac12;", "&frac34;", "&iquest;", "&times;", "&divide", "&euro;", "&#9;",
    "&#127;", "&#128;", "&#129;", "&#130;", "&#131;", "&#132;", "&ldots;", "&#134;", "&#135;", "&#136;",
    "&#137;", "&#138;", "&#139;", "&#140;", "&#141;", "&#142;", "&#143;", "&#144;", "&#152;", "&#153;",
    "&#154;", "&#155;", "&#156;", "&#157;", "&#158;", "&#159;", "&#161;", "&#162;", "&#163;", "&#164;",
    "&#165;", "&#166;", "&#167;", "&#168;", "&#170;", "&#175;", "&#176;", "&#177;", "&#178;", "&#180;",
    "&#181;", "&#183;", "&#184;", "&#185;", "&#186;", "&#188;", "&#189;", "&#190;", "&#191;", "&#215;",
};
// clang-format on
static_assert(std::size(Entities) == 151);

// Known tag names: the start tags, then the end tags (those that have one).
// clang-format off
constexpr std::string_view StartTags[] = {
    "A", "ABBR", "ACRONYM", "ADDRESS", "APPLET", "AREA", "B", "BASE", "BASEFONT", "BGSOUND", "BIG", "BLINK",
    "BLOCKQUOTE", "BODY", "BR", "BUTTON", "CAPTION", "CENTER", "CITE", "CODE", "COL", "COLGROUP", "COMMENT",
    "DD", "DEL", "DFN", "DIR", "DIV", "DL", "!DOCTYPE", "DT", "EM", "EMBED", "FIELDSET", "FONT", "FORM",
    "FRAME", "FRAMESET", "H1", "H2", "H3", "H4", "H5", "H6", "HEAD", "HR", "HTML", "I", "IFRAME", "ILAYER",
    "IMG", "INPUT", "INS", "ISINDEX", "KBD", "KEYGEN", "LABEL", "LAYER", "LEGEND", "LI", "LINK", "LISTING",
    "MAP", "MARQUEE", "MENU", "META", "MULTICOL", "NEXTID", "NOBR", "NOEMBED", "NOFRAMES", "NOLAYER",
    "NOSCRIPT", "OBJECT", "OL", "OPTION", "P", "PARAM", "PLAINTEXT", "PRE", "Q", "S", "SAMP", "SCRIPT",
    "SELECT", "SERVER", "SMALL", "SPACER", "SPAN", "STRIKE", "STRONG", "STYLE", "SUB", "SUP", "TABLE",
    "TBODY", "TD", "TEXTAREA", "TFOOT", "TH", "THEAD", "TITLE", "TR", "TT", "U", "UL", "VAR", "WBR", "XMP",
};
constexpr std::string_view EndTags[] = {
    "/A", "/ABBR", "/ACRONYM", "/ADDRESS", "/APPLET", "/B", "/BIG", "/BLINK", "/BLOCKQUOTE", "/BODY",
    "/BUTTON", "/CAPTION", "/CENTER", "/CITE", "/CODE", "/COLGROUP", "/COMMENT", "/DD", "/DEL", "/DFN",
    "/DIR", "/DIV", "/DL", "/DT", "/EM", "/EMBED", "/FIELDSET", "/FONT", "/FORM", "/FRAMESET", "/H1", "/H2",
    "/H3", "/H4", "/H5", "/H6", "/HEAD", "/HTML", "/I", "/IFRAME", "/ILAYER", "/INS", "/KBD", "/LABEL",
    "/LAYER", "/LEGEND", "/LI", "/LISTING", "/MAP", "/MARQUEE", "/MENU", "/MULTICOL", "/NOBR", "/NOEMBED",
    "/NOFRAMES", "/NOLAYER", "/NOSCRIPT", "/OBJECT", "/OL", "/OPTION", "/P", "/PRE", "/Q", "/S", "/SAMP",
    "/SCRIPT", "/SELECT", "/SERVER", "/SMALL", "/SPAN", "/STRIKE", "/STRONG", "/STYLE", "/SUB", "/SUP",
    "/TABLE", "/TBODY", "/TD", "/TEXTAREA", "/TFOOT", "/TH", "/THEAD", "/TITLE", "/TR", "/TT", "/U", "/UL",
    "/VAR", "/XMP",
};
// clang-format on
static_assert(std::size(StartTags) == 109 && std::size(EndTags) == 89);

// Tag hash weights: '!' 123, '/' 122, each letter its place in the alphabet in either case, each
// digit its value. The tag dispatch covers hashes 0 to 243; a longer name is never a known tag.
constexpr size_t TagBuckets = 244;
constexpr TSrcCharMap TagWeight = [] {
  TSrcCharMap T;
  for (unsigned C = 'A'; C <= 'Z'; ++C) T.Of[C] = T.Of[C + 32] = static_cast<uint8_t>(C - 'A' + 1);
  for (unsigned C = '0'; C <= '9'; ++C) T.Of[C] = static_cast<uint8_t>(C - '0');
  T.Of['!'] = 123;
  T.Of['/'] = 122;
  return T;
}();
constexpr TSrcKeywordTable<198, TagBuckets> Tags(SrcJoinKeywords(SrcKeywordsOf(htkKey, StartTags),
                                                                 SrcKeywordsOf(htkKey, EndTags)),
                                                 TagWeight, SrcIgnoreCase);

// A tag name is a run of these, then a run of digits.
constexpr auto TagNameChars = TSrcCharSet().SetRange('A', 'Z', true).SetRange('a', 'z', true).Set("!/", true);

// What a character starts where the character rules apply.
enum TCharClass : uint8_t {
  ccOther,  // by range: a tag name, a value or an identifier
  ccSpace,
  ccLineFeed,
  ccReturn,
  ccQuote,
  ccAmpersand,
  ccLess,
  ccEquals,
  ccGreater,
};

// A NUL byte is a control character like the others below the blank: white space of its own.
constexpr auto CharClass = TSrcCharTable<TCharClass>(ccOther)
                               .SetRange(0, ' ', ccSpace)
                               .Set("\n", ccLineFeed)
                               .Set("\r", ccReturn)
                               .Set("\"", ccQuote)
                               .Set("&", ccAmpersand)
                               .Set("<", ccLess)
                               .Set("=", ccEquals)
                               .Set(">", ccGreater);

// The characters a run of white space goes on with: a tab starts a token of its own.
constexpr auto SpaceRunChars = TSrcCharSet().SetRange(1, ' ', true).Set("\t\n\r", false);

// The entities ordered by their first four characters (letter case ignored), keeping the table's
// order among those that share them: every entity has at least four, so a text is compared only with
// the few that could match it, and a line full of '&' costs no more than plain text.
constexpr uint32_t EntityKey(std::string_view S) {
  return uint32_t{SrcIgnoreCase[S[1]]} << 16 | uint32_t{SrcIgnoreCase[S[2]]} << 8 | SrcIgnoreCase[S[3]];
}
constexpr size_t ShortestEntity = 4;
struct TEntityIndex {
  std::array<uint32_t, std::size(Entities)> Keys{};
  std::array<uint8_t, std::size(Entities)> Entry{};
};
constexpr TEntityIndex EntityIndex = [] {
  TEntityIndex T;
  for (size_t I = 0; I < std::size(Entities); ++I) {
    if (Entities[I].size() < ShortestEntity) throw "an entity shorter than the index key";
    // An insertion sort, stable, so that the first of the table comes first among equals.
    size_t J = I;
    for (; J > 0 && T.Keys[J - 1] > EntityKey(Entities[I]); --J) {
      T.Keys[J] = T.Keys[J - 1];
      T.Entry[J] = T.Entry[J - 1];
    }
    T.Keys[J] = EntityKey(Entities[I]);
    T.Entry[J] = static_cast<uint8_t>(I);
  }
  return T;
}();

// The length of the entity Text starts with (the first of the table, letter case ignored), or 0.
size_t EntityAt(std::string_view Text) {
  if (Text.size() < ShortestEntity || Text[0] != '&') return 0;
  const uint32_t Key = EntityKey(Text);
  const auto* const Keys = EntityIndex.Keys.data();
  for (size_t I = static_cast<size_t>(std::lower_bound(Keys, Keys + std::size(Entities), Key) - Keys);
       I < std::size(Entities) && Keys[I] == Key; ++I) {
    const std::string_view E = Entities[EntityIndex.Entry[I]];
    if (E.size() > Text.size()) continue;
    bool Same = true;
    for (size_t C = ShortestEntity; C < E.size() && Same; ++C)
      Same = SrcIgnoreCase[E[C]] == SrcIgnoreCase[Text[C]];
    if (Same) return E.size();
  }
  return 0;
}

constexpr bool Below(char C, char Limit) {
  return static_cast<unsigned char>(C) < static_cast<unsigned char>(Limit);
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------------

TSrcHTMLHighlighter::TSrcHTMLHighlighter(TComponent* AOwner) : TSrcScanHighlighter(AOwner, htkNull, hrText) {
  FASPAttri = AddAttribute("Asp", {htkASP}, {.Foreground = clBlack, .Background = clYellow});
  FCommentAttri = AddAttribute("Comment", {htkComment});
  FIdentifierAttri = AddAttribute("Identifier", {htkIdentifier}, {.Style = {fsBold}});
  FKeyAttri = AddAttribute("Reserved word", {htkKey}, {.Style = {fsBold}, .Foreground = 0xFF0080});
  FSpaceAttri = AddAttribute("Space", {htkSpace});
  FSymbolAttri = AddAttribute("Symbol", {htkSymbol}, {.Style = {fsBold}});
  FTextAttri = AddAttribute("Text", {htkText});
  FUndefKeyAttri = AddAttribute("Unknown word", {htkUndefKey}, {.Style = {fsBold}, .Foreground = clRed});
  FValueAttri = AddAttribute("Value", {htkString, htkValue}, {.Foreground = 0xFF8000});
  FAndAttri = AddAttribute("Escape ampersand", {htkAmpersand}, {.Style = {fsBold}, .Foreground = clLime});
  SetDefaultAttributes(FCommentAttri, FIdentifierAttri, FKeyAttri, nullptr, FSpaceAttri);
  WatchAttributes();
  SetDefaultFilter("HTML Documents (*.htm,*.html)|*.htm;*.html");
}

// ---- language facts --------------------------------------------------------------------------------

std::string TSrcHTMLHighlighter::LanguageName() const { return "HTML"; }

// ---- the walk --------------------------------------------------------------------------------------

void TSrcHTMLHighlighter::BeginLine(std::string_view LineText, int LineNumber) {
  FPendingEntity = 0;
  // A stray '&' at the start of a line gives an empty token of the kind before it; there is none
  // on this line, and it turns the rest into text.
  FTokenKind = htkText;
  TSrcScanHighlighter::BeginLine(LineText, LineNumber);
}

void TSrcHTMLHighlighter::RestoreRange(TSrcEditRange Value) {
  FPendingEntity = 0;
  switch (Value) {
    case hrEntity:
    case hrASP:
    case hrComment:
    case hrTagName:
    case hrTag:
    case hrText:
    case hrValue:
      FRange = Value;
      return;
    default:
      FRange = hrText;
  }
}

void TSrcHTMLHighlighter::ClearRange() {
  TSrcScanHighlighter::ClearRange();
  FPendingEntity = 0;
}

void TSrcHTMLHighlighter::NextToken() {
  FTokenPos = FRun;
  // Whatever is open stays open across the end of the line.
  if (AtEnd()) return EndOfLine();
  switch (FRange) {
    case hrASP:
      return BlockContinuation(htkASP, "%>");
    case hrComment:
      return BlockContinuation(htkComment, "-->");
    case hrText:
      return TextContinuation();
    default:
      return ScanByCharacter();
  }
}

void TSrcHTMLHighlighter::ScanByCharacter() {
  switch (CharClass[FLine[FRun]]) {
    case ccSpace:
      return SpaceProc();
    case ccLineFeed:
      return Take(htkSpace, 1);
    case ccReturn:
      return Take(htkSpace, At(FRun + 1) == '\n' ? 2 : 1);
    case ccQuote: {
      // A quoted value runs to its closing quote, '>' and all.
      FTokenKind = htkString;
      const size_t Close = std::string_view(FLine, FLineLen).find('"', FRun + 1);
      FRun = Close == std::string_view::npos ? FLineLen : Close + 1;
      if (FRange == hrValue) FRange = hrTag;
      return;
    }
    case ccAmpersand:
      return AmpersandProc();
    case ccLess:
      return LessProc();
    case ccEquals:
      FRange = hrValue;
      return Take(htkSymbol, 1);
    case ccGreater:
      FRange = hrText;
      return Take(htkSymbol, 1);
    case ccOther:
      break;
  }
  switch (FRange) {
    case hrTagName:
      return TagNameProc();
    case hrValue:
      // Up to the next character below '!' or '>'; the first is neither, so the token is never empty.
      FRange = hrTag;
      FTokenKind = htkValue;
      do ++FRun;
      while (FRun < FLineLen && !Below(FLine[FRun], '!') && FLine[FRun] != '>');
      return;
    default:
      // Up to the next character below '!', double quote, '=' or '>'; the first is none of them.
      FTokenKind = htkIdentifier;
      do ++FRun;
      while (FRun < FLineLen && !Below(FLine[FRun], '!') && FLine[FRun] != '"' && FLine[FRun] != '=' &&
             FLine[FRun] != '>');
      return;
  }
}

void TSrcHTMLHighlighter::SpaceProc() {
  Take(htkSpace, 1);
  SkipWhile(SpaceRunChars);
}

void TSrcHTMLHighlighter::LessProc() {
  const std::string_view Rest(FLine + FRun, FLineLen - FRun);
  if (Rest.starts_with("<!--")) {
    FRange = hrComment;
    return Take(htkComment, 4);
  }
  if (Rest.starts_with("<%")) {
    FRange = hrASP;
    return Take(htkASP, 2);
  }
  FRange = hrTagName;
  Take(htkSymbol, 1);
}

void TSrcHTMLHighlighter::AmpersandProc() {
  // Without an entity pending the token is empty and keeps the kind before it; the text rules then
  // take this '&' as the first character of a text token.
  if (FPendingEntity != 0) {
    Take(htkAmpersand, std::min(FPendingEntity, FLineLen - FRun));
    FPendingEntity = 0;
  }
  FRange = hrText;
}

void TSrcHTMLHighlighter::TagNameProc() {
  FRange = hrTag;
  size_t Hash = 0;
  while (FRun < FLineLen && TagNameChars[FLine[FRun]]) Hash += TagWeight[FLine[FRun++]];
  while (FRun < FLineLen && SrcDigits[FLine[FRun]]) Hash += TagWeight[FLine[FRun++]];
  // The name may be empty ("<."): the character after '<' is then taken by the tag rules.
  const std::string_view Name = TextFrom(FTokenPos);
  FTokenKind = Hash >= TagBuckets ? htkIdentifier : Tags.KindOf(Name, Hash, htkUndefKey);
}

void TSrcHTMLHighlighter::TextContinuation() {
  if (Below(FLine[FRun], ' ') || FLine[FRun] == '<') return ScanByCharacter();
  FTokenKind = htkText;
  for (; FRun < FLineLen; ++FRun) {
    const char C = FLine[FRun];
    if (Below(C, ' ') || C == '<') return;
    if (C == '&') {
      if (const size_t Length = EntityAt({FLine + FRun, FLineLen - FRun}); Length != 0) {
        // The text ends before the entity (it is empty when the entity comes first); the next
        // token is the entity.
        FPendingEntity = Length;
        FRange = hrEntity;
        return;
      }
    }
  }
}

void TSrcHTMLHighlighter::BlockContinuation(int Kind, std::string_view Closer) {
  if (IsLineBreak(FLine[FRun])) return ScanByCharacter();
  FTokenKind = Kind;
  // The closer's '>' is at or after the token start; what stands before it may belong to the token
  // before ("<!-->" closes at once), but never lies before the line.
  const size_t Before = Closer.size() - 1;
  for (; FRun < FLineLen; ++FRun) {
    const char C = FLine[FRun];
    if (IsLineBreak(C)) return;
    if (C == '>' && FRun >= Before &&
        std::string_view(FLine + FRun - Before, Before) == Closer.substr(0, Before)) {
      ++FRun;
      FRange = hrText;
      return;
    }
  }
}
