/*
 * Checks the HTML highlighter's tokens, the range it leaves at each line's end, its tables of
 * known tags and entities, and its attribute set. Walk restarts the highlighter in a chosen range
 * and renders one line as "Kind[text]" tokens followed by the final range, so each case is a
 * single string comparison. The golden test dumps a whole sample file through the shared hltest
 * helpers and compares it with a stored token file. It then checks that a line-by-line dump and a
 * copy with CRLF line ends give the same text. Expected ranges are the plain integers that
 * CurrentRange returns.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "HighlighterWalk.h"
#include "TestFiles.h"
#include "highlighters/SrcHighlighterHtml.h"

using namespace std::string_literals;

namespace {

// Splits on any run of white space, so the long word lists below can wrap freely across string
// pieces.
std::vector<std::string> Split(const std::string& Text) {
  std::vector<std::string> Words;
  std::istringstream In(Text);
  for (std::string W; In >> W;) Words.push_back(W);
  return Words;
}

// The directory comes from a build-time macro, so the tests find their data wherever the build
// puts it.
const std::string DataDir = std::string(QUILLO_TEST_DATA_DIR) + "/highlighters/html/";

// The array is indexed by token kind, so its order must follow the htk values from 0 to htkValue.
// Values outside that range print as "kind<n>" rather than reading past the array.
std::string KindName(int Kind) {
  static const char* const Names[] = {"htkAmpersand", "htkASP",  "htkComment",  "htkIdentifier",
                                      "htkKey",       "htkNull", "htkSpace",    "htkString",
                                      "htkSymbol",    "htkText", "htkUndefKey", "htkValue"};
  if (Kind < 0 || Kind > htkValue) return "kind" + std::to_string(Kind);
  return Names[Kind];
}

// Gives dumps readable range names instead of bare numbers.
std::string RangeName(TSrcEditRange Range) {
  return hltest::NameIn({{hrEntity, "hrEntity"},
                         {hrASP, "hrASP"},
                         {hrComment, "hrComment"},
                         {hrTagName, "hrTagName"},
                         {hrTag, "hrTag"},
                         {hrText, "hrText"},
                         {hrValue, "hrValue"}},
                        Range);
}

// The pair of naming functions that every hltest dump call takes.
const hltest::TNames Names{KindName, RangeName};

// The tokens of one line as "Kind[text] Kind[text] ... | end range", kinds without their prefix.
std::string Walk(TSrcHTMLHighlighter& HL, const std::string& Line, TSrcEditRange Start = hrText) {
  // RestoreRange must come before BeginLine so that the line is scanned as if the previous line
  // had ended in Start.
  HL.RestoreRange(Start);
  HL.BeginLine(Line, 0);
  std::string Out;
  // Guard caps a line at 1000 tokens, so a highlighter that never reaches the line end fails the
  // comparison instead of hanging the test.
  for (int Guard = 0; !HL.AtLineEnd() && Guard < 1000; ++Guard) {
    // substr(3) removes the "htk" prefix, turning "htkSymbol" into "Symbol" to keep expected
    // strings short.
    Out += KindName(HL.TokenKind()).substr(3) + "[" + std::string(HL.TokenText()) + "] ";
    HL.NextToken();
  }
  // The range is printed as a number, so expectations hold the enum's numeric value.
  return Out + "| " + std::to_string(HL.CurrentRange());
}

// Written in front of the dump, so the stored token file explains its own format and both are
// compared together.
const std::string GoldenHeader =
    "# Tokens of sample.html: \"line N [text]\", one \"<kind> [<text>]\" per token, then the range at the\n"
    "# line's end. \\xHH is a byte outside printable ASCII, \\\\ a backslash.\n"
    "# QUILLO_UPDATE_GOLDEN=1 rewrites this file.\n";

}  // namespace

TEST(HtmlHighlighter, SampleMatchesGoldenTokens) {
  TSrcHTMLHighlighter HL(nullptr);
  const auto Lines = hltest::LoadLines(DataDir + "sample.html");
  const std::string Whole = hltest::DumpDocument(HL, Lines, Names);
  ExpectGolden(DataDir + "sample.tokens", GoldenHeader + Whole);

  // The line-by-line dump carries the range from one line into the next, so it must match the
  // whole-document dump exactly.
  EXPECT_EQ(hltest::DumpLineByLine(HL, Lines, Names), Whole);
  TTempDir Dir;
  std::string CrLf;
  // A copy with CRLF endings must tokenize the same way, which means LoadLines has to drop the
  // '\r' before the highlighter sees it.
  for (const auto& L : Lines) CrLf += L + "\r\n";
  WriteFileBytes(Dir.File("crlf.html"), CrLf);
  EXPECT_EQ(hltest::DumpDocument(HL, hltest::LoadLines(Dir.File("crlf.html")), Names), Whole);
}

TEST(HtmlHighlighter, TokensOfSingleLines) {
  struct TCase {
    std::string Line;
    TSrcEditRange Start;
    std::string Expected;
  };
  // Start is the range the line begins in; the expected string ends with the range left after the
  // last token.
  const std::vector<TCase> Cases = {
      {"<p class=x>Fish &amp; chips</P>", hrText,
       "Symbol[<] Key[p] Space[ ] Identifier[class] Symbol[=] Value[x] Symbol[>] Text[Fish ] "
       "Ampersand[&amp;] Text[ chips] Symbol[<] Key[/P] Symbol[>] | 5"},
      // Tag names: known in any letter case, unknown, with digits, too long to be known.
      {"<FOO><Legend></legend><!doctype>", hrText,
       "Symbol[<] UndefKey[FOO] Symbol[>] Symbol[<] Key[Legend] Symbol[>] Symbol[<] Key[/legend] Symbol[>] "
       "Symbol[<] Key[!doctype] Symbol[>] | 5"},
      {"<h1><H7><H1X><br></br>", hrText,
       "Symbol[<] Key[h1] Symbol[>] Symbol[<] UndefKey[H7] Symbol[>] Symbol[<] Key[H1] Identifier[X] "
       "Symbol[>] Symbol[<] Key[br] Symbol[>] Symbol[<] UndefKey[/br] Symbol[>] | 5"},
      {"</BLOCKQUOTE></BLOCKQUOTEX><BLOCKQUOTEX>", hrText,
       "Symbol[<] Key[/BLOCKQUOTE] Symbol[>] Symbol[<] Identifier[/BLOCKQUOTEX] Symbol[>] Symbol[<] "
       "UndefKey[BLOCKQUOTEX] Symbol[>] | 5"},
      // The name may be empty; what follows is then an identifier of the tag.
      {"<.a>", hrText, "Symbol[<] UndefKey[] Identifier[.a] Symbol[>] | 5"},
      // Entities.
      {"&AMP;", hrText, "Text[] Ampersand[&AMP;] | 5"},
      {"&divide;", hrText, "Text[] Ampersand[&divide] Text[;] | 5"},
      {"& x", hrText, "Text[& x] | 5"},
      {"&lt;b", hrText, "Text[] Ampersand[&lt;] Text[b] | 5"},
      {"a&#9;&#10;", hrText, "Text[a] Ampersand[&#9;] Text[&#10;] | 5"},
      {"&am", hrText, "Text[&am] | 5"},
      // Comments and ASP blocks, across lines.
      {"<!-- a", hrText, "Comment[<!--] Comment[ a] | 2"},
      {"b -->c", hrComment, "Comment[b -->] Text[c] | 5"},
      {"", hrComment, "| 2"},
      {"<!-->x", hrText, "Comment[<!--] Comment[>] Text[x] | 5"},
      {"<% x %>", hrText, "ASP[<%] ASP[ x %>] | 5"},
      {"<%>", hrText, "ASP[<%] ASP[>] | 5"},
      {"a > b %> c", hrASP, "ASP[a > b %>] Text[ c] | 5"},
      // Values.
      {"<a href=\"x>y\" b=c>", hrText,
       "Symbol[<] Key[a] Space[ ] Identifier[href] Symbol[=] String[\"x>y\"] Space[ ] Identifier[b] "
       "Symbol[=] "
       "Value[c] Symbol[>] | 5"},
      {"<a b=", hrText, "Symbol[<] Key[a] Space[ ] Identifier[b] Symbol[=] | 7"},
      {"\"open", hrValue, "String[\"open] | 4"},
      {"c>d", hrValue, "Value[c] Symbol[>] Text[d] | 5"},
      {"<", hrText, "Symbol[<] | 3"},
      // A stray '&' inside a tag: an empty token of the kind before it, then text up to '<'.
      {"<a &b>c<i>", hrText, "Symbol[<] Key[a] Space[ ] Space[] Text[&b>c] Symbol[<] Key[i] Symbol[>] | 5"},
      {"<&lt;", hrText, "Symbol[<] Symbol[] Text[] Ampersand[&lt;] | 5"},
      // ... and at the start of a line, where there is no kind before it.
      {"&x", hrTag, "Text[] Text[&x] | 5"},
      // White space: a tab starts a token of its own; in text only characters below the blank do.
      {"<a \t  b>x y\tz", hrText,
       "Symbol[<] Key[a] Space[ ] Space[\t  ] Identifier[b] Symbol[>] Text[x y] Space[\t] Text[z] | 5"},
  };
  // One highlighter serves every case, and Walk resets the range each time, so the order of the
  // cases does not matter.
  TSrcHTMLHighlighter HL(nullptr);
  for (const auto& C : Cases) EXPECT_EQ(Walk(HL, C.Line, C.Start), C.Expected) << C.Line;
}

TEST(HtmlHighlighter, OddInputStaysInsideTheLine) {
  struct TCase {
    const char* Name;
    std::string Line;
    TSrcEditRange Start;
    std::string Expected;
  };
  // Covers ranges outside the enum, lines cut off mid-construct, and control or high bytes. Each
  // result must stay within the line's own text.
  const std::vector<TCase> Cases = {
      // Any range value can be handed in; those that are none of ours are text.
      {"unknown range", "<b>", 6, "Symbol[<] Key[b] Symbol[>] | 5"},
      {"negative range", "x", -1, "Text[x] | 5"},
      {"entity range without an entity", "&amp;", hrEntity, "Text[] Text[] Ampersand[&amp;] | 5"},
      // The closers look back only inside the line.
      {"comment line starting at '>'", ">x", hrComment, "Comment[>x] | 2"},
      {"ASP line starting at '>'", ">", hrASP, "ASP[>] | 1"},
      // A NUL byte is white space; the tokens go on past it.
      {"NUL in a tag", "<a\0b>"s, hrText, "Symbol[<] Key[a] Space[\0] Identifier[b] Symbol[>] | 5"s},
      {"NUL in text", "a\0b"s, hrText, "Text[a] Space[\0] Text[b] | 5"s},
      {"NUL in a comment", "a\0-->"s, hrComment, "Comment[a\0-->] | 5"s},
      // Line breaks inside a line are white space, also inside comments.
      {"CR LF in text", "a\r\nb", hrText, "Text[a] Space[\r\n] Text[b] | 5"},
      {"CR in a comment", "a\r-->", hrComment, "Comment[a] Space[\r] Comment[-->] | 5"},
      // An entity cut off by the end of the line is text.
      {"entity cut short", "&qu", hrText, "Text[&qu] | 5"},
      // Bytes from 128 up are text, not control characters.
      {"high bytes", "\xE9\xFF<\xE9>", hrText,
       "Text[\xE9\xFF] Symbol[<] UndefKey[] Identifier[\xE9] Symbol[>] | 5"},
  };
  TSrcHTMLHighlighter HL(nullptr);
  // C.Name is streamed on failure because several lines hold invisible bytes that would print
  // unclearly.
  for (const auto& C : Cases) EXPECT_EQ(Walk(HL, C.Line, C.Start), C.Expected) << C.Name;

  // A walk abandoned right before an entity leaves nothing behind for the next line, even when
  // that line starts in the range the walk stopped in.
  HL.ClearRange();
  // After BeginLine only the first token, "a", has been read; the range already shows that an
  // entity comes next.
  HL.BeginLine("a&amp;", 0);
  ASSERT_EQ(HL.CurrentRange(), hrEntity);
  // The next line is started without RestoreRange or any more NextToken calls. It must give the
  // same tokens as "&x" started fresh, not an Ampersand picking up the abandoned entity.
  HL.BeginLine("&x", 1);
  std::string Tokens;
  for (; !HL.AtLineEnd(); HL.NextToken())
    Tokens += KindName(HL.TokenKind()) + "[" + std::string(HL.TokenText()) + "] ";
  // Matches the single-line case "&x" started in hrTag.
  EXPECT_EQ(Tokens, "htkText[] htkText[&x] ");
}

// Each known tag, lowercased and started in hrTagName, is one Key token. The closing "/TAG" form
// is checked against the list of tags that have no end.
TEST(HtmlHighlighter, EveryKnownTagAndEntity) {
  const char* const Starts =
      "A ABBR ACRONYM ADDRESS APPLET AREA B BASE BASEFONT BGSOUND BIG BLINK BLOCKQUOTE BODY BR BUTTON "
      "CAPTION CENTER CITE CODE COL COLGROUP COMMENT DD DEL DFN DIR DIV DL !DOCTYPE DT EM EMBED FIELDSET "
      "FONT FORM FRAME FRAMESET H1 H2 H3 H4 H5 H6 HEAD HR HTML I IFRAME ILAYER IMG INPUT INS ISINDEX KBD "
      "KEYGEN LABEL LAYER LEGEND LI LINK LISTING MAP MARQUEE MENU META MULTICOL NEXTID NOBR NOEMBED "
      "NOFRAMES NOLAYER NOSCRIPT OBJECT OL OPTION P PARAM PLAINTEXT PRE Q S SAMP SCRIPT SELECT SERVER "
      "SMALL SPACER SPAN STRIKE STRONG STYLE SUB SUP TABLE TBODY TD TEXTAREA TFOOT TH THEAD TITLE TR TT U "
      "UL VAR WBR XMP ";
  // Padded with blanks so find(" " + Tag + " ") matches whole names only; " COL " does not match
  // inside " COLGROUP ".
  const std::string NoEnd =
      " AREA BASE BASEFONT BGSOUND BR COL !DOCTYPE FRAME HR IMG INPUT ISINDEX KEYGEN LINK META NEXTID PARAM "
      "PLAINTEXT SPACER WBR ";
  TSrcHTMLHighlighter HL(nullptr);
  int Count = 0;
  for (const std::string& Tag : Split(Starts)) {
    ++Count;
    std::string Lower = Tag;
    for (char& C : Lower) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    EXPECT_EQ(Walk(HL, Lower, hrTagName), "Key[" + Lower + "] | 4");
    const bool HasEnd = NoEnd.find(" " + Tag + " ") == std::string::npos;
    // "/!DOCTYPE" hashes past the last known hash.
    const std::string EndKind = HasEnd ? "Key" : Tag == "!DOCTYPE" ? "Identifier" : "UndefKey";
    // Tags with an end give a Key for "/TAG", tags in NoEnd give UndefKey, and !DOCTYPE gives
    // Identifier.
    EXPECT_EQ(Walk(HL, "/" + Tag, hrTagName), EndKind + "[/" + Tag + "] | 4");
  }
  // A fixed count catches a word dropped from or doubled in the Starts list.
  EXPECT_EQ(Count, 109);

  // Every entity of the table is one token after an empty text token, in any letter case.
  const char* const Entities =
      "&amp; &lt; &gt; &quot; &trade; &nbsp; &copy; &reg; &Agrave; &Aacute; &Acirc; &Atilde; &Auml; "
      "&Aring; &AElig; &Ccedil; &Egrave; &Eacute; &Ecirc; &Euml; &Igrave; &Iacute; &Icirc; &Iuml; &ETH; "
      "&Ntilde; &Ograve; &Oacute; &Ocirc; &Otilde; &Ouml; &Oslash; &Ugrave; &Uacute; &Ucirc; &Uuml; "
      "&Yacute; &THORN; &szlig; &agrave; &aacute; &acirc; &atilde; &auml; &aring; &aelig; &ccedil; "
      "&egrave; &eacute; &ecirc; &euml; &igrave; &iacute; &icirc; &iuml; &eth; &ntilde; &ograve; &oacute; "
      "&ocirc; &otilde; &ouml; &oslash; &ugrave; &uacute; &ucirc; &uuml; &yacute; &thorn; &yuml; &iexcl; "
      "&cent; &pound; &curren; &yen; &brvbar; &sect; &uml; &ordf; &laquo; &shy; &macr; &deg; &plusmn; "
      "&sup2; &sup3; &acute; &micro; &middot; &cedil; &sup1; &ordm; &raquo; &frac14; &frac12; &frac34; "
      "&iquest; &times; &divide &euro; &#9; &#127; &#128; &#129; &#130; &#131; &#132; &ldots; &#134; "
      "&#135; &#136; &#137; &#138; &#139; &#140; &#141; &#142; &#143; &#144; &#152; &#153; &#154; &#155; "
      "&#156; &#157; &#158; &#159; &#161; &#162; &#163; &#164; &#165; &#166; &#167; &#168; &#170; &#175; "
      "&#176; &#177; &#178; &#180; &#181; &#183; &#184; &#185; &#186; &#188; &#189; &#190; &#191; &#215; ";
  // Each entity, in its table case and uppercased, is an empty Text token then one Ampersand
  // token. The extra "x" shows the entity stops at its own end. "&divide" is listed without ';',
  // matching the single-line case where its ';' becomes text.
  for (const std::string& E : Split(Entities)) {
    EXPECT_EQ(Walk(HL, E), "Text[] Ampersand[" + E + "] | 5");
    std::string Upper = E;
    for (char& C : Upper) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    EXPECT_EQ(Walk(HL, Upper + "x"), "Text[] Ampersand[" + Upper + "] Text[x] | 5");
  }
}

// Checks the fixed language facts, the default attribute for each role (none for strings), and
// each attribute's name, colours and style.
TEST(HtmlHighlighter, LanguageFactsAndAttributes) {
  TSrcHTMLHighlighter HL(nullptr);
  EXPECT_EQ(HL.LanguageName(), "HTML");
  EXPECT_EQ(HL.DefaultFilter(), "HTML Documents (*.htm,*.html)|*.htm;*.html");
  EXPECT_EQ(HL.Capabilities(), TSrcHighlighterCapabilities({hcRegistryStorage}));
  EXPECT_EQ(HL.IdentifierChars().count(), 63u);
  EXPECT_EQ(HL.CurrentRange(), hrText);

  EXPECT_EQ(HL.DefaultAttribute(daComment), HL.CommentAttri());
  EXPECT_EQ(HL.DefaultAttribute(daIdentifier), HL.IdentifierAttri());
  EXPECT_EQ(HL.DefaultAttribute(daKeyword), HL.KeyAttri());
  EXPECT_EQ(HL.DefaultAttribute(daString), nullptr);
  EXPECT_EQ(HL.DefaultAttribute(daWhitespace), HL.SpaceAttri());

  struct TExpected {
    const char* Name;
    TColor Background;
    TColor Foreground;
    TFontStyles Style;
  };
  const std::vector<TExpected> Expected = {
      {"Asp", clYellow, clBlack, {}},
      {"Comment", clNone, clNone, {}},
      {"Escape ampersand", clNone, clLime, {fsBold}},
      {"Identifier", clNone, clNone, {fsBold}},
      {"Reserved word", clNone, 0xFF0080, {fsBold}},
      {"Space", clNone, clNone, {}},
      {"Symbol", clNone, clNone, {fsBold}},
      {"Text", clNone, clNone, {}},
      {"Unknown word", clNone, clRed, {fsBold}},
      {"Value", clNone, 0xFF8000, {}},
  };
  // Attributes come back in name order, and right after construction each one's defaults equal its
  // current values.
  ASSERT_EQ(HL.AttributeCount(), static_cast<int>(Expected.size()));
  for (int I = 0; I < HL.AttributeCount(); ++I) {
    const auto* A = HL.Attribute(I);
    EXPECT_EQ(A->Name(), Expected[I].Name);
    EXPECT_EQ(A->Background(), Expected[I].Background) << A->Name();
    EXPECT_EQ(A->Foreground(), Expected[I].Foreground) << A->Name();
    EXPECT_EQ(A->Style(), Expected[I].Style) << A->Name();
    EXPECT_EQ(A->BackgroundDefault(), A->Background());
    EXPECT_EQ(A->ForegroundDefault(), A->Foreground());
  }

  // Each token kind draws with its attribute; quoted and bare values share one.
  const std::vector<std::pair<int, TSrcHighlighterAttributes*>> Kinds = {
      {htkAmpersand, HL.AndAttri()},         {htkASP, HL.ASPAttri()},       {htkComment, HL.CommentAttri()},
      {htkIdentifier, HL.IdentifierAttri()}, {htkKey, HL.KeyAttri()},       {htkSpace, HL.SpaceAttri()},
      {htkString, HL.ValueAttri()},          {htkSymbol, HL.SymbolAttri()}, {htkText, HL.TextAttri()},
      {htkUndefKey, HL.UndefKeyAttri()},     {htkValue, HL.ValueAttri()},
  };
  // Each kind is looked up in one line that holds every kind. Comment and ASP are checked again on
  // a line of their own, where their opener is the first token, as in the single-line cases.
  for (const auto& [Kind, Attr] : Kinds) {
    // Find a token of the kind in a line that has every kind.
    HL.ClearRange();
    HL.BeginLine("<a b=c d=\"e\"><x>&amp;t<!--<%", 0);
    while (!HL.AtLineEnd() && HL.TokenKind() != Kind) HL.NextToken();
    if (Kind == htkComment || Kind == htkASP) {
      HL.ClearRange();
      HL.BeginLine(Kind == htkComment ? "<!--" : "<%", 0);
    }
    ASSERT_EQ(HL.TokenKind(), Kind);
    EXPECT_EQ(HL.TokenAttribute(), Attr) << KindName(Kind);
  }
  // An empty line has no token, so there is no attribute to draw with.
  HL.BeginLine("", 0);
  EXPECT_EQ(HL.TokenAttribute(), nullptr);
}
